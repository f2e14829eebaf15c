/*
 * Drives RouteNotifier, the route list holder, through a ScriptedLoader whose calls the tests
 * answer by index and in any order. Each test opens a ProviderScope, registers the scripted
 * factory, then reads routeProvider(). That read makes the holder and starts its first load as
 * call 0, and each later getAllRoutes() reload is the next call. States are compared as text
 * through describe(), and QTRY, waitFor or settle let answers be handled before each check.
 */
#include "providers/provider_container.h"
#include "providers/route_provider.h"
#include "scripted_loader.h"
#include "support/settle.h"
#include "support/wait_for.h"
#include "test_registry.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

#include <stdexcept>

namespace tst_list_notifier {

namespace {

using Script = ScriptedLoader<BusRoute>;

BusRoute route(qint64 id, const QString& name) {
    BusRoute route;
    route.id = id;
    route.name = name;
    return route;
}

// "loading", "data:<names>" or "error:<text>", to compare whole sequences of states.
QString describe(const RouteNotifier::State& state) {
    if (state.isLoading()) return QStringLiteral("loading");
    if (state.hasError()) return QStringLiteral("error:") + state.error();
    QStringList names;
    for (const BusRoute& route : state.data()) names << route.name.value_or(QString());
    return QStringLiteral("data:") + names.join(QLatin1Char(','));
}

// The factory captures the script by reference, so the script must still exist whenever the
// container builds the holder; the tests declare it before the scope.
void useScript(Script& script) {
    ProviderContainer::current().overrideWith<RouteNotifier>(
        [&script] { return std::make_unique<RouteNotifier>(script.loader()); });
}

}  // namespace

class TestListNotifier : public QObject {
    Q_OBJECT

private slots:
    void createdOnFirstReadLoadingAtOnceAndKept() {
        Script script;
        ProviderScope scope;
        useScript(script);
        // Registering the factory builds nothing; the holder exists only after the first read.
        QVERIFY(!scope.container().contains<RouteNotifier>());

        RouteNotifier& routes = routeProvider();
        QCOMPARE(describe(routes.state()), QStringLiteral("loading"));
        // The load starts on creation, before any answer, as exactly one loader call.
        QCOMPARE(script.calls(), 1);

        script.answer(0, Script::data({route(1, "Douala"), route(2, "Kribi")}));
        QTRY_COMPARE(describe(routes.state()), QStringLiteral("data:Douala,Kribi"));
        // A second read returns the same holder and starts no second load.
        QCOMPARE(&routeProvider(), &routes);
        QCOMPARE(script.calls(), 1);
    }

    void reloadPassesThroughLoading() {
        Script script;
        ProviderScope scope;
        useScript(script);
        RouteNotifier& routes = routeProvider();
        script.answer(0, Script::data({route(1, "Douala")}));
        QTRY_VERIFY(routes.state().hasData());

        QStringList seen;
        // Connected only after the first data, so only the reload's own transitions are recorded.
        connect(&routes, &Notifier::changed, this, [&] { seen << describe(routes.state()); });
        auto reload = routes.getAllRoutes();
        script.answer(1, Script::data({route(3, "Edea")}));
        waitFor(std::move(reload));
        QCOMPARE(seen, (QStringList{"loading", "data:Edea"}));
    }

    void overlappingLoads_data() {
        QTest::addColumn<QStringList>("answers");
        QTest::addColumn<QList<int>>("endOrder");
        QTest::addColumn<QStringList>("seen");

        // Call 0 is the load at creation, call 1 a reload; each answers as its column says.
        const QStringList dataThenError{"data:Douala", "error:E"};
        QTest::newRow("reload ends last")
            << dataThenError << QList{0, 1} << QStringList{"loading", "data:Douala", "error:E"};
        QTest::newRow("creation load ends last")
            << dataThenError << QList{1, 0} << QStringList{"loading", "error:E", "data:Douala"};
        // The older list would undo what the newer one brought.
        QTest::newRow("older list ends last")
            << QStringList{"data:Douala", "data:Edea"} << QList{1, 0} << QStringList{"loading", "data:Edea"};
    }

    // The creation load (call 0) and a reload (call 1) are out together and answered in endOrder.
    // The rows expect an older answer to still show after a newer error. They also expect an older
    // list to be dropped once a newer list has arrived.
    void overlappingLoads() {
        QFETCH(QStringList, answers);
        QFETCH(QList<int>, endOrder);
        QFETCH(QStringList, seen);

        Script script;
        ProviderScope scope;
        useScript(script);
        RouteNotifier& routes = routeProvider();
        QStringList states;
        connect(&routes, &Notifier::changed, this, [&] { states << describe(routes.state()); });
        auto reload = routes.getAllRoutes();
        QCOMPARE(script.calls(), 2);

        for (const int call : endOrder) {
            const QString answer = answers[call];
            // The prefix is stripped: "data:Douala" for call 0 becomes route(0, "Douala"), and
            // "error:E" becomes the error text "E".
            script.answer(call, answer.startsWith(u"data:") ? Script::data({route(call, answer.mid(5))})
                                                            : Script::error(answer.mid(6)));
            // Each answer is handled before the next is given, so the states follow endOrder.
            QVERIFY(testing::settle());
        }
        waitFor(std::move(reload));
        QCOMPARE(states, seen);
    }

    void failuresBecomeTheErrorState() {
        Script script;
        ProviderScope scope;
        useScript(script);
        RouteNotifier& routes = routeProvider();

        // An error response and a thrown exception both end in the error state; the exception's
        // message becomes the error text.
        script.answer(0, Script::error(errors::kUnauthorized));
        QTRY_COMPARE(describe(routes.state()), QStringLiteral("error:") + errors::kUnauthorized);

        auto reload = routes.getAllRoutes();
        script.fail(1, std::make_exception_ptr(std::runtime_error("lecture impossible")));
        waitFor(std::move(reload));
        QCOMPARE(describe(routes.state()), QStringLiteral("error:lecture impossible"));
    }

    void replacingTheContainerDuringALoadIsSafe() {
        Script script;
        ProviderScope scope;
        useScript(script);
        auto reload = routeProvider().getAllRoutes();
        QSignalSpy destroyed(&routeProvider(), &QObject::destroyed);

        // The holder is destroyed while both its loads are still out; answering them afterwards
        // must not reach it.
        ProviderContainer::replace();
        QCOMPARE(destroyed.count(), 1);
        script.answer(1, Script::data({route(1, "Douala")}));
        waitFor(std::move(reload));
        // The creation load is answered after its holder is gone, and queued events are run so any
        // resumed work happens here.
        script.answer(0, Script::data({}));
        testing::drainEvents();

        // The new container makes its own holder, with its own load.
        useScript(script);
        QCOMPARE(describe(routeProvider().state()), QStringLiteral("loading"));
        // The factory was registered on the old container and is registered again; the new
        // holder's load is the script's third call.
        QCOMPARE(script.calls(), 3);
        script.answer(2, Script::data({route(2, "Kribi")}));
        QTRY_COMPARE(describe(routeProvider().state()), QStringLiteral("data:Kribi"));
    }
};

MESTIVA_TEST_GUILESS_MAIN(TestListNotifier)
}  // namespace tst_list_notifier
#include "tst_list_notifier.moc"
