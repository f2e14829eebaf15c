/*
 * Tests for the user holder returned by userProvider(): what it shows from the stored user and the
 * /api/user answer while it is built, what takeRefreshFailure hands out, and how setUser,
 * fetchUser and logoutUser change it afterwards. Each test prepares a TestBackend's storage and
 * scripted answers, opens a ProviderScope, then watches the holder through StateLog, which turns
 * each state into a short text with describe. Tests wait with QTRY_* until the expected count of
 * states is reached, then call testing::settle(), so that any extra state still shows up in the
 * exact comparison.
 */
#include "models/error_texts.h"
#include "providers/provider_container.h"
#include "providers/user_provider.h"
#include "services/base_service.h"
#include "support/printers.h"
#include "support/settle.h"
#include "support/test_backend.h"
#include "support/wait_for.h"
#include "test_registry.h"

#include <QTest>

namespace {

// The stored user several tests start from, with restaurant null.
const QString kStoredAwa = QStringLiteral(R"({"id":1,"username":"awa","name":"Awa","restaurant":null})");

// The checks run in this order, so a loading state reads "loading" whatever else it holds and an
// error wins over data; a user without a name reads "user:".
QString describe(const UserNotifier::State& state) {
    if (state.isLoading()) return QStringLiteral("loading");
    if (state.hasError()) return QStringLiteral("error:") + state.error();
    if (!state.data()) return QStringLiteral("no user");
    return QStringLiteral("user:") + state.data()->name.value_or(QString());
}

// Only id and name are set; every other field keeps its default.
User user(qint64 id, const QString& name) {
    User user;
    user.id = id;
    user.name = name;
    return user;
}

// Every state the holder shows from its creation on, leading loading states left out.
class StateLog {
public:
    // The state at creation is recorded first, then one entry per changed signal. m_context is the
    // connection's context object, so the connection ends with the log and the lambda never runs
    // on a destroyed log.
    explicit StateLog(UserNotifier& holder) : m_holder(holder) {
        record();
        QObject::connect(&holder, &Notifier::changed, &m_context, [this] { record(); });
    }

    [[nodiscard]] const QStringList& states() const { return m_states; }

private:
    void record() {
        const QString state = describe(m_holder.state());
        // Only loading states before the first recorded entry are dropped; a loading state after
        // that would be logged.
        if (m_states.isEmpty() && state == QLatin1String("loading")) return;
        m_states << state;
    }

    UserNotifier& m_holder;
    QObject m_context;
    QStringList m_states;
};

}  // namespace

class TestUserProvider : public QObject {
    Q_OBJECT

private slots:
    // Each row lists the states with leading loading states left out; a refresh that keeps the
    // same user still adds an entry, as the rows with three "user:Awa" show.
    void buildShowsStoredThenFetchedUser_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<ScriptedAnswer>("answer");
        QTest::addColumn<QStringList>("states");
        // The failure handed out once, when the known user was kept.
        QTest::addColumn<std::optional<QString>>("failure");

