#include "core/work_pool.h"

#include <QThreadPool>

Q_GLOBAL_STATIC(QThreadPool, g_workPool)

QThreadPool& workPool() {
    return *g_workPool;
}
