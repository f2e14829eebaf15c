#pragma once
// A signed-in session on the fake server with the receipt's platform services faked.
#include "models/order.h"
#include "providers/provider_container.h"
#include "support/png_bytes.h"
#include "support/receipt_platform_fakes.h"
#include "support/test_backend.h"

namespace receipt_fixture {

inline const QByteArray kLogoPath = "/storage/logos/bon-gout.png";

// A 24 x 12 PNG: the asset logo is 560 x 600, so the PDF's image tells which one was drawn.
inline QByteArray logoPng() {
    return testing::pngBytes(QSize(24, 12), Qt::darkGreen);
}

inline QByteArray userAnswer(const QString& restaurantName, bool withLogo = true) {
    const QByteArray logo = withLogo ? '"' + kLogoPath + '"' : QByteArray("null");
    return R"({"user":{"id":1,"name":"Awa","restaurant":{"id":3,"name":")" + restaurantName.toUtf8() +
           R"(","address":"Rue 10, Dakar","phone":"+221 33 800 00 00","logo":)" + logo + "}}}";
}

class Session {
public:
    Session() {
        m_backend.setToken(QStringLiteral("token-1"));
        signIn(QStringLiteral("Le Bon Goût Dakar"));
        setLogo(ScriptedAnswer{200, "image/png", logoPng(), ScriptedAnswer::Mode::Answer});
    }

    void signIn(const QString& restaurantName, bool withLogo = true) {
        m_backend.server().setRoute("GET", "/api/user",
                                    ScriptedAnswer::json(200, userAnswer(restaurantName, withLogo)));
    }
    // The backend refuses the token: no user.
    void signOut() { m_backend.server().setRoute("GET", "/api/user", ScriptedAnswer::json(401, "{}")); }
    void setLogo(ScriptedAnswer answer) { m_backend.server().setRoute("GET", kLogoPath, std::move(answer)); }

    [[nodiscard]] int logoRequests() {
        int count = 0;
        for (const RecordedRequest& request : m_backend.server().requests())
            count += request.path == kLogoPath;
        return count;
    }

    [[nodiscard]] TestBackend& backend() { return m_backend; }
    [[nodiscard]] FakeShareService& share() { return m_share; }
    [[nodiscard]] FakePrintService& print() { return m_print; }
    [[nodiscard]] FakeTempDirectory& temp() { return m_temp; }

private:
    TestBackend m_backend;
    FakeTempDirectory m_temp;
    FakeShareService m_share;
    FakePrintService m_print;
    ProviderScope m_scope;  // last: holders go before the client
};

}  // namespace receipt_fixture
