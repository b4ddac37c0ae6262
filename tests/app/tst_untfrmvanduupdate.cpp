/*
 * Exercises the update window and its helper functions against a made-up installation, with
 * registry text, alias file, settings and program folders written by each test before the code
 * under test runs. Helper results are compared table by table, while the window tests show a real
 * window and watch its timer, its message boxes and the two global window pointers, Form1 and
 * aguarde. Those globals are shared with the code under test, so a test fills them before the step
 * that reads them and Form1 is cleared again after each run. The order within a test matters: the
 * installation is prepared first, then the window is built, shown and checked.
 */
#include "WindowControl.h"
#include "TestInstallation.h"
#include "Unit1.h"
#include "uAguarde.h"
#include "untfrmvanduupdate.h"

#include "Dialogs.h"
#include "Shell.h"
#include "ControlLook.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QPointer>
#include <QtTest>

using platform::RegistryError;
using platform::RegistryRoot;

// Lets a RegistryValue be stored in a QVariant, which the addColumn and QFETCH calls for the
// "expected" column need. It has to stand before their first use.
Q_DECLARE_METATYPE(RegistryValue)

namespace {

// The comma between bytes is the notation of hex: values in registry text, so 41 42 becomes
// "41,42".
QByteArray hexBytes(const QByteArray &bytes)
{
    return bytes.toHex(',');
}

// Takes the UTF-16 units as they lie in memory, so the low byte comes first on a little-endian
// machine, as registry text expects: "a" gives "61,00". No terminator is added, so a row that
// wants one appends QChar(0) itself.
QByteArray utf16Hex(const QString &text)
{
    return hexBytes(QByteArray(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
}

// The explicit size keeps NUL characters inside the text. Without it the string would end at the
// first one, and rows such as "code 0 kept" would compare shortened values.
QString latin1(const char *bytes, qsizetype size)
{
    return QString::fromLatin1(bytes, size);
}

// Each section serves one rule of the lookup. DBLAST and SERVERLAST hold the same two lines in
// opposite order, LONGERNAME has a name that merely begins with the wanted one, and LONGVALUE
// changes from a to b after exactly 100 characters, so that a cut at any other length shows.
const QByteArray kAliases = "[KESP]\n"
                            "TYPE=INTRBASE\n"
                            "SERVER NAME=C:\\dados\\kesp.gdb\n"
                            "USER NAME=SYSDBA\n"
                            "[ONLYDB]\n"
                            "DATABASE NAME=C:\\dados\\only.gdb\n"
                            "[DBLAST]\n"
                            "SERVER NAME=first\n"
                            "DATABASE NAME=second\n"
                            "[SERVERLAST]\n"
                            "DATABASE NAME=first\n"
                            "SERVER NAME=second\n"
                            "[LONGERNAME]\n"
                            "SERVER NAMES=wrong\n"
                            "[NOVALUE]\n"
                            "SERVER NAME=\n"
                            "[DUPLICATES]\n"
                            "SERVER NAME=one\n"
                            "SERVER NAME=two\n"
                            "[LOWERCASE]\n"
                            "server name=lower\n"
                            "[LONGVALUE]\n"
                            "SERVER NAME="
                            + QByteArray(100, 'a') + QByteArray(50, 'b') + "\n";


// An unconfirmed start whose close timer is stopped, so the window stays up
// for what the test looks at.
bool showHeldOpen(TestInstallation &installation, Tfrmvanduupdate &window)
{
    // The directory has to be registered before show(), because the start reads it and reports an
    // error box when it can't.
    installation.writeProgramFilesDir(installation.filePath("Programas"));
    // Form1 is owned by the test and deleted in cleanup(). It must be set before show(), whose
    // course depends on its Tag; 0 stands for an unconfirmed start.
    Form1 = new TForm1(nullptr);
    Form1->Tag = 0;
    window.show();
    // The timer is already running when show() returns, so it can be stopped here, before the wait
    // below runs the event loop and lets it fire.
    control<QTimer>(window, "Timer2")->stop();
    // Focus and key events need an active window, so callers check this result before going on; it
    // is false if activation times out.
    return QTest::qWaitForWindowActive(&window);
}

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data fills the
// table for the slot of the same name, which then runs once for each row.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void unscramble_data();
    void unscramble();
    void readRegistryValue_data();
    void readRegistryValue();
    void getAliasParam_data();
    void getAliasParam();
    void getProgramFilesDir_data();
    void getProgramFilesDir();
    void formCreate_data();
    void formCreate();
    void showAfterStart_data();
    void showAfterStart();
    void timer2ClosesTheWindow();
    void closeFreesTheWaitWindow_data();
    void closeFreesTheWaitWindow();
    void keys_data();
    void keys();
    void layout();
};

// Runs after each row, also when a check failed and the test returned early. A start may already
// have deleted Form1 and set it to null, in which case the delete does nothing; resetting the
// pointer keeps the next run from seeing a freed window.
void TestMainWindow::cleanup()
{
    delete Form1;
    Form1 = nullptr;
}

// The first character is the key and isn't part of the result. A digit n takes 3 * n off the code
// of each character after it, so "1def" gives "abc" and "3{xx}" gives "root"; a key that is no
// digit counts as 0.
void TestMainWindow::unscramble_data()
{
    QTest::addColumn<QString>("scrambled");
    QTest::addColumn<QString>("plain");

    QTest::newRow("empty") << "" << "";
    QTest::newRow("key alone") << "7" << "";
    QTest::newRow("key 0") << "0abc" << "abc";
    QTest::newRow("letter as key") << "Xabc" << "abc";
    QTest::newRow("blank as key") << " abc" << "abc";
    QTest::newRow("key 1") << "1def" << "abc";
    QTest::newRow("key 3") << "3{xx}" << "root";
    QTest::newRow("key 9") << "9|" << "a";
    // Codes wrap within one byte: key 9 takes off 27, and 5 - 27 = -22, which becomes 256 - 22 =
    // 234, or 0xEA.
    QTest::newRow("wraps below 0") << latin1("9\x05", 2) << latin1("\xEA", 1);
    // Key 1 turns code 3 into 0. The NUL stays in the result as an ordinary character and doesn't
    // end it, so "w" still follows.
    QTest::newRow("code 0 kept") << latin1("1\x03z", 3) << latin1("\x00w", 2);
    QTest::newRow("upper half") << latin1("2\xE9", 2) << latin1("\xE3", 1);
    // Only the first digit is the key. The 5 is data, and its code less 3 is that of "2".
    QTest::newRow("digit after the key") << "15" << "2";
}

void TestMainWindow::unscramble()
{
    QFETCH(QString, scrambled);
    QFETCH(QString, plain);
    QCOMPARE(Unscramble(scrambled), plain);
}

void TestMainWindow::readRegistryValue_data()
{
    QTest::addColumn<QByteArray>("values");
    QTest::addColumn<QString>("valueName");
    QTest::addColumn<RegistryValue>("expected");
    QTest::addColumn<QString>("error");

    // Rows that must fail expect the system's text for error 1012, whether the value is missing or
    // has a type that isn't supported.
    const QString cantRead = platform::systemErrorMessage(1012);
    QTest::newRow("string") << QByteArray("\"Dir\"=\"C:\\\\Program Files\"") << "Dir"
                            << RegistryValue(QStringLiteral("C:\\Program Files")) << "";
    QTest::newRow("value name without case") << QByteArray("\"Dir\"=\"x\"") << "DIR" << RegistryValue(QStringLiteral("x"))
                                             << "";
    // The variable reference must come back as written, with only the closing NUL removed.
    QTest::newRow("expandable string unexpanded")
        << "\"Dir\"=hex(2):" + utf16Hex(QStringLiteral("%SystemDrive%\\Programas") + QChar(0)) << "Dir"
        << RegistryValue(QStringLiteral("%SystemDrive%\\Programas")) << "";
    QTest::newRow("expandable string cut at NUL")
        << "\"Dir\"=hex(2):" + utf16Hex(QStringLiteral("abc") + QChar(0) + QStringLiteral("def") + QChar(0)) << "Dir"
        << RegistryValue(QStringLiteral("abc")) << "";
    // This value has no closing NUL; the one in its middle ends the text, and "cd" is dropped.
    QTest::newRow("string cut at NUL") << "\"Dir\"=hex(1):" + utf16Hex(QStringLiteral("ab") + QChar(0) + "cd") << "Dir"
                                       << RegistryValue(QStringLiteral("ab")) << "";
    QTest::newRow("empty string") << QByteArray("\"Dir\"=\"\"") << "Dir" << RegistryValue(QString()) << "";
    QTest::newRow("dword") << QByteArray("\"N\"=dword:0000002a") << "N" << RegistryValue(std::int32_t(42)) << "";
    // All 32 bits set must read as -1, not 4294967295, since the number is held as a signed 32-bit
    // integer.
    QTest::newRow("dword is signed") << QByteArray("\"N\"=dword:ffffffff") << "N" << RegistryValue(std::int32_t(-1))
                                     << "";
    // Binary data becomes text with one character for each byte. Unlike in the string types, a
    // zero byte doesn't end it, so five bytes give five characters.
    QTest::newRow("binary, one character a byte") << QByteArray("\"B\"=hex:41,42,e9,00,7a") << "B"
                                                  << RegistryValue(latin1("AB\xE9\x00z", 5)) << "";
    // Bytes 80 to 9f tell Windows-1252 from Latin-1: 80 must become the euro sign, where Latin-1
    // would give a control character.
    QTest::newRow("binary in Windows-1252") << QByteArray("\"B\"=hex:80,20,93,8a,94") << "B"
                                            << RegistryValue(QStringLiteral("€ “Š”")) << "";
    QTest::newRow("empty binary") << QByteArray("\"B\"=hex:") << "B" << RegistryValue(QString()) << "";
    QTest::newRow("multi-string") << "\"M\"=hex(7):" + utf16Hex(QStringLiteral("a") + QChar(0) + QChar(0)) << "M"
                                  << RegistryValue() << cantRead;
    QTest::newRow("qword") << QByteArray("\"Q\"=hex(b):01,00,00,00,00,00,00,00") << "Q" << RegistryValue() << cantRead;
    QTest::newRow("missing value") << QByteArray("\"Dir\"=\"x\"") << "Other" << RegistryValue() << cantRead;
}

void TestMainWindow::readRegistryValue()
{
    QFETCH(QByteArray, values);
    QFETCH(QString, valueName);
    QFETCH(RegistryValue, expected);
    QFETCH(QString, error);

    TestInstallation installation;
    // The key is written as SOFTWARE without a leading backslash but read below as "\Software", so
    // each row also covers the leading backslash and the case of the path.
    installation.writeRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Vendor\\Test]\r\n" + values + "\r\n");
    try {
        const RegistryValue value = ReadRegistryValue(RegistryRoot::LocalMachine, "\\Software\\Vendor\\Test", valueName);
        // Reached only when nothing was thrown, so a row that expects an error fails here. The
        // opposite case, an error nobody expected, fails in the handler, where the message is
        // compared with an empty text.
        QVERIFY2(error.isEmpty(), "no error raised");
        // The kind of value is compared before its text, because a number 42 and a string "42"
        // could look alike as text.
        QCOMPARE(value.index(), expected.index());
        QCOMPARE(RegistryValueText(value), RegistryValueText(expected));
    } catch (const RegistryError &e) {
        QCOMPARE(e.message(), error);
        QCOMPARE(e.code(), 1012u);
    }
}

void TestMainWindow::getAliasParam_data()
{
    QTest::addColumn<QByteArray>("aliasFile");
    QTest::addColumn<QString>("alias");
    QTest::addColumn<QString>("param");
    QTest::addColumn<QString>("expected");

    QTest::newRow("server name") << kAliases << "KESP" << "SERVER NAME" << "C:\\dados\\kesp.gdb";
    QTest::newRow("alias name without case") << kAliases << "kesp" << "SERVER NAME" << "C:\\dados\\kesp.gdb";
    QTest::newRow("other parameter") << kAliases << "KESP" << "USER NAME" << "SYSDBA";
    // A DATABASE NAME line also answers a request for SERVER NAME. When a section has both, the
    // later line wins, as the DBLAST and SERVERLAST rows show from either side.
    QTest::newRow("database name for server name") << kAliases << "ONLYDB" << "SERVER NAME" << "C:\\dados\\only.gdb";
    QTest::newRow("database name asked itself") << kAliases << "ONLYDB" << "DATABASE NAME" << "C:\\dados\\only.gdb";
    QTest::newRow("database name line later wins") << kAliases << "DBLAST" << "SERVER NAME" << "second";
    QTest::newRow("server name line later wins") << kAliases << "SERVERLAST" << "SERVER NAME" << "second";
    QTest::newRow("last of duplicates wins") << kAliases << "DUPLICATES" << "SERVER NAME" << "two";
    // Alias names match without regard to case, but parameter names must match exactly. A request
    // for "server name" therefore doesn't find upper-case lines, and the DATABASE NAME
    // substitution doesn't apply to it either.
    QTest::newRow("lower-case name, no database name rule") << kAliases << "ONLYDB" << "server name" << "";
    QTest::newRow("lower-case name, upper-case line") << kAliases << "KESP" << "server name" << "";
    QTest::newRow("lower-case name, lower-case line") << kAliases << "LOWERCASE" << "server name" << "lower";
    QTest::newRow("upper-case name, lower-case line") << kAliases << "LOWERCASE" << "SERVER NAME" << "";
    QTest::newRow("longer name") << kAliases << "LONGERNAME" << "SERVER NAME" << "";
    QTest::newRow("nothing after =") << kAliases << "NOVALUE" << "SERVER NAME" << "";
    // The stored value has 150 characters; the first 100, all a, are returned.
    QTest::newRow("cut to 100") << kAliases << "LONGVALUE" << "SERVER NAME" << QString(100, u'a');
    QTest::newRow("missing parameter") << kAliases << "KESP" << "PASSWORD" << "";
    QTest::newRow("unknown alias") << kAliases << "NOSUCH" << "SERVER NAME" << "";
    QTest::newRow("empty alias name") << kAliases << "" << "SERVER NAME" << "";
    QTest::newRow("empty parameter name") << kAliases << "KESP" << "" << "";
    // A parameter line before the first section spoils the whole file: KESP has a SERVER NAME
    // further down, yet the answer is empty.
    QTest::newRow("malformed alias file") << QByteArray("SERVER NAME=before any alias\n[KESP]\nSERVER NAME=x\n")
                                          << "KESP" << "SERVER NAME" << "";
    QTest::newRow("no alias file") << QByteArray() << "KESP" << "SERVER NAME" << "";
}

void TestMainWindow::getAliasParam()
{
    QFETCH(QByteArray, aliasFile);
    QFETCH(QString, alias);
    QFETCH(QString, param);
    QFETCH(QString, expected);

    TestInstallation installation;
    // Null and empty differ here: the default-constructed array of the "no alias file" row is
    // null, so no file is written at all.
    if (!aliasFile.isNull())
        installation.writeAliases(aliasFile);
    QStringList boxes;
    // Collects the text of message boxes raised during the lookup. An unknown alias, a bad file or
    // a missing one must be answered with an empty string and no box, so the list has to stay
    // empty.
    platform::ScopedDialogResponder responder([&](const platform::ShownDialog &box) { boxes << box.text; });
    QCOMPARE(Tfrmvanduupdate::GetAliasParam(alias, param), expected);
    QCOMPARE(boxes, QStringList());
}

void TestMainWindow::getProgramFilesDir_data()
{
    QTest::addColumn<QString>("registered");
    QTest::addColumn<QStringList>("archivers");
    QTest::addColumn<QString>("expected");

    // The registered directory is kept if the archiver is in it. Otherwise the same path without
    // "(x86)" is tried, and it is taken only if the archiver is there; with the archiver in
    // neither, the registered path stands.
    QTest::newRow("x86, archiver only in the native directory")
        << "Program Files (x86)" << QStringList{"Program Files/winrar/winrar.exe"} << "Program Files";
    QTest::newRow("x86, archiver in it") << "Program Files (x86)"
                                         << QStringList{"Program Files (x86)/winrar/winrar.exe",
                                                        "Program Files/winrar/winrar.exe"}
                                         << "Program Files (x86)";
    QTest::newRow("x86, archiver nowhere") << "Program Files (x86)" << QStringList{} << "Program Files (x86)";
    QTest::newRow("X86 in upper case") << "Program Files (X86)" << QStringList{"Program Files/WinRAR/WinRAR.exe"}
                                       << "Program Files";
    // Removing "(x86)" leaves a blank and a tab at the end, and both must go for the path to name
    // the real directory.
    QTest::newRow("control characters trimmed") << "Program Files \t(x86)"
                                                << QStringList{"Program Files/winrar/winrar.exe"} << "Program Files";
    QTest::newRow("no x86, no archiver") << "Programas" << QStringList{} << "Programas";
    QTest::newRow("archiver name without case") << "Programas" << QStringList{"Programas/WINRAR/WinRar.EXE"}
                                                << "Programas";
    // The trailing slash tells the test to create a directory, not a file. A directory of that
    // name doesn't count as the archiver, so the registered path is returned.
    QTest::newRow("a directory named like the archiver")
        << "Program Files (x86)" << QStringList{"Program Files/winrar/winrar.exe/"} << "Program Files (x86)";
}

void TestMainWindow::getProgramFilesDir()
{
    QFETCH(QString, registered);
    QFETCH(QStringList, archivers);
    QFETCH(QString, expected);

    TestInstallation installation;
    for (const QString &archiver : archivers) {
        if (archiver.endsWith(u'/'))
            QVERIFY(QDir(installation.path()).mkpath(archiver));
        else
            installation.createFile(archiver);
    }
    installation.writeProgramFilesDir(installation.filePath(registered));
    QCOMPARE(Tfrmvanduupdate::GetProgramFilesDir(), installation.filePath(expected));
}

void TestMainWindow::formCreate_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<QStringList>("params");

