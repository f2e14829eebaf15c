#include "core/json_reader.h"
#include "test_registry.h"

#include <QTest>

namespace {

struct Probe {
    std::optional<qint64> id;
    static Probe fromJson(json::Element value) { return {json::ObjectReader(value).integer("id")}; }
};

simdjson::dom::element parse(simdjson::dom::parser& parser, const char* text) {
    return parser.parse(std::string_view(text)).value();
}

}  // namespace

class TestJsonReader : public QObject {
    Q_OBJECT

private slots:
    void textOfValue_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("text");
        QTest::newRow("string") << R"({"v":"2500.00"})"
                                << "2500.00";
        QTest::newRow("integer") << R"({"v":2500})"
                                 << "2500";
        QTest::newRow("real") << R"({"v":2500.5})"
                              << "2500.5";
        QTest::newRow("whole real") << R"({"v":2.0})"
                                    << "2.0";
        QTest::newRow("trailing zero") << R"({"v":2.50})"
                                       << "2.5";
        QTest::newRow("exponent") << R"({"v":1e3})"
                                  << "1000.0";
        QTest::newRow("null") << R"({"v":null})"
                              << "null";
        QTest::newRow("absent") << R"({})"
                                << "null";
        QTest::newRow("accents") << R"({"v":"Poulet braisé"})"
                                 << "Poulet braisé";
    }
    void textOfValue() {
        QFETCH(QString, json);
        QFETCH(QString, text);
        simdjson::dom::parser parser;
        const QByteArray bytes = json.toUtf8();
        const auto doc = parser.parse(bytes.constData(), static_cast<size_t>(bytes.size())).value();
        QCOMPARE(json::ObjectReader(doc).textOfValue("v"), text);
    }

    void strictTypes_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<bool>("integerReads");
        QTest::addColumn<bool>("textReads");
        QTest::newRow("integer") << R"({"v":12})" << true << false;
        QTest::newRow("real") << R"({"v":12.0})" << false << false;
        QTest::newRow("string") << R"({"v":"12"})" << false << true;
        QTest::newRow("bool") << R"({"v":true})" << false << false;
        QTest::newRow("null") << R"({"v":null})" << true << true;
        QTest::newRow("absent") << R"({})" << true << true;
        QTest::newRow("object") << R"({"v":{}})" << false << false;
    }
    void strictTypes() {
        QFETCH(QString, json);
        QFETCH(bool, integerReads);
        QFETCH(bool, textReads);
        simdjson::dom::parser parser;
        const QByteArray bytes = json.toUtf8();
        const json::ObjectReader reader(
            parser.parse(bytes.constData(), static_cast<size_t>(bytes.size())).value());
        bool integerOk = true;
        bool textOk = true;
        try {
            (void)reader.integer("v");
        } catch (const json::ReadError&) {
            integerOk = false;
        }
        try {
            (void)reader.text("v");
        } catch (const json::ReadError&) {
            textOk = false;
        }
        QCOMPARE(integerOk, integerReads);
        QCOMPARE(textOk, textReads);
    }

    void lists() {
        simdjson::dom::parser parser;
        const json::ObjectReader reader(
            parse(parser, R"({"a":[{"id":1},{"id":2}],"b":null,"c":[1],"d":{}})"));
        const auto a = reader.list<Probe>("a");
        QCOMPARE(a.size(), 2);
        QCOMPARE(a[1].id, 2);
        QVERIFY(reader.list<Probe>("b").isEmpty());
        QVERIFY(reader.list<Probe>("missing").isEmpty());
        QVERIFY_THROWS_EXCEPTION(json::ReadError, (void)reader.list<Probe>("c"));
        QVERIFY_THROWS_EXCEPTION(json::ReadError, (void)reader.list<Probe>("d"));
    }

    // Whatever order a reader asks in, a repeated key has its last value, and null there hides an
    // earlier value.
    void repeatedKeysReadTheLastValue_data() {
        QTest::addColumn<QString>("json");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QStringList>("texts");
        const QString json = R"({"a":"1","b":"2","a":"3","c":"4","b":null})";
        QTest::newRow("in order") << json << QStringList{"a", "b", "c"} << QStringList{"3", "null", "4"};
        QTest::newRow("reversed") << json << QStringList{"c", "b", "a"} << QStringList{"4", "null", "3"};
        QTest::newRow("twice") << json << QStringList{"a", "a", "c", "a"} << QStringList{"3", "3", "4", "3"};
        QTest::newRow("three times") << R"({"v":1,"w":0,"v":2,"v":3})" << QStringList{"w", "v"}
                                     << QStringList{"0", "3"};
        QString wide = "{";
        for (int i = 0; i < 70; ++i) wide += QStringLiteral("\"k%1\":%1,").arg(i);
        wide += R"("k5":"last"})";
        QTest::newRow("many keys") << wide << QStringList{"k4", "k5", "k69"}
                                   << QStringList{"4", "last", "69"};
        QTest::newRow("no repeat") << R"({"a":1,"b":2})" << QStringList{"b", "a"} << QStringList{"2", "1"};
    }
    void repeatedKeysReadTheLastValue() {
        QFETCH(QString, json);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, texts);
        simdjson::dom::parser parser;
        const QByteArray bytes = json.toUtf8();
        const json::ObjectReader reader(
            parser.parse(bytes.constData(), static_cast<size_t>(bytes.size())).value());
        for (qsizetype i = 0; i < keys.size(); ++i)
            QCOMPARE(reader.textOfValue(keys[i].toStdString()), texts[i]);
    }

    void readerNeedsObject() {
        simdjson::dom::parser parser;
        QVERIFY_THROWS_EXCEPTION(json::ReadError, json::ObjectReader(parse(parser, "[1]")));
    }
};

MESTIVA_TEST_APPLESS_MAIN(TestJsonReader)
#include "tst_json_reader.moc"
