/*
 * Drives whole update runs of the real update window against a local installation with databases,
 * an FTP server and an archiver, then checks the captions, tree nodes, message boxes and files
 * that come out. A test builds an UpdateScene, puts files on the server and in the working
 * directory, calls start() to bring up the window and pressUpdate() to run the update to its end.
 * The free helpers read the global window frmvanduupdate, so they work only once start() has
 * created it. What the server holds and how it misbehaves is settled before start(), while signal
 * handlers can be connected only after it. Many tests are table-driven, with one row for each rule
 * on dates, names or failures.
 */
#include "tests/fixtures/installation/ConfirmedStart.h"
#include "tests/fixtures/support/FixtureStart.h"
#include "tests/fixtures/ftp/FtpServerProcess.h"
#include "tests/fixtures/support/OnScreen.h"
#include "tests/fixtures/support/RawNameFile.h"
#include "tests/fixtures/support/ScopedTimeZone.h"
#include "tests/fixtures/support/ShellRecorder.h"
#include "tests/fixtures/firebird/TempFirebirdDatabase.h"
#include "tests/fixtures/installation/SampleInstallation.h"
#include "tests/fixtures/support/TestFiles.h"
#include "app/Unit1.h"
#include "dbscripts/Unit2.h"
#include "dbscripts/uAguarde.h"
#include "app/untfrmvanduupdate.h"

#include "platform/core/Dialogs.h"
#include "platform/vcl/ControlLook.h"
#include "platform/ftp/FtpClient.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTcpServer>
#include <QTreeWidget>
#include <QtTest>
#include <memory>
#include <optional>

using fixtures::FtpServerProcess;
using platform::ShownDialog;

namespace {

// The three closing texts begin with the same word, which closedDuringTransfer uses to tell that
// none of them was shown. FailedRun follows a file that could not be fetched or replaced,
// FailedScript a script that failed after the files went well.
const QString Success = QStringLiteral("Atualização finalizada com sucesso.");
const QString FailedRun = QStringLiteral("Atualização finalizada com erros, feche os aplicativos e tente denovo.");
const QString FailedScript = QStringLiteral("Atualização finalizada com erros, necessário contactar Zentova Sistemas.");
const QString Ready = QStringLiteral("Clique em Atualizar agora ou pressione <ENTER>.");

// A date a few days back, where a listing shows hours and minutes.
QDateTime recent(int hour, int minute, int second = 0)
{
    // Three days back also keeps these dates away from today at 00:00, a date with a meaning of
    // its own in datesToTheMinute.
    return QDateTime(QDate::currentDate().addDays(-3), QTime(hour, minute, second));
}

// A file's contents, or "<missing>" when there is no such file.
QByteArray readFile(const QString &path)
{
    // The marker keeps a missing file apart from an empty one, so one comparison covers both
    // presence and contents.
    return QFile::exists(path) ? testfiles::read(path) : QByteArray("<missing>");
}

// A missing file gives an invalid date, which minute() turns into an empty text, so a comparison
// with a real date fails instead of passing by chance.
QDateTime modified(const QString &path)
{
    return QFileInfo(path).lastModified();
}

// Seconds are dropped because a listing has none: 10:15:05 and 10:15:59 both end in "10:15" and
// count as the same date.
QString minute(const QDateTime &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

// A line of a Unix listing as a server sends it, dated to the minute.
QByteArray listingLine(const QString &name, const QDateTime &date, bool directory = false)
{
    // The C locale gives English month names whatever the language of the machine, as in "May 10
    // 15:00". The year is left out, as Unix listings do for recent files.
    const QString when = QLocale::c().toString(date, QStringLiteral("MMM dd HH:mm"));
    // The size is fixed at 5, or 4096 for a directory, and need not match the file: threeHourShift
    // lists 5 bytes for the six of "server" and still expects a good fetch. Date and name go in
    // with a single arg() call, so a percent sign in a name is not taken for a place marker.
    return QStringLiteral("%1   1 owner    group        %2 %3 %4\r\n")
        .arg(directory ? QStringLiteral("drwxr-xr-x") : QStringLiteral("-rw-r--r--"))
        .arg(directory ? 4096 : 5, 8)
        .arg(when, name)
        .toUtf8();
}

// Finds a control by its object name and type anywhere below the window. A wrong name or type ends
// the whole test program at once with the name in the message, so callers use the result without
// checking it for null.
template <typename T>
T *control(const char *name)
{
    T *found = frmvanduupdate->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no control %s", name);
    return found;
}

QString caption(const char *label)
{
    return control<QLabel>(label)->text();
}

// Whether the window on screen shows what drawing it afresh gives.
bool upToDateOnScreen(QWidget *window)
{
    // Both images are brought to one pixel format first, because QImage equality also compares
    // formats and would otherwise differ on equal pictures. grab() draws the widget anew, so a
    // difference means that a change was not yet painted on the screen.
    return shownOnScreen(*window).convertToFormat(QImage::Format_RGB32) == window->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// Reads only the top level and the first column, in the order shown, which is where the run puts
// one node for each listed line.
QStringList nodeTexts(const char *tree)
{
    QStringList texts;
    auto *view = control<QTreeWidget>(tree);
    for (int i = 0; i < view->topLevelItemCount(); ++i)
        texts << view->topLevelItem(i)->text(0);
    return texts;
}

// The state image of the node whose line ends with the name.
int nodeState(const char *tree, const QString &name)
{
    auto *view = control<QTreeWidget>(tree);
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        // The blank before the name stops "lib.dll" from matching "mylib.dll". A name with blanks
        // can still match a shorter one, as "Nota Fiscal.xml" ends with " Fiscal.xml", and the
        // first match wins.
        if (view->topLevelItem(i)->text(0).endsWith(u' ' + name))
            return view->topLevelItem(i)->data(0, DirectoryBlock::StateImageRole).toInt();
    }
    // No real state is expected to be -1, so a missing node fails the comparison. The tests expect
    // 1 for a file fetched or already up to date, and 4 for one that failed or that kespempresa
    // leaves out.
    return -1;
}

// A whole installation for one update run: the remote script database, the
// local databases behind their aliases, the FTP server's product directory,
// the archiver under Program Files and a working directory that is current.
class UpdateScene
{
public:
    // CompanyGroup has the company program and the stores in folders of their own, NoStores has
    // the company program alone, and SingleStore has only Sys_Vest.exe, right in the working
    // directory. The choice decides which server directories have files worth fetching.
    enum class Kind { CompanyGroup, NoStores, SingleStore };

    explicit UpdateScene(Kind kind = Kind::CompanyGroup, const QStringList &ftpOptions = {})
    {
        sample.addScriptTables(SampleInstallation::ScriptText::LongBlob);
        // The installation gets the same password the FTP fixture uses, so that a run can log in.
        // connectionFailureEndsTheProcess later overwrites it in the database to have the login
        // refused.
        sample.setFtpPassword(FtpServerProcess::password());
        // Only the path of BASEM is kept, since headOfficeValue() is the one place that looks into
        // a local database afterwards.
        m_headOffice = sample.addLocalDatabase(QStringLiteral("BASEM"));
        sample.addLocalDatabase(QStringLiteral("BASEF"));
        sample.startFtpServer(ftpOptions);
        if (kind != Kind::SingleStore) {
            sample.useCompanyGroup();
            sample.createFile(QStringLiteral("KespEmpr.exe"), "old company program");
        }
        if (kind == Kind::CompanyGroup) {
            sample.addStores();
        } else if (kind == Kind::SingleStore) {
            sample.createFile(QStringLiteral("Sys_Vest.exe"), "old store program");
            // The ini file ties the store program to the alias BASEF registered above. A second
            // key follows it, so the alias is not the only line.
            sample.createFile(QStringLiteral("Sys_Vest.INI"), "ALIAS=        BASEF\r\nOUTRA=1\r\n");
        }
    }

    QString headOfficeExecutable() const { return sample.path(QStringLiteral("loja matriz/Sys_VestLoja.exe")); }
    QString branchExecutable() const { return sample.path(QStringLiteral("filial/Sys_Vest.exe")); }
    // Asks the database directly and not through the window, so it shows what the script run
    // really stored. The value comes back as text, which is why tests compare it with "0".
    QString headOfficeValue(const QString &select) const
    {
        return fixtures::TempFirebirdDatabase::value(m_headOffice, select);
    }

    // Whether the servers and the archiver came up; if not, the test fails
    // here with the reason.
    bool partsStarted() const
    {
        // Calls the function behind QVERIFY because the macro returns without a value and so does
        // not fit a method that returns bool. An empty failure text means that everything came up.
        return QTest::qVerify(sample.failure().isEmpty(), "partsStarted()", qPrintable(sample.failure()), __FILE__,
                              __LINE__);
    }

    // A confirmed start. The windows come even when a part did not start, so
    // the test ends on its own checks.
    void start()
    {
        // The result is ignored on purpose: a failure is already recorded for the test, and the
        // windows are still created. The checks below likewise leave only start() when they fail,
        // not the test that called it.
        partsStarted();
        m_start.emplace();
        QVERIFY(QTest::qWaitForWindowExposed(&m_start->window));
        QCOMPARE(control<QLabel>("StatusPanel1")->text(), Ready);
        // Starting with no box shown means that whatever boxes() returns later comes from the run
        // itself.
        QCOMPARE(boxes(), QStringList());
    }

    // The boxes shown since the start, as "plain: text" or "notice: text".
    QStringList boxes() const
    {
        QStringList shown;
        // Before start() there is no list to read, so an empty one is used and boxes() can be
        // called at any time.
        for (const ShownDialog &box : m_start ? m_start->shown : QList<ShownDialog>())
            shown << (box.kind == ShownDialog::Kind::Notice ? QStringLiteral("notice: ") : QStringLiteral("plain: "))
                         + box.text;
        return shown;
    }
    // Needs an earlier start(), as it uses m_start without looking whether it is set. It lets a
    // test check the boxes of a second step alone.
    void forgetBoxes() { m_start->shown.clear(); }

    // "&Atualizar agora", with every box answered and a script-error
    // notice closed as a user would.
    void pressUpdate()
    {
        // The click below comes back only when the run has ended, so nothing after it could close
        // a notice that holds the run up. The timer does it from inside the notice's own event
        // loop, looking every 20 ms, and stops when this method returns.
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [] {
            if (Form2 && Form2->isVisible())
                Form2->findChild<QPushButton *>(QStringLiteral("Button3"))->click();
        });
        user.start(20);
        control<QPushButton>("Button1")->click();
    }

    SampleInstallation sample;

private:
    QString m_headOffice;
    // Declared last so that it is destroyed first: the windows are gone before the sample
    // installation with its databases and FTP server is taken down.
    std::optional<ConfirmedStart> m_start;
};

// Makes a file impossible to delete, even for root, while it lives.
class UndeletableFile
{
public:
    explicit UndeletableFile(const QString &path)
        : m_path(path)
    {
        // The immutable flag blocks deletion where file permissions would not stop root. An exit
        // code other than 0, or a chattr that cannot be started, leaves ok() false, and the caller
        // has to ask before relying on the flag.
        m_ok = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_path}) == 0;
    }
    // The flag must be cleared before the working directory can be removed, so declare this object
    // after the scene: it is then destroyed first.
    ~UndeletableFile() { QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_path}); }
    // Copying is ruled out because the destructor of a copy would clear the flag while the first
    // object still counts on it.
    UndeletableFile(const UndeletableFile &) = delete;
    UndeletableFile &operator=(const UndeletableFile &) = delete;
    bool ok() const { return m_ok; }

