/*
 * Checks the session store both through the base service helpers on a test backend and directly
 * over chosen preference and secret stores. The tests cover the values a sign-in writes, where the
 * token is kept, what a later run finds on the same storage, ordering between slow reads and
 * writes, and sign-out. Two local secret stores act as keyrings. One finishes every operation
 * after a 50 ms timer, to open a gap between a call and its effect. The other fails its first
 * removals over a hash owned by the test, so the entries outlive each store instance.
 */
#include "platform/memory_preferences.h"
#include "platform/memory_secret_store.h"
#include "platform/settings_preferences.h"
#include "services/base_service.h"
#include "services/session_store.h"
#include "support/printers.h"
#include "support/test_backend.h"
#include "support/wait_for.h"
#include "test_registry.h"

#include <QCoro/QCoroTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

// The signed-in session: what a sign-in writes, what reads give back, where the token is kept.
class TestSessionStore : public QObject {
    Q_OBJECT

private slots:
    void emptyStoreGivesEmptyValues();
    void signInWritesAreReadBack();
    void tokenNeverReachesTheSettingsFile();
    void tokenKeptForTheRunWhenNoSecretStoreAnswers();
    void readDuringSlowWriteSeesTheWrite();
    void writeDuringSlowReadWins();
    void logoutEmptiesEverything();
    void tokenLeftByAFailedRemovalIsVoid_data();
    void tokenLeftByAFailedRemovalIsVoid();
};

namespace {

// A secret store whose operations complete only after a delay, like a keyring over D-Bus.
class SlowSecretStore : public SecretStore {
public:
    // Each operation first awaits the delay, so the entries change only 50 ms after the call, and
    // anything reading them earlier sees the old state.
    QCoro::Task<std::optional<QString>> read(QString key) override {
        co_await delay();
        if (!m_entries.contains(key)) co_return std::nullopt;
        co_return m_entries.value(key);
    }
    QCoro::Task<bool> write(QString key, QString value) override {
        co_await delay();
        m_entries.insert(key, value);
        co_return true;
    }
    QCoro::Task<bool> remove(QString key) override {
        co_await delay();
        m_entries.remove(key);
        co_return true;
    }

    // Public so tests can seed and inspect the entries directly, bypassing the delayed calls.
    QHash<QString, QString> m_entries;

private:
    // The single-shot timer lives in the coroutine frame, so it stays alive until it fires and
    // resumes the awaiting operation.
    static QCoro::Task<> delay() {
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(50);
        co_await timer;
    }
};

// A keyring whose first removals fail, over entries that outlive it like a real keyring's.
class FlakySecretStore : public SecretStore {
public:
    // The entries are held by reference, so the hash must outlive the store; several stores built
    // on one hash see each other's writes, as successive runs on one keyring would.
    FlakySecretStore(QHash<QString, QString>& entries, int failingRemovals)
        : m_entries(entries), m_failingRemovals(failingRemovals) {}

    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (!m_entries.contains(key)) co_return std::nullopt;
        co_return m_entries.value(key);
    }
    QCoro::Task<bool> write(QString key, QString value) override {
        m_entries.insert(key, value);
        co_return true;
    }
    QCoro::Task<bool> remove(QString key) override {
        // Post-decrement: with a count of n, the first n removals return false without touching
        // the entries, and later ones succeed.
        if (m_failingRemovals-- > 0) co_return false;
        m_entries.remove(key);
        co_return true;
    }

private:
    QHash<QString, QString>& m_entries;
    int m_failingRemovals;
};

// A missing or unreadable file reads as empty, so a contains check on it simply fails.
QByteArray fileContents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

// Nothing stored reads as an empty token, a restaurant id of 0 and no user.
void TestSessionStore::emptyStoreGivesEmptyValues() {
    TestBackend backend;
    QCOMPARE(waitFor(base_service::getToken()), QString());
    QCOMPARE(waitFor(base_service::getRestaurantId()), qint64(0));
    QCOMPARE(waitFor(base_service::getUser()), std::nullopt);
}

