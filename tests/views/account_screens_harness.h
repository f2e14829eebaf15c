#pragma once
// A window with its navigator over a fake backend, and the few moves a user makes on the account
// screens: type, click, answer a dialog, read the message bar.
#include "providers/provider_container.h"
#include "support/test_backend.h"
#include "views/components/choice_dialog.h"
#include "views/components/form_field.h"
#include "views/components/primary_button.h"
#include "views/navigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QUrlQuery>
#include <QtTest/QTest>

#include <memory>

class ScreenWindow {
public:
    ScreenWindow() : _providers(std::make_unique<ProviderContainer>()) {
        _window.resize(480, 800);
        _navigator = new Navigator(&_window);
    }

    [[nodiscard]] FakeServer& server() { return _backend.server(); }
    [[nodiscard]] TestBackend& backend() { return _backend; }
    [[nodiscard]] Navigator& navigator() { return *_navigator; }
    [[nodiscard]] QWidget& window() { return _window; }

    // Puts `screen` alone on the stack and shows the window.
    template <typename Screen>
    Screen* start(Screen* screen) {
        _navigator->replaceAll(screen);
        _window.show();
        QApplication::setActiveWindow(&_window);
        return screen;
    }

    // Requests that reached `path`, in order.
    [[nodiscard]] QList<RecordedRequest> requestsTo(const QByteArray& path) {
        QList<RecordedRequest> found;
        for (const RecordedRequest& request : _backend.server().requests())
            if (request.path == path) found.append(request);
        return found;
    }

    [[nodiscard]] QLabel* snackBarText() const {
        return _window.findChild<QLabel*>(QStringLiteral("snackBarText"));
    }
    [[nodiscard]] QString snackBar() const {
        const QLabel* text = snackBarText();
        return text && text->parentWidget()->isVisible() ? text->text() : QString();
    }
    [[nodiscard]] QColor snackBarTextColor() const {
        return snackBarText()->palette().color(QPalette::WindowText);
    }
    // Read from the drawn bar, at its left edge, halfway down (clear of the rounded corners).
    [[nodiscard]] QColor snackBarBackground() const {
        QWidget* bar = snackBarText()->parentWidget();
        const QImage image = bar->grab().toImage();
        return image.pixelColor(3, image.height() / 2);
    }

    // Clicks the button labelled `label` of the open choice dialog; false when no dialog is open.
    bool answerDialog(const QString& label) {
        ChoiceDialog* dialog = openDialog();
        if (!dialog) return false;
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) {
            if (button->text() == label) {
                QTest::mouseClick(button, Qt::LeftButton);
                return true;
            }
        }
        return false;
    }
    [[nodiscard]] ChoiceDialog* openDialog() const {
        for (ChoiceDialog* dialog : _window.findChildren<ChoiceDialog*>())
            if (dialog->isVisible()) return dialog;
        return nullptr;
    }

private:
    TestBackend _backend;
    ProviderScope _providers;
    QWidget _window;
    Navigator* _navigator = nullptr;
};

[[nodiscard]] inline FormField* field(const QWidget* screen, const char* name) {
    return screen->findChild<FormField*>(QLatin1String(name));
}

inline void typeInto(const QWidget* screen, const char* name, const QString& text) {
    QTest::keyClicks(field(screen, name)->lineEdit(), text);
}

inline void press(const QWidget* screen, const char* busyButtonName) {
    auto* button = screen->findChild<BusyButton*>(QLatin1String(busyButtonName));
    QTest::mouseClick(button->button(), Qt::LeftButton);
}

// The value of `key` in a form-encoded body ('+' for a blank).
[[nodiscard]] inline QString formValue(const QByteArray& body, const QString& key) {
    for (const QByteArray& pair : body.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        QByteArray name = pair.left(equals);
        QByteArray value = pair.mid(equals + 1);
        name.replace('+', ' ');
        value.replace('+', ' ');
        if (QString::fromUtf8(QByteArray::fromPercentEncoding(name)) == key)
            return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
    }
    return {};
}

// A user as the backend describes it, restaurant included.
inline const QByteArray kUserJson =
    R"({"id":7,"name":"Awa Diop","username":"awa","phone":null,"email":"awa@x.sn",)"
    R"("role":"admin","service":"cuisine","fcmtoken":null,"restaurant":{"id":3,)"
    R"("name":"Chez Awa","slug":"chez-awa","description":null,"phone":"770000000",)"
    R"("email":null,"address":"Dakar","logo":null,"cachet":null,"is_activated":1}})";