private:
    QString m_path;
    bool m_ok = false;
};

} // namespace

// QtTest calls each private slot as a test and takes the rows for a slot from the one with the
// same name plus "_data". Apart from lastWord, every test builds its own scene, so no files, dates
// or databases carry over from one test or row to the next.
class TestUpdateRun : public QObject
{
    Q_OBJECT

private slots:
    void lastWord_data();
    void lastWord();
    void fullRun();
    void secondRunFetchesNothing();
    void singleStore();
    void datesToTheMinute_data();
    void datesToTheMinute();
    void threeHourShift_data();
    void threeHourShift();
    void wallClockShift_data();
    void wallClockShift();
    void namesNeverFetched_data();
    void namesNeverFetched();
    void namesWithBlanks_data();
    void namesWithBlanks();
    void caseVariantsDuringTheRun_data();
    void caseVariantsDuringTheRun();
    void eightBitNames_data();
    void eightBitNames();
    void emptyDirectory();
    void fetchFailure_data();
    void fetchFailure();
    void brokenTransferKeepsTheOldCopy();
    void shortTransferIsAFailedFetch();
    void unreadableListingFails();
    void stalledTransferTimesOut();
    void leftoverTemporaryFileRemoved();
    void executableNotDeleted();
    void configFile_data();
    void configFile();
    void sizeNot213();
    void missingServerDirectory();
    void failedScript();
    void closedDuringTransfer_data();
    void closedDuringTransfer();
    void connectionFailureEndsTheProcess_data();
    void connectionFailureEndsTheProcess();
};

void TestUpdateRun::lastWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");

    QTest::newRow("listing line") << "-rw-r--r--   1 o g  5 May 10 15:00 Relatorio Mensal.rpt" << "Mensal.rpt";
    QTest::newRow("no blank") << "Sys_Vest.exe" << "Sys_Vest.exe";
    // Blanks and control characters are stripped from both ends first, which leaves "a b", and the
    // word after the last blank is "b".
    QTest::newRow("blanks and controls around") << "\t a b \r\n" << "b";
    // Only a blank separates words, so a tab inside stays part of the word.
    QTest::newRow("tab is no separator") << "a b\tc" << "b\tc";
    QTest::newRow("empty") << "" << "";
    // The cut takes 1000 characters counted from the last blank, and the blank itself is then
    // dropped. Of the 1200 letters y, 999 remain.
    QTest::newRow("cut at 1000 from the blank") << "x " + QString(1200, u'y') << QString(999, u'y');
}

void TestUpdateRun::lastWord()
{
    QFETCH(QString, text);
    QFETCH(QString, word);
    QCOMPARE(LastWord(text), word);
}