    // The settings hold scrambled text, while the database parameters must hold it decoded:
    // "3{xx}" arrives as "root".
    QTest::newRow("stored pair") << QByteArray("[Remote]\nMySQLUser=3{xx}\nMySQLPassword=1vhfuhw\n")
                                 << QStringList{"USER NAME=root", "PASSWORD=secret"};
    // Without stored settings both parameters are still present, each with nothing after the
    // equals sign.
    QTest::newRow("no pair stored") << QByteArray() << QStringList{"USER NAME=", "PASSWORD="};
}

void TestMainWindow::formCreate()
{
    QFETCH(QByteArray, settings);
    QFETCH(QStringList, params);

    TestInstallation installation;
    installation.writeSettings(settings);
    // Constructing the window is enough to fill the database parameters. It is never shown here,
    // so this test needs neither Form1 nor a registered program directory.
    Tfrmvanduupdate window;
    QCOMPARE(window.Database1.params(), params);
    QCOMPARE(window.Database1.aliasName(), QStringLiteral("KESPQUOREL"));
    QCOMPARE(window.Database1.databaseName(), QStringLiteral("SISKESP"));
    QVERIFY(!window.isVisible());
}

void TestMainWindow::showAfterStart_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<bool>("registered");
    QTest::addColumn<bool>("timer2");
    QTest::addColumn<bool>("form1Kept");
    QTest::addColumn<QStringList>("boxes");

    // The columns are Form1's Tag, whether the program directory can be read, whether the close
    // timer runs, whether Form1 survives, and the boxes shown.
    QTest::newRow("unconfirmed") << 0 << true << true << true << QStringList{};
    // Without the archiver the checks end at once, with the close timer running.
    QTest::newRow("confirmed") << 1 << true << true << false
                               << QStringList{QStringLiteral("Favor fazer a instalação do Winrar Primeiro. "
                                                             "Voce será redirecionado para o download.")};
    // When the directory can't be read, the start stops after one error box, whatever the Tag: the
    // timer isn't started and Form1 is left alone, even on a confirmed start.
    QTest::newRow("unconfirmed, Program Files unreadable")
        << 0 << false << false << true << QStringList{platform::systemErrorMessage(1012)};
    QTest::newRow("confirmed, Program Files unreadable")
        << 1 << false << false << true << QStringList{platform::systemErrorMessage(1012)};
}

