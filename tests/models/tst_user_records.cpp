/*
 * Checks that a User read from JSON writes back a fixed nine-key object and survives a round trip.
 * dump turns the written nlohmann::ordered_json into text. Since ordered_json keeps insertion
 * order, comparing whole strings checks key order as well as values. A table of wrong types marks
 * which fields must be text, integers or objects.
 */
#include "models/user.h"
#include "test_registry.h"

#include "models/json_snippet.h"

#include <QTest>

namespace {

QByteArray dump(const nlohmann::ordered_json& value) {
    return QByteArray::fromStdString(value.dump());
}

}  // namespace

class TestUserRecords : public QObject {
    Q_OBJECT

private slots:
    // Unknown keys such as "extra" are dropped, and every missing field is written as null. Keys
    // come out in a fixed order whatever order they were read in.
    void minimalUserWritesNineKeys() {
        const JsonSnippet snippet(R"({"id":5,"username":"awa","restaurant":null,"extra":true})");
        const User user = User::fromJson(snippet.root());
        QCOMPARE(user.id, 5);
        QCOMPARE(user.username, u"awa"_qs);
        QVERIFY(!user.restaurant);
        QCOMPARE(dump(user.toJson()),
                 QByteArray(R"({"id":5,"username":"awa","email":null,"phone":null,"name":null,"role":null,)"
                            R"("service":null,"fcmtoken":null,"restaurant":null})"));
    }

    void fullUserWritesBackEqual() {
        const JsonSnippet snippet(R"({"name":"Awa Sarr","id":5,"username":"awa","phone":"+221 77 000 00 00",
            "email":"awa@exemple.sn","role":"agent","service":"Caisse","fcmtoken":"tok-1",
            "restaurant":{"id":1,"name":"Chez Fatou","slug":"chez-fatou","description":"Cuisine sénégalaise",
              "phone":"+221 33 000 00 00","email":"contact@chezfatou.sn","address":"Dakar, Plateau",
              "logo":"/storage/logo.png","cachet":null,"is_activated":1}})");
        const User user = User::fromJson(snippet.root());
        QCOMPARE(user.role, u"agent"_qs);
        QCOMPARE(user.restaurant->name, u"Chez Fatou"_qs);
        QCOMPARE(user.restaurant->isActivated, 1);
        QCOMPARE(user.restaurant->cachet, std::nullopt);

        // The input starts with "name" but the output starts with "id", so key order comes from
        // toJson, not from the input.
        const QByteArray written = dump(user.toJson());
        QCOMPARE(
            written,
            QByteArray(R"({"id":5,"username":"awa","email":"awa@exemple.sn","phone":"+221 77 000 00 00",)"
                       R"("name":"Awa Sarr","role":"agent","service":"Caisse","fcmtoken":"tok-1",)"
                       R"("restaurant":{"id":1,"name":"Chez Fatou","slug":"chez-fatou",)"
                       R"("description":"Cuisine sénégalaise","phone":"+221 33 000 00 00",)"
                       R"("email":"contact@chezfatou.sn","address":"Dakar, Plateau",)"
                       R"("logo":"/storage/logo.png","cachet":null,"is_activated":1}})"));
        // Reading the written text again must give a User equal to the first one, nested
        // restaurant included.
        const JsonSnippet again(written);
        QVERIFY(User::fromJson(again.root()) == user);
    }

    // A restaurant's is_activated must be an integer: 1 reads and true fails. An empty object
    // reads, since every field may be missing.
    void wrongTypes_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("reads");
        QTest::newRow("phone as number") << QByteArray(R"({"phone":771234567})") << false;
        QTest::newRow("id as text") << QByteArray(R"({"id":"5"})") << false;
        QTest::newRow("role as bool") << QByteArray(R"({"role":true})") << false;
        QTest::newRow("restaurant as text") << QByteArray(R"({"restaurant":"Chez Fatou"})") << false;
        QTest::newRow("is_activated as bool")
            << QByteArray(R"({"restaurant":{"is_activated":true}})") << false;
        QTest::newRow("is_activated as integer")
            << QByteArray(R"({"restaurant":{"is_activated":1}})") << true;
        QTest::newRow("logo as number") << QByteArray(R"({"restaurant":{"logo":1}})") << false;
        QTest::newRow("empty object") << QByteArray(R"({})") << true;
    }
    void wrongTypes() {
        QFETCH(QByteArray, json);
        QFETCH(bool, reads);
        QCOMPARE(JsonSnippet(json).reads<User>(), reads);
    }
};

MESTIVA_TEST_APPLESS_MAIN(TestUserRecords)
#include "tst_user_records.moc"