// Every program marked: changed files fetched and dated, the executables
// kept as old copies and replaced through the archiver, the scripts run.
void TestUpdateRun::fullRun()
{
    UpdateScene scene;
    QVERIFY_STARTED(scene.sample);
    const QDateTime changed = recent(15, 0);
    const QDateTime same = recent(9, 30);
    scene.sample.addServerArchive("kespempresa", "KespEmpr.rar", {{"KespEmpr.exe", "new company program"}}, changed);
    scene.sample.addServerFile("kespempresa", "lib.dll", "new library", changed);
    scene.sample.addServerFile("kespempresa", "same.dat", "server copy", same);
    // The local copy is dated 09:30:20 against 09:30 on the server. It is the same minute, so the
    // contents "local copy" must survive the run.
    scene.sample.createFile("same.dat", "local copy", same.addSecs(20));
    scene.sample.addServerArchive("matriz", "Sys_VestLoja.rar", {{"Sys_VestLoja.exe", "new head office program"}}, changed);
    // The second member shows the filter at work: the store archives are unpacked with "*.exe", so
    // leia.txt must not turn up in the store's folder.
    scene.sample.addServerArchive("filiais", "Sys_Vest.rar", {{"Sys_Vest.exe", "new branch program"}, {"leia.txt", "x"}},
                        changed);
    scene.start();
    // No window message is processed while the client works: each status
    // event itself brings the window on screen up to date.
    QList<platform::ftp::Status> statuses;
    QList<platform::ftp::Status> outOfDate;
    // Connected after start(), as the client belongs to the window. The handler runs inside the
    // signal, so it sees the screen just as it is at that event, before any later repaint could
    // hide a late one.
    QObject::connect(control<platform::ftp::FtpClient>("ftpupdate"), &platform::ftp::FtpClient::status, frmvanduupdate,
                     [&](platform::ftp::Status status) {
                         statuses << status;
                         if (!upToDateOnScreen(frmvanduupdate))
                             outOfDate << status;
                     });
    scene.pressUpdate();

    QCOMPARE(scene.boxes(), QStringList());
    // Makes the next check worth something: had no status event come, the list of out-of-date
    // events would be empty too.
    QVERIFY(statuses.count(platform::ftp::Status::Transfer) >= 6);
    QCOMPARE(outOfDate, QList<platform::ftp::Status>());
    QCOMPARE(caption("lblstatus"), Success);
    QCOMPARE(caption("lblcontador"), QString());
    QCOMPARE(caption("Label3"), QString());
    QCOMPARE(control<QLabel>("StatusPanel1")->text(), QStringLiteral("Desconectado!"));
    // The window must be ready for another run, with the button enabled and the connection closed.
    // secondRunFetchesNothing relies on this when it presses again.
    QVERIFY(control<QPushButton>("Button1")->isEnabled());
    QVERIFY(!control<platform::ftp::FtpClient>("ftpupdate")->connected());
    QCOMPARE(control<platform::vcl::Gauge>("Gauge1")->progress(), 0);
    QCOMPARE(frmvanduupdate->Tag, 0);

    QCOMPARE(readFile(scene.sample.workPath("lib.dll")), QByteArray("new library"));
    QCOMPARE(minute(modified(scene.sample.workPath("lib.dll"))), minute(changed));
    QCOMPARE(readFile(scene.sample.workPath("same.dat")), QByteArray("local copy"));
    // Both nodes show 1, so the state image does not tell a fetched file from one left alone. Only
    // the contents read above do.
    QCOMPARE(nodeState("TreeView1", "lib.dll"), 1);
    QCOMPARE(nodeState("TreeView1", "same.dat"), 1);
    // The three nodes are KespEmpr.rar, lib.dll and same.dat.
    QCOMPARE(nodeTexts("TreeView1").size(), 3);
    QCOMPARE(control<QPlainTextEdit>("Memo2")->toPlainText(), nodeTexts("TreeView2").join('\n'));

    QCOMPARE(readFile(scene.sample.workPath("KespEmpr.old")), QByteArray("old company program"));
    QCOMPARE(readFile(scene.sample.path("loja matriz") + "/Sys_VestLoja.old"), QByteArray("old head office program"));
    QCOMPARE(readFile(scene.sample.path("filial") + "/Sys_Vest.old"), QByteArray("old branch program"));
    // The archivers run on their own and may finish in any order. A
    // destination written "D\" reaches the program split as D".
    QVERIFY(scene.sample.archiver().waitForCalls(3));
    QList<QStringList> arguments;
    for (const auto &call : scene.sample.archiver().calls()) {
        QCOMPARE(call.exitCode, 0);
        QCOMPARE(call.workingDirectory, scene.sample.workDir());
        arguments << call.arguments;
    }
    // Sorting by the third argument, the archive name, makes the comparison independent of which
    // archiver finished first. Sys_Vest.rar comes before Sys_VestLoja.rar because the dot sorts
    // before the letter L.
    std::sort(arguments.begin(), arguments.end(), [](const QStringList &a, const QStringList &b) { return a.at(2) < b.at(2); });
    // The company archive is unpacked whole into the working directory with "e", while the store
    // archives use "x", the "*.exe" filter and the folder of their store. "-o+" lets the archiver
    // overwrite without asking, which it must, as nobody is there to answer.
    QCOMPARE(arguments,
             (QList<QStringList>{{"e", "-o+", "KespEmpr.rar", ".\\"},
                                 {"x", "-o+", "Sys_Vest.rar", "*.exe", scene.sample.path("filial") + "\""},
                                 {"x", "-o+", "Sys_VestLoja.rar", "*.exe", scene.sample.path("loja matriz") + "\""}}));
    QCOMPARE(readFile(scene.sample.workPath("KespEmpr.exe")), QByteArray("new company program"));
    QCOMPARE(readFile(scene.headOfficeExecutable()), QByteArray("new head office program"));
    QCOMPARE(readFile(scene.branchExecutable()), QByteArray("new branch program"));
    QVERIFY(!QFile::exists(scene.sample.path("filial") + "/leia.txt"));
    // The archives stay where they were fetched.
    QVERIFY(QFile::exists(scene.sample.workPath("Sys_Vest.rar")));

    // The script run found both databases ticked and gave each its version table.
    QCOMPARE(scene.headOfficeValue("SELECT VERSAO FROM VERSAO"), QStringLiteral("0"));
    // No temporary file is left behind.
    QCOMPARE(QDir(scene.sample.workDir()).entryList({".vanduupdate-*"}, QDir::Files | QDir::Hidden), QStringList());
}

// A fetched file takes the date the server lists, so the next run finds equal dates and fetches
// nothing. With no archive fetched, the replacement of the program is skipped as well.
void TestUpdateRun::secondRunFetchesNothing()
{
    UpdateScene scene;
    QVERIFY_STARTED(scene.sample);
    const QDateTime changed = recent(15, 0);
    scene.sample.addServerArchive("kespempresa", "KespEmpr.rar", {{"KespEmpr.exe", "new company program"}}, changed);
    scene.start();
    scene.pressUpdate();
    QCOMPARE(caption("lblstatus"), Success);
    // The archiver runs on its own after the run has ended. Waiting for it keeps the first
    // extraction out of what the second run is checked for.
    QVERIFY(scene.sample.archiver().waitForCalls(1));

    // Created only now, so that the calls it holds belong to the second run.
    ShellRecorder shell;
    scene.pressUpdate();
    QCOMPARE(caption("lblstatus"), Success);
    QCOMPARE(nodeState("TreeView1", "KespEmpr.rar"), 1);
    QVERIFY(shell.calls.isEmpty());
    QCOMPARE(scene.boxes(), QStringList());
}

// Only the branch program: its old copy and its extraction in the working
// directory.
void TestUpdateRun::singleStore()
{
    UpdateScene scene(UpdateScene::Kind::SingleStore);
    QVERIFY_STARTED(scene.sample);
    const QDateTime changed = recent(15, 0);
    scene.sample.addServerArchive("filiais", "Sys_Vest.rar", {{"Sys_Vest.exe", "new store program"}}, changed);
    scene.sample.addServerFile("kespempresa", "lib.dll", "not for this installation", changed);
    scene.start();
    QCOMPARE(caption("Label9"), QStringLiteral("Sys_Vest.exe - Será atualizado"));
    scene.pressUpdate();

    QCOMPARE(caption("lblstatus"), Success);
    QVERIFY(!QFile::exists(scene.sample.workPath("lib.dll")));
    // With no company program installed, kespempresa is not gone through at all: its tree stays
    // empty and lib.dll stays on the server, although it has no local copy.
    QCOMPARE(nodeTexts("TreeView1"), QStringList());
    QCOMPARE(readFile(scene.sample.workPath("Sys_Vest.old")), QByteArray("old store program"));
    QVERIFY(scene.sample.archiver().waitForCalls(1));
    // The store program sits in the working directory itself, so the destination is a dot, with
    // the same trailing quote as the store folders have in fullRun.
    QCOMPARE(scene.sample.archiver().calls().at(0).arguments, (QStringList{"x", "-o+", "Sys_Vest.rar", "*.exe", ".\""}));
    QCOMPARE(readFile(scene.sample.workPath("Sys_Vest.exe")), QByteArray("new store program"));
}

// A file is fetched whenever the two dates differ by the minute, in either direction, so an older
// server copy also replaces a newer local one. A missing local file behaves as if dated today at
// 00:00: a server date three days back differs from that and is fetched, while today at 00:00
// matches and is not.
void TestUpdateRun::datesToTheMinute_data()
{
    QTest::addColumn<std::optional<QDateTime>>("local");
    QTest::addColumn<QDateTime>("server");
    QTest::addColumn<bool>("fetched");

    QTest::newRow("same minute, seconds apart") << std::optional(recent(10, 15, 5)) << recent(10, 15, 59) << false;
    QTest::newRow("next minute") << std::optional(recent(10, 15, 59)) << recent(10, 16, 0) << true;
    QTest::newRow("local copy newer") << std::optional(recent(11, 0)) << recent(10, 0) << true;
    QTest::newRow("no local copy") << std::optional<QDateTime>() << recent(10, 0) << true;
    QTest::newRow("no local copy, server at today 00:00")
        << std::optional<QDateTime>() << QDateTime(QDate::currentDate(), QTime(0, 0)) << false;
}

void TestUpdateRun::datesToTheMinute()
{
    QFETCH(std::optional<QDateTime>, local);
    QFETCH(QDateTime, server);
    QFETCH(bool, fetched);

    UpdateScene scene;
    QVERIFY_STARTED(scene.sample);
    scene.sample.addServerFile("matriz", "relatorio.rpt", "server", server);
    if (local)
        scene.sample.createFile("relatorio.rpt", "local", *local);
    scene.start();
    scene.pressUpdate();

    QCOMPARE(caption("lblstatus"), Success);
    QCOMPARE(readFile(scene.sample.workPath("relatorio.rpt")), fetched ? QByteArray("server") : local ? QByteArray("local") : QByteArray("<missing>"));
    // The node shows 1 in every row, even where the file was neither fetched nor present.
    QCOMPARE(nodeState("TreeView2", "relatorio.rpt"), 1);
    if (fetched)
        QCOMPARE(minute(modified(scene.sample.workPath("relatorio.rpt"))), minute(server));
}

