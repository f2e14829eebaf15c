#pragma once

#include <QHash>
#include <QObject>
#include <QString>

// The writes of this run whose outcome is not known yet, each under a name (the file of the draft
// it came from): the window asks before closing while any is out, and a form whose draft is being
// sent waits for the outcome before it offers that draft.
class SavesOut : public QObject {
    Q_OBJECT

public:
    [[nodiscard]] static SavesOut& instance();

    void begin(const QString& name);
    void end(const QString& name);
    [[nodiscard]] bool contains(const QString& name) const { return m_out.contains(name); }
    [[nodiscard]] bool isEmpty() const { return m_out.isEmpty(); }

signals:
    void ended(const QString& name);

private:
    QHash<QString, int> m_out;
};