        const auto fetched = ScriptedAnswer::json(200, R"({"user":{"id":1,"name":"Awa Bella"}})");
        const auto refused = ScriptedAnswer::json(401, R"({"message":"Unauthenticated."})");
        const std::optional<QString> none;
        // A failure to refresh keeps the stored user: the restaurant's texts and the filters stay.
        QTest::newRow("stored user, no network")
            << kStoredAwa << ScriptedAnswer::drop() << QStringList{"user:Awa", "user:Awa", "user:Awa"}
            << std::optional(errors::kConnection);
        QTest::newRow("stored user, backend fails")
            << kStoredAwa << ScriptedAnswer::json(500, "{}")
            << QStringList{"user:Awa", "user:Awa", "user:Awa"} << std::optional(errors::kGeneric);
        // Unlike a failed refresh, a refused token replaces the stored user by the error and then
        // by no user, and leaves no refresh failure to take.
        QTest::newRow("stored user, expired token")
            << kStoredAwa << refused << QStringList{"user:Awa", "error:" + errors::kUnauthorized, "no user"}
            << none;
        QTest::newRow("stored user, backend answers")
            << kStoredAwa << fetched << QStringList{"user:Awa", "user:Awa Bella", "user:Awa Bella"} << none;
        QTest::newRow("nothing stored, backend answers")
            << QString() << fetched << QStringList{"user:Awa Bella", "user:Awa Bella"} << none;
        // With nothing stored there is no user to keep, so the failure shows as an error state and
        // takeRefreshFailure has nothing to hand out.
        QTest::newRow("nothing stored, no network")
            << QString() << ScriptedAnswer::drop() << QStringList{"error:" + errors::kConnection, "no user"}
            << none;
        QTest::newRow("nothing stored, expired token")
            << QString() << refused << QStringList{"error:" + errors::kUnauthorized, "no user"} << none;
    }

    void buildShowsStoredThenFetchedUser() {
        QFETCH(QString, stored);
        QFETCH(ScriptedAnswer, answer);
        QFETCH(QStringList, states);
        QFETCH(std::optional<QString>, failure);

        TestBackend backend;
        backend.setToken(QStringLiteral("secret"));
        if (!stored.isNull()) backend.setUser(stored);
        backend.server().setDefaultAnswer(answer);
        ProviderScope scope;

        StateLog log(userProvider());
        // Waiting for the count alone is not enough: settle lets later events run, so a surplus
        // state makes the next comparison fail.
        QTRY_COMPARE(log.states().size(), states.size());
        QVERIFY(testing::settle());
        QCOMPARE(log.states(), states);
        QCOMPARE(backend.server().lastRequest().path, QByteArray("/api/user"));
        QCOMPARE(userProvider().takeRefreshFailure(), failure);
        // The failure is handed out once; a second take finds nothing.
        QCOMPARE(userProvider().takeRefreshFailure(), std::nullopt);
    }

    void unreadableStoredUserIsAnError_data() {
        QTest::addColumn<QString>("stored");
        // A cut-off document and an id given as text must both fail to read.
        QTest::newRow("not JSON") << QStringLiteral("{\"id\":1,");
        QTest::newRow("wrong type") << QStringLiteral(R"({"id":"one","name":"Awa"})");
    }

    void unreadableStoredUserIsAnError() {
        QFETCH(QString, stored);
        TestBackend backend;
        backend.setUser(stored);
        ProviderScope scope;

        StateLog log(userProvider());
        // There is a single entry, the error, and no token is set.
        QTRY_COMPARE(log.states().size(), 1);
        QVERIFY(testing::settle());
        QCOMPARE(log.states().size(), 1);
        QVERIFY(userProvider().state().hasError());
        QVERIFY(!userProvider().state().error().isEmpty());
        // The build ends there: the backend is not asked.
        QVERIFY(backend.server().requests().isEmpty());
    }

    void buildResultComesAfterAnInterleavedSetUser() {
        TestBackend backend;
        backend.setToken(QStringLiteral("secret"));
        backend.server().setDefaultAnswer(ScriptedAnswer::hang());
        ProviderScope scope;

        StateLog log(userProvider());
        // The hanging answer keeps the build's request open, so setUser runs while the build is
        // still waiting.
        QTRY_COMPARE(backend.server().pendingCount(), 1);
        userProvider().setUser(user(2, "Binta"));
        backend.server().answerPending(0, ScriptedAnswer::json(200, R"({"user":{"id":1,"name":"Awa"}})"));
        QTRY_COMPARE(log.states().size(), 3);
        // setUser shows Binta at once, then the build's answer replaces it with Awa: the fetched
        // user wins over a user set during the build.
        QCOMPARE(log.states(), (QStringList{"user:Binta", "user:Awa", "user:Awa"}));
    }

    void signInDuringAFailingBuildIsKept() {
        TestBackend backend;
        backend.setToken(QStringLiteral("secret"));
        backend.server().setDefaultAnswer(ScriptedAnswer::hang());
        ProviderScope scope;

        StateLog log(userProvider());
        QTRY_COMPARE(backend.server().pendingCount(), 1);
        userProvider().setUser(user(2, "Binta"));
        backend.server().answerPending(0, ScriptedAnswer::json(401, R"({"message":"Unauthenticated."})"));
        QTRY_COMPARE(log.states().size(), 3);
        // Here the refusal shows its error, but the user set during the build comes back
        // afterwards, instead of "no user".
        QCOMPARE(log.states(), (QStringList{"user:Binta", "error:" + errors::kUnauthorized, "user:Binta"}));
    }

    void withoutATokenNothingIsAsked_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("signIn");
        QTest::newRow("nothing stored") << QString() << false;
        // A stored user without a token is not shown: the holder settles on "no user".
        QTest::newRow("stale user without token") << kStoredAwa << false;
        // The sign-in hands the user over before its token is stored.
        QTest::newRow("signing in") << QString() << true;
    }

    void withoutATokenNothingIsAsked() {
        QFETCH(QString, stored);
        QFETCH(bool, signIn);
        TestBackend backend;
        if (!stored.isNull()) backend.setUser(stored);
        ProviderScope scope;

        UserNotifier& holder = userProvider();
        if (signIn) holder.setUser(user(2, "Binta"));
        // With no request to wait for, the build only has to leave loading.
        QTRY_VERIFY(!holder.state().isLoading());
        QVERIFY(testing::settle());
        QCOMPARE(describe(holder.state()), signIn ? QStringLiteral("user:Binta") : QStringLiteral("no user"));
        QVERIFY(backend.server().requests().isEmpty());
        QCOMPARE(holder.takeRefreshFailure(), std::nullopt);
    }

    void laterOperations() {
        TestBackend backend;
        backend.setToken(QStringLiteral("secret"));
        backend.setUser(kStoredAwa);
        backend.server().answer(200, R"({"user":{"id":1,"name":"Awa"}})");
        ProviderScope scope;
        UserNotifier& holder = userProvider();
        // The build's one request takes the single queued answer.
        QTRY_COMPARE(backend.server().requests().size(), 1);
        QTRY_COMPARE(describe(holder.state()), QStringLiteral("user:Awa"));

        // A refresh the backend could not answer keeps the user.
        backend.server().setDefaultAnswer(ScriptedAnswer::reset());
        // fetchUser still returns the kept user when the connection is reset.
        QCOMPARE(waitFor(holder.fetchUser())->name, QStringLiteral("Awa"));
        QCOMPARE(describe(holder.state()), QStringLiteral("user:Awa"));
        QCOMPARE(holder.takeRefreshFailure(), errors::kConnection);

        // A refused token leaves the error in place: no build follows it.
        backend.server().answer(401, R"({"message":"Unauthenticated."})");
        // The refused token makes fetchUser return no user, and after settling the error state
        // remains.
        QCOMPARE(waitFor(holder.fetchUser()), std::nullopt);
        QVERIFY(testing::settle());
        QCOMPARE(describe(holder.state()), "error:" + errors::kUnauthorized);

        // Neither a sign-in's user nor a sign-out asks the backend.
        const qsizetype asked = backend.server().requests().size();
        holder.setUser(user(2, "Binta"));
        QCOMPARE(describe(holder.state()), QStringLiteral("user:Binta"));

        // Logging out clears the stored user and token; the token reads back as a null QString.
        waitFor(holder.logoutUser());
        QCOMPARE(describe(holder.state()), QStringLiteral("no user"));
        QCOMPARE(waitFor(base_service::getUser()), std::nullopt);
        QCOMPARE(waitFor(base_service::getToken()), QString());
        QCOMPARE(backend.server().requests().size(), asked);
        // userProvider() still returns the same holder after the sign-in and sign-out.
        QCOMPARE(&userProvider(), &holder);
    }
};

MESTIVA_TEST_GUILESS_MAIN(TestUserProvider)
#include "tst_user_provider.moc"