// A listing that contains the ".." entry has its dates taken as three hours ahead. A file listed
// at 15:00 is then compared as 12:00 and dated 12:00 after the fetch, while without the dots 15:00
// stands.
void TestUpdateRun::threeHourShift_data()
{
    QTest::addColumn<QByteArray>("dots");
    QTest::addColumn<std::optional<QDateTime>>("local");
    QTest::addColumn<bool>("fetched");
    QTest::addColumn<QDateTime>("dated");

    const QByteArray both = listingLine(".", recent(15, 0), true) + listingLine("..", recent(15, 0), true);
    QTest::newRow("dots: fetched and dated 3 hours earlier")
        << both << std::optional<QDateTime>() << true << recent(12, 0);
    QTest::newRow("only ..: shifted as well")
        << listingLine("..", recent(15, 0), true) << std::optional<QDateTime>() << true << recent(12, 0);
    // 12:00:30 and the shifted 12:00 fall in the same minute, so the local copy stays. The last
    // row has nearly the same local date, but with no dots it is compared with 15:00 and replaced.
    QTest::newRow("dots: local copy at 12:00 is up to date")
        << both << std::optional(recent(12, 0, 30)) << false << recent(12, 0);
    QTest::newRow("no dots: the server's date") << QByteArray() << std::optional<QDateTime>() << true << recent(15, 0);
    QTest::newRow("no dots: local copy at 12:00 differs")
        << QByteArray() << std::optional(recent(12, 0)) << true << recent(15, 0);
}

void TestUpdateRun::threeHourShift()
{
    QFETCH(QByteArray, dots);
    QFETCH(std::optional<QDateTime>, local);
    QFETCH(bool, fetched);
    QFETCH(QDateTime, dated);

    // The server answers every LIST with this listing; only the company-group
    // program is installed.
    QTemporaryDir listingDir;
    const QString listing = listingDir.filePath("listing");
    QVERIFY(testfiles::write(listing, dots + listingLine("prog.dll", recent(15, 0))));
    UpdateScene scene(UpdateScene::Kind::NoStores, {"--listing", listing});
    QVERIFY_STARTED(scene.sample);
    // The canned listing only says what is there. The file itself must also be on the server for
    // the fetch to find it.
    scene.sample.addServerFile("kespempresa", "prog.dll", "server", recent(15, 0));
    if (local)
        scene.sample.createFile("prog.dll", "local", *local);
    scene.start();
    scene.pressUpdate();

    QCOMPARE(scene.boxes(), QStringList());
    QCOMPARE(caption("lblstatus"), Success);
    // The tree shows the line as the server sent it, with 15:00 and not the shifted time, and only
    // its line end is trimmed. The dot entries get no node.
    QCOMPARE(nodeTexts("TreeView1"), QStringList{QString::fromUtf8(listingLine("prog.dll", recent(15, 0))).trimmed()});
    QCOMPARE(readFile(scene.sample.workPath("prog.dll")), fetched ? QByteArray("server") : QByteArray("local"));
    QCOMPARE(minute(modified(scene.sample.workPath("prog.dll"))), minute(dated));
}

void TestUpdateRun::wallClockShift_data()
{
    QTest::addColumn<QByteArray>("listing"); // MS-DOS lines, dated in central European time
    QTest::addColumn<QString>("dated");

    const QByteArray dots = "03-29-20  09:00AM       <DIR>          .\r\n"
                            "03-29-20  09:00AM       <DIR>          ..\r\n";
    // 04:30 less three hours on the clock is 01:30. Taking off 10,800 seconds would give 00:30, as
    // the hour from 02:00 to 03:00 did not exist that night.
    QTest::newRow("dots: clocks sprang forward within the three hours")
        << dots + "03-29-20  04:30AM                    6 prog.dll\r\n" << "29/03/2020 01:30";
    // Here the hour from 02:00 to 03:00 came twice, so taking off seconds would give 02:30 and not
    // 01:30.
    QTest::newRow("dots: clocks fell back within the three hours")
        << dots + "10-25-20  04:30AM                    6 prog.dll\r\n" << "25/10/2020 01:30";
    // 05:30 less three hours is 02:30, a time that day did not have, and it moves on to 03:30. The
    // row below reaches the same result with no shift, from a listed 02:30.
    QTest::newRow("dots: three hours earlier falls in the skipped hour")
        << dots + "03-29-20  05:30AM                    6 prog.dll\r\n" << "29/03/2020 03:30";
    QTest::newRow("no dots: a listed time in the skipped hour")
        << QByteArray("03-29-20  02:30AM                    6 prog.dll\r\n") << "29/03/2020 03:30";
}

// Three hours earlier on the clock, not 10,800 seconds: a daylight-saving
// change moves nothing, and a time the clocks skipped is not lost.
void TestUpdateRun::wallClockShift()
{
    QFETCH(QByteArray, listing);
    QFETCH(QString, dated);

    // Set before the scene exists and restored after it is gone, so the listing is read, the file
    // dated and the date checked all in the same zone.
    const ScopedTimeZone zone(CentralEuropeanTime);
    QTemporaryDir listingDir;
    QVERIFY(testfiles::write(listingDir.filePath("listing"), listing));
    UpdateScene scene(UpdateScene::Kind::NoStores, {"--listing", listingDir.filePath("listing")});
    QVERIFY_STARTED(scene.sample);
    scene.sample.addServerFile("kespempresa", "prog.dll", "server", recent(15, 0));
    scene.start();
    scene.pressUpdate();

    QCOMPARE(scene.boxes(), QStringList());
    QCOMPARE(caption("lblstatus"), Success);
    QCOMPARE(nodeState("TreeView1", "prog.dll"), 1);
    QCOMPARE(readFile(scene.sample.workPath("prog.dll")), QByteArray("server"));
    QCOMPARE(minute(modified(scene.sample.workPath("prog.dll"))), dated);
}

// Arquivos_dlls is passed over in each of the three directories, but NFe only in kespempresa. In
// the other two NFe is a file like any other and is fetched.
void TestUpdateRun::namesNeverFetched_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("tree");
    QTest::addColumn<bool>("nfeFetched");

    QTest::newRow("kespempresa") << "kespempresa" << "TreeView1" << false;
    QTest::newRow("matriz") << "matriz" << "TreeView2" << true;
    QTest::newRow("filiais") << "filiais" << "TreeView3" << true;
}

void TestUpdateRun::namesNeverFetched()
{
    QFETCH(QString, dir);
    QFETCH(QString, tree);
    QFETCH(bool, nfeFetched);

    UpdateScene scene;
    QVERIFY_STARTED(scene.sample);
    // This is a directory on the server, and trying to fetch one fails the run, as fetchFailure
    // shows with "pasta". Here the run must succeed, so the name has to be skipped before any
    // fetch.
    scene.sample.addServerDirectory(dir, "Arquivos_dlls");
    scene.sample.addServerFile(dir, "NFe", "nota fiscal", recent(15, 0));
    scene.start();
    scene.pressUpdate();

    const QByteArray treeName = tree.toLatin1();
    QCOMPARE(caption("lblstatus"), Success);
    QCOMPARE(scene.boxes(), QStringList());
    QCOMPARE(nodeState(treeName, "Arquivos_dlls"), 1);
    QVERIFY(!QFileInfo::exists(scene.sample.workPath("Arquivos_dlls")));
    // State 4 alone does not make a failed run: NFe gets it in kespempresa, yet no box appears and
    // the closing text is still the one for success.
    QCOMPARE(nodeState(treeName, "NFe"), nfeFetched ? 1 : 4);
    QCOMPARE(readFile(scene.sample.workPath("NFe")), nfeFetched ? QByteArray("nota fiscal") : QByteArray("<missing>"));
}

// kespempresa uses the whole name from the listing, the other two only its last word. There the
// line for "Nota Fiscal.xml" leads to "Fiscal.xml", so the first name never reaches the working
// directory.
void TestUpdateRun::namesWithBlanks_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QByteArray>("wholeName");
    QTest::addColumn<QByteArray>("lastWord");

    QTest::newRow("kespempresa: whole name") << "kespempresa" << QByteArray("whole") << QByteArray("word");
    QTest::newRow("matriz: last word") << "matriz" << QByteArray("<missing>") << QByteArray("word");
    QTest::newRow("filiais: last word") << "filiais" << QByteArray("<missing>") << QByteArray("word");
}

