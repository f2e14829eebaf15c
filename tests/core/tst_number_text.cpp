/*
 * Tests the numbers helpers from data rows: strict number parsing, double formatting, fraction
 * parsing with a fallback, and spotting amounts that could be read two ways. The parse and
 * fraction tables run a second time with the C locale switched to French. This checks that a comma
 * decimal separator in the process locale does not change any result. CommaDecimalLocale switches
 * the locale for one scope and puts the old one back when it is destroyed. The locale slots call
 * the plain test slots directly, whose QFETCH reads the rows from the matching _data slot.
 * formatReadsBack checks that each formatted double parses back to the same value.
 */
#include "core/number_text.h"
#include "test_registry.h"

#include <QTest>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Switches the process to a French locale, whose decimal separator is a comma, for one scope.
class CommaDecimalLocale {
public:
    // Passing a null pointer to setlocale only asks for the current name. The string is copied at
    // once because a later setlocale call may overwrite the buffer it returns.
    CommaDecimalLocale() : m_previous(std::setlocale(LC_ALL, nullptr)) {
        // The locale counts as active only if it exists and really uses a comma as its decimal
        // point. A locale that loads but keeps a point would not test anything.
        m_active =
            std::setlocale(LC_ALL, "fr_FR.UTF-8") != nullptr && *std::localeconv()->decimal_point == ',';
    }
    // The saved name is restored even when the switch failed, which leaves the locale as it was.
    ~CommaDecimalLocale() { std::setlocale(LC_ALL, m_previous.c_str()); }
    // Copying is deleted because each copy would restore the locale again when destroyed.
    CommaDecimalLocale(const CommaDecimalLocale&) = delete;
    CommaDecimalLocale& operator=(const CommaDecimalLocale&) = delete;

    [[nodiscard]] bool active() const { return m_active; }

private:
    std::string m_previous;
    bool m_active = false;
};

}  // namespace

