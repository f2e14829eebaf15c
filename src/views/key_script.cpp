#include "views/key_script.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QSocketNotifier>
#include <QWidget>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace {

// Where the keyboard's next key would go: a question open over the window first, then the focused
// widget, also while the window waits to be active again.
QWidget* receiver() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal->focusWidget() ? modal->focusWidget() : modal;
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->isVisible()) return focused;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->isVisible() && top->windowType() == Qt::Window)
            return top->focusWidget() ? top->focusWidget() : top;
    }
    return nullptr;
}

// Sent, not posted: QApplication offers a key press that is not spontaneous to the shortcuts first.
void press(int key, Qt::KeyboardModifiers modifiers, const QString& text) {
    QWidget* target = receiver();
    if (!target) return;
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(target, &down);
    // The press may have moved the focus (Tab) or closed the widget (Return): released where it is now.
    target = receiver();
    if (!target) return;
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(target, &up);
}

int keyOf(QChar character) {
    const QChar upper = character.toUpper();
    if (upper.unicode() < 0x80 && upper.isPrint()) return upper.unicode();
    return Qt::Key_unknown;
}

QString textOf(int key) {
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return QStringLiteral("\r");
        case Qt::Key_Space:
            return QStringLiteral(" ");
        default:
            return {};
    }
}

}  // namespace

KeyScript::KeyScript(QObject* parent) : QObject(parent) {
#ifdef Q_OS_UNIX
    m_notifier = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] { _read(); });
#endif
}

bool KeyScript::requested() {
    return qEnvironmentVariable("MESTIVA_TEST_KEYS") == QLatin1String("1");
}

void KeyScript::_read() {
#ifdef Q_OS_UNIX
    char buffer[4096];
    const ssize_t count = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (count <= 0) {
        m_notifier->setEnabled(false);
        return;
    }
    m_pending.append(buffer, count);
    for (qsizetype end = m_pending.indexOf('\n'); end >= 0; end = m_pending.indexOf('\n')) {
        const QString line = QString::fromUtf8(m_pending.left(end));
        m_pending.remove(0, end + 1);
        _type(line);
    }
#endif
}

void KeyScript::_type(const QString& line) {
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line.at(i) == u'{') {
            const qsizetype close = line.indexOf(u'}', i + 1);
            if (close > i + 1) {
                const QKeySequence chord(line.mid(i + 1, close - i - 1), QKeySequence::PortableText);
                if (!chord.isEmpty()) {
                    const QKeyCombination combination = chord[0];
                    press(combination.key(), combination.keyboardModifiers(), textOf(combination.key()));
                    i = close;
                    continue;
                }
            }
        }
        press(keyOf(line.at(i)), Qt::NoModifier, QString(line.at(i)));
    }
}
