/*
 * Makes a plain Enter or Return on a focused, enabled button click that button, through one
 * application-wide event filter. A press that qualifies is consumed, so no other widget also acts
 * on it, and every other event passes through.
 */
#include "views/components/enter_key.h"

#include "views/components/toggle_switch.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace {

bool isEnter(const QKeyEvent& key) {
    // Masking the keypad flag lets the keypad's Enter count like Return, while Shift+Enter or
    // Ctrl+Enter stay with the widget.
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    return (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter) && modifiers == Qt::NoModifier;
}

bool takesEnter(const QAbstractButton& button) {
    if (!button.hasFocus() || !button.isEnabled()) return false;
    if (qobject_cast<const ToggleSwitch*>(&button)) return false;
    const auto* push = qobject_cast<const QPushButton*>(&button);
    // Auto-default and default push buttons are left to Qt, which already presses them on Enter.
    return !(push && (push->autoDefault() || push->isDefault()));
}

class EnterPresses final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
        const auto& key = *static_cast<QKeyEvent*>(event);
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (!button || !isEnter(key) || !takesEnter(*button)) return false;
        // Held down, Enter presses once.
        if (!key.isAutoRepeat()) button->click();
        return true;
    }
};

}  // namespace

namespace enter_key {

void install() {
    static QPointer<EnterPresses> installed;
    if (installed) return;
    installed = new EnterPresses(qApp);
    qApp->installEventFilter(installed);
}

}  // namespace enter_key