void TestSessionStore::signInWritesAreReadBack() {
    TestBackend backend;
    waitFor(base_service::setToken(QStringLiteral("1|tok")));
    waitFor(base_service::setUserId(12));
    waitFor(base_service::setRestaurantId(7));
    waitFor(base_service::setUser(QStringLiteral(R"({"id":12,"name":"Awa"})")));

    QCOMPARE(waitFor(base_service::getToken()), QStringLiteral("1|tok"));
    QCOMPARE(waitFor(base_service::getRestaurantId()), qint64(7));
    QCOMPARE(waitFor(base_service::getUser()), QStringLiteral(R"({"id":12,"name":"Awa"})"));

    // A later run on the same storage finds the session again.
    SessionStore nextRun(std::make_unique<SettingsPreferences>(backend.settingsFile()),
                         std::make_unique<MemorySecretStore>(backend.secrets()));
    // The token comes from the shared secret entries, while restaurant id, user id and user are
    // read from the settings file written above.
    QCOMPARE(waitFor(nextRun.token()), QStringLiteral("1|tok"));
    QCOMPARE(nextRun.restaurantId(), std::optional<qint64>(7));
    QCOMPARE(nextRun.preferences().integer(QStringLiteral("userId")), std::optional<qint64>(12));
    QCOMPARE(nextRun.user(), QStringLiteral(R"({"id":12,"name":"Awa"})"));
}

// The token must land only in the secret store: the settings file holds the restaurant id but
// neither the token value nor any key spelled token.
void TestSessionStore::tokenNeverReachesTheSettingsFile() {
    TestBackend backend;
    waitFor(base_service::setToken(QStringLiteral("secret-token-value")));
    waitFor(base_service::setRestaurantId(7));

    QCOMPARE(backend.secrets().entries().value(QStringLiteral("token")),
             QStringLiteral("secret-token-value"));
    const QByteArray ini = fileContents(backend.settingsFile());
    QVERIFY(ini.contains("restaurantId=7"));
    QVERIFY(!ini.contains("secret-token-value"));
    QVERIFY(!ini.contains("token"));
}

void TestSessionStore::tokenKeptForTheRunWhenNoSecretStoreAnswers() {
    TestBackend backend;
    // With the secret store unavailable, the token is still kept in memory for this run and read
    // back, but the settings file is never used in its place.
    backend.secrets().setAvailable(false);
    waitFor(base_service::setToken(QStringLiteral("secret-token-value")));
    waitFor(base_service::setRestaurantId(7));

    QCOMPARE(waitFor(base_service::getToken()), QStringLiteral("secret-token-value"));
    QVERIFY(!fileContents(backend.settingsFile()).contains("secret-token-value"));

    // The next start has no token and asks to sign in again.
    SessionStore nextRun(std::make_unique<SettingsPreferences>(backend.settingsFile()),
                         std::make_unique<MemorySecretStore>());
    QCOMPARE(waitFor(nextRun.token()), QString());
}

// The write is started and left running; a read issued meanwhile already returns the new token
// although the slow store does not hold it yet, and only after the write completes does the store
// hold it.
void TestSessionStore::readDuringSlowWriteSeesTheWrite() {
    auto secrets = std::make_unique<SlowSecretStore>();
    SlowSecretStore* slow = secrets.get();
    SessionStore store(std::make_unique<MemoryPreferences>(), std::move(secrets));

    QCoro::Task<> write = store.setToken(QStringLiteral("new"));
    QCOMPARE(waitFor(store.token(), 20), QStringLiteral("new"));
    QVERIFY(!slow->m_entries.contains(QStringLiteral("token")));
    waitFor(std::move(write));
    QCOMPARE(slow->m_entries.value(QStringLiteral("token")), QStringLiteral("new"));
}

