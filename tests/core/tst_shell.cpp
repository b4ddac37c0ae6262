/*
 * Checks the shell functions that split a Windows command line, start a program from it and open
 * an address. Starting is tested twice: with a real script that writes down the arguments it
 * received, and with a recorder that receives the call instead. Opening is tested with handlers
 * registered at QDesktopServices, so no browser takes part, and again with the recorder. The
 * recorder and the handlers are global to the process, so each test that sets them must remove
 * them before it ends.
 */
#include "platform/core/Shell.h"
#include "tests/fixtures/support/TestFiles.h"

#include <QApplication>
#include <QDesktopServices>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace platform;
using testfiles::CurrentDirectory;

// Receives the addresses the desktop hands to a registered scheme.
class AddressCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // QDesktopServices calls this by its name through the meta-object system, so it must remain a
    // slot called open that takes a QUrl.
    void open(const QUrl &url) { opened << url; }
};

// Ties the global recorder to a block, so it is removed even when a failed check returns early. It
// does not nest: the destructor clears the recorder and does not bring back an earlier one.
class ScopedRecorder
{
public:
    explicit ScopedRecorder(QList<shell::ShellCall> &calls)
    {
        // The list is captured by reference and has to outlive this object.
        shell::setRecorder([&calls](const shell::ShellCall &call) { calls << call; });
    }
    ~ScopedRecorder() { shell::setRecorder({}); }
    // Not copyable, because the destructor of a copy would clear the recorder while the first
    // object still relies on it.
    ScopedRecorder(const ScopedRecorder &) = delete;
    ScopedRecorder &operator=(const ScopedRecorder &) = delete;
};

class TestShell : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void splitArguments_data();
    void splitArguments();
    void startProgram_data();
    void startProgram();
    void startUnknownProgram();
    void recordedStart_data();
    void recordedStart();
    void openAddress_data();
    void openAddress();
    void recordedOpen();

private:
    QString root() const { return m_dir->path(); }
    void installRecordingProgram(const QString &relative);

    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestShell::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// A program that writes each of its arguments on a line of args.txt beside itself.
void TestShell::installRecordingProgram(const QString &relative)
{
    const QString program = m_dir->filePath(relative);
    // The script writes to args.txt.part and renames it when done, so args.txt appears with its
    // full contents. startProgram() waits for that file to exist and could otherwise read half of
    // it. The path is quoted throughout because the directories have blanks in their names.
    QVERIFY(testfiles::write(program, "#!/bin/sh\n"
                                      "out=\"$(dirname \"$0\")/args.txt\"\n"
                                      "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.part\"\n"
                                      "mv \"$out.part\" \"$out\"\n"));
    // A file written by the test is not executable by itself; without this the script could not be
    // started.
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void TestShell::splitArguments_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("arguments");

    QTest::newRow("empty") << "" << QStringList();
    QTest::newRow("blanks only") << "  \t " << QStringList();
    QTest::newRow("blanks and tabs") << " a  b\tc " << QStringList{"a", "b", "c"};
    QTest::newRow("quoted blank") << "\"a b\" c" << QStringList{"a b", "c"};
    // Quotes switch the meaning of blanks on and off and do not end a word, so this is one
    // argument.
    QTest::newRow("quotes inside a word") << "a\"b c\"d" << QStringList{"ab cd"};
    QTest::newRow("empty quotes") << "\"\" x" << QStringList{"", "x"};
    // Backslashes are plain characters unless a quote follows them, so both pairs and single ones
    // stay as they are.
    QTest::newRow("backslashes alone") << "C:\\dir\\\\x" << QStringList{"C:\\dir\\\\x"};
    QTest::newRow("escaped quote") << "a\\\"b" << QStringList{"a\"b"};
    // Before a quote each pair of backslashes gives one. Two leave none over, so the quote opens a
    // quoted part and the blank belongs to the word.
    QTest::newRow("pair before quote") << "a\\\\\"b c\"" << QStringList{"a\\b c"};
    // With three, the pair gives one backslash and the third makes the quote a plain character.
    QTest::newRow("three before quote") << "a\\\\\\\"b" << QStringList{"a\\\"b"};
    QTest::newRow("doubled quote in quotes") << "\"a\"\"b\"" << QStringList{"a\"b"};
    // A doubled quote inside quotes gives one quote and also ends the quoting, so the next blank
    // separates b from c. The last quote then opens an empty part that adds nothing.
    QTest::newRow("doubled quote ends quoting") << "\"a\"\"b c\"" << QStringList{"a\"b", "c"};
    // The first quote opens, the other two give one plain quote.
    QTest::newRow("three quotes") << "\"\"\"" << QStringList{"\""};
    QTest::newRow("unclosed quote") << "\"a b" << QStringList{"a b"};
    QTest::newRow("extract into working directory") << "e -o+ KespEmpr.rar .\\"
                                                    << QStringList{"e", "-o+", "KespEmpr.rar", ".\\"};
    // The backslash before the last quote makes it a plain character. The quoting stays open to
    // the end of the text, and the argument ends in a quote instead of a backslash.
    QTest::newRow("closing backslash escapes the quote")
        << "x -o+ Sys_Vest.rar *.exe \"/srv/loja\\\"" << QStringList{"x", "-o+", "Sys_Vest.rar", "*.exe", "/srv/loja\""};
}

