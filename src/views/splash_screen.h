#pragma once

#include <QCoro/QCoroTask>
#include <QEasingCurve>
#include <QPixmap>
#include <QWidget>

#include <memory>

class QVariantAnimation;

// First screen of every run: the pulsing logo on orange; four seconds after it is first shown it
// replaces the whole stack by the main screen when a token is stored, else by the login screen.
class SplashScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRouteDelayMs = 4000;
    static constexpr int kPulseMs = 2000;

    explicit SplashScreen(QWidget* parent = nullptr);
    ~SplashScreen() override;

    // The logo's current scale factor, between 0.9 and 1.1.
    [[nodiscard]] double logoScale() const;
    [[nodiscard]] bool isAnimating() const;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QCoro::Task<> _loadUserInfo();

    // Runs 0 -> 1 in two seconds, then back, without end.
    std::unique_ptr<QVariantAnimation> _animationController;
    QEasingCurve _scaleCurve{QEasingCurve::InOutSine};
    QPixmap _logo;
    bool _started = false;
};