void TestUpdateRun::namesWithBlanks()
{
    QFETCH(QString, dir);
    QFETCH(QByteArray, wholeName);
    QFETCH(QByteArray, lastWord);

    UpdateScene scene;
    QVERIFY_STARTED(scene.sample);
    scene.sample.addServerFile(dir, "Nota Fiscal.xml", "whole", recent(15, 0));
    // This file must exist beside the first one: in matriz and filiais both lines ask for
    // "Fiscal.xml", and a name the server lacks would fail the fetch.
    scene.sample.addServerFile(dir, "Fiscal.xml", "word", recent(15, 0));
    scene.start();
    scene.pressUpdate();

    QCOMPARE(caption("lblstatus"), Success);
    QCOMPARE(readFile(scene.sample.workPath("Nota Fiscal.xml")), wholeName);
    QCOMPARE(readFile(scene.sample.workPath("Fiscal.xml")), lastWord);
}

void TestUpdateRun::caseVariantsDuringTheRun_data()
{
    // Files as "name|contents|HH:mm" (server and work directory before the
    // run); the change another program makes in the work directory while
    // a.dat is fetched; the work directory's lib.dll and leia.txt, of any
    // letter case, after the run ("name|contents").
    QTest::addColumn<QStringList>("server");
    QTest::addColumn<QStringList>("local");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QStringList>("after");

    // LEIA.txt is fetched and dated 15:00. When Leia.TXT comes up, the copy just made counts as
    // its local file with the same date, so nothing more is fetched.
    QTest::newRow("the run's own copy, same date") << QStringList{"LEIA.txt|upper|15:00", "Leia.TXT|mixed|15:00"}
                                                   << QStringList{} << "" << QStringList{"LEIA.txt|upper"};
    // The second name is listed at 16:00 and the copy just made is dated 15:00, so it is fetched
    // again. The contents change, but the file keeps the name it already has on disk.
    QTest::newRow("the run's own copy, later date") << QStringList{"LEIA.txt|upper|15:00", "Leia.TXT|mixed|16:00"}
                                                    << QStringList{} << "" << QStringList{"LEIA.txt|mixed"};
    // LIB.DLL turns up with the server's date while a.dat is being fetched, so lib.dll is taken as
    // up to date. A directory list read once at the start of the run would miss it.
    QTest::newRow("appears meanwhile") << QStringList{"a.dat|a|15:00", "lib.dll|server|15:00"} << QStringList{}
                                       << "+LIB.DLL|local|15:00" << QStringList{"LIB.DLL|local"};
    // The opposite case: the copy that was up to date at the start is gone when its turn comes, so
    // lib.dll is fetched and lands under the server's spelling.
    QTest::newRow("disappears meanwhile") << QStringList{"a.dat|a|15:00", "lib.dll|server|15:00"}
                                          << QStringList{"LIB.DLL|local|15:00"} << "-LIB.DLL"
                                          << QStringList{"lib.dll|server"};
}

// The work directory changes under another letter case while the run goes
// through it, by the run's own fetches or by another program: every look at
// a name sees the directory as it is then, as on Windows, where the case
// variants are one file.
void TestUpdateRun::caseVariantsDuringTheRun()
{
    QFETCH(QStringList, server);
    QFETCH(QStringList, local);
    QFETCH(QString, change);
    QFETCH(QStringList, after);

    // Turns a text such as "15:00" into a date: the first two characters are the hour, those from
    // the fourth on the minute.
    const auto dated = [](const QString &hour) { return recent(hour.left(2).toInt(), hour.mid(3).toInt()); };
    UpdateScene scene;
    QVERIFY_STARTED(scene.sample);
    for (const QString &file : server)
        scene.sample.addServerFile("kespempresa", file.section('|', 0, 0), file.section('|', 1, 1).toUtf8(),
                                   dated(file.section('|', 2)));
    const auto writeLocal = [&](const QString &file) {
        scene.sample.createFile(file.section('|', 0, 0), file.section('|', 1, 1).toUtf8(), dated(file.section('|', 2)));
    };
    for (const QString &file : local)
        writeLocal(file);
    scene.start();

    // Rows without a change count as done from the start, so the handler does nothing and the
    // check after the run still holds.
    bool changed = change.isEmpty();
    QObject::connect(control<platform::ftp::FtpClient>("ftpupdate"), &platform::ftp::FtpClient::workEnd,
                     frmvanduupdate, [&] {
                         // The signal also comes for other transfers. Label3 names the file in
                         // progress, so the change is made once, at the end of a.dat and before
                         // lib.dll is looked at.
                         if (changed || caption("Label3") != "a.dat")
                             return;
                         changed = true;
                         if (change.startsWith('+'))
                             writeLocal(change.mid(1));
                         else
                             QVERIFY(QFile::remove(scene.sample.workPath(change.mid(1))));
                     });
    scene.pressUpdate();

    QVERIFY(changed);
    QCOMPARE(caption("lblstatus"), Success);
    QStringList found;
    // Name filters in QDir ignore letter case unless told otherwise, so "lib.dll" also finds
    // LIB.DLL, and the name returned is the spelling on disk.
    for (const QString &name : QDir(scene.sample.workDir()).entryList({"lib.dll", "leia.txt"}, QDir::Files))
        found << name + '|' + readFile(scene.sample.workPath(name));
    QCOMPARE(found, after);
}

void TestUpdateRun::eightBitNames_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QByteArray>("tree");
    QTest::newRow("kespempresa: the parsed name") << "kespempresa" << QByteArray("TreeView1");
    QTest::newRow("filiais: the last word of the line") << "filiais" << QByteArray("TreeView3");
}

// The server lists names as Windows-1252 bytes, which are no UTF-8: the name
// is shown as its text and fetched under the bytes the server listed.
void TestUpdateRun::eightBitNames()
{
    QFETCH(QString, dir);
    QFETCH(QByteArray, tree);

    UpdateScene scene(UpdateScene::Kind::CompanyGroup, {"--raw-names"});
    QVERIFY_STARTED(scene.sample);
    const QDateTime changed = recent(15, 0);
    // In Windows-1252 the byte F3 is ó and the byte 80 is €. The second one tells this code page
    // from Latin-1, where 80 is a control character and no euro sign.
    QVERIFY(writeRawNamedFile(scene.sample.serverPath(dir, {}), "Relat\xF3rio\x80.rpt", "server report", changed));
    scene.start();
    scene.pressUpdate();

    const QString name = QStringLiteral("Relatório€.rpt");
    QCOMPARE(scene.boxes(), QStringList());
    QCOMPARE(caption("lblstatus"), Success);
    QCOMPARE(nodeState(tree.constData(), name), 1);
    QCOMPARE(readFile(scene.sample.workPath(name)), QByteArray("server report"));
    QCOMPARE(minute(modified(scene.sample.workPath(name))), minute(changed));
}

void TestUpdateRun::emptyDirectory()
{
    UpdateScene scene;
    QVERIFY_STARTED(scene.sample);
    // An archive of the right name lies in the working directory but was not fetched by this run.
    // Replacing the program has to depend on the fetch, not on the archive being there.
    scene.sample.createFile("KespEmpr.rar", "an archive already here");
    scene.sample.addServerFile("filiais", "dados.dat", "branch data", recent(15, 0));
    scene.start();
    ShellRecorder shell;
    scene.pressUpdate();

    QCOMPARE(caption("lblstatus"), Success);
    // A directory without files is a normal result and not a failure, unlike one the server does
    // not have, which ends the run in missingServerDirectory.
    QCOMPARE(nodeTexts("TreeView1"), QStringList());
    QCOMPARE(nodeTexts("TreeView2"), QStringList());
    QCOMPARE(readFile(scene.sample.workPath("dados.dat")), QByteArray("branch data"));
    // An archive in place but nothing fetched: nothing replaced.
    QVERIFY(shell.calls.isEmpty());
    QCOMPARE(readFile(scene.sample.workPath("KespEmpr.exe")), QByteArray("old company program"));
}

