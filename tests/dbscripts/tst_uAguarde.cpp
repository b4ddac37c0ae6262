/*
 * Tests the Taguarde window and the free functions around it: RunScript, ReplaceChar and
 * ScriptProgress. The window tests first write a settings and an alias file through
 * TestInstallation, then build the window and look at its login lines, connections, timer and
 * dialogs. The script tests run against a temporary Firebird table and read the rows back after a
 * commit. The two remaining functions are plain tables of input and expected result.
 */
#include "TempFirebirdDatabase.h"
#include "Connection.h"
#include "ErrorOf.h"
#include "TestInstallation.h"
#include "uAguarde.h"

#include "Dialogs.h"
#include "Error.h"

#include <QtTest>

using platform::ShownDialog;

namespace {

// Settings with the scrambled remote pair and the Firebird fixture's login;
// the "Check" alias points at a port nobody listens on, so any attempt to
// connect would show up as an error.
void writeInstallation(TestInstallation &installation, const QByteArray &user, const QByteArray &password)
{
    installation.writeSettings("[Remote]\nMySQLUser=" + user + "\nMySQLPassword=" + password
                               + "\n[Local]\nUser=SYSDBA\nPassword=fixture1\n");
    installation.writeAliases("[Check]\nTYPE=MYSQL\nSERVER NAME=127.0.0.1\nPORT=1\nDATABASE NAME=nowhere\n");
}

} // namespace

class TestUAguarde : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void loginLines_data();
    void loginLines();
    void creatingOpensNoConnection();
    void look();
    void showStartsTheRun();
    void runScript_data();
    void runScript();
    void runScriptLetsErrorsThrough();
    void replaceChar_data();
    void replaceChar();
    void scriptProgress_data();
    void scriptProgress();
};

void TestUAguarde::cleanup()
{
    // Qt Test calls this after every test row, also after a failed one. Deleting a null pointer
    // does nothing, and the reset keeps the next call from deleting the same window twice.
    delete aguarde;
    aguarde = nullptr;
}

void TestUAguarde::loginLines_data()
{
    QTest::addColumn<QByteArray>("user");
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QStringList>("lines");

    // The leading digit is the key, and in these rows each stored character lies three times the
    // key above the plain one. With key 1 the shift is 3, so "def" becomes "abc" and "@" becomes
    // "="; with key 0 the text stays as it is.
    QTest::newRow("empty user name") << QByteArray() << QByteArray("1def")
                                     << QStringList{"USER NAME=", "PASSWORD=abc"};
    QTest::newRow("both empty") << QByteArray() << QByteArray() << QStringList{"USER NAME=", "PASSWORD="};
    QTest::newRow("scrambled with key 3") << QByteArray("3{xx}") << QByteArray("0s3cr3t")
                                          << QStringList{"USER NAME=root", "PASSWORD=s3cr3t"};
    QTest::newRow("equals sign in the password") << QByteArray("0u") << QByteArray("1@d")
                                                 << QStringList{"USER NAME=u", "PASSWORD==a"};
}

void TestUAguarde::loginLines()
{
    QFETCH(QByteArray, user);
    QFETCH(QByteArray, password);
    QFETCH(QStringList, lines);

    TestInstallation installation;
    writeInstallation(installation, user, password);
    // The files have to be written before this point, because the parameters are compared right
    // after the constructor returns.
    Taguarde window(nullptr);
    QCOMPARE(window.Database1.params(), lines);
    QVERIFY(window.scriptProgram().isEmpty());
}

void TestUAguarde::creatingOpensNoConnection()
{
    TestInstallation installation;
    writeInstallation(installation, "0u", "0p");
    QList<ShownDialog> shown;
    platform::ScopedDialogResponder responder([&](const ShownDialog &dialog) { shown.append(dialog); });

    Taguarde window(nullptr);
    // Lets anything the constructor may have queued run now, so a delayed connection attempt or
    // dialog would be caught by the checks below too.
    QCoreApplication::processEvents();

    QVERIFY(!window.Database1.connected());
    QVERIFY(!window.IBDatabase1.connected());
    QVERIFY(!window.Query2.active());
    QVERIFY(!window.Query3.active());
    QVERIFY(!window.Timer1.isActive());
    QVERIFY(shown.isEmpty());
}