void TestMainWindow::showAfterStart()
{
    QFETCH(int, tag);
    QFETCH(bool, registered);
    QFETCH(bool, timer2);
    QFETCH(bool, form1Kept);
    QFETCH(QStringList, boxes);

    TestInstallation installation;
    if (registered)
        installation.writeProgramFilesDir(installation.filePath("Arquivos de Programas"));
    else
        installation.writeRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion]\r\n");
    Form1 = new TForm1(nullptr);
    Form1->Tag = tag;
    // A QPointer turns null when its object is destroyed, so the checks below can tell a deleted
    // window from a global that was merely reset.
    QPointer<TForm1> confirmation = Form1;

    QStringList shown;
    // Must be in place before show(), since the boxes come up during that call and their texts are
    // gathered for the comparison below.
    platform::ScopedDialogResponder responder([&](const platform::ShownDialog &box) { shown << box.text; });
    platform::shell::setRecorder([](const platform::shell::ShellCall &) {});
    Tfrmvanduupdate window;
    window.show();
    // Cleared before the first check: a failing check returns from the test at once and would
    // leave the recorder installed for the tests that follow.
    platform::shell::setRecorder({});
    QVERIFY(window.isVisible());
    QCOMPARE(shown, boxes);
    // After a failed read the folder stays empty.
    QCOMPARE(window.ProgramFilesFolder, registered ? installation.filePath("Arquivos de Programas") : QString());
    QCOMPARE(control<QTimer>(window, "Timer2")->isActive(), timer2);
    // Both views of Form1 must agree: if the start deletes the window it must also null the
    // global, or cleanup() would delete it a second time.
    QCOMPARE(!confirmation.isNull(), form1Kept);
    QCOMPARE(Form1 != nullptr, form1Kept);
}

