/*
 * Tests the JSON reading layer built on simdjson. It covers how ObjectReader renders and
 * type-checks single values, reads lists and resolves repeated keys. It checks that the
 * element-by-element list reader and the whole-parse reader agree on edge inputs and on the fuzz
 * corpus. It also checks that a list of several megabytes read in runs keeps its order, fails as a
 * whole, and can zero the text it read.
 */
#include "core/json_reader.h"
#include "list_reads.h"
#include "models/company.h"
#include "models/menu_categorie.h"
#include "models/order.h"
#include "models/transaction.h"
#include "test_registry.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>

namespace {

// With the 200-byte pad, each element takes about 220 bytes. 40,000 elements therefore make
// roughly 8.8 MB, past the 8 MiB the long-list test requires.
constexpr int kLongList = 40'000;

struct Probe {
    std::optional<qint64> id;
    // Reads only "id". A non-integer id throws json::ReadError, which the long-list test uses to
    // plant a failure.
    static Probe fromJson(json::Element value) { return {json::ObjectReader(value).integer("id")}; }
};

simdjson::dom::element parse(simdjson::dom::parser& parser, const char* text) {
    // The simdjson result's value() throws when the text does not parse, so a bad literal fails
    // the test at once.
    return parser.parse(std::string_view(text)).value();
}

}  // namespace

class TestJsonReader : public QObject {
    Q_OBJECT

private slots:
    // Numbers keep a number's form. Whole reals keep ".0", trailing zeros are dropped, and
    // exponents are expanded, so 1e3 gives "1000.0". null and an absent key both give "null".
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

    // integer accepts only JSON integers, so 12.0 and "12" fail it; text accepts only strings.
    // null and an absent key pass both reads.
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

