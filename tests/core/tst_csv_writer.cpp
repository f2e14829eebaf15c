/*
 * Checks the bytes CsvWriter produces: a UTF-8 byte-order mark, ';' separators and CRLF line ends.
 * Amounts in cents are written with a decimal comma. Fields holding ';', '"', a line break or a
 * leading blank are quoted, and text starting with '=', '+', '-', '@' or a tab gets an apostrophe
 * in front.
 */
#include "test_registry.h"

#include "core/csv_writer.h"

#include <QTest>

class TestCsvWriter : public QObject {
    Q_OBJECT

private slots:
    // The whole file of a small export, byte for byte.
    void bytesOfASmallTable() {
        CsvWriter csv(
            {QStringLiteral("Libellé"), QStringLiteral("Montant (FCFA)"), QStringLiteral("Détail")});
        // Money{125050} is in cents, so it is written 1250,50. The line break inside the detail
        // forces quotes.
        csv.addRow({QStringLiteral("Riz brisé"), Money{125050}, QStringLiteral("Riz × 2,5\nHuile × 1")});
        // -5 cents becomes -0,05 with no apostrophe, while the text "-2" on the next row gets one.
        // The guard applies to text fields only.
        csv.addRow({QStringLiteral("=HYPERLINK(\"x\")"), Money{-5}, QStringLiteral("a;b")});
        csv.addRow({QStringLiteral("-2"), Money{}, QStringLiteral("@cmd")});
        const QByteArray expected =
            QByteArray("\xEF\xBB\xBF") + QStringLiteral(
                                             "Libellé;Montant (FCFA);Détail\r\n"
                                             "Riz brisé;1250,50;\"Riz × 2,5\nHuile × 1\"\r\n"
                                             "\"'=HYPERLINK(\"\"x\"\")\";-0,05;\"a;b\"\r\n"
                                             "'-2;0,00;'@cmd\r\n")
                                             .toUtf8();
        QCOMPARE(csv.bytes(), expected);
        QCOMPARE(csv.rowCount(), 3);
    }

    void textFields_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::newRow("plain") << "Vente"
                               << "Vente";
        QTest::newRow("empty") << ""
                               << "";
        QTest::newRow("plus") << "+221 77"
                              << "'+221 77";
        QTest::newRow("tab first") << "\tx"
                                   << "'\tx";
        QTest::newRow("leading blank kept by quoting") << " x"
                                                       << "\" x\"";
        QTest::newRow("quote inside") << "a\"b"
                                      << "\"a\"\"b\"";
        // A '-' triggers the apostrophe only as the first character.
        QTest::newRow("minus inside is fine") << "Dakar - Thiès"
                                              << "Dakar - Thiès";
    }
    void textFields() {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QCOMPARE(CsvWriter::textField(text), field);
    }
};

MESTIVA_TEST_APPLESS_MAIN(TestCsvWriter)
#include "tst_csv_writer.moc"
