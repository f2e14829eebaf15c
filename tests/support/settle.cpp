/*
 * Decides when a test's asynchronous work has come to rest by combining three checks: event rounds
 * counted through an application-wide event filter, idle thread pools, and the current client's
 * request counts compared with those of the fake server registered through setCurrentServer.
 * drainEvents only empties the event loop, while settle alternates it with waiting on quiet()
 * until both agree.
 */
#include "support/settle.h"

#include "core/work_pool.h"
#include "services/api_client.h"
#include "support/fake_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QObject>
#include <QThreadPool>
#include <QtTest/QTest>

#include <utility>

namespace testing {

namespace {

// Null when no fake server is registered; quiet() then only asks that the client has no request
// waiting.
FakeServer* g_server = nullptr;

// Counts the events delivered to the objects of the main thread.
class EventCounter : public QObject {
public:
    EventCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~EventCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    EventCounter(const EventCounter&) = delete;
    EventCounter& operator=(const EventCounter&) = delete;

    int take() { return std::exchange(m_count, 0); }

protected:
    // Returning false lets every event still reach its target; the filter only counts it.
    bool eventFilter(QObject*, QEvent*) override {
        ++m_count;
        return false;
    }

private:
    int m_count = 0;
};

// True when neither pool runs a task and, if a client is current, the server has received at least
// what was sent and every waiting request is one the server holds on purpose.
bool quiet() {
    if (workPool().activeThreadCount() != 0 || QThreadPool::globalInstance()->activeThreadCount() != 0)
        return false;
    const ApiClient* client = ApiClient::currentOrNull();
    if (!client) return true;
    if (!g_server) return client->requestsWaiting() == 0;
    // A dropped connection may be tried again by Qt: more may arrive than were sent.
    return g_server->receivedCount() >= client->requestsSent() &&
           client->requestsWaiting() <= g_server->pendingCount();
}

}  // namespace

void drainEvents() {
    EventCounter counter;
    // Stops at the first round that delivers nothing; the cap of 100 keeps something that re-posts
    // itself each round from looping forever.
    for (int round = 0; round < 100; ++round) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (counter.take() == 0) return;
    }
}

bool settle(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    do {
        drainEvents();
        // Draining can send new requests or start new tasks, so the loop drains again and repeats
        // until quiet still holds afterwards.
        if (!QTest::qWaitFor(quiet, static_cast<int>(deadline.remainingTime()))) return false;
        drainEvents();
    } while (!quiet());
    return true;
}

FakeServer* setCurrentServer(FakeServer* server) {
    return std::exchange(g_server, server);
}

}  // namespace testing