void TestUpdateRun::fetchFailure_data()
{
    QTest::addColumn<QStringList>("ftpOptions");
    QTest::addColumn<QByteArray>("listing");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("notice");

    QTest::newRow("a directory cannot be fetched")
        << QStringList() << QByteArray() << "pasta" << "notice: Is a directory.";
    // In the rows with "--listing" the option stands alone, because the path of the listing is
    // known only in the test, which appends it. A name must be a plain file name, so a parent
    // step, a slash or a backslash is refused with a notice.
    QTest::newRow("name climbing out of the working directory")
        << QStringList{"--listing"} << listingLine("../fora.dll", recent(15, 0)) << "../fora.dll"
        << "notice: Nome de arquivo recusado: \"../fora.dll\" não é um nome de arquivo simples.";
    QTest::newRow("name with a backslash")
        << QStringList{"--listing"} << listingLine("sub\\fora.dll", recent(15, 0)) << "sub\\fora.dll"
        << "notice: Nome de arquivo recusado: \"sub\\fora.dll\" não é um nome de arquivo simples.";
    // Such a name cannot even be asked about: it would add a command of its own.
    QTest::newRow("name with a carriage return")
        << QStringList{"--listing"} << listingLine("um\rdois.dll", recent(15, 0)) << "um\rdois.dll"
        << "notice: Nome de arquivo recusado: \"um\rdois.dll\" não é um nome de arquivo simples.";
    // The NUL is added as a QChar because a plain string literal would end at it. The refusal must
    // quote the whole name, the part after the NUL included.
    QTest::newRow("name with a NUL")
        << QStringList{"--listing"} << listingLine(QStringLiteral("um") + QChar(0) + "dois.dll", recent(15, 0))
        << QStringLiteral("um") + QChar(0) + "dois.dll"
        << QStringLiteral("notice: Nome de arquivo recusado: \"um") + QChar(0)
               + "dois.dll\" não é um nome de arquivo simples.";
}

// A file that cannot be fetched: red, its message, the run goes on, nothing
// is replaced, no script runs, and an old copy is never truncated.
void TestUpdateRun::fetchFailure()
{
    QFETCH(QStringList, ftpOptions);
    QFETCH(QByteArray, listing);
    QFETCH(QString, failing);
    QFETCH(QString, notice);

    QTemporaryDir listingDir;
    if (!listing.isEmpty()) {
        // A good entry follows the refused one, to show that the run goes on past it. The server
        // gives this listing for every directory, which is why the archive is put into all three
        // below.
        QVERIFY(testfiles::write(listingDir.filePath("listing"), listing + listingLine("KespEmpr.rar", recent(15, 0))));
        ftpOptions << listingDir.filePath("listing");
    }
    UpdateScene scene(UpdateScene::Kind::CompanyGroup, ftpOptions);
    QVERIFY_STARTED(scene.sample);
    if (failing == "pasta")
        scene.sample.addServerDirectory("kespempresa", "pasta");
    for (const char *dir : {"kespempresa", "matriz", "filiais"})
        scene.sample.addServerArchive(dir, "KespEmpr.rar", {{"KespEmpr.exe", "new company program"}}, recent(15, 0));
    scene.sample.addServerFile("filiais", "depois.dat", "fetched after the failure", recent(15, 0));
    scene.start();
    ShellRecorder shell;
    scene.pressUpdate();

    QCOMPARE(caption("lblstatus"), FailedRun);
    QVERIFY(control<QPushButton>("Button1")->isEnabled());
    QCOMPARE(nodeState("TreeView1", failing), 4);
    // Looks for the notice among the boxes instead of comparing the whole list, since the same
    // listing serves each directory and the refusal can come up more than once.
    QVERIFY2(scene.boxes().contains(notice), qPrintable(scene.boxes().join('|')));
    QCOMPARE(readFile(scene.sample.workPath("KespEmpr.exe")), QByteArray("old company program"));
    QVERIFY(!QFile::exists(scene.sample.path("fora.dll")));
    // Only the server's own listing contains depois.dat. With a canned listing the run never hears
    // of it, so there is nothing to check.
    if (listing.isEmpty())
        QCOMPARE(readFile(scene.sample.workPath("depois.dat")), QByteArray("fetched after the failure"));
    // KespEmpr.rar could be fetched here, yet no archiver may start: a single failed file holds
    // back every replacement. The missing .old file shows that not even the first step of one was
    // taken.
    QVERIFY(shell.calls.isEmpty());
    QVERIFY(!QFile::exists(scene.sample.workPath("KespEmpr.old")));
    // The scripts did not run: the local database has no version table.
    QCOMPARE(scene.headOfficeValue("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'VERSAO'"),
             QStringLiteral("0"));
    QCOMPARE(QDir(scene.sample.workDir()).entryList({".vanduupdate-*"}, QDir::Files | QDir::Hidden), QStringList());
}

// The connection drops in the middle of the program file: the old copy
// stays whole, and the run ends at the next command on the lost connection.
void TestUpdateRun::brokenTransferKeepsTheOldCopy()
{
    // The connection is cut after 4 of the 25 bytes. The new contents must therefore be collected
    // elsewhere and take the place of the old program only once they are complete.
    UpdateScene scene(UpdateScene::Kind::NoStores, {"--drop-retr-after", "4"});
    QVERIFY_STARTED(scene.sample);
    scene.sample.addServerFile("kespempresa", "KespEmpr.exe", "a much longer new program", recent(15, 0));
    scene.start();
    scene.pressUpdate();

    // The first box is the failed fetch, the second the error of the next command, which ends the
    // run. Only the kind of each box is checked, not its wording.
    QCOMPARE(scene.boxes().size(), 2);
    QVERIFY2(scene.boxes().at(0).startsWith("notice: "), qPrintable(scene.boxes().at(0)));
    QVERIFY2(scene.boxes().at(1).startsWith("plain: "), qPrintable(scene.boxes().at(1)));
    QCOMPARE(nodeState("TreeView1", "KespEmpr.exe"), 4);
    QCOMPARE(readFile(scene.sample.workPath("KespEmpr.exe")), QByteArray("old company program"));
    QCOMPARE(QDir(scene.sample.workDir()).entryList({".vanduupdate-*"}, QDir::Files | QDir::Hidden), QStringList());
    // The button stays disabled, because the run broke off. After a failed fetch on a connection
    // that still works it is enabled again.
    QVERIFY(!control<QPushButton>("Button1")->isEnabled());
}

// The server closes the data connection early and still reports success:
// fewer bytes than SIZE gave is a failed fetch, and the old copy stays.
void TestUpdateRun::shortTransferIsAFailedFetch()
{
    UpdateScene scene(UpdateScene::Kind::NoStores, {"--short-retr", "10"});
    QVERIFY_STARTED(scene.sample);
    scene.sample.addServerFile("kespempresa", "KespEmpr.exe", "a much longer new program", recent(15, 0));
    scene.sample.addServerFile("kespempresa", "lib.dll", "a complete library file", recent(15, 0));
    // The date is pinned so that the check below can show that it has not moved. Were the old
    // program dated 15:00 after the failed fetch, the next run would take it as up to date and
    // never fetch the new one.
    const QDateTime localDate = recent(9, 0);
    scene.sample.createFile("KespEmpr.exe", "old company program", localDate);
    scene.start();
    scene.pressUpdate();

    // The two files are 25 and 23 bytes long and the server sends 10 of each. Two notices show
    // that the run went on to the second file after the first had failed.
    QCOMPARE(scene.boxes(), (QStringList{"notice: Transferência incompleta de KespEmpr.exe: 10 de 25 bytes recebidos.",
                                       "notice: Transferência incompleta de lib.dll: 10 de 23 bytes recebidos."}));
    QCOMPARE(caption("lblstatus"), FailedRun);
    QVERIFY(control<QPushButton>("Button1")->isEnabled());
    QCOMPARE(nodeState("TreeView1", "KespEmpr.exe"), 4);
    QCOMPARE(nodeState("TreeView1", "lib.dll"), 4);
    QCOMPARE(readFile(scene.sample.workPath("KespEmpr.exe")), QByteArray("old company program"));
    QCOMPARE(minute(modified(scene.sample.workPath("KespEmpr.exe"))), minute(localDate));
    QVERIFY(!QFile::exists(scene.sample.workPath("lib.dll")));
    QCOMPARE(QDir(scene.sample.workDir()).entryList({".vanduupdate-*"}, QDir::Files | QDir::Hidden), QStringList());
}

// A listing whose lines are none of them an entry fails that directory:
// nothing is listed or fetched, and the run ends as a failed one.
void TestUpdateRun::unreadableListingFails()
{
    QTemporaryDir listingDir;
    const QString listing = listingDir.filePath("listing");
    // The date is written as year, month and day with hyphens, a form the listing reader does not
    // know. The file is on the server all the same, so only the listing can be the reason that it
    // is not fetched.
    QVERIFY(testfiles::write(listing, "-rw-r--r-- 1 owner group 5 2024-05-10 15:00 lib.dll\r\n"));
    UpdateScene scene(UpdateScene::Kind::NoStores, {"--listing", listing});
    QVERIFY_STARTED(scene.sample);
    scene.sample.addServerFile("kespempresa", "lib.dll", "new library", recent(15, 0));
    scene.start();
    scene.pressUpdate();

    QCOMPARE(scene.boxes(),
             QStringList{"notice: Unknown listing format: -rw-r--r-- 1 owner group 5 2024-05-10 15:00 lib.dll"});
    QCOMPARE(caption("lblstatus"), FailedRun);
    QVERIFY(control<QPushButton>("Button1")->isEnabled());
    QCOMPARE(nodeTexts("TreeView1"), QStringList());
    QVERIFY(!QFile::exists(scene.sample.workPath("lib.dll")));
}