void TestMainWindow::timer2ClosesTheWindow()
{
    TestInstallation installation;
    installation.writeProgramFilesDir(installation.filePath("Programas"));
    Form1 = new TForm1(nullptr);
    Tfrmvanduupdate window;
    window.show();
    QTimer *timer2 = control<QTimer>(window, "Timer2");
    QVERIFY(timer2->isActive());
    // Runs the event loop until the timer has fired and the window is gone, for at most two
    // seconds. Closing must also stop the timer, which the next check looks at.
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), 2000);
    QVERIFY(!timer2->isActive());
}

void TestMainWindow::closeFreesTheWaitWindow_data()
{
    QTest::addColumn<bool>("waitWindow");
    QTest::newRow("with the wait window") << true;
    QTest::newRow("without it") << false;
}

void TestMainWindow::closeFreesTheWaitWindow()
{
    QFETCH(bool, waitWindow);

    TestInstallation installation;
    installation.writeProgramFilesDir(installation.filePath("Programas"));
    Form1 = new TForm1(nullptr);
    Form1->Tag = 0; // no set-up checks: only the close is looked at
    Tfrmvanduupdate window;
    window.show();
    // Created after show() and as a child of the window. The window is still alive at the checks
    // below, so the wait window can't have gone with its parent; closing itself must delete it.
    aguarde = waitWindow ? new Taguarde(&window) : nullptr;
    QPointer<Taguarde> created = aguarde;
    QVERIFY(window.close());
    // The global must be null as soon as close() returns, as no event loop runs in between. In the
    // row without a wait window, close() has to cope with a pointer that is null from the start.
    QCOMPARE(aguarde, nullptr);
    QVERIFY(created.isNull());
}

