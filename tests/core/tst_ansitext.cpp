/*
 * Checks the conversion between single bytes and text in both directions. A table pins chosen
 * characters, and a second case sends the whole byte range through and back.
 */
#include "AnsiText.h"

#include <QTest>

class TestAnsiText : public QObject
{
    Q_OBJECT

private slots:
    void characters_data();
    void characters();
    void everyByteComesBack();
};

void TestAnsiText::characters_data()
{
    QTest::addColumn<QByteArray>("byte");
    QTest::addColumn<QString>("character");

    QTest::newRow("ASCII") << QByteArray("A") << QStringLiteral("A");
    QTest::newRow("euro sign") << QByteArray("\x80") << QStringLiteral("€");
    QTest::newRow("S with caron") << QByteArray("\x8A") << QStringLiteral("Š");
    QTest::newRow("opening quote") << QByteArray("\x93") << QStringLiteral("“");
    QTest::newRow("Y with diaeresis") << QByteArray("\x9F") << QStringLiteral("Ÿ");
    // This byte has no character assigned, so it becomes the code point of the same number; a
    // common replacement character would lose the byte on the way back.
    QTest::newRow("unassigned 0x81 keeps its code") << QByteArray("\x81") << QString(QChar(0x81));
    QTest::newRow("no-break space") << QByteArray("\xA0") << QString(QChar(0xA0));
    QTest::newRow("o with acute") << QByteArray("\xF3") << QStringLiteral("ó");
    QTest::newRow("y with diaeresis") << QByteArray("\xFF") << QStringLiteral("ÿ");
}

void TestAnsiText::characters()
{
    QFETCH(QByteArray, byte);
    QFETCH(QString, character);
    QCOMPARE(platform::fromAnsi(byte), character);
    QCOMPARE(platform::toAnsi(character), byte);
}

// A name read from a server goes back to it as the bytes it listed.
void TestAnsiText::everyByteComesBack()
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = platform::fromAnsi(all);
    // One character per byte, the zero byte included, so nothing was dropped, merged or taken for
    // the end of the text.
    QCOMPARE(text.size(), 256);
    QCOMPARE(platform::toAnsi(text), all);
}

QTEST_GUILESS_MAIN(TestAnsiText)
#include "tst_ansitext.moc"