// The server stops sending in the middle of a file: once the idle time-out
// has passed the fetch fails, the old copy stays, and the run goes on.
void TestUpdateRun::stalledTransferTimesOut()
{
    // The server falls silent after 64 KiB of a file of 1 MiB, so a sixteenth of it has come in
    // when the wait begins.
    UpdateScene scene(UpdateScene::Kind::NoStores, {"--stall-retr-after", "65536"});
    QVERIFY_STARTED(scene.sample);
    scene.sample.setFtpIdleTimeout(1);
    scene.sample.addServerFile("kespempresa", "KespEmpr.exe", QByteArray(1024 * 1024, 'n'), recent(15, 0));
    scene.sample.createFile("KespEmpr.exe", "old company program");
    scene.start();
    scene.pressUpdate();

    QCOMPARE(scene.boxes(), QStringList{"notice: Read timed out."});
    QCOMPARE(caption("lblstatus"), FailedRun);
    QVERIFY(control<QPushButton>("Button1")->isEnabled());
    QCOMPARE(nodeState("TreeView1", "KespEmpr.exe"), 4);
    QCOMPARE(readFile(scene.sample.workPath("KespEmpr.exe")), QByteArray("old company program"));
    QCOMPARE(QDir(scene.sample.workDir()).entryList({".vanduupdate-*"}, QDir::Files | QDir::Hidden), QStringList());
}

// A run killed in the middle of a fetch leaves its temporary file behind;
// the next run removes it, and no other file.
void TestUpdateRun::leftoverTemporaryFileRemoved()
{
    UpdateScene scene(UpdateScene::Kind::NoStores);
    QVERIFY_STARTED(scene.sample);
    // Only a name with both the prefix and the ending ".part" belongs to the run. The next two
    // files have one of the two each and must stay.
    scene.sample.createFile(".vanduupdate-Ab3xYz.part", "half a program");
    scene.sample.createFile(".vanduupdate-notes.txt", "not ours");
    scene.sample.createFile("relatorio.part", "not ours either");
    scene.start();
    scene.pressUpdate();

    QCOMPARE(caption("lblstatus"), Success);
    QCOMPARE(QDir(scene.sample.workDir()).entryList({".vanduupdate-*", "*.part"}, QDir::Files | QDir::Hidden),
             (QStringList{".vanduupdate-notes.txt", "relatorio.part"}));
}

void TestUpdateRun::executableNotDeleted()
{
    UpdateScene scene;
    QVERIFY_STARTED(scene.sample);
    scene.sample.addServerArchive("kespempresa", "KespEmpr.rar", {{"KespEmpr.exe", "new company program"}}, recent(15, 0));
    scene.sample.addServerArchive("matriz", "Sys_VestLoja.rar", {{"Sys_VestLoja.exe", "new head office program"}}, recent(15, 0));
    scene.start();
    // Made after start() and before the run, so the copy to KespEmpr.old can still be written
    // while deleting the program itself fails.
    UndeletableFile running(scene.sample.workPath("KespEmpr.exe"));
    if (!running.ok())
        QSKIP("chattr +i was refused: making a file undeletable needs root and a file system that keeps the flag");
    QElapsedTimer waited;
    waited.start();
    ShellRecorder shell;
    scene.pressUpdate();

    // Giving up takes at least five seconds, so the run does not fail at the first refusal: a
    // program that is just closing gets time to let go of its file.
    QVERIFY(waited.elapsed() >= 5000);
    QCOMPARE(scene.boxes(), QStringList{"plain: Não foi possível apagar arquivo KespEmpr.exe."});
    QCOMPARE(caption("lblstatus"), FailedRun);
    // The fetched archive is removed again. If it stayed with the server's date, the next run
    // would find it up to date and the program would not be replaced.
    QVERIFY(!QFile::exists(scene.sample.workPath("KespEmpr.rar")));
    QCOMPARE(readFile(scene.sample.workPath("KespEmpr.old")), QByteArray("old company program"));
    // No later replacement either.
    QCOMPARE(readFile(scene.headOfficeExecutable()), QByteArray("old head office program"));
    QVERIFY(shell.calls.isEmpty());
}

// The lines hold the host, the port and the transfer mode. Only the word false, in any letter case
// and with nothing after it but the line end, selects active mode. Another word, a trailing blank
// or a missing third line leaves the client passive.
void TestUpdateRun::configFile_data()
{
    QTest::addColumn<QString>("lines"); // %1: the server's port, %2: in hexadecimal
    QTest::addColumn<bool>("passive");
    QTest::addColumn<QString>("error");

    QTest::newRow("active mode") << "127.0.0.1\n%1\nfalse\n" << false << "";
    QTest::newRow("active mode, CR LF") << "127.0.0.1\r\n%1\r\nFalse\r\n" << false << "";
    QTest::newRow("trailing blank: passive") << "127.0.0.1\n%1\nFALSE \n" << true << "";
    QTest::newRow("other word: passive") << "127.0.0.1\n%1\nTRUE\n" << true << "";
    QTest::newRow("two lines: passive") << "127.0.0.1\n%1" << true << "";
    // The missing second line is read as an empty text, which is no whole number, so the message
    // quotes nothing between its marks.
    QTest::newRow("one line: conversion error") << "127.0.0.1\n" << true << "plain: '' não é um valor inteiro válido";
    QTest::newRow("port not a number") << "127.0.0.1\n21a\n" << true << "plain: '21a' não é um valor inteiro válido";
    // The port line is read as the platform reads a whole number.
    QTest::newRow("port after blanks") << "127.0.0.1\n   %1\n" << true << "";
    // The port in hexadecimal after a dollar sign, so that 2121 would be written "$849". The next
    // row has the same digits after "0x".
    QTest::newRow("port in $ hexadecimal") << "127.0.0.1\n$%2\n" << true << "";
    QTest::newRow("port in 0x hexadecimal") << "127.0.0.1\n0x%2\n" << true << "";
}

void TestUpdateRun::configFile()
{
    QFETCH(QString, lines);
    QFETCH(bool, passive);
    QFETCH(QString, error);

    UpdateScene scene;
    QVERIFY_STARTED(scene.sample);
    scene.sample.addServerFile("kespempresa", "lib.dll", "new library", recent(15, 0));
    const QString port = QString::number(scene.sample.ftp().port());
    const QString hexPort = QString::number(scene.sample.ftp().port(), 16);
    // The port is known only once the server runs, so the row's markers are filled in here. %1
    // becomes the decimal and %2 the hexadecimal form.
    scene.sample.writeFtpConfig(QString(lines).replace("%1", port).replace("%2", hexPort).toUtf8());
    scene.start();
    scene.pressUpdate();

    auto *ftp = control<platform::ftp::FtpClient>("ftpupdate");
    // A port that cannot be read stops the run before it connects: the panel still shows the idle
    // text and the button stays disabled. The mode does not matter in these rows, so the test ends
    // here.
    if (!error.isEmpty()) {
        QCOMPARE(scene.boxes(), QStringList{error});
        QVERIFY(!control<QPushButton>("Button1")->isEnabled());
        QCOMPARE(caption("lblstatus"), QString(" "));
        QCOMPARE(control<QLabel>("StatusPanel1")->text(), Ready);
        QVERIFY(!QFile::exists(scene.sample.workPath("lib.dll")));
        return;
    }
    QCOMPARE(scene.boxes(), QStringList());
    QCOMPARE(ftp->passive(), passive);
    QCOMPARE(caption("lblstatus"), Success);
    QCOMPARE(readFile(scene.sample.workPath("lib.dll")), QByteArray("new library"));
}

void TestUpdateRun::sizeNot213()
{
    UpdateScene scene(UpdateScene::Kind::CompanyGroup, {"--size-reply", "550 SIZE not allowed in ASCII mode."});
    QVERIFY_STARTED(scene.sample);
    scene.sample.addServerFile("filiais", "dados.dat", "branch data", recent(15, 0));
    scene.start();
    scene.pressUpdate();

    QCOMPARE(caption("lblstatus"), Success);
    // When the answer to SIZE is not 213 the size is unknown, kept as all bits set. With no size
    // to compare, the received bytes cannot be found too few, and the file is accepted.
    QCOMPARE(frmvanduupdate->TransferSize, 0xFFFFFFFFu);
    QCOMPARE(readFile(scene.sample.workPath("dados.dat")), QByteArray("branch data"));
}