void TestMainWindow::keys_data()
{
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("pressed");

    // Both Enter keys press the focused button. On a list Enter presses nothing, and Escape
    // neither presses a button nor closes the window.
    QTest::newRow("Enter on Atualizar agora") << "Button1" << int(Qt::Key_Return) << "Button1";
    QTest::newRow("keypad Enter on Sair") << "Button3" << int(Qt::Key_Enter) << "Button3";
    QTest::newRow("Enter on a database list") << "CheckListBox2" << int(Qt::Key_Return) << "";
    QTest::newRow("Escape on Atualizar agora") << "Button1" << int(Qt::Key_Escape) << "";
}

void TestMainWindow::keys()
{
    QFETCH(QString, focus);
    QFETCH(int, key);
    QFETCH(QString, pressed);

    TestInstallation installation;
    Tfrmvanduupdate window;
    QVERIFY(showHeldOpen(installation, window));
    QStringList clicked;
    for (const char *name : {"Button1", "Button3"}) {
        // Cuts the button off from the window's own handlers, so that a click is only noted and
        // starts no real work. This must come before the connect below, which uses the same window
        // as its context and would be cut off as well.
        control<QPushButton>(window, name)->disconnect(&window);
        connect(control<QPushButton>(window, name), &QPushButton::clicked, &window,
                [&clicked, name] { clicked << QLatin1String(name); });
    }
    QWidget *target = control<QWidget>(window, qPrintable(focus));
    target->setFocus(Qt::TabFocusReason);
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(clicked, pressed.isEmpty() ? QStringList() : QStringList{pressed});
    // Matters above all for Escape, which would close an ordinary dialog.
    QVERIFY(window.isVisible());
}