void TestUAguarde::look()
{
    TestInstallation installation;
    writeInstallation(installation, "0u", "0p");
    Taguarde window(nullptr);
    QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
    QVERIFY(!window.Timer1.isActive());
}

void TestUAguarde::showStartsTheRun()
{
    // Without a main window there is nothing ticked: the run closes the
    // window at its first tick.
    TestInstallation installation;
    writeInstallation(installation, "0u", "0p");
    Taguarde window(nullptr);
    // Starts from a value other than 0, so that the comparison at the end proves the run itself
    // set Tag back.
    window.Tag = 1;
    window.show();
    QVERIFY(window.Timer1.isActive());
    QCOMPARE(window.pos(), QPoint(150, 105));
    // The run is driven by the timer, so the test has to keep the event loop turning until the
    // window hides itself.
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 5000);
    QVERIFY(!window.Timer1.isActive());
    QCOMPARE(window.Tag, 0);
}

void TestUAguarde::runScript_data()
{
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QStringList>("executed");
    QTest::addColumn<QStringList>("rows");

    const QString a = QStringLiteral("INSERT INTO T VALUES ('a');");
    QTest::newRow("no COMMIT WORK") << QStringList{a, "COMMIT;"} << QStringList{a, "COMMIT;"} << QStringList{"a"};
    // A match replaces the entire line with one blank, not just the two words. The INSERT that
    // shares the line is lost with it, so only 'a' reaches the table, and the number of lines
    // stays the same.
    QTest::newRow("COMMIT WORK line blanked whole")
        << QStringList{"commit work; INSERT INTO T VALUES ('lost');", a}
        << QStringList{" ", a} << QStringList{"a"};
    QTest::newRow("any letter case, inside a comment")
        << QStringList{a, "/* Commit Work */ INSERT INTO T VALUES ('b');"} << QStringList{a, " "}
        << QStringList{"a"};
    QTest::newRow("inside a word and a string")
        << QStringList{"INSERT INTO T VALUES ('xCOMMIT WORKx');"} << QStringList{" "} << QStringList{};
    QTest::newRow("two blanks between the words stay")
        << QStringList{a, "COMMIT  WORK;"} << QStringList{a, "COMMIT  WORK;"} << QStringList{"a"};
    QTest::newRow("non-ASCII letter is no I")
        << QStringList{a, QStringLiteral("/* comm\u0131t work */")}
        << QStringList{a, QStringLiteral("/* comm\u0131t work */")} << QStringList{"a"};
    QTest::newRow("empty lines kept") << QStringList{"", a, ""} << QStringList{"", a, ""} << QStringList{"a"};
}

void TestUAguarde::runScript()
{
    QFETCH(QStringList, lines);
    QFETCH(QStringList, executed);
    QFETCH(QStringList, rows);

    fixtures::Connection local({QStringLiteral("CREATE TABLE T (A VARCHAR(40))")});
    platform::ibx::Script script;
    script.setDatabase(&local.database);
    script.setTransaction(&local.transaction);
    script.setScript(lines);

    RunScript(script);
    // A script that holds its own COMMIT may have ended the transaction already. Otherwise the
    // commit is needed here so that the rows can be read back through the database file.
    if (local.transaction.active())
        local.transaction.commit();

    // RunScript changes the lines inside the script object itself, so what was executed can be
    // read from it afterwards.
    QCOMPARE(script.script(), executed);
    QStringList found;
    for (const QStringList &row : local.file.rows(QStringLiteral("SELECT A FROM T ORDER BY A")))
        found << row.first();
    QCOMPARE(found, rows);
}

