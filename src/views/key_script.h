#pragma once

#include <QObject>

class QSocketNotifier;

// For tests that drive the real application from outside: with MESTIVA_TEST_KEYS=1 in the
// environment, each line read on standard input is typed into the focused widget, as if from the
// keyboard (shortcuts included). `{Name}` in a line is one key or chord as Qt writes it: {Tab},
// {Return}, {Escape}, {Ctrl+B}. Without the variable nothing is read. Unix only.
class KeyScript : public QObject {
public:
    explicit KeyScript(QObject* parent);
    // Whether the environment asks for it.
    [[nodiscard]] static bool requested();

private:
    void _read();
    static void _type(const QString& line);

    QSocketNotifier* m_notifier = nullptr;
    QByteArray m_pending;
};
