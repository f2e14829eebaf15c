#pragma once
#include <QIcon>
#include <QPushButton>
#include <QString>
#include <QWidget>

class QStackedLayout;
class ProgressIndicator;

// The full-width brand-orange button of the forms: 50 high, corners of radius 8, white label.
class PrimaryButton : public QPushButton {
    Q_OBJECT
public:
    explicit PrimaryButton(const QString& label, int fontSize = 16, int fontWeight = QFont::Normal,
                           QWidget* parent = nullptr);
    PrimaryButton(const QIcon& icon, const QString& label, int fontSize, int fontWeight,
                  QWidget* parent = nullptr);
};

// A PrimaryButton that gives its place to a centred progress indicator while a request runs, so the
// form cannot be sent twice.
class BusyButton : public QWidget {
    Q_OBJECT
public:
    explicit BusyButton(PrimaryButton* button, QWidget* parent = nullptr);

    [[nodiscard]] bool isBusy() const { return _busy; }
    void setBusy(bool busy);

    [[nodiscard]] PrimaryButton* button() const { return _button; }
    [[nodiscard]] ProgressIndicator* indicator() const { return _indicator; }

signals:
    void clicked();

private:
    PrimaryButton* _button = nullptr;
    ProgressIndicator* _indicator = nullptr;
    QStackedLayout* _stack = nullptr;
    bool _busy = false;
};
