#include "providers/provider_container.h"
#include "providers/user_provider.h"
#include "services/base_service.h"
#include "services/error_texts.h"
#include "support/test_backend.h"
#include "support/wait_for.h"
#include "test_registry.h"

#include <QTest>

Q_DECLARE_METATYPE(ScriptedAnswer)

namespace {

const QString kStoredAwa = QStringLiteral(R"({"id":1,"username":"awa","name":"Awa","restaurant":null})");

QString describe(const UserNotifier::State& state) {
    if (state.isLoading()) return QStringLiteral("loading");
    if (state.hasError()) return QStringLiteral("error:") + state.error();
    if (!state.data()) return QStringLiteral("no user");
    return QStringLiteral("user:") + state.data()->name.value_or(QString());
}

User user(qint64 id, const QString& name) {
    User user;
    user.id = id;
    user.name = name;
    return user;
}

// Every state the holder shows from its creation on, leading loading states left out.
class StateLog {
public:
    explicit StateLog(UserNotifier& holder) : m_holder(holder) {
        record();
        QObject::connect(&holder, &Notifier::changed, &m_context, [this] { record(); });
    }

    [[nodiscard]] const QStringList& states() const { return m_states; }

private:
    void record() {
        const QString state = describe(m_holder.state());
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
    void buildShowsStoredThenFetchedUser_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<ScriptedAnswer>("answer");
        QTest::addColumn<QStringList>("states");

        const auto fetched = ScriptedAnswer::json(200, R"({"user":{"id":1,"name":"Awa Bella"}})");
        QTest::newRow("stored user, no network")
            << kStoredAwa << ScriptedAnswer::drop()
            << QStringList{"user:Awa", "error:" + errors::kConnection, "no user"};
        QTest::newRow("stored user, backend answers")
            << kStoredAwa << fetched << QStringList{"user:Awa", "user:Awa Bella", "user:Awa Bella"};
        QTest::newRow("nothing stored, backend answers")
            << QString() << fetched << QStringList{"user:Awa Bella", "user:Awa Bella"};
        QTest::newRow("nothing stored, expired token")
            << QString() << ScriptedAnswer::json(401, R"({"message":"Unauthenticated."})")
            << QStringList{"error:" + errors::kUnauthorized, "no user"};
    }

    void buildShowsStoredThenFetchedUser() {
        QFETCH(QString, stored);
        QFETCH(ScriptedAnswer, answer);
        QFETCH(QStringList, states);

        TestBackend backend;
        if (!stored.isNull()) backend.setUser(stored);
        backend.server().setDefaultAnswer(answer);
        ProviderScope scope;

        StateLog log(userProvider());
        QTRY_COMPARE(log.states().size(), states.size());
        QTest::qWait(20);
        QCOMPARE(log.states(), states);
        QCOMPARE(backend.server().lastRequest().path, QByteArray("/api/user"));
    }

    void unreadableStoredUserIsAnError_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("not JSON") << QStringLiteral("{\"id\":1,");
        QTest::newRow("wrong type") << QStringLiteral(R"({"id":"one","name":"Awa"})");
    }

    void unreadableStoredUserIsAnError() {
        QFETCH(QString, stored);
        TestBackend backend;
        backend.setUser(stored);
        ProviderScope scope;

        StateLog log(userProvider());
        QTRY_COMPARE(log.states().size(), 1);
        QTest::qWait(20);
        QCOMPARE(log.states().size(), 1);
        QVERIFY(userProvider().state().hasError());
        QVERIFY(!userProvider().state().error().isEmpty());
        // The build ends there: the backend is not asked.
        QVERIFY(backend.server().requests().isEmpty());
    }

    void buildResultComesAfterAnInterleavedSetUser() {
        TestBackend backend;
        backend.server().setDefaultAnswer(ScriptedAnswer::hang());
        ProviderScope scope;

        StateLog log(userProvider());
        QTRY_COMPARE(backend.server().pendingCount(), 1);
        userProvider().setUser(user(2, "Binta"));
        backend.server().answerPending(0, ScriptedAnswer::json(200, R"({"user":{"id":1,"name":"Awa"}})"));
        QTRY_COMPARE(log.states().size(), 3);
        QCOMPARE(log.states(), (QStringList{"user:Binta", "user:Awa", "user:Awa"}));
    }

    void signInDuringAFailingBuildIsKept() {
        TestBackend backend;
        backend.server().setDefaultAnswer(ScriptedAnswer::hang());
        ProviderScope scope;

        StateLog log(userProvider());
        QTRY_COMPARE(backend.server().pendingCount(), 1);
        userProvider().setUser(user(2, "Binta"));
        backend.server().answerPending(0, ScriptedAnswer::json(401, R"({"message":"Unauthenticated."})"));
        QTRY_COMPARE(log.states().size(), 3);
        QCOMPARE(log.states(), (QStringList{"user:Binta", "error:" + errors::kUnauthorized, "user:Binta"}));
    }

    void laterOperations() {
        TestBackend backend;
        backend.setToken(QStringLiteral("secret"));
        backend.setUser(kStoredAwa);
        backend.server().answer(200, R"({"user":{"id":1,"name":"Awa"}})");
        ProviderScope scope;
        UserNotifier& holder = userProvider();
        QTRY_COMPARE(backend.server().requests().size(), 1);
        QTRY_COMPARE(describe(holder.state()), QStringLiteral("user:Awa"));

        // A failed fetch leaves the error in place: no build follows it.
        backend.server().answer(401, R"({"message":"Unauthenticated."})");
        QCOMPARE(waitFor(holder.fetchUser()), std::nullopt);
        QTest::qWait(20);
        QCOMPARE(describe(holder.state()), "error:" + errors::kUnauthorized);

        holder.setUser(user(2, "Binta"));
        QCOMPARE(describe(holder.state()), QStringLiteral("user:Binta"));

        waitFor(holder.logoutUser());
        QCOMPARE(describe(holder.state()), QStringLiteral("no user"));
        QCOMPARE(waitFor(base_service::getUser()), std::nullopt);
        QCOMPARE(waitFor(base_service::getToken()), QString());
        QCOMPARE(backend.server().requests().size(), 2);
        QCOMPARE(&userProvider(), &holder);
    }
};

MESTIVA_TEST_GUILESS_MAIN(TestUserProvider)
#include "tst_user_provider.moc"