// A directory the server does not have ends the run with the server's text,
// connected and with "&Atualizar agora" disabled; pressing it then only says
// so, and "&Sair" disconnects.
void TestUpdateRun::missingServerDirectory()
{
    UpdateScene scene(UpdateScene::Kind::SingleStore);
    QVERIFY_STARTED(scene.sample);
    // The head office program is not installed in this scene, yet its directory is still asked
    // for, so the run ends there. It comes before filiais, which is why dados.dat is not fetched
    // either.
    QVERIFY(QDir(scene.sample.serverPath("matriz", {})).removeRecursively());
    scene.sample.addServerFile("filiais", "dados.dat", "branch data", recent(15, 0));
    scene.start();
    QCOMPARE(fontColor(control<QLabel>("Label8")), platform::vcl::clRed);
    scene.pressUpdate();

    QCOMPARE(scene.boxes().size(), 1);
    QCOMPARE(scene.boxes().first(), QStringLiteral("plain: No such file or directory."));
    QVERIFY(!control<QPushButton>("Button1")->isEnabled());
    QCOMPARE(caption("lblstatus"), QString(" "));
    QVERIFY(!QFile::exists(scene.sample.workPath("dados.dat")));
    auto *ftp = control<platform::ftp::FtpClient>("ftpupdate");
    QVERIFY(ftp->connected());

    scene.forgetBoxes();
    // Calls the handler directly, because click() on a disabled button does nothing. The client is
    // still connected, so the handler only reports that and starts no second run.
    frmvanduupdate->batualizarClick();
    QCOMPARE(scene.boxes(), QStringList{"plain: Conectado no FTP"});
    QCOMPARE(caption("lblstatus"), QString(" "));

    // The close has to clean up after the broken run: it ends the connection that was left open,
    // hides the window and frees the wait window, whose global pointer must be null again.
    control<QPushButton>("Button3")->click();
    QVERIFY(!ftp->connected());
    QVERIFY(!frmvanduupdate->isVisible());
    QCOMPARE(aguarde, nullptr);
}

void TestUpdateRun::failedScript()
{
    UpdateScene scene;
    QVERIFY_STARTED(scene.sample);
    // The script creates the table VERSAO, which a run also creates by itself, as fullRun shows,
    // and gives it other columns. The two clash, so the script run fails although every file went
    // well.
    scene.sample.remote().exec("INSERT INTO scripts VALUES ('QUORELMATRIZ', '0001', ?, 'S')",
                        {QByteArray("CREATE TABLE VERSAO (OUTRA INTEGER);\r\n")});
    scene.start();
    scene.pressUpdate();

    QCOMPARE(caption("lblstatus"), FailedScript);
    QCOMPARE(frmvanduupdate->Tag, 0);
    // The failed script leaves one error file in the working directory. pressUpdate() closes the
    // notice that comes with it, or the run would wait there.
    QCOMPARE(QDir(scene.sample.workDir()).entryList({"SCRIPT_ERRO_*"}).size(), 1);
    QVERIFY(control<QPushButton>("Button1")->isEnabled());
}

void TestUpdateRun::closedDuringTransfer_data()
{
    QTest::addColumn<bool>("sair");
    QTest::newRow("close box") << false;
    QTest::newRow("Sair") << true;
}

// Closing the window in the middle of a transfer stops the run there: the
// transfer ends, nothing more is fetched or replaced, the wait window (freed
// by the close) is not used, and no message follows.
void TestUpdateRun::closedDuringTransfer()
{
    QFETCH(bool, sair);

    UpdateScene scene;
    QVERIFY_STARTED(scene.sample);
    // At 64 MiB the transfer is long enough to be interrupted midway. The names make it the first
    // file, so b_depois.dll and the archive are still to come when the window closes.
    scene.sample.addServerFile("kespempresa", "a_grande.bin", QByteArray(64 * 1024 * 1024, 'g'), recent(15, 0));
    scene.sample.addServerFile("kespempresa", "b_depois.dll", "after", recent(15, 0));
    scene.sample.addServerArchive("kespempresa", "KespEmpr.rar", {{"KespEmpr.exe", "new company program"}}, recent(15, 0));
    scene.sample.createFile("a_grande.bin", "old big file");
    scene.start();

    auto *ftp = control<platform::ftp::FtpClient>("ftpupdate");
    bool closed = false;
    QObject::connect(ftp, &platform::ftp::FtpClient::work, frmvanduupdate, [&] {
        // Acts once, at the first progress event of the big file, and lets the events of the
        // listing pass.
        if (closed || caption("Label3") != "a_grande.bin")
            return;
        closed = true;
        // The close is put off to the next turn of the event loop instead of running inside the
        // client's own signal, as a click by a user would arrive.
        QTimer::singleShot(0, frmvanduupdate, [sair] {
            if (sair)
                control<QPushButton>("Button3")->click();
            else
                frmvanduupdate->close();
        });
    });
    ShellRecorder shell;
    scene.pressUpdate();

    QVERIFY(closed);
    QVERIFY(!frmvanduupdate->isVisible());
    QCOMPARE(aguarde, nullptr);
    QVERIFY(!ftp->connected());
    QCOMPARE(scene.boxes(), QStringList());
    // The closing texts for success and for both kinds of failure contain this word, so one check
    // rules them all out.
    QCOMPARE(caption("lblstatus").contains("Atualização"), false);
    // What had arrived by then must not show under the real name: the old contents stay and the
    // temporary file is gone.
    QCOMPARE(readFile(scene.sample.workPath("a_grande.bin")), QByteArray("old big file"));
    QVERIFY(!QFile::exists(scene.sample.workPath("b_depois.dll")));
    QVERIFY(shell.calls.isEmpty());
    QCOMPARE(QDir(scene.sample.workDir()).entryList({".vanduupdate-*"}, QDir::Files | QDir::Hidden), QStringList());
}

void TestUpdateRun::connectionFailureEndsTheProcess_data()
{
    QTest::addColumn<QString>("failure");
    QTest::newRow("nothing listens") << "port";
    QTest::newRow("login refused") << "password";
    QTest::newRow("no atualiza.cfg: the installation's server on port 21") << "default";
    QTest::newRow("the server never greets: the idle time-out") << "silent";
}

// After the message the process ends with exit code 2, and nothing else is
// shown.
void TestUpdateRun::connectionFailureEndsTheProcess()
{
    QFETCH(QString, failure);

    const bool silent = failure == "silent";
    UpdateScene scene(UpdateScene::Kind::CompanyGroup, silent ? QStringList{"--greeting", "silent"} : QStringList());
    QVERIFY_STARTED(scene.sample);
    if (silent)
        scene.sample.setFtpIdleTimeout(1);
    int port = scene.sample.ftp().port();
    if (failure == "port") {
        // Listening without naming a port picks a free one. The probe closes at the end of this
        // block, which leaves a port number where nothing answers.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        port = probe.serverPort();
    } else if (failure == "password") {
        // The login name stays right and only the stored password changes, in the scrambled form
        // the table holds, so the server is reached and the login itself fails.
        scene.sample.remote().exec("UPDATE principal SET senha_ftp = ?", {SampleInstallation::scramble("wrong", 2)});
    }
    if (failure == "default")
        QVERIFY(QFile::remove(scene.sample.workPath("atualiza.cfg")));
    else
        scene.sample.writeFtpConfig(QStringLiteral("127.0.0.1\n%1\n").arg(port).toUtf8());

    // Runs as a process of its own because the failure ends the whole program, which would take
    // the test down with it. start() is not called here: the driver brings up the window and
    // reports on standard output.
    QProcess program;
    program.setWorkingDirectory(scene.sample.workDir());
    // Error output goes straight to the test's own, so that warnings do not mix with the lines
    // compared below.
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(UPDATERUN_DRIVER));
    QVERIFY2(program.waitForFinished(60000), "the program did not end");
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    // Splitting at line feeds keeps the message in one piece, since its own breaks are carriage
    // returns. The exact list also proves that no further box came between the message and the
    // exit.
    QCOMPARE(QString::fromUtf8(program.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts),
             (QStringList{"ready", "box: Não foi possível estabelecer conexão ftp.\r\rTENTE MAIS TARDE.", "exit 2"}));
    QCOMPARE(program.exitCode(), 2);
}

// Supplies main() with the application object that the widgets need. The include after it brings
// in the generated code for Q_OBJECT, which is needed here because the class is declared in a
// source file and not in a header.
QTEST_MAIN(TestUpdateRun)
#include "tst_UpdateRun.moc"
