#include "core/work_pool.h"

#include <QCoreApplication>
#include <QThreadPool>

#include <atomic>

Q_GLOBAL_STATIC(QThreadPool, g_workPool)

QThreadPool& workPool() {
    // Its threads end when the application object goes, as those of Qt's global pool do: a thread
    // that painted (a receipt) holds font caches in Qt's per-thread storage, which is gone by the
    // time static objects like this pool are destroyed.
    static std::atomic<bool> endsWithApplication{false};
    if (!endsWithApplication.load(std::memory_order_acquire) && QCoreApplication::instance() &&
        !endsWithApplication.exchange(true)) {
        qAddPostRoutine([] { g_workPool->waitForDone(); });
    }
    return *g_workPool;
}
