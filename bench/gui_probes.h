#pragma once

// What the benchmarks that run the application's screens measure: how long the event loop could
// not run (a timer on it), the process's memory, and another process keeping a core busy.

#include <QElapsedTimer>
#include <QTimer>

#ifdef __linux__
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#endif
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

// A "kB" line of /proc/self/status in MB (Linux), or -1: VmRSS is resident memory now, VmHWM its
// peak since the process started.
inline long statusMb(const char* field) {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return -1;
    char line[256];
    long kb = -1;
    const std::size_t length = std::strlen(field);
    while (std::fgets(line, sizeof line, status)) {
        if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
            std::sscanf(line + length + 1, "%ld", &kb);
            break;
        }
    }
    std::fclose(status);
    return kb < 0 ? -1 : kb / 1024;
}

inline long residentMb() {
    return statusMb("VmRSS");
}

inline long peakResidentMb() {
    return statusMb("VmHWM");
}

inline qint64 threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<qint64>(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
}

struct Stall {
    qint64 wallMs = 0;
    // CPU time the event-loop thread itself spent inside the stall: far below wallMs means the
    // thread was waiting for a core or a lock, not working.
    qint64 cpuMs = 0;
    int overFrame = 0;
};

// A 1 ms timer on the event loop under test; the longest interval between two of its ticks is the
// longest time the loop could not run anything else.
class StallProbe {
public:
    StallProbe() {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }

    void start() {
        m_stall = {};
        m_sinceTick.start();
        m_cpuAtTick = threadCpuMs();
        m_timer.start();
    }

    Stall stop() {
        tick();
        m_timer.stop();
        return m_stall;
    }

    // Every interval between two ticks since the probe was made, load after load.
    [[nodiscard]] const std::vector<qint64>& intervals() const { return m_intervals; }
    void keepIntervals(bool keep) { m_keep = keep; }

private:
    void tick() {
        const qint64 wall = m_sinceTick.restart();
        const qint64 cpu = threadCpuMs();
        if (m_keep) m_intervals.push_back(wall);
        if (wall > 16) ++m_stall.overFrame;
        if (wall > m_stall.wallMs) m_stall = {wall, cpu - m_cpuAtTick, m_stall.overFrame};
        m_cpuAtTick = cpu;
    }

    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    qint64 m_cpuAtTick = 0;
    Stall m_stall;
    std::vector<qint64> m_intervals;
    bool m_keep = false;
};

// Another process that keeps one core at work until the run ends.
class BusyCore {
public:
    BusyCore() {
#ifdef __linux__
        m_pid = fork();
        if (m_pid == 0) {
            volatile unsigned long spin = 0;
            for (;;) spin = spin + 1;
        }
#else
        std::printf("--busy is only implemented on Linux\n");
#endif
    }
    ~BusyCore() {
#ifdef __linux__
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
#endif
    }
    BusyCore(const BusyCore&) = delete;
    BusyCore& operator=(const BusyCore&) = delete;

private:
    long m_pid = -1;
};
