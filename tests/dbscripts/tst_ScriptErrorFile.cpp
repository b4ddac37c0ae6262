/*
 * Checks the file that keeps a failed script: its name, made from a moment, an entry and a locale,
 * the comment block that carries the error message, and the bytes that reach the disk. The name
 * and block tests compare plain return values row by row. The save tests write into a temporary
 * directory and read the raw bytes back, expecting Windows-1252 text with CR LF line ends, an
 * older file replaced as a whole, and a platform::Error when the target cannot be written.
 */
#include "ScriptErrorFile.h"

#include "Error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Reads without QIODevice::Text, so CR LF is compared as stored. The marker keeps a missing file
// apart from an empty one, which the "no line" row expects.
QByteArray contents(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

} // namespace

class TestScriptErrorFile : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs a slot with its data function by name: name() runs once per row of
    // name_data().
    void name_data();
    void name();
    void errorBlock_data();
    void errorBlock();
    void save_data();
    void save();
    void saveReplacesWholeFile();
    void failedSaveLeavesNothing();
};

void TestScriptErrorFile::name_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("name");

    QTest::newRow("day first, 24 hours") << "pt_BR" << "M-LOJA1" << "SCRIPT_ERRO_DT_25-03-2011_HR_14-05-09 M-LOJA1.TXT";
    QTest::newRow("branch entry") << "pt_BR" << "F-FILIAL 2" << "SCRIPT_ERRO_DT_25-03-2011_HR_14-05-09 F-FILIAL 2.TXT";
    // The locale's separators become hyphens: 3/25/11 gives 3-25-11 and 2:05:09 PM gives 2-05-09
    // PM.
    QTest::newRow("month first, 12 hours") << "en_US" << "M-LOJA1" << "SCRIPT_ERRO_DT_3-25-11_HR_2-05-09 PM M-LOJA1.TXT";
    QTest::newRow("other separators stay") << "de_DE" << "M-LOJA1" << "SCRIPT_ERRO_DT_25.03.11_HR_14-05-09 M-LOJA1.TXT";
    QTest::newRow("C locale") << "C" << "F-LOJA1" << "SCRIPT_ERRO_DT_25 Mar 2011_HR_14-05-09 F-LOJA1.TXT";
    QTest::newRow("slash in the alias") << "pt_BR" << "F-A/B" << "SCRIPT_ERRO_DT_25-03-2011_HR_14-05-09 F-A-B.TXT";
    // Only the slash is replaced. The dots may stay, since "..-x" is no longer a step to the
    // parent folder.
    QTest::newRow("parent folder in the alias")
        << "pt_BR" << "F-../x" << "SCRIPT_ERRO_DT_25-03-2011_HR_14-05-09 F-..-x.TXT";
}

void TestScriptErrorFile::name()
{
    QFETCH(QString, locale);
    QFETCH(QString, entry);
    QFETCH(QString, name);

    // An afternoon hour and one-digit month, minute and second make zero padding and the 12-hour
    // clock visible.
    const QDateTime moment(QDate(2011, 3, 25), QTime(14, 5, 9));
    const QString made = ScriptErrorFile::name(moment, entry, QLocale(locale));
    QCOMPARE(made, name);
    QVERIFY(!made.contains(u'/'));
    QVERIFY(!made.contains(u':'));
}

void TestScriptErrorFile::errorBlock_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("block");

    QTest::newRow("one line") << "Table unknown"
                              << QStringList{"/* ERRO: ", " ", "Table unknown", " ", ".....  */", " "};
    QTest::newRow("lines of the client library")
        << "Dynamic SQL Error\nTable unknown\nMISSING"
        << QStringList{"/* ERRO: ", " ", "Dynamic SQL Error", "Table unknown", "MISSING", " ", ".....  */", " "};
    QTest::newRow("CR LF and lone CR") << "a\r\nb\rc"
                                       << QStringList{"/* ERRO: ", " ", "a", "b", "c", " ", ".....  */", " "};
    QTest::newRow("statement with a comment of its own")
        << "Table unknown\nINSERT INTO T VALUES (1) /* cria */ /**/;"
        << QStringList{"/* ERRO: ", " ", "Table unknown", "INSERT INTO T VALUES (1) /* cria * / /** /;", " ",
                       ".....  */", " "};
    QTest::newRow("empty message") << "" << QStringList{"/* ERRO: ", " ", "", " ", ".....  */", " "};
}

void TestScriptErrorFile::errorBlock()
{
    QFETCH(QString, message);
    QFETCH(QStringList, block);
    QCOMPARE(ScriptErrorFile::errorBlock(message), block);
}

void TestScriptErrorFile::save_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("every line ends in CR LF") << QStringList{"a", "", "b"} << QByteArray("a\r\n\r\nb\r\n");
    QTest::newRow("no line") << QStringList{} << QByteArray();
    // The euro sign and curly quotes tell Windows-1252 from Latin-1, which has no such characters.
    QTest::newRow("Windows-1252")
        << QStringList{QStringLiteral("-- ação"), QStringLiteral("€ “x”")}
        << QByteArray("-- a\xE7\xE3o\r\n\x80 \x93x\x94\r\n");
    QTest::newRow("outside the code page") << QStringList{QStringLiteral("\u4E2D")} << QByteArray("?\r\n");
    // U+1F600 takes two QChars in the string but must give one question mark, not two.
    QTest::newRow("character beyond 16 bits is one")
        << QStringList{QStringLiteral("a\U0001F600b")} << QByteArray("a?b\r\n");
    // The byte literal is in two pieces because "\x1Ab" would be read as one longer hex escape.
    QTest::newRow("control character kept") << QStringList{QStringLiteral("a\u001Ab")} << QByteArray("a\x1A" "b\r\n");
}

void TestScriptErrorFile::save()
{
    QFETCH(QStringList, lines);
    QFETCH(QByteArray, bytes);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SCRIPT_ERRO_DT_x M-A.TXT"));
    ScriptErrorFile::save(path, lines);
    QCOMPARE(contents(path), bytes);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"SCRIPT_ERRO_DT_x M-A.TXT"});
}

void TestScriptErrorFile::saveReplacesWholeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SCRIPT_ERRO.TXT"));
    // The first text is far longer than the second, so a tail left from it would show.
    ScriptErrorFile::save(path, {QString(500, u'x')});
    ScriptErrorFile::save(path, {QStringLiteral("short")});
    QCOMPARE(contents(path), QByteArray("short\r\n"));
}

void TestScriptErrorFile::failedSaveLeavesNothing()
{
    // A directory stands where the file should go: nothing may be written
    // beside it, and the caller hears of it.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SCRIPT_ERRO.TXT"));
    QVERIFY(QDir().mkdir(path));
    QString message;
    try {
        ScriptErrorFile::save(path, {QStringLiteral("a")});
    } catch (const platform::Error &e) {
        message = e.message();
    }
    // The text is still empty if nothing was thrown, so this also proves that save() threw.
    QVERIFY(message.contains(path));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{});
}

QTEST_MAIN(TestScriptErrorFile)
#include "tst_ScriptErrorFile.moc"
