#pragma once

#include <QStringList>
#include <QWidget>

#include <QCoro/QCoroTask>

class Navigator;

// The application's window: title, icon, theme and Qt's own dialog texts in French or English, and the
// stack of screens whose first page is the splash screen with the no-connection banner over it.
class MainApp : public QWidget {
    Q_OBJECT

public:
    explicit MainApp(QWidget* parent = nullptr);

    [[nodiscard]] Navigator* navigator() const { return _navigator; }

    // After a run that did not end normally: the first time a user is signed in in this run (now or
    // later), the form whose draft that user wrote last opens, and offers it back itself.
    void reopenLastDraftOnSignIn();

    // "fr" or "en": the first of the system's preferred languages that the application speaks, else "en".
    [[nodiscard]] static QString chooseLanguage(const QStringList& uiLanguages);

protected:
    // While a write awaits its answer, closing asks first: the answer would tell whether it was recorded.
    void closeEvent(QCloseEvent* event) override;

private:
    QCoro::Task<> _askBeforeClosing();
    static void _installTranslations();
    static void _applyTheme();

    Navigator* _navigator;
    bool _askingToClose = false;
    bool _closeAnyway = false;
};