    // A null or missing list reads as empty. A list of non-objects, or a value that is not a list,
    // throws.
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
        // "a" repeats with "3" last. The last value of "b" is null, which hides the "2" before it.
        const QString json = R"({"a":"1","b":"2","a":"3","c":"4","b":null})";
        QTest::newRow("in order") << json << QStringList{"a", "b", "c"} << QStringList{"3", "null", "4"};
        QTest::newRow("reversed") << json << QStringList{"c", "b", "a"} << QStringList{"4", "null", "3"};
        QTest::newRow("twice") << json << QStringList{"a", "a", "c", "a"} << QStringList{"3", "3", "4", "3"};
        QTest::newRow("three times") << R"({"v":1,"w":0,"v":2,"v":3})" << QStringList{"w", "v"}
                                     << QStringList{"0", "3"};
        QString wide = "{";
        // Seventy keys, k0 to k69, are followed by k5 again with a text value that must win over
        // 5.
        for (int i = 0; i < 70; ++i) wide += QStringLiteral("\"k%1\":%1,").arg(i);
        wide += R"("k5":"last"})";
        QTest::newRow("many keys") << wide << QStringList{"k4", "k5", "k69"}
                                   << QStringList{"4", "last", "69"};
        QString thirty = "{";
        for (int i = 0; i < 30; ++i) thirty += QStringLiteral("\"k%1\":%1,").arg(i);
        thirty += R"("k29":"last"})";
        QTest::newRow("thirty keys") << thirty << QStringList{"k29", "k28", "k0"}
                                     << QStringList{"last", "28", "0"};
        QTest::newRow("no repeat") << R"({"a":1,"b":2})" << QStringList{"b", "a"} << QStringList{"2", "1"};
        // Keys are told apart by their length, first and last bytes before their whole texts.
        QTest::newRow("keys alike but in the middle")
            << R"({"abcdefgh_X_abcdefgh":1,"abcdefgh_Y_abcdefgh":2,"abcdefgh_X_abcdefgh":3})"
            << QStringList{"abcdefgh_Y_abcdefgh", "abcdefgh_X_abcdefgh", "abcdefgh_Z_abcdefgh"}
            << QStringList{"2", "3", "null"};
        // Keys of nine and eight bytes share their first eight bytes, and each must still find its
        // own value.
        QTest::newRow("keys alike at eight to sixteen bytes")
            << R"({"abcdefghi":1,"abcdefghj":2,"abcdefgh":3,"abcdefgi":4})"
            << QStringList{"abcdefghj", "abcdefghi", "abcdefgi", "abcdefgh"}
            << QStringList{"2", "1", "4", "3"};
    }
    void repeatedKeysReadTheLastValue() {
        QFETCH(QString, json);
        QFETCH(QStringList, keys);
        QFETCH(QStringList, texts);
        simdjson::dom::parser parser;
        const QByteArray bytes = json.toUtf8();
        const json::ObjectReader reader(
            parser.parse(bytes.constData(), static_cast<size_t>(bytes.size())).value());
        // The keys are read in the row's order, so the row checks that an earlier read does not
        // change which value a later key finds.
        for (qsizetype i = 0; i < keys.size(); ++i)
            QCOMPARE(reader.textOfValue(keys[i].toStdString()), texts[i]);
    }

    // The list read that parses element by element against the read of a whole parse: same
    // records, and a failure on the same texts. `reads` pins the outcome where it is known.
    void listReadersAgree_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("reads");  // 1 reads, 0 fails, -1 whichever, as long as both agree
        const auto row = [](const char* name, QByteArray text, int reads, QString key = "orders") {
            QTest::newRow(name) << text << key << reads;
        };
        row("empty list", R"({"orders":[]})", 1);
        row("spaces everywhere", " \r\n\t{ \"orders\" :\n[ { } ,\t{ } ] , \"a\" : 1 }\n ", 1);
        row("other values",
            "{\"message\":\"a \\\"]} [\",\"n\":-1.5e3,\"o\":{\"x\":[true,false,null]},\"orders\":[{}]}", 1);
        row("key written with an escape", "{\"\\u006frders\":[{}]}", 1);
        // The first "orders" holds a number, which would fail as an element, but only the last
        // list is read.
        row("repeated key: the last list", R"({"orders":[1],"orders":[{},{}]})", 1);
        // The last list alone would read, but an earlier value that is not valid JSON fails the
        // whole text.
        row("repeated key: an earlier list is not JSON", R"({"orders":[{"a":}],"orders":[]})", 0);
        // A null after a list wins as the last value, and null fails this read; the next row shows
        // that the reverse order reads.
        row("repeated key: null last", R"({"orders":[],"orders":null})", 0);
        row("repeated key: a list after null", R"({"orders":null,"orders":[]})", 1);
        row("absent", R"({"order":[]})", 0);
        row("null", R"({"orders":null})", 0);
        row("an object", R"({"orders":{}})", 0);
        row("an element not an object", R"({"orders":[{},1]})", 0);
        row("not an object", R"([{"orders":[]}])", 0);
        // From here on, every text is malformed somewhere, inside or outside the list, and both
        // readers must fail.
        row("text after the object", R"({"orders":[]} x)", 0);
        row("two objects", R"({"orders":[]}{})", 0);
        row("comma before the end", R"({"orders":[],})", 0);
        row("comma in the list", R"({"orders":[{},]})", 0);
        row("missing comma", R"({"orders":[{} {}]})", 0);
        row("brackets crossed", R"({"orders":[{"a":[}]]})", 0);
        row("cut in an element", "{\"orders\":[{\"a\":\"b", 0);
        row("cut in a string", "{\"orders\":[{\"a\":\"b\\\"}]}", 0);
        row("invalid other value", R"({"a":tru,"orders":[]})", 0);
        row("control character in a key", "{\"ord\x01\":1,\"orders\":[]}", 0);
        row("invalid UTF-8 in an element", "{\"orders\":[{\"a\":\"\xC3\x28\"}]}", 0);
        row("invalid UTF-8 in a key", "{\"\xFF\":1,\"orders\":[]}", 0);
        row("no key", R"({:[]})", 0);
        row("empty", "", 0);
        // Runs of backslashes before a quote, ending on each side of the 64-byte blocks the
        // elements are delimited by: an odd run escapes the quote, and the ']' after it is text.
        QByteArray escapes = R"({"orders":[)";
        for (int pad = 48; pad <= 66; ++pad) {
            for (int run = 1; run <= 4; ++run) {
                // With a run of 3, two backslashes pair up and the third escapes the quote, so
                // `]"` follows inside the string and its quote closes it. With a run of 2, the
                // quote closes the string directly.
                escapes += "{\"a\":\"" + QByteArray(pad, 'x') + QByteArray(run, '\\') + '"' +
                           (run % 2 ? QByteArray("]\"") : QByteArray()) + "},";
            }
        }
        escapes += "{}]}";
        row("backslash runs across blocks", escapes, 1);
        // Nesting around the parser's depth limit, which counts the enclosing object and list.
        for (const int depth : {1020, 1021, 1022, 1023, 1024}) {
            // Only agreement between the readers is checked here, not which way the depth limit
            // falls.
            const QByteArray nested = QByteArray(depth, '[') + QByteArray(depth, ']');
            QTest::newRow(qPrintable(QStringLiteral("element nested %1 deep").arg(depth)))
                << QByteArray(R"({"orders":[{"a":)" + nested + "}]}") << QStringLiteral("orders") << -1;
            QTest::newRow(qPrintable(QStringLiteral("other value nested %1 deep").arg(depth)))
                << QByteArray(R"({"a":)" + nested + R"(,"orders":[]})") << QStringLiteral("orders") << -1;
        }
        // The fuzzers' corpus: real answers, and the inputs that once found faults.
        const QDir corpus(QStringLiteral(MESTIVA_FUZZ_CORPUS_DIR));
        for (const QString& target : {QStringLiteral("fuzz_records"), QStringLiteral("fuzz_answer")}) {
            const QDir dir(corpus.filePath(target));
            for (const QString& name : dir.entryList(QDir::Files)) {
                QFile file(dir.filePath(name));
                QVERIFY(file.open(QIODevice::ReadOnly));
                // One byte picks the reader; the answers' corpus has a second for the content type.
                const QByteArray text = file.readAll().mid(target == QLatin1String("fuzz_answer") ? 2 : 1);
                // Each corpus text is tried under all four keys, with the outcome left open.
                for (const char* key : {"orders", "transactions", "menu_categories", "companies"}) {
                    QTest::newRow(qPrintable(QStringLiteral("%1/%2 %3").arg(target, name, key)))
                        << text << QString::fromLatin1(key) << -1;
                }
            }
        }
    }
    void listReadersAgree() {
        QFETCH(QByteArray, text);
        QFETCH(QString, key);
        QFETCH(int, reads);
        const std::string_view view(text.constData(), static_cast<size_t>(text.size()));
        const std::string k = key.toStdString();
        std::optional<QStringList> whole;
        std::optional<QStringList> elements;
        // The key picks the record type; any key not listed here falls to Company.
        if (k == "orders") {
            whole = fuzz::listFromWholeParse<Order>(view, k);
            elements = fuzz::listFromElements<Order>(view, k);
        } else if (k == "transactions") {
            whole = fuzz::listFromWholeParse<Transaction>(view, k);
            elements = fuzz::listFromElements<Transaction>(view, k);
        } else if (k == "menu_categories") {
            whole = fuzz::listFromWholeParse<MenuCategorie>(view, k);
            elements = fuzz::listFromElements<MenuCategorie>(view, k);
        } else {
            whole = fuzz::listFromWholeParse<Company>(view, k);
            elements = fuzz::listFromElements<Company>(view, k);
        }
        // Both readers must succeed or fail together and read equal records when they succeed.
        // When `reads` is 0 or 1, they must also match that pinned outcome.
        QCOMPARE(elements.has_value(), whole.has_value());
        if (whole) QCOMPARE(*elements, *whole);
        if (reads >= 0) QCOMPARE(whole.has_value(), reads == 1);
    }

    // A list of several megabytes is read in runs on the thread pool: the records still come in
    // list order, and a failure in any run fails the read. A read allowed to give the text's pages
    // back reads the same records, and leaves most of the text zeroed where the system allows it.
    void longListReadsInOrder_data() {
        QTest::addColumn<int>("failAt");
        QTest::addColumn<bool>("giveBack");
        QTest::newRow("all read") << -1 << false;
        QTest::newRow("all read, pages given back") << -1 << true;
        QTest::newRow("failure in the first run") << 3 << false;
        QTest::newRow("failure in the last run") << kLongList - 2 << false;
        QTest::newRow("failure in the last run, pages given back") << kLongList - 2 << true;
    }
    void longListReadsInOrder() {
        QFETCH(int, failAt);
        QFETCH(bool, giveBack);
        const QByteArray pad(200, 'x');
        QByteArray text = R"({"orders":[)";
        for (int i = 0; i < kLongList; ++i) {
            if (i) text += ',';
            // The element at failAt gets a string id, so Probe's integer read throws inside the
            // run that holds it. Index 3 falls in the first run and kLongList - 2 in the last.
            text += "{\"pad\":\"" + pad +
                    "\",\"id\":" + (i == failAt ? QByteArray("\"x\"") : QByteArray::number(i)) + '}';
        }
        text += "]}";
        QVERIFY(text.size() > 8 << 20);  // more than one run
        // padded_string copies the text and adds the padding simdjson needs past its end; the view
        // covers only the text itself.
        const simdjson::padded_string padded(text.constData(), static_cast<size_t>(text.size()));
        const std::string_view view(padded.data(), padded.size());
        const auto use = giveBack ? json::TextUse::Release : json::TextUse::Keep;
        if (failAt >= 0) {
            // A failing read throws rather than returning the records of the runs that succeeded.
            QVERIFY_THROWS_EXCEPTION(json::ReadError, (void)json::readListIn<Probe>(view, "orders", use));
            return;
        }
        const QList<Probe> probes = json::readListIn<Probe>(view, "orders", use);
        QCOMPARE(probes.size(), kLongList);
        // Each probe's id equals its position, so the records come back in list order across runs.
        for (int i = 0; i < kLongList; ++i) QCOMPARE(probes[i].id, i);
#if defined(__linux__)
        // The JSON holds no zero byte of its own, so counting zeros shows whether pages were given
        // back: more than 90% zeroed with Release, far fewer with Keep.
        const auto zeroed = static_cast<std::size_t>(std::count(view.begin(), view.end(), '\0'));
        QCOMPARE(zeroed > view.size() * 9 / 10, giveBack);
#endif
    }

    void readerNeedsObject() {
        simdjson::dom::parser parser;
        // A document whose root is an array cannot make an ObjectReader.
        QVERIFY_THROWS_EXCEPTION(json::ReadError, json::ObjectReader(parse(parser, "[1]")));
    }
};

MESTIVA_TEST_APPLESS_MAIN(TestJsonReader)
#include "tst_json_reader.moc"
