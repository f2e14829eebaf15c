#pragma once

#include <QFrame>

class PrimaryButton;
class QLabel;

// Says under a form what is known of a write whose answer was lost, and offers the one next step
// (send again, look again). Hidden while nothing is pending.
class UnsettledPanel : public QFrame {
    Q_OBJECT
public:
    explicit UnsettledPanel(QWidget* parent = nullptr);

    // A look is under way: nothing to press.
    void showWaiting(const QString& text);
    void offer(const QString& text, const QString& action);
    [[nodiscard]] QString text() const;

signals:
    void actionPressed();

private:
    QLabel* _text = nullptr;
    PrimaryButton* _action = nullptr;
};