class TestNumberText : public QObject {
    Q_OBJECT

private slots:
    void parseNumber_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("reads");
        QTest::addColumn<double>("value");
        QTest::newRow("integer") << "2500" << true << 2500.0;
        QTest::newRow("decimal") << "2500.00" << true << 2500.0;
        QTest::newRow("cents") << "2500.5" << true << 2500.5;
        QTest::newRow("blanks around") << "  12.5 \t" << true << 12.5;
        QTest::newRow("signs") << "-3" << true << -3.0;
        QTest::newRow("plus") << "+3" << true << 3.0;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("trailing point") << "5." << true << 5.0;
        QTest::newRow("exponent") << "1e3" << true << 1000.0;
        QTest::newRow("negative exponent") << "15E-1" << true << 1.5;
        // Only the capitalised spelling Infinity reads; the lowercase row below is rejected.
        QTest::newRow("infinity") << "Infinity" << true << std::numeric_limits<double>::infinity();
        QTest::newRow("minus infinity") << "-Infinity" << true << -std::numeric_limits<double>::infinity();
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("blanks") << "   " << false << 0.0;
        QTest::newRow("null") << "null" << false << 0.0;
        QTest::newRow("letters") << "abc" << false << 0.0;
        QTest::newRow("comma") << "12,5" << false << 0.0;
        QTest::newRow("lone point") << "." << false << 0.0;
        QTest::newRow("bare exponent") << "1e" << false << 0.0;
        // Hexadecimal prefixes are rejected, although strtod-style parsers accept them.
        QTest::newRow("hex") << "0x10" << false << 0.0;
        QTest::newRow("inner blank") << "1 2" << false << 0.0;
        QTest::newRow("lowercase infinity") << "infinity" << false << 0.0;
        // Overflow gives a signed infinity rather than a failure, and underflow gives 0, as the
        // rows below show.
        QTest::newRow("too large") << "1e400" << true << std::numeric_limits<double>::infinity();
        QTest::newRow("too large, negative")
            << "-2.5e309" << true << -std::numeric_limits<double>::infinity();
        QTest::newRow("too small") << "1e-400" << true << 0.0;
        // The single 1 lies far below the smallest double, so the value reads as 0.
        QTest::newRow("too small, many zeros")
            << "0.000000000000000000000000000000000000000000000000000000000000"
               "0000000000000000000000000000000000000000000000000000000000000"
               "0000000000000000000000000000000000000000000000000000000000000"
               "0000000000000000000000000000000000000000000000000000000000000"
               "0000000000000000000000000000000000000000000000000000000000000"
               "00000000000000000000000000000000000000000000000000000000000001"
            << true << 0.0;
        // An exponent too long for any integer type still reads, and gives infinity.
        QTest::newRow("huge exponent")
            << "1e99999999999999999999" << true << std::numeric_limits<double>::infinity();
    }
    void parseNumber() {
        QFETCH(QString, text);
        QFETCH(bool, reads);
        QFETCH(double, value);
        const auto parsed = numbers::parseNumber(text);
        QCOMPARE(parsed.has_value(), reads);
        // The value is compared only for rows that read, since rejected rows carry a placeholder
        // 0.
        if (reads) QCOMPARE(*parsed, value);
    }

    // QApplication adopts the user's locale; a French one must not change what a number reads as.
    void parseNumberUnderCommaLocale_data() { parseNumber_data(); }
    void parseNumberUnderCommaLocale() {
        const CommaDecimalLocale locale;
        // If the French locale is not installed, the slot fails and the message says how to
        // install it.
        QVERIFY2(locale.active(), "fr_FR.UTF-8 is missing: run scripts/install-deps");
        // Because this slot's _data gives the same rows, the QFETCH inside parseNumber reads the
        // current row here.
        parseNumber();
    }
    void parseFractionUnderCommaLocale_data() { parseFractionOrDouble_data(); }
    void parseFractionUnderCommaLocale() {
        const CommaDecimalLocale locale;
        QVERIFY(locale.active());
        parseFractionOrDouble();
    }

    void parseNaN() {
        const auto parsed = numbers::parseNumber(QStringLiteral(" NaN "));
        // NaN is checked with isnan, as a plain equality test does not fit a value that compares
        // unequal to itself; surrounding blanks are allowed.
        QVERIFY(parsed && std::isnan(*parsed));
    }

    void formatDouble_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // Whole values keep a trailing .0, so 5000 is written as 5000.0.
        QTest::newRow("whole") << 5000.0 << "5000.0";
        QTest::newRow("half") << 2750.5 << "2750.5";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("negative") << -2.5 << "-2.5";
        QTest::newRow("tenth") << 0.1 << "0.1";
        // The text keeps every digit needed to read the same double back, so 0.1 + 0.2 shows its
        // binary error.
        QTest::newRow("sum of tenths") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("small") << 0.000001 << "0.000001";
        // 0.000001 stays in fixed notation while 1.5e-7 switches to exponent form.
        QTest::newRow("smaller") << 1.5e-7 << "1.5e-7";
        QTest::newRow("large whole") << 1e20 << "100000000000000000000.0";
        // 1e20 is written out in full, but 1e21 switches to exponent form with an explicit plus
        // sign.
        QTest::newRow("very large") << 1e21 << "1e+21";
        QTest::newRow("very large digits") << 1.25e22 << "1.25e+22";
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << "NaN";
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << "Infinity";
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << "-Infinity";
    }
    void formatDouble() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(numbers::formatDouble(value), text);
    }

    void formatReadsBack() {
        // The values include 2^53 + 1, which a double cannot hold, so the literal's rounded value
        // must survive the round trip. They also include 5e-324, the smallest positive subnormal.
        for (double v : {1.0 / 3.0, 123456.789, 2e-5, 9007199254740993.0, 1e300, 5e-324}) {
            const auto back = numbers::parseNumber(numbers::formatDouble(v));
            QVERIFY(back);
            QCOMPARE(*back, v);
        }
    }

    void parseFractionOrDouble_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("half") << "1/2" << 0.5;
        QTest::newRow("spaced") << "3 / 4" << 0.75;
        QTest::newRow("whole") << "2" << 2.0;
        // Division by zero, incomplete or non-numeric text, and more than two parts all fall back
        // to 1.0. A plain number reads as itself.
        QTest::newRow("by zero") << "1/0" << 1.0;
        QTest::newRow("unfinished") << "1/" << 1.0;
        QTest::newRow("letter numerator") << "a/2" << 1.0;
        QTest::newRow("three pieces") << "1/2/3" << 1.0;
        QTest::newRow("letters") << "abc" << 1.0;
        QTest::newRow("empty") << "" << 1.0;
        // The sign belongs to the numerator: -1/2 gives -0.5.
        QTest::newRow("negative") << "-1/2" << -0.5;
        // A zero numerator gives 0, not the fallback of 1.
        QTest::newRow("zero fraction") << "0/5" << 0.0;
    }
    void parseFractionOrDouble() {
        QFETCH(QString, text);
        QFETCH(double, value);
        QCOMPARE(numbers::parseFractionOrDouble(text), value);
    }

    void ambiguousAmount_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("question");  // empty: reads one way only
        // A single separator followed by exactly three digits gets a question offering both
        // readings, with the decimal reading written with a comma.
        QTest::newRow("point") << "1.500"
                               << "1 500 ou 1,5 ?";
        QTest::newRow("comma") << " 1,500 "
                               << "1 500 ou 1,5 ?";
        QTest::newRow("negative") << "-12.125"
                                  << "-12 125 ou -12,125 ?";
        // 1,000 is asked about too: one thousand, or simply 1.
        QTest::newRow("whole thousand") << "1,000"
                                        << "1 000 ou 1 ?";
        // Two or four decimals, a leading zero, or four digits before the separator can only be
        // read one way.
        QTest::newRow("two decimals") << "1,50"
                                      << "";
        QTest::newRow("four decimals") << "1.5000"
                                       << "";
        QTest::newRow("leading zero") << "0,125"
                                      << "";
        QTest::newRow("four digits before") << "1500.000"
                                            << "";
        QTest::newRow("grouped with a blank") << "1 500"
                                              << "";
        // A blank group separator or two different separators settle the reading, so no question
        // is asked.
        QTest::newRow("two separators") << "1.500,25"
                                        << "";
    }
    void ambiguousAmount() {
        QFETCH(QString, text);
        QFETCH(QString, question);
        // value_or turns a missing question into an empty string, which matches the rows with no
        // question.
        QCOMPARE(numbers::ambiguousAmount(text).value_or(QString()), question);
    }

    void fractionByNaN() {
        // A NaN denominator is not zero, so the division happens.
        QVERIFY(std::isnan(numbers::parseFractionOrDouble(QStringLiteral("1/NaN"))));
    }
};

MESTIVA_TEST_APPLESS_MAIN(TestNumberText)
#include "tst_number_text.moc"