void TestUAguarde::runScriptLetsErrorsThrough()
{
    fixtures::Connection local({QStringLiteral("CREATE TABLE T (A VARCHAR(40))")});
    platform::ibx::Script script;
    script.setDatabase(&local.database);
    script.setTransaction(&local.transaction);
    script.setScript({QStringLiteral("INSERT INTO T VALUES ('a');"), QStringLiteral("INSERT INTO MISSING VALUES (1);"),
                      QStringLiteral("INSERT INTO T VALUES ('b');")});

    // The failing second statement stops the run: its error reaches the caller, the third
    // statement is not executed, and the first insert is still there to be committed.
    QVERIFY(errorOf<platform::Error>([&] { RunScript(script); }).contains(QLatin1String("MISSING")));
    local.transaction.commit();
    QCOMPARE(local.file.rows(QStringLiteral("SELECT A FROM T")), QList<QStringList>{{QStringLiteral("a")}});
}

void TestUAguarde::replaceChar_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("find");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("result");

    QTest::newRow("date") << "25/03/2011" << "/" << "-" << "25-03-2011";
    QTest::newRow("time") << "14:05:09" << ":" << "-" << "14-05-09";
    QTest::newRow("longer replacement") << "a:b" << ":" << "<>" << "a<>b";
    QTest::newRow("empty replacement") << "a:b:" << ":" << "" << "ab";
    QTest::newRow("empty text") << "" << ":" << "-" << "";
    QTest::newRow("nothing to find") << "abc" << "x" << "-" << "abc";
    // Only a find text of exactly one character has an effect. With two characters or none the
    // text comes back unchanged, while the replacement may have any length, even zero.
    QTest::newRow("find of two characters") << "a::b" << "::" << "-" << "a::b";
    QTest::newRow("empty find") << "abc" << "" << "-" << "abc";
    QTest::newRow("letter case kept") << "aAa" << "a" << "b" << "bAb";
}

void TestUAguarde::replaceChar()
{
    QFETCH(QString, text);
    QFETCH(QString, find);
    QFETCH(QString, replacement);
    QFETCH(QString, result);
    QCOMPARE(ReplaceChar(text, find, replacement), result);
}

void TestUAguarde::scriptProgress_data()
{
    QTest::addColumn<int>("done");
    QTest::addColumn<int>("pending");
    QTest::addColumn<int>("position");

    QTest::newRow("1 of 3") << 1 << 3 << 33;
    QTest::newRow("2 of 3") << 2 << 3 << 67;
    QTest::newRow("3 of 3") << 3 << 3 << 100;
    // The result is 100 * done / pending, rounded to the nearest whole number, with exact halves
    // going to the even neighbour: 1 of 8 is 12.5 and gives 12, 3 of 8 is 37.5 and gives 38.
    QTest::newRow("1 of 8, half down to even") << 1 << 8 << 12;
    QTest::newRow("3 of 8, half up to even") << 3 << 8 << 38;
    QTest::newRow("5 of 8") << 5 << 8 << 62;
    QTest::newRow("7 of 8") << 7 << 8 << 88;
    // Exact halves that a product in doubles lands just beside.
    QTest::newRow("15 of 24, half down to even") << 15 << 24 << 62;
    QTest::newRow("11 of 88, half down to even") << 11 << 88 << 12;
    QTest::newRow("9 of 24, half up to even") << 9 << 24 << 38;
    QTest::newRow("1 of 1") << 1 << 1 << 100;
    // A count of 0 must not lead to a division, and 3 of 2 would be 150; both give 100.
    QTest::newRow("count was 0") << 1 << 0 << 100;
    QTest::newRow("more rows than counted") << 3 << 2 << 100;
}

void TestUAguarde::scriptProgress()
{
    QFETCH(int, done);
    QFETCH(int, pending);
    QFETCH(int, position);
    QCOMPARE(ScriptProgress(done, pending), position);
}

QTEST_MAIN(TestUAguarde)
#include "tst_uAguarde.moc"