void TestMainWindow::layout()
{
    TestInstallation installation;
    Tfrmvanduupdate window;
    QVERIFY(showHeldOpen(installation, window));
    QCOMPARE(window.windowTitle(), QStringLiteral("Atualização de Sistema Fiscal"));
    const Qt::WindowFlags flags = window.windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    QVERIFY(!(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    // All three labels carry the text "Label7", in red.
    for (const char *name : {"Label7", "Label8", "Label9"}) {
        QLabel *label = control<QLabel>(window, name);
        QCOMPARE(label->text(), QStringLiteral("Label7"));
        QCOMPARE(fontColor(label), platform::vcl::clRed);
    }
    // isHidden() asks about the widget's own state, so it can't be true merely because a parent
    // isn't shown.
    for (const char *name : {"Memo1", "Memo2", "Memo3", "ProgressBar1"})
        QVERIFY2(control<QWidget>(window, name)->isHidden(), name);
    QCOMPARE(window.focusWidget(), control<QWidget>(window, "Button1"));
    auto *databases = control<QListWidget>(window, "CheckListBox1");
    // The list given to the constructor takes ownership of the item, so it isn't deleted here. Its
    // check state makes the row draw a box, and the row must still be 13 pixels high.
    auto *entry = new QListWidgetItem(QStringLiteral("KESP"), databases);
    entry->setCheckState(Qt::Checked);
    QCOMPARE(databases->visualItemRect(entry).height(), 13);
    // Saved after the item is added, so the picture shows a filled list. It lands next to the test
    // program, and the result of saving isn't checked.
    window.grab().save(QCoreApplication::applicationDirPath() + "/frmvanduupdate.png");
}

// Supplies main() with the application object the widgets need. The .moc include after it is
// required because a class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_untfrmvanduupdate.moc"
