/*
 * Checks that sql::Rows reads each SQLite value the same way Qt's QSQLITE driver does. Each data
 * row creates a one-column table with a declared type and inserts one literal or expression. It
 * then reads the row twice: once through QSqlQuery and once through sql::Rows. Both results go
 * through writtenForms, which writes them with JsonWriter in each of its forms, and the two byte
 * strings must match, as must null-ness. One in-memory connection is opened in initTestCase,
 * shared by every row, and removed in cleanupTestCase.
 */
#include "test_registry.h"

#include "json_writer.h"
#include "sqlite_rows.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest/QtTest>

namespace tst_sqlite_rows {

// An ":memory:" database lives only inside its connection, so the setup statements, the Qt read
// and sql::Rows all use this one name to see the same table.
constexpr auto kConnection = "rows";

// One value written in each of the forms a list uses, plus the id form the lookups read.
template <typename Value>
QByteArray writtenForms(const Value& value, qint64 asId) {
    QByteArray text;
    JsonWriter out(text);
    out.beginArray();
    // The same value goes through every writer call, so any difference in how either reader turns
    // integer, text, real, null or blob storage into a number or a string shows up as differing
    // bytes.
    out.integer(value);
    out.text(value);
    out.decimal(value);
    out.quantity(value);
    out.integer(asId);
    out.endArray();
    return text;
}

class TestSqliteRows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void rowsReadAsQtsDriverReadsThem_data();
    void rowsReadAsQtsDriverReadsThem();
};

void TestSqliteRows::initTestCase() {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", kConnection);
    db.setDatabaseName(":memory:");
    QVERIFY(db.open());
}

void TestSqliteRows::cleanupTestCase() {
    QSqlDatabase::database(kConnection).close();
    QSqlDatabase::removeDatabase(kConnection);
}

void TestSqliteRows::rowsReadAsQtsDriverReadsThem_data() {
    QTest::addColumn<QString>("declared");
    QTest::addColumn<QString>("value");
    // A column's declared type is only an affinity: what a row holds is its own storage class.
    const QList<std::pair<const char*, const char*>> cases = {
        {"INTEGER", "42"},
        {"INTEGER", "-9223372036854775808"},
        {"INTEGER", "'42'"},  // converted to an integer on the way in
        {"INTEGER", "'12abc'"},
        {"INTEGER", "' 7'"},
        {"INTEGER", "''"},
        {"INTEGER", "2500.25"},
        {"INTEGER", "1e20"},
        {"INTEGER", "NULL"},
        {"INTEGER", "X'3432'"},
        {"INTEGER", "X'00ff41'"},
        {"TEXT", "42"},
        {"TEXT", "'2500.005'"},
        {"TEXT", "'l''été 😀'"},
        {"TEXT", "'a' || char(0) || 'b'"},
        {"TEXT", "X'c3a9'"},
        {"TEXT", "NULL"},
        {"REAL", "3"},
        {"REAL", "0.1"},
        {"REAL", "-0.0"},
        {"REAL", "1e300 * 1e300"},
        {"REAL", "'3.25'"},
        {"REAL", "'trois'"},
        {"NUMERIC", "'2500.50'"},
        {"NUMERIC", "'1e3'"},
        {"NUMERIC", "9007199254740993"},
        {"", "'17'"},
        {"", "17.5"},
    };
    // Each row is named from its two strings, e.g. "INTEGER 42". An empty declared type gives
    // "CREATE TABLE t (v )", a column with no affinity, so '17' stays text and 17.5 stays real.
    for (const auto& [declared, value] : cases)
        QTest::addRow("%s %s", declared, value) << QString(declared) << QString::fromUtf8(value);
}

void TestSqliteRows::rowsReadAsQtsDriverReadsThem() {
    QFETCH(QString, declared);
    QFETCH(QString, value);
    QSqlDatabase db = QSqlDatabase::database(kConnection);
    QSqlQuery setup(db);
    // Rows run one after another on the same connection, so the previous row's table is dropped
    // before the new one is declared.
    QVERIFY(setup.exec("DROP TABLE IF EXISTS t"));
    QVERIFY2(setup.exec("CREATE TABLE t (v " + declared + ")"), qPrintable(setup.lastError().text()));
    // The value is pasted into the statement as written, so SQLite itself evaluates expressions
    // such as the char(0) concatenation or 1e300 * 1e300, and it applies the column's affinity on
    // insert.
    QVERIFY2(setup.exec("INSERT INTO t VALUES (" + value + ")"), qPrintable(setup.lastError().text()));

    QSqlQuery qt(db);
    QVERIFY(qt.exec("SELECT v FROM t"));
    QVERIFY(qt.next());
    const QVariant read = qt.value(0);
    // The id form comes from QVariant::toLongLong on Qt's side and from rows.integer(0) on the
    // other, so both integer conversions are compared too; a NULL read gives 0 from toLongLong.
    const QByteArray expected = writtenForms(read, read.toLongLong());
    // finish() ends Qt's statement before sql::Rows runs its own query on the same connection.
    qt.finish();

    sql::Rows rows(db, "SELECT v FROM t");
    QVERIFY(rows.next());
    QCOMPARE(rows.isNull(0), read.isNull());
    QCOMPARE(writtenForms(rows[0], rows.integer(0)), expected);
    QVERIFY(!rows.next());
}

MESTIVA_TEST_GUILESS_MAIN(TestSqliteRows)
}  // namespace tst_sqlite_rows
#include "tst_sqlite_rows.moc"