// A read started before a write resolves to the written value, not the old stored one, so a read
// that finishes late cannot hand back a stale token.
void TestSessionStore::writeDuringSlowReadWins() {
    auto secrets = std::make_unique<SlowSecretStore>();
    secrets->m_entries.insert(QStringLiteral("token"), QStringLiteral("old"));
    SessionStore store(std::make_unique<MemoryPreferences>(), std::move(secrets));

    QCoro::Task<QString> read = store.token();
    QCoro::Task<> write = store.setToken(QStringLiteral("new"));
    QCOMPARE(waitFor(std::move(read)), QStringLiteral("new"));
    waitFor(std::move(write));
    QCOMPARE(waitFor(store.token()), QStringLiteral("new"));
}

// Sign-out clears token, restaurant id and user, and also a preference key the store does not
// itself use, so every stored preference is wiped in memory and in the settings file read by a
// fresh store.
void TestSessionStore::logoutEmptiesEverything() {
    TestBackend backend;
    backend.setToken(QStringLiteral("1|tok"));
    backend.setRestaurantId(7);
    backend.setUser(QStringLiteral("{}"));
    backend.preferences().setText(QStringLiteral("unknownKey"), QStringLiteral("x"));

    QCOMPARE(waitFor(base_service::logout()), true);

    QCOMPARE(waitFor(base_service::getToken()), QString());
    QCOMPARE(waitFor(base_service::getRestaurantId()), qint64(0));
    QCOMPARE(waitFor(base_service::getUser()), std::nullopt);
    QVERIFY(backend.secrets().entries().isEmpty());
    QCOMPARE(backend.preferences().text(QStringLiteral("unknownKey")), std::nullopt);
    // Also gone from the disk, for the next start.
    SessionStore nextRun(std::make_unique<SettingsPreferences>(backend.settingsFile()),
                         std::make_unique<MemorySecretStore>(backend.secrets()));
    QCOMPARE(waitFor(nextRun.token()), QString());
    QCOMPARE(nextRun.restaurantId(), std::nullopt);
}

// The checks expect the keyring still to hold the token only when two or more removals fail, so
// with 1 failure the second attempt removes it and with 5 it stays.
void TestSessionStore::tokenLeftByAFailedRemovalIsVoid_data() {
    QTest::addColumn<int>("failingRemovals");
    QTest::newRow("second attempt removes it") << 1;
    QTest::newRow("never removed") << 5;
}

void TestSessionStore::tokenLeftByAFailedRemovalIsVoid() {
    QFETCH(int, failingRemovals);
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("settings.ini"));
    QHash<QString, QString> keyring;
    // Each call builds a store over the same settings file and the same keyring hash, like a fresh
    // start of the application on one machine.
    const auto run = [&](int failures) {
        return std::make_unique<SessionStore>(std::make_unique<SettingsPreferences>(settings),
                                              std::make_unique<FlakySecretStore>(keyring, failures));
    };

    auto signedIn = run(failingRemovals);
    waitFor(signedIn->setToken(QStringLiteral("old")));
    waitFor(signedIn->clear());
    // Right after clearing, the store reads empty whether or not the keyring removal succeeded.
    QCOMPARE(waitFor(signedIn->token()), QString());
    QCOMPARE(keyring.contains(QStringLiteral("token")), failingRemovals >= 2);

    // The next start is signed out, whatever the keyring still holds.
    auto nextStart = run(0);
    QCOMPARE(waitFor(nextStart->token()), QString());
    // A storedTokenVoid entry in the settings is present only when the token was left behind, and
    // with it the next start reads no token despite the keyring value.
    QCOMPARE(nextStart->preferences().integer(QStringLiteral("storedTokenVoid")).has_value(),
             failingRemovals >= 2);

    // A new sign-in's token counts again.
    waitFor(nextStart->setToken(QStringLiteral("new")));
    // Read through a third store on the same file and keyring, so the new token also holds after a
    // restart, not only in the run that wrote it.
    QCOMPARE(waitFor(run(0)->token()), QStringLiteral("new"));
}

MESTIVA_TEST_GUILESS_MAIN(TestSessionStore)
#include "tst_session_store.moc"
