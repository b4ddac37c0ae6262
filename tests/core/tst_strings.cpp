/*
 * Feeds platform::toWholeNumber a table of texts and compares what it returns with an optional
 * 32-bit integer. The rows fall into two groups: texts that must give a number, and texts that
 * must give an empty optional because some part of them does not fit. No row accepts the readable
 * part of a text and drops the rest.
 */
#include "Strings.h"

#include <QTest>
#include <optional>

// The table hands its values to the test as QVariants, so the optional has to be a known metatype.
Q_DECLARE_METATYPE(std::optional<std::int32_t>)

class TestStrings : public QObject
{
    Q_OBJECT

private slots:
    void toWholeNumber_data();
    void toWholeNumber();
};

void TestStrings::toWholeNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<std::int32_t>>("value");
    using V = std::optional<std::int32_t>;

    QTest::newRow("digits") << "2121" << V(2121);
    QTest::newRow("leading zeros") << "0021" << V(21);
    QTest::newRow("leading blanks") << "   21" << V(21);
    QTest::newRow("plus sign") << "+21" << V(21);
    QTest::newRow("minus sign") << "-21" << V(-21);
    QTest::newRow("blanks, then sign") << "  -21" << V(-21);
    QTest::newRow("dollar hexadecimal") << "$15" << V(21);
    QTest::newRow("0x hexadecimal, either case") << "0xfF" << V(255);
    QTest::newRow("0X hexadecimal") << "0X15" << V(21);
    QTest::newRow("x hexadecimal") << "x15" << V(21);
    QTest::newRow("sign before hexadecimal") << "-$10" << V(-16);
    QTest::newRow("largest") << "2147483647" << V(2147483647);
    QTest::newRow("smallest") << "-2147483648" << V(std::numeric_limits<std::int32_t>::min());
    // Hexadecimal sets the bit pattern, sign bit included, so eight F digits give -1, while
    // decimal 2147483648 is refused further down.
    QTest::newRow("hexadecimal takes all 32 bits") << "$FFFFFFFF" << V(-1);

    QTest::newRow("empty") << "" << V();
    QTest::newRow("only blanks") << "   " << V();
    QTest::newRow("trailing blank") << "21 " << V();
    QTest::newRow("leading tab") << "\t21" << V();
    QTest::newRow("blank after the sign") << "- 21" << V();
    QTest::newRow("sign alone") << "+" << V();
    QTest::newRow("two signs") << "+-21" << V();
    QTest::newRow("prefix alone") << "$" << V();
    QTest::newRow("0x alone") << "0x" << V();
    QTest::newRow("letter after digits") << "21a" << V();
    QTest::newRow("hexadecimal digit without prefix") << "1F" << V();
    QTest::newRow("decimal point") << "21.0" << V();
    // These are Arabic-Indic digits, which a Unicode-aware digit test would let through.
    QTest::newRow("other digits than ASCII") << QStringLiteral("٢١") << V();
    QTest::newRow("too large") << "2147483648" << V();
    QTest::newRow("too small") << "-2147483649" << V();
    // This is 2^32, which needs a 33rd bit.
    QTest::newRow("hexadecimal beyond 32 bits") << "$100000000" << V();
}

void TestStrings::toWholeNumber()
{
    QFETCH(QString, text);
    QFETCH(std::optional<std::int32_t>, value);
    QCOMPARE(platform::toWholeNumber(text), value);
}

QTEST_GUILESS_MAIN(TestStrings)
#include "tst_strings.moc"