void TestShell::splitArguments()
{
    QFETCH(QString, text);
    QFETCH(QStringList, arguments);
    QCOMPARE(shell::splitWindowsArguments(text), arguments);
}

void TestShell::startProgram_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QStringList>("arguments");

    const QStringList archive{"x", "-o+", "Sys Vest.rar", "*.exe"};
    // The program is not quoted although its path has blanks, so where it ends has to be found by
    // looking for files on the disk.
    QTest::newRow("backslashes") << "@\\Program Files (x86)\\win rar\\WinRAR.exe x -o+ \"Sys Vest.rar\" *.exe"
                                 << archive;
    // The disk may tell upper from lower case, so the path has to be matched to the names really
    // there.
    QTest::newRow("other letter case") << "@\\program files (X86)\\WIN RAR\\winrar.EXE x -o+ \"Sys Vest.rar\" *.exe"
                                       << archive;
    QTest::newRow("quoted program") << "\"@/Program Files (x86)/win rar/WinRAR.exe\" x -o+ \"Sys Vest.rar\" *.exe"
                                    << archive;
    QTest::newRow(".exe added") << "@\\Program Files (x86)\\win rar\\WinRAR e -o+ KespEmpr.rar .\\"
                                << QStringList{"e", "-o+", "KespEmpr.rar", ".\\"};
    QTest::newRow("relative program") << "Program Files (x86)\\win rar\\WinRAR.exe a" << QStringList{"a"};
    // The script still creates args.txt, but empty; skipping empty parts after the split turns
    // that into an empty list.
    QTest::newRow("no arguments") << "@\\Program Files (x86)\\win rar\\WinRAR.exe" << QStringList();
}

// Starts a real program; "*.exe" reaching it unexpanded shows no shell took part.
void TestShell::startProgram()
{
    QFETCH(QString, commandLine);
    QFETCH(QStringList, arguments);
    installRecordingProgram("Program Files (x86)/win rar/WinRAR.exe");
    // Gives *.exe something to match in the working directory. With no match a shell would pass
    // the pattern on as it is, and the test would prove nothing.
    QVERIFY(testfiles::write(m_dir->filePath("Sys_Vest.exe"), "x"));

    CurrentDirectory cwd(root());
    QVERIFY(shell::startCommandLine(commandLine.replace(u'@', root())));
    const QString out = m_dir->filePath("Program Files (x86)/win rar/args.txt");
    // The call returns without waiting for the program, so the result is polled for up to ten
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(out), 10000);
    const QString written = QString::fromUtf8(testfiles::read(out));
    QCOMPARE(written.split(u'\n', Qt::SkipEmptyParts), arguments);
}

void TestShell::startUnknownProgram()
{
    QVERIFY(testfiles::write(m_dir->filePath("Program Files/readme.txt"), "x"));
    QVERIFY(!shell::startCommandLine(root() + "\\Program Files\\WinRAR.exe x a.rar"));
    // This path exists but is a directory, which must not count as a program.
    QVERIFY(!shell::startCommandLine(root() + "\\Program Files x a.rar"));
    QVERIFY(!shell::startCommandLine(QString()));
}

