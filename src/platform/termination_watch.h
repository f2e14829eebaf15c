#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM and SIGHUP (a session closing, `kill`, a package upgrade stopping the program) into a
// signal on the event loop, so that the run can end as if its window were closed: the window's place
// is kept and the run marker released, and the next start does not report an abnormal end. Only one
// watch may exist at a time. Elsewhere than on Unix it does nothing.
class TerminationWatch : public QObject {
    Q_OBJECT

public:
    explicit TerminationWatch(QObject* parent = nullptr);
    ~TerminationWatch() override;

    // False when the signals could not be caught: they then end the run as before.
    [[nodiscard]] bool isWatching() const { return m_notifier != nullptr; }

signals:
    void terminationRequested(int signalNumber);

private:
    void _drain();

    QSocketNotifier* m_notifier = nullptr;
};
