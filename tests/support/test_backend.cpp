/*
 * Builds the fixture's client over a fresh fake server, installs the client, the server and a
 * draft folder as current, and restores the earlier ones on destruction.
 */
#include "support/test_backend.h"

#include "platform/draft_store.h"
#include "support/settle.h"
#include "support/wait_for.h"

TestBackend::TestBackend()
    : m_settingsFile(m_dir.filePath(QStringLiteral("session.ini"))),
      m_server(std::make_unique<FakeServer>()) {
    auto secrets = std::make_unique<MemorySecretStore>();
    auto preferences = std::make_unique<SettingsPreferences>(m_settingsFile);
    // Raw pointers are kept before ownership moves into the SessionStore, so the accessors reach
    // the same stores for as long as the client lives.
    m_secrets = secrets.get();
    m_preferences = preferences.get();
    m_client = ApiClient::create(m_server->baseUrl(),
                                 std::make_unique<SessionStore>(std::move(preferences), std::move(secrets)));
    Q_ASSERT(m_client);
    // Saved before installing, so the destructor can put back whatever was current.
    m_previous = ApiClient::currentOrNull();
    ApiClient::setCurrent(m_client.get());
    m_previousServer = testing::setCurrentServer(m_server.get());
    m_previousDraftRoot = DraftStore::setRoot(draftRoot());
}

TestBackend::~TestBackend() {
    // Pending draft writes finish before the draft root is reset and the temporary folder goes
    // away.
    DraftStore::waitForDisk();
    DraftStore::setRoot(m_previousDraftRoot);
    ApiClient::setCurrent(m_previous);
    testing::setCurrentServer(m_previousServer);
    // The client goes before the server it speaks to.
    m_client.reset();
    m_server.reset();
}

void TestBackend::setToken(const QString& token) {
    // Waits for the stored token, so it is in place before the test acts.
    waitFor(m_client->session().setToken(token));
}

void TestBackend::setRestaurantId(qint64 id) {
    m_client->session().setRestaurantId(id);
}

void TestBackend::setUser(const QString& userJson) {
    m_client->session().setUser(userJson);
}

void TestBackend::setUserId(qint64 id) {
    m_client->session().setUserId(id);
}