void TestShell::recordedStart_data()
{
    QTest::addColumn<bool>("shortNameExists");
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");

    // Without quotes the command line is cut at each blank in turn and the first cut that names a
    // file is taken. A file called Program therefore wins, and the rest, Files\prog.exe, becomes
    // an argument.
    QTest::newRow("shortest prefix wins") << true << "@\\Program Files\\prog.exe a" << "@/Program"
                                          << QStringList{"Files\\prog.exe", "a"};
    // With no such file the search goes on to the next blank. The program is reported as spelt on
    // the disk, prog.exe, not as asked for.
    QTest::newRow("longer prefix") << false << "@\\Program Files\\Prog.exe \"a b\"" << "@/Program Files/prog.exe"
                                   << QStringList{"a b"};
    // The call is recorded even so, with an empty program and no arguments.
    QTest::newRow("nothing found") << false << "@\\nothing here" << "" << QStringList();
}

// Nothing starts while the recorder is set; the call still reports success.
void TestShell::recordedStart()
{
    QFETCH(bool, shortNameExists);
    QFETCH(QString, commandLine);
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    installRecordingProgram("Program Files/prog.exe");
    if (shortNameExists)
        QVERIFY(testfiles::write(m_dir->filePath("Program"), "x"));
    commandLine.replace(u'@', root());
    program.replace(u'@', root());

    QList<shell::ShellCall> calls;
    {
        ScopedRecorder recorder(calls);
        QVERIFY(shell::startCommandLine(commandLine));
    }
    QCOMPARE(calls.size(), 1);
    QCOMPARE(calls.at(0).kind, shell::ShellCall::Kind::Start);
    // The target is the command line as given, before the program is looked up.
    QCOMPARE(calls.at(0).target, commandLine);
    QCOMPARE(calls.at(0).program, program);
    QCOMPARE(calls.at(0).arguments, arguments);
    // Gives a program started by mistake time to write args.txt; checked at once, the file could
    // be missing merely because the script was slow.
    QTest::qWait(200);
    QVERIFY(!QFileInfo::exists(m_dir->filePath("Program Files/args.txt")));
}

void TestShell::openAddress_data()
{
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("handed");
    QTest::addColumn<QString>("url");

    const QString page("fixtures://www.example.com.br/download.htm");
    QTest::newRow("open verb") << "open" << page << true << page;
    QTest::newRow("default action") << "" << page << true << page;
    // A verb other than open is refused: the call returns false and no handler is reached.
    QTest::newRow("other verb") << "print" << page << false << QString();
    // The backslashes are turned and the names matched to docs/leia.txt on the disk. The root
    // starts with a slash itself, so the address has three slashes after "file:".
    QTest::newRow("file, Windows path") << "open" << "@\\DOCS\\Leia.TXT" << true << "file://@/docs/leia.txt";
}

// The desktop hands a registered scheme to its handler in place of a browser.
void TestShell::openAddress()
{
    QFETCH(QString, verb);
    QFETCH(QString, address);
    QFETCH(bool, handed);
    QFETCH(QString, url);
    QVERIFY(testfiles::write(m_dir->filePath("docs/leia.txt"), "x"));

    AddressCatcher catcher;
    QDesktopServices::setUrlHandler("fixtures", &catcher, "open");
    QDesktopServices::setUrlHandler("file", &catcher, "open");
    const bool result = shell::openAddress(nullptr, verb, address.replace(u'@', root()));
    // The handlers are removed before the checks, because a failed QCOMPARE returns at once and
    // would leave Qt with a pointer to the destroyed catcher.
    QDesktopServices::unsetUrlHandler("fixtures");
    QDesktopServices::unsetUrlHandler("file");

    QCOMPARE(result, handed);
    QCOMPARE(catcher.opened, handed ? QList<QUrl>{QUrl(url.replace(u'@', root()))} : QList<QUrl>());
}

void TestShell::recordedOpen()
{
    QList<shell::ShellCall> calls;
    {
        ScopedRecorder recorder(calls);
        QVERIFY(shell::openAddress(nullptr, "open", "https://www.rarlab.com/download.htm"));
        QVERIFY(shell::openAddress(nullptr, "", "fixtures://x"));
    }
    QCOMPARE(calls.size(), 2);
    QCOMPARE(calls.at(0).kind, shell::ShellCall::Kind::Open);
    QCOMPARE(calls.at(0).verb, "open");
    QCOMPARE(calls.at(0).target, "https://www.rarlab.com/download.htm");
    // The empty verb is recorded as passed and not replaced by open.
    QCOMPARE(calls.at(1).verb, "");
    QCOMPARE(calls.at(1).target, "fixtures://x");
}

// QDesktopServices belongs to Qt Gui, so this program needs a full GUI application object, unlike
// tests that run with QTEST_GUILESS_MAIN.
QTEST_MAIN(TestShell)
#include "tst_shell.moc"
