/*
 * Drives the script update through its wait window, with a MariaDB table `scripts` as the remote
 * side and Firebird files as the local databases. A test builds a RunFixture, adds databases and
 * scripts, calls run(), and then reads back the marks in LOG, the row in VERSAO, the moves of the
 * bar, the notices, the messages and the saved files. The main window, the wait window and the
 * notice are globals shared with the code under test, so two fixtures must not live at the same
 * time.
 */
#include "FixtureStart.h"
#include "MariaDbServer.h"
#include "SampleInstallation.h"
#include "ScriptErrorFile.h"
#include "TempFirebirdDatabase.h"
#include "TestFiles.h"
#include "Unit2.h"
#include "uAguarde.h"
#include "untfrmvanduupdate.h"

#include "Dialogs.h"
#include "Error.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>

#include <functional>
#include <optional>
#include <utility>

using platform::ShownDialog;
using fixtures::TempFirebirdDatabase;

namespace {

// The two values of `programa`: databases in CheckListBox1 take the scripts of the first, those in
// CheckListBox2 the scripts of the second.
const QString kMatriz = QStringLiteral("QUORELMATRIZ");
const QString kFiliais = QStringLiteral("QUORELFILIAIS");

// A statement that leaves its mark in the local table LOG, so the order in
// which scripts and statements ran can be read back.
QString mark(const QString &tag)
{
    // Appends instead of overwriting, so order and repetition both show: a then b gives "a,b,", b
    // then a gives "b,a,", and a script applied twice leaves its tag twice.
    return QStringLiteral("UPDATE LOG SET S = S || '%1,';").arg(tag);
}

// One row of the remote table `scripts`.
struct RemoteScript
{
    QString programa;
    QString versao;
    QString texto;
    // "S" marks a released script and "N" one held back. Tests that give only three values rely on
    // this default.
    QString liberado = QStringLiteral("S");
};

enum class Release { Released, Held };

// A script that only marks its tag.
RemoteScript marking(const QString &programa, const QString &versao, const QString &tag,
                     Release release = Release::Released)
{
    return {programa, versao, mark(tag), release == Release::Released ? QStringLiteral("S") : QStringLiteral("N")};
}

// The local statements before any run: LOG with its one row, and VERSAO with
// `version` as its row ("" for a table without a row, null for no table).
QStringList localSetUp(const QString &version, const QString &versionColumn = QStringLiteral("VARCHAR(10)"))
{
    QStringList statements{QStringLiteral("CREATE TABLE LOG (S VARCHAR(200))"), QStringLiteral("INSERT INTO LOG VALUES ('')")};
    if (!version.isNull())
        statements << QStringLiteral("CREATE TABLE VERSAO (VERSAO %1)").arg(versionColumn);
    // A null string is empty too, so it skips both statements: QString() gives no table, "" a
    // table without a row, and "5" a table whose row is 5.
    if (!version.isEmpty())
        statements << QStringLiteral("INSERT INTO VERSAO VALUES ('%1')").arg(version);
    return statements;
}

// What the ANSI file holds for these lines (the texts here are Latin-1).
QByteArray ansiLines(const QStringList &lines)
{
    // Latin-1 and Windows-1252 agree on letters such as ç and ã. The last line gets its CR LF as
    // well, as ScriptErrorFile::save() writes it.
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += line.toLatin1() + "\r\n";
    return bytes;
}

// The message the script component gives for the failing script, got by
// running the same scripts on a fresh database in the same state.
QString failureMessage(const QStringList &setUp, const QList<QStringList> &scripts)
{
    // The message is compared word for word with the saved file, so it has to come from the same
    // statements meeting the same tables, not from a text fixed in the test.
    TempFirebirdDatabase scratch(setUp);
    platform::ibx::Database database;
    platform::ibx::Transaction transaction;
    database.setDatabaseName(scratch.path());
    database.setParams(TempFirebirdDatabase::loginParams());
    database.setDefaultTransaction(&transaction);
    database.open();
    platform::ibx::Script script;
    script.setDatabase(&database);
    script.setTransaction(&transaction);
    for (const QStringList &lines : scripts) {
        script.setScript(lines);
        try {
            script.executeScript();
        } catch (const platform::Error &e) {
            return e.message();
        }
        // Earlier scripts are committed so that the failing one meets their results. A script may
        // have ended its transaction itself, for instance with COMMIT, and then there is nothing
        // left to commit.
        if (transaction.active())
            transaction.commit();
    }
    // An empty result means that no script failed; the caller checks for that before using the
    // text.
    return {};
}

// An installation whose remote script database lies on the fixture's server
// and whose local databases are Firebird files under aliases, a main window
// whose lists name them, a wait window, and a working directory of its own.
class RunFixture
{
public:
    RunFixture()
    {
        // The member `sample` is complete before this body runs, so its database is ready to take
        // the script tables before the windows exist.
        sample.addScriptTables();
        frmvanduupdate = new Tfrmvanduupdate;
        aguarde = new Taguarde(frmvanduupdate);
        // QProgressBar emits valueChanged only when the value really changes, so setting 100 on a
        // bar that already stands at 100 adds nothing to `positions`.
        QObject::connect(bar(), &QProgressBar::valueChanged, [this](int value) {
            positions.append(value);
            if (onProgress)
                onProgress();
        });
    }

    // The body runs before the members are destroyed, so the windows go while `sample` and the
    // lists their signal handler writes to still exist.
    ~RunFixture()
    {
        delete frmvanduupdate; // frees the wait window it owns
        // Both globals are cleared, because deleting the main window leaves `aguarde` pointing at
        // freed memory too.
        frmvanduupdate = nullptr;
        aguarde = nullptr;
    }

    // A copy would delete the global windows a second time, and the bar's handler holds the
    // address of this one object.
    RunFixture(const RunFixture &) = delete;
    RunFixture &operator=(const RunFixture &) = delete;

    // A local database under `alias`, listed in "Base Matriz" or "Base
    // Filiais"; returns its path.
    QString addDatabase(bool matriz, const QString &alias, const QStringList &setUp, bool ticked = true)
    {
        const QString file = sample.addLocalDatabase(alias, setUp);
        // Remembers the path so that log() and versions() can be asked by alias.
        m_locals.insert(alias, file);
        addEntry(matriz, alias, ticked);
        return file;
    }

    // Adds only the list entry, with no database behind it. Rows keep the order of the calls,
    // which tests use when they address item(0) or item(1).
    void addEntry(bool matriz, const QString &alias, bool ticked = true)
    {
        QListWidget *list = matriz ? frmvanduupdate->CheckListBox1 : frmvanduupdate->CheckListBox2;
        // Giving the list as parent both inserts the item and hands its ownership to the list.
        auto *item = new QListWidgetItem(alias, list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }

    void addScripts(const QList<RemoteScript> &scripts)
    {
        for (const RemoteScript &s : scripts)
            sample.addScript(s.programa, s.versao, s.texto, s.liberado);
    }

    // Shows the wait window modally, as the update run does, and answers
    // every notice and message box it brings up.
    void run()
    {
        // exec() below does not return until the window closes, so the answers have to come from
        // timers and handlers that fire inside its event loop. They are set up first for that
        // reason, and end with this call.
        QTimer noticeCloser;
        noticeCloser.setInterval(20);
        QObject::connect(&noticeCloser, &QTimer::timeout, [this] {
            // The notice is found by polling its global pointer, which is null while no notice
            // exists.
            if (!Form2 || !Form2->isVisible())
                return;
            // Everything is recorded before the click, since the click dismisses the notice and
            // its label, parent and moment are gone afterwards.
            notices.append(Form2->Label1->text());
            filesAtNotice.append(errorFiles());
            noticeOwners.append(Form2->parentWidget());
            if (onNotice)
                onNotice();
            QTest::mouseClick(Form2->findChild<QPushButton *>(QStringLiteral("Button3")), Qt::LeftButton);
        });
        noticeCloser.start();
        // Hiding a dialog ends its exec(), so a run that hangs fails after 60 seconds instead of
        // blocking the whole test program.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            // Noted before hide(), since afterwards a window that hung looks the same as one that
            // closed by itself.
            hung = aguarde->isVisible();
            aguarde->hide();
        });
        watchdog.start(60000);
        platform::ScopedDialogResponder responder([this](const ShownDialog &dialog) { messages.append(dialog.text); });
        aguarde->exec();
    }

    // Works for databases added with addDatabase(); an alias given to addEntry() alone has no path
    // to look up.
    QString log(const QString &alias) const
    {
        return TempFirebirdDatabase::value(m_locals.value(alias), QStringLiteral("SELECT S FROM LOG"));
    }
    // Gives every row, not just the first, so an empty table yields an empty list and a second row
    // would show.
    QStringList versions(const QString &alias) const
    {
        QStringList values;
        for (const QStringList &row : TempFirebirdDatabase::rows(m_locals.value(alias), QStringLiteral("SELECT VERSAO FROM VERSAO")))
            values << row.first();
        return values;
    }

    // A working directory that no longer exists gives an empty list, not an error.
    QStringList errorFiles() const
    {
        return QDir(sample.workDir()).entryList({QStringLiteral("SCRIPT_ERRO*")}, QDir::Files, QDir::Name);
    }
    // A failing QVERIFY marks the test as failed but returns only from this helper; the calling
    // test goes on.
    void removeWorkingDirectory() const { QVERIFY(QDir(sample.workDir()).removeRecursively()); }
    void restoreWorkingDirectory() const
    {
        QVERIFY(QDir().mkpath(sample.workDir()));
        // A directory made again under the same path is a new one, so the process has to enter it
        // again before relative names resolve there.
        QVERIFY(QDir::setCurrent(sample.workDir()));
    }

    // Ends every session on the remote script database but the caller's, as
    // a server that went away would.
    void dropRemoteSessions() const
    {
        const fixtures::MariaDbServer &server = fixtures::MariaDbServer::instance();
        // CONNECTION_ID() keeps the session that sends the KILL statements off the list.
        const QList<QVariantList> sessions = server.select(
            QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST WHERE DB = ? AND ID <> CONNECTION_ID()"),
            {sample.remote().name()});
        // With no session to end, the remote side would not be disturbed at all and the test would
        // prove nothing.
        QVERIFY(!sessions.isEmpty());
        for (const QVariantList &session : sessions)
            server.exec(QStringLiteral("KILL CONNECTION %1").arg(session.first().toLongLong()));
    }

    QProgressBar *bar() const { return aguarde->findChild<QProgressBar *>(QStringLiteral("pb1")); }

    // The run ended its window and left nothing open behind it.
    void verifyEndedCleanly() const
    {
        // Checked first: the watchdog hides a hung window, so the visibility check below would
        // pass for a run that did not end by itself.
        QVERIFY2(!hung, "the wait window stayed up");
        QVERIFY(!aguarde->isVisible());
        QVERIFY(!aguarde->Timer1.isActive());
        QVERIFY(aguarde->scriptProgram().isEmpty());
        // The local connection and the queries must be closed. Database1, the remote connection,
        // is left out because a run may keep it open.
        QVERIFY(!aguarde->IBDatabase1.connected());
        QVERIFY(!aguarde->Query2.active());
        QVERIFY(!aguarde->Query3.active());
        QVERIFY(!aguarde->Table2.active());
    }

    SampleInstallation sample;
    // The lists and `hung` are not cleared by run(), so they add up over several runs; a test that
    // looks at the second run alone clears them or counts from the total.
    QStringList notices;
    // Entry i of this list and of `noticeOwners` belongs to notice i. It shows that the file was
    // already there when the notice came up.
    QList<QStringList> filesAtNotice;
    QList<QWidget *> noticeOwners;
    // Called while the notice is still up, before its button is clicked, so the run is waiting at
    // that point.
    std::function<void()> onNotice;
    // Called at every move of the bar, that is after each script's commit.
    std::function<void()> onProgress;
    QStringList messages;
    QList<int> positions;
    bool hung = false;

private:
    QMap<QString, QString> m_locals;
};

// Runs the file with isql-fb on the database, as support would run a saved
// script; gives isql's output when it fails.
QString runIsql(const QString &file, const QString &database)
{
    // The program is looked up on the PATH; when it is absent the caller gets a text, which fails
    // the comparison with an empty string.
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty())
        return QStringLiteral("isql-fb not found");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // With -bail isql stops at the first error and reports it in its exit code instead of carrying
    // on with the next statement.
    process.start(isql, {QStringLiteral("-q"), QStringLiteral("-bail"), QStringLiteral("-user"),
                         TempFirebirdDatabase::user(), QStringLiteral("-password"), TempFirebirdDatabase::password(),
                         QStringLiteral("-i"), file, database});
    if (!process.waitForFinished(60000))
        return QStringLiteral("isql-fb did not finish");
    const QString output = QString::fromLocal8Bit(process.readAll());
    // A failure without output still gives a text, so an empty result stands for success alone.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return output.isEmpty() ? QStringLiteral("isql-fb failed") : output;
    return {};
}

// The names a failure in `entry` may have been given between the two moments.
QStringList possibleNames(const QDateTime &from, const QDateTime &to, const QString &entry)
{
    QStringList names;
    // Names carry whole seconds, so the start is cut to its second. From 09.700 to 11.200 this
    // gives 09, 10 and 11; stepping from 09.700 itself would pass over 11.
    for (QDateTime t = from.addMSecs(-from.time().msec()); t <= to; t = t.addSecs(1))
        names << ScriptErrorFile::name(t, entry);
    return names;
}

} // namespace

class TestScriptRun : public QObject
{
    Q_OBJECT

private slots:
    void noTickedEntry_data();
    void noTickedEntry();
    void pendingScripts_data();
    void pendingScripts();
    void scriptTexts_data();
    void scriptTexts();
    void progressAcrossDatabases();
    void secondOfThreeFails_data();
    void secondOfThreeFails();
    void twoDatabasesFail();
    void tagResetByTheNextRun();
    void ticksReadOnceAtStart();
    void errorFileCannotBeWritten();
    void failedCommit();
    void errorFileRunsInIsql();
    void failedScriptGivesBackTerminator_data();
    void failedScriptGivesBackTerminator();
    void stoppedRun_data();
    void stoppedRun();
    void stoppedRunKeepsCommittedWork_data();
    void stoppedRunKeepsCommittedWork();
};

void TestScriptRun::noTickedEntry_data()
{
    QTest::addColumn<bool>("listed");
    QTest::newRow("empty lists") << false;
    QTest::newRow("entries not ticked") << true;
}

void TestScriptRun::noTickedEntry()
{
    QFETCH(bool, listed);

    RunFixture f;
    QVERIFY_STARTED(f.sample);
    if (listed) {
        // Aliases that cannot be opened: any attempt would bring a message.
        f.addEntry(true, QStringLiteral("NOWHERE"), false);
        f.addEntry(false, QStringLiteral("NOWHERE2"), false);
    }
    // Starts from 1 so that the 0 checked below can only come from the run.
    aguarde->Tag = 1;
    f.run();

    f.verifyEndedCleanly();
    QCOMPARE(aguarde->Tag, 0);
    // With nothing ticked the run ends before it connects to the remote database.
    QVERIFY(!aguarde->Database1.connected());
    QCOMPARE(f.messages, QStringList{});
    QCOMPARE(f.positions, QList<int>{});
    QCOMPARE(f.errorFiles(), QStringList{});
}

void TestScriptRun::pendingScripts_data()
{
    QTest::addColumn<bool>("matriz");
    QTest::addColumn<QString>("localVersion");
    QTest::addColumn<QList<RemoteScript>>("remote");
    QTest::addColumn<QString>("applied");
    QTest::addColumn<QStringList>("versions");
    QTest::addColumn<QList<int>>("positions");

    // From version 5, scripts 3 and 5 are not later, 6 is held and 7 belongs to the branches. With
    // nothing to do, the bar goes straight to 100.
    QTest::newRow("nothing pending") << true << "5" << QList<RemoteScript>{marking(kMatriz, "3", "a"), marking(kMatriz, "5", "b"), marking(kMatriz, "6", "c", Release::Held), marking(kFiliais, "7", "d")} << ""
                                     << QStringList{"5"} << QList<int>{100};
    // A missing table counts as version 0, so script "0" is not pending. The table is made and
    // ends at 2.
    QTest::newRow("no version table") << true << QString() << QList<RemoteScript>{marking(kMatriz, "1", "a"), marking(kMatriz, "0", "zero"), marking(kMatriz, "2", "b")}
                                      << "a,b," << QStringList{"2"} << QList<int>{50, 100};
    // The version table is created even when no script follows, and then holds 0.
    QTest::newRow("no version table, nothing released")
        << true << QString() << QList<RemoteScript>{marking(kMatriz, "1", "a", Release::Held)} << "" << QStringList{"0"} << QList<int>{100};
    // Versions compare as text: "10" sorts before "9" because '1' is less than '9', while "95"
    // sorts after "9" because it goes on where "9" ends.
    QTest::newRow("10 is not after 9") << true << "9" << QList<RemoteScript>{marking(kMatriz, "10", "a"), marking(kMatriz, "95", "b")} << "b,"
                                       << QStringList{"95"} << QList<int>{100};
    // The same text order decides the sequence: "10" runs first, "9" last, and the version left
    // behind is 9.
    QTest::newRow("10 runs before 9") << true << "0" << QList<RemoteScript>{marking(kMatriz, "9", "a"), marking(kMatriz, "10", "b")} << "b,a,"
                                      << QStringList{"9"} << QList<int>{50, 100};
    QTest::newRow("released scripts of the head office only")
        << true << "0" << QList<RemoteScript>{marking(kMatriz, "1", "a"), marking(kMatriz, "2", "b", Release::Held), marking(kFiliais, "3", "c"), marking(kMatriz, "4", "d")} << "a,d," << QStringList{"4"}
        << QList<int>{50, 100};
    QTest::newRow("branch database takes the branch scripts")
        << false << "0" << QList<RemoteScript>{marking(kMatriz, "1", "a"), marking(kFiliais, "1", "b"), marking(kFiliais, "2", "c")} << "b,c," << QStringList{"2"}
        << QList<int>{50, 100};
    // The "" column value is empty but not null, unlike QString() above. Every version sorts after
    // an empty one, so script "0" runs as well, and the table still has no row at the end.
    QTest::newRow("version table without a row") << true << "" << QList<RemoteScript>{marking(kMatriz, "0", "a"), marking(kMatriz, "1", "b")} << "a,b,"
                                                  << QStringList{} << QList<int>{50, 100};
    // Positions are rounded shares of 100: 33.3 gives 33 and 66.7 gives 67.
    QTest::newRow("three scripts") << true << "0" << QList<RemoteScript>{marking(kMatriz, "1", "a"), marking(kMatriz, "2", "b"), marking(kMatriz, "3", "c")} << "a,b,c,"
                                   << QStringList{"3"} << QList<int>{33, 67, 100};
    QList<RemoteScript> eight;
    for (int i = 1; i <= 8; ++i)
        eight << marking(kMatriz, QString::number(i), QStringLiteral("s%1").arg(i));
    // Steps of 12.5 show that halves go to the even number: 12.5 gives 12, 37.5 gives 38, 62.5
    // gives 62 and 87.5 gives 88.
    QTest::newRow("eight scripts") << true << "0" << eight << "s1,s2,s3,s4,s5,s6,s7,s8," << QStringList{"8"}
                                   << QList<int>{12, 25, 38, 50, 62, 75, 88, 100};
}

void TestScriptRun::pendingScripts()
{
    QFETCH(bool, matriz);
    QFETCH(QString, localVersion);
    QFETCH(QList<RemoteScript>, remote);
    QFETCH(QString, applied);
    QFETCH(QStringList, versions);
    QFETCH(QList<int>, positions);

    RunFixture f;
    QVERIFY_STARTED(f.sample);
    f.addDatabase(matriz, QStringLiteral("LOJA1"), localSetUp(localVersion));
    f.addScripts(remote);
    f.run();

    f.verifyEndedCleanly();
    QCOMPARE(f.messages, QStringList{});
    QCOMPARE(f.log(QStringLiteral("LOJA1")), applied);
    QCOMPARE(f.versions(QStringLiteral("LOJA1")), versions);
    QCOMPARE(f.positions, positions);
    // The tag tells the outcome of the whole run: 0 here, 1 in the tests where a script or the run
    // itself fails.
    QCOMPARE(aguarde->Tag, 0);
    QCOMPARE(f.errorFiles(), QStringList{});
    QVERIFY(f.notices.isEmpty());
    // The remote connection stays open for the rest of the update.
    QVERIFY(aguarde->Database1.connected());
}

void TestScriptRun::scriptTexts_data()
{
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("applied");

    QTest::newRow("CR LF, lone CR and lone LF end lines")
        << QStringList{mark("a") + "\r\n" + mark("b") + "\r" + mark("c") + "\n" + mark("d")} << "a,b,c,d,";
    QTest::newRow("statement over several lines")
        << QStringList{"UPDATE LOG\r\nSET S = S ||\r\n'a,';\r\n"} << "a,";
    QTest::newRow("text in the code page") << QStringList{QStringLiteral("UPDATE LOG SET S = S || 'ação,';")}
                                           << QStringLiteral("ação,");
    // The whole line is dropped, not just the words COMMIT WORK, so the statement after it on the
    // same line does not run and "lost" stays out of the log. Lower case is recognised too.
    QTest::newRow("COMMIT WORK line blanked whole")
        << QStringList{mark("a") + "\ncommit work; " + mark("lost") + "\n" + mark("b")} << "a,b,";
    // The script ends its own transaction, yet its version must still be recorded and the next
    // script must find a transaction to work in.
    QTest::newRow("script ending in COMMIT, the next one follows")
        << QStringList{mark("a") + "\nCOMMIT;", mark("b")} << "a,b,";
    QTest::newRow("DDL only, the next one follows")
        << QStringList{"CREATE TABLE NOVA (A INTEGER);", mark("b")} << "b,";
    // The second script has no SET TERM of its own; its caret ends the statement only because the
    // first script's setting is still in force.
    QTest::newRow("terminator kept for the next script")
        << QStringList{"SET TERM ^ ;\n" + QString(mark("a")).replace(u';', u'^'), QString(mark("b")).replace(u';', u'^')}
        << "a,b,";
    // An empty script is still a step: it does no work, but the run passes over it to version 2.
    QTest::newRow("empty script") << QStringList{"", mark("b")} << "b,";
}

void TestScriptRun::scriptTexts()
{
    QFETCH(QStringList, texts);
    QFETCH(QString, applied);

    RunFixture f;
    QVERIFY_STARTED(f.sample);
    f.addDatabase(true, QStringLiteral("LOJA1"), localSetUp(QStringLiteral("0")));
    QList<RemoteScript> scripts;
    // Versions count from 1. Text order and number order agree up to 9, which is enough for rows
    // of one or two scripts.
    for (int i = 0; i < texts.size(); ++i)
        scripts.append({kMatriz, QString::number(i + 1), texts.at(i)});
    f.addScripts(scripts);
    f.run();

    f.verifyEndedCleanly();
    QCOMPARE(f.messages, QStringList{});
    QCOMPARE(f.errorFiles(), QStringList{});
    QCOMPARE(f.log(QStringLiteral("LOJA1")), applied);
    QCOMPARE(f.versions(QStringLiteral("LOJA1")), QStringList{QString::number(texts.size())});
}

void TestScriptRun::progressAcrossDatabases()
{
    // The bar is not reset between databases; one without pending scripts
    // only sets it to 100.
    RunFixture f;
    QVERIFY_STARTED(f.sample);
    f.addDatabase(true, QStringLiteral("MATRIZ"), localSetUp(QStringLiteral("0")));
    // Version 9 sorts after the branch scripts 4 to 7, so this database has nothing pending.
    f.addDatabase(false, QStringLiteral("SEM"), localSetUp(QStringLiteral("9")));
    f.addDatabase(false, QStringLiteral("LOJA2"), localSetUp(QStringLiteral("0")), false);
    f.addDatabase(false, QStringLiteral("LOJA3"), localSetUp(QStringLiteral("3")));
    f.addScripts({marking(kMatriz, "1", "a"), marking(kMatriz, "2", "b"), marking(kFiliais, "4", "c"), marking(kFiliais, "5", "d"), marking(kFiliais, "6", "e"), marking(kFiliais, "7", "f")});
    f.run();

    f.verifyEndedCleanly();
    // MATRIZ gives 50 and 100. SEM sets 100 again, which is no move and emits nothing, and LOJA2
    // is not ticked. LOJA3 then drops the bar to 25 for the first of its four scripts.
    QCOMPARE(f.positions, (QList<int>{50, 100, 25, 50, 75, 100}));
    QCOMPARE(f.log(QStringLiteral("MATRIZ")), QStringLiteral("a,b,"));
    QCOMPARE(f.log(QStringLiteral("SEM")), QString());
    QCOMPARE(f.versions(QStringLiteral("SEM")), QStringList{"9"});
    QCOMPARE(f.log(QStringLiteral("LOJA2")), QString());
    QCOMPARE(f.versions(QStringLiteral("LOJA2")), QStringList{"0"});
    QCOMPARE(f.log(QStringLiteral("LOJA3")), QStringLiteral("c,d,e,f,"));
    QCOMPARE(f.versions(QStringLiteral("LOJA3")), QStringList{"7"});
}

void TestScriptRun::secondOfThreeFails_data()
{
    QTest::addColumn<QString>("second");
    // The lines as the script component receives them, which is also how the error file must show
    // them.
    QTest::addColumn<QStringList>("executed");
    QTest::addColumn<QString>("applied");
    QTest::addColumn<bool>("tableMade");

    const QString missing = QStringLiteral("INSERT INTO MISSING VALUES (1);");
    // The failure lies between two good statements: the mark before it is kept and the one after
    // it does not run.
    QTest::newRow("unknown table")
        << mark("b") + "\r\n" + missing + "\r\n" + mark("c") + "\r\n-- ação"
        << QStringList{mark("b"), missing, mark("c"), QStringLiteral("-- ação")} << "a,b," << false;
    QTest::newRow("statement the component does not know")
        << mark("b") + "\nFROB THE DATABASE;\n" + mark("c")
        << QStringList{mark("b"), "FROB THE DATABASE;", mark("c")} << "a,b," << false;
    const QString create = QStringLiteral("CREATE TABLE NOVA (A INTEGER);");
    // The same CREATE TABLE stands twice, so the first makes the table and the second fails
    // because it exists. In `executed` the COMMIT WORK line has become a single blank.
    QTest::newRow("DDL kept, COMMIT WORK blanked")
        << create + "\nCommit Work;\n" + mark("b") + "\n" + create + "\n" + mark("c")
        << QStringList{create, " ", mark("b"), create, mark("c")} << "a,b," << true;
}

void TestScriptRun::secondOfThreeFails()
{
    QFETCH(QString, second);
    QFETCH(QStringList, executed);
    QFETCH(QString, applied);
    QFETCH(bool, tableMade);

    RunFixture f;
    QVERIFY_STARTED(f.sample);
    const QStringList setUp = localSetUp(QStringLiteral("0"));
    const QString loja1 = f.addDatabase(true, QStringLiteral("LOJA1"), setUp);
    f.addDatabase(false, QStringLiteral("LOJA2"), setUp);
    f.addScripts({{kMatriz, "1", mark("a")}, {kMatriz, "2", second}, {kMatriz, "3", mark("d")},
                  {kFiliais, "1", mark("z")}});
    // The file name carries the time of the failure, which the test cannot know exactly, so the
    // two moments bracket it for possibleNames().
    const QDateTime before = QDateTime::currentDateTime();
    f.run();
    const QDateTime after = QDateTime::currentDateTime();

    f.verifyEndedCleanly();
    QCOMPARE(f.messages, QStringList{});
    QCOMPARE(aguarde->Tag, 1);
    QCOMPARE(f.log(QStringLiteral("LOJA1")), applied);
    // A failing script's version is recorded all the same, and script 3 is skipped, as the missing
    // "d" in the log shows.
    QCOMPARE(f.versions(QStringLiteral("LOJA1")), QStringList{"2"});
    // RDB$RELATIONS is Firebird's own list of tables; the count tells whether the DDL before the
    // failure was kept.
    QCOMPARE(TempFirebirdDatabase::value(loja1, "SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'NOVA'"),
             tableMade ? QStringLiteral("1") : QStringLiteral("0"));
    // The next database follows.
    QCOMPARE(f.log(QStringLiteral("LOJA2")), QStringLiteral("z,"));
    QCOMPARE(f.versions(QStringLiteral("LOJA2")), QStringList{"1"});
    // The 67 shows that the failing second script of three still moves the bar.
    QCOMPARE(f.positions, (QList<int>{33, 67, 100}));

    const QStringList files = f.errorFiles();
    QCOMPARE(files.size(), 1);
    const QString name = files.first();
    QVERIFY2(possibleNames(before, after, QStringLiteral("M-LOJA1")).contains(name), qPrintable(name));
    QCOMPARE(f.notices, QStringList{QStringLiteral("SCRIPT EM EXECUÇÃO SALVO: ") + name});
    // The file was complete in the directory before the notice named it.
    QCOMPARE(f.filesAtNotice, QList<QStringList>{files});
    QCOMPARE(f.noticeOwners, QList<QWidget *>{aguarde});
    // The closed notice must clear its global, or the poll in run() would touch a dead window.
    QCOMPARE(Form2, nullptr);

    // Only script 1 and the failing script are replayed, with the lines as executed, so the
    // message matches even where it depends on the text or the position in it.
    const QString message = failureMessage(setUp, {{mark("a")}, executed});
    QVERIFY(!message.isEmpty());
    const QByteArray expected = ansiLines(ScriptErrorFile::errorBlock(message) + executed);
    QCOMPARE(testfiles::read(f.sample.workPath(name)), expected);
    // `expected` is itself built with errorBlock(), so the frame is spelled out here once more in
    // plain bytes.
    QVERIFY(expected.startsWith("/* ERRO: \r\n \r\n"));
    QVERIFY(expected.contains(" \r\n.....  */\r\n \r\n"));
    QVERIFY(!expected.contains("\n\n"));
}

// All three ticked databases fail, one after the other, and every failure has its own file and
// notice while the run goes on.
void TestScriptRun::twoDatabasesFail()
{
    RunFixture f;
    QVERIFY_STARTED(f.sample);
    const QStringList setUp = localSetUp(QStringLiteral("0"));
    f.addDatabase(true, QStringLiteral("LOJA1"), setUp);
    f.addDatabase(false, QStringLiteral("LOJA2"), setUp);
    f.addDatabase(false, QStringLiteral("LOJA3"), setUp);
    const QString failing = QStringLiteral("INSERT INTO MISSING VALUES (1);");
    f.addScripts({{kMatriz, "1", mark("a") + "\n" + failing}, {kMatriz, "2", mark("b")},
                  {kFiliais, "1", mark("c") + "\n" + failing}, {kFiliais, "2", mark("d")}});
    f.run();

    f.verifyEndedCleanly();
    QCOMPARE(aguarde->Tag, 1);
    const QStringList files = f.errorFiles();
    QCOMPARE(files.size(), 3);
    QCOMPARE(f.notices.size(), 3);
    // The order in which the notices must come: the head office list first, then the branches from
    // top to bottom.
    const QStringList entries{"M-LOJA1", "F-LOJA2", "F-LOJA3"};
    for (int i = 0; i < 3; ++i) {
        const QString name = [&] {
            for (const QString &file : files) {
                // Files are matched by their ending because the time in front varies. The files
                // are sorted by name, so their order says nothing about the order of the failures.
                if (file.endsWith(QLatin1Char(' ') + entries.at(i) + QStringLiteral(".TXT")))
                    return file;
            }
            return QString();
        }();
        QVERIFY2(!name.isEmpty(), qPrintable(entries.at(i)));
        QCOMPARE(f.notices.at(i), QStringLiteral("SCRIPT EM EXECUÇÃO SALVO: ") + name);
    }
    // The work before the error is kept, and no "b" or "d" follows, because the first failure ends
    // that database's turn.
    QCOMPARE(f.log(QStringLiteral("LOJA1")), QStringLiteral("a,"));
    QCOMPARE(f.log(QStringLiteral("LOJA2")), QStringLiteral("c,"));
    for (const QString &alias : {QStringLiteral("LOJA1"), QStringLiteral("LOJA2"), QStringLiteral("LOJA3")})
        QCOMPARE(f.versions(alias), QStringList{"1"});
}

void TestScriptRun::tagResetByTheNextRun()
{
    RunFixture f;
    QVERIFY_STARTED(f.sample);
    f.addDatabase(true, QStringLiteral("LOJA1"), localSetUp(QStringLiteral("0")));
    f.addScripts({{kMatriz, "1", QStringLiteral("INSERT INTO MISSING VALUES (1);")}});
    f.run();
    QCOMPARE(aguarde->Tag, 1);
    QCOMPARE(f.notices.size(), 1);

    // The failed script's version was recorded: the next run begins after it.
    f.addScripts({{kMatriz, "2", mark("b")}});
    f.run();
    f.verifyEndedCleanly();
    QCOMPARE(aguarde->Tag, 0);
    // Notices add up over both runs, so a count that is still 1 means the second run showed none.
    QCOMPARE(f.notices.size(), 1);
    QCOMPARE(f.log(QStringLiteral("LOJA1")), QStringLiteral("b,"));
    QCOMPARE(f.versions(QStringLiteral("LOJA1")), QStringList{"2"});
}

void TestScriptRun::ticksReadOnceAtStart()
{
    RunFixture f;
    QVERIFY_STARTED(f.sample);
    const QStringList setUp = localSetUp(QStringLiteral("0"));
    f.addDatabase(true, QStringLiteral("LOJA1"), setUp);
    f.addDatabase(false, QStringLiteral("LOJA2"), setUp);
    f.addDatabase(false, QStringLiteral("LOJA3"), setUp, false);
    f.addScripts({{kMatriz, "1", QStringLiteral("INSERT INTO MISSING VALUES (1);")}, {kFiliais, "1", mark("z")}});
    // The user changes the ticks while the first database's notice is up.
    f.onNotice = [] {
        // Item 0 is LOJA2 and item 1 is LOJA3, so both ticks are turned round in mid-run. The
        // marks below must follow the ticks as they stood at the start.
        frmvanduupdate->CheckListBox2->item(0)->setCheckState(Qt::Unchecked);
        frmvanduupdate->CheckListBox2->item(1)->setCheckState(Qt::Checked);
    };
    f.run();

    f.verifyEndedCleanly();
    QCOMPARE(f.notices.size(), 1);
    QCOMPARE(f.log(QStringLiteral("LOJA2")), QStringLiteral("z,"));
    QCOMPARE(f.log(QStringLiteral("LOJA3")), QString());
    QCOMPARE(f.versions(QStringLiteral("LOJA3")), QStringList{"0"});
}

void TestScriptRun::errorFileCannotBeWritten()
{
    // The working directory is gone: the failed script cannot be saved, which
    // ends the run with its message instead of a notice.
    RunFixture f;
    QVERIFY_STARTED(f.sample);
    f.addDatabase(true, QStringLiteral("LOJA1"), localSetUp(QStringLiteral("0")));
    f.addDatabase(false, QStringLiteral("LOJA2"), localSetUp(QStringLiteral("0")));
    f.addScripts({{kMatriz, "1", mark("a") + "\nINSERT INTO MISSING VALUES (1);"}, {kFiliais, "1", mark("z")}});
    f.removeWorkingDirectory();
    f.run();

    f.verifyEndedCleanly();
    QCOMPARE(aguarde->Tag, 1);
    QVERIFY(f.notices.isEmpty());
    QCOMPARE(f.messages.size(), 1);
    // The message has to name the file that could not be saved, so the user can tell what is
    // missing.
    QVERIFY2(f.messages.first().contains(QLatin1String("SCRIPT_ERRO_DT_")), qPrintable(f.messages.first()));
    // Nothing of the unsaved script was committed, so the next run tries it again.
    QCOMPARE(f.log(QStringLiteral("LOJA1")), QString());
    QCOMPARE(f.versions(QStringLiteral("LOJA1")), QStringList{"0"});
    // Unlike a failing script, this stops the whole run: the next database is not reached.
    QCOMPARE(f.log(QStringLiteral("LOJA2")), QString());
}

void TestScriptRun::failedCommit()
{
    // The script runs to its end, but its work fails at the commit: that is
    // a failed script, not one applied.
    RunFixture f;
    QVERIFY_STARTED(f.sample);
    // Two equal rows in DUP make a unique index on its column impossible.
    const QStringList setUp = localSetUp(QStringLiteral("0"))
                              << QStringLiteral("CREATE TABLE DUP (A INTEGER)") << QStringLiteral("INSERT INTO DUP VALUES (1)")
                              << QStringLiteral("INSERT INTO DUP VALUES (1)");
    f.addDatabase(true, QStringLiteral("LOJA1"), setUp);
    f.addDatabase(false, QStringLiteral("LOJA2"), localSetUp(QStringLiteral("0")));
    // With AUTODDL off the index stays in the same transaction as the mark. Firebird builds it at
    // the commit, so the statements pass, the commit fails, and "a" is lost with it.
    const QStringList first{QStringLiteral("SET AUTODDL OFF;"), mark("a"),
                            QStringLiteral("CREATE UNIQUE INDEX IX_DUP ON DUP (A);")};
    f.addScripts({{kMatriz, "1", first.join(QStringLiteral("\r\n"))}, {kMatriz, "2", mark("b")},
                  {kFiliais, "1", mark("z")}});
    f.run();

    f.verifyEndedCleanly();
    QCOMPARE(f.messages, QStringList{});
    QCOMPARE(aguarde->Tag, 1);
    QCOMPARE(f.notices.size(), 1);
    // Nothing of the script was kept, the second did not run, and the failed
    // one's version is recorded as for any failing script.
    QCOMPARE(f.log(QStringLiteral("LOJA1")), QString());
    QCOMPARE(f.versions(QStringLiteral("LOJA1")), QStringList{"1"});
    QCOMPARE(f.log(QStringLiteral("LOJA2")), QStringLiteral("z,"));

    const QStringList files = f.errorFiles();
    QCOMPARE(files.size(), 1);
    QVERIFY2(files.first().endsWith(QStringLiteral(" M-LOJA1.TXT")), qPrintable(files.first()));
    const QByteArray contents = testfiles::read(f.sample.workPath(files.first()));
    QVERIFY(contents.startsWith("/* ERRO: \r\n \r\n"));
    QVERIFY2(contents.contains("IX_DUP"), contents.constData());
    QVERIFY(contents.endsWith(" \r\n.....  */\r\n \r\n" + ansiLines(first)));
}

void TestScriptRun::errorFileRunsInIsql()
{
    // The message repeats the failing statement, comment and all; the saved
    // file must still run as a script once the cause is mended.
    RunFixture f;
    QVERIFY_STARTED(f.sample);
    f.addDatabase(true, QStringLiteral("LOJA1"), localSetUp(QStringLiteral("0")));
    f.addScripts({{kMatriz, "1", QStringLiteral("INSERT INTO NOVO (A) VALUES (1) /* cria registro */;")}});
    f.run();

    QCOMPARE(f.notices.size(), 1);
    const QStringList files = f.errorFiles();
    QCOMPARE(files.size(), 1);
    const QString file = f.sample.workPath(files.first());
    const QByteArray contents = testfiles::read(file);
    // Cut at the closing line, so the check looks at the message alone and not at the script below
    // it, which holds the same words.
    const QByteArray header = contents.left(contents.indexOf(".....  */"));
    QVERIFY2(header.contains("cria registro"), contents.constData());

    // The optional lets the database be built inside the checking macro and still live on after
    // it.
    std::optional<TempFirebirdDatabase> mended;
    QVERIFY_STARTS(mended.emplace(QStringList{QStringLiteral("CREATE TABLE NOVO (A INTEGER)")}));
    QCOMPARE(runIsql(file, mended->path()), QString());
    // One row means that isql skipped the message block as a comment and ran the statement once.
    QCOMPARE(mended->value(QStringLiteral("SELECT COUNT(*) FROM NOVO")), QStringLiteral("1"));
}

void TestScriptRun::failedScriptGivesBackTerminator_data()
{
    QTest::addColumn<QStringList>("matriz");
    QTest::addColumn<QString>("filial");
    QTest::addColumn<QString>("matrizLog");

    // Takes the statement by value because replace() changes it in place; every semicolon is
    // turned into a caret.
    const auto caret = [](QString statement) { return statement.replace(u';', u'^'); };
    const QString missing = QStringLiteral("INSERT INTO MISSING VALUES (1);");
    // The branch script has two statements, so the wrong terminator makes
    // them one that fails.
    const QString plain = mark("y") + "\n" + mark("z");
    const QString careted = caret(mark("y")) + "\n" + caret(mark("z"));
    // The caret was set by the failing script itself, so it is undone and the branch script must
    // run with the semicolon.
    QTest::newRow("failing inside its own caret block")
        << QStringList{"SET TERM ^ ;\n" + caret(mark("a")) + "\n" + caret(missing)} << plain << "a,";
    // Here the caret comes from a script that succeeded, so it was in force before the failing one
    // began and has to stay.
    QTest::newRow("caret of an earlier script kept")
        << QStringList{"SET TERM ^ ;\n" + caret(mark("a")), caret(mark("b")) + "\n" + caret(missing)} << careted
        << "a,b,";
    // The failing script switches back to the semicolon before its error; that switch is undone,
    // and the branch script needs the caret again.
    QTest::newRow("caret back after a switch inside the failing script")
        << QStringList{"SET TERM ^ ;\n" + caret(mark("a")), "SET TERM ; ^\n" + mark("b") + "\n" + missing}
        << careted << "a,b,";
}

void TestScriptRun::failedScriptGivesBackTerminator()
{
    // One failure, one notice: the next database's scripts run with the
    // terminator in force before the failing script began.
    QFETCH(QStringList, matriz);
    QFETCH(QString, filial);
    QFETCH(QString, matrizLog);

    RunFixture f;
    QVERIFY_STARTED(f.sample);
    f.addDatabase(true, QStringLiteral("LOJA1"), localSetUp(QStringLiteral("0")));
    f.addDatabase(false, QStringLiteral("LOJA2"), localSetUp(QStringLiteral("0")));
    QList<RemoteScript> scripts;
    for (int i = 0; i < matriz.size(); ++i)
        scripts.append({kMatriz, QString::number(i + 1), matriz.at(i)});
    scripts.append({kFiliais, "1", filial});
    f.addScripts(scripts);
    f.run();

    f.verifyEndedCleanly();
    // A wrong terminator would make the branch script fail too and bring a second notice.
    QCOMPARE(f.notices.size(), 1);
    QCOMPARE(f.errorFiles().size(), 1);
    QCOMPARE(f.log(QStringLiteral("LOJA1")), matrizLog);
    QCOMPARE(f.log(QStringLiteral("LOJA2")), QStringLiteral("y,z,"));
    QCOMPARE(f.versions(QStringLiteral("LOJA2")), QStringList{"1"});
}

void TestScriptRun::stoppedRun_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("messagePart");
    QTest::addColumn<QString>("applied");

    // Every text contains the empty string, so for this row the check for a non-empty message is
    // the one that counts.
    QTest::newRow("alias without a path") << "no path" << "" << "";
    QTest::newRow("remote table missing") << "no remote table" << "scripts" << "";
    // The column VARCHAR(1) holds the starting "0" but not "10". The script is already committed
    // by then, so its mark stays.
    QTest::newRow("version cannot be recorded") << "short version column" << "truncation" << "a,";
}

void TestScriptRun::stoppedRun()
{
    QFETCH(QString, kind);
    QFETCH(QString, messagePart);
    QFETCH(QString, applied);

    RunFixture f;
    QVERIFY_STARTED(f.sample);
    if (kind == "no path") {
        f.sample.addAlias(QStringLiteral("SEMCAMINHO"), {QStringLiteral("TYPE=INTRBASE")});
        f.addEntry(true, QStringLiteral("SEMCAMINHO"));
    } else {
        f.addDatabase(true, QStringLiteral("LOJA1"),
                      localSetUp(QStringLiteral("0"), kind == "short version column" ? "VARCHAR(1)" : "VARCHAR(10)"));
    }
    // A database after the one that stops the run.
    f.addDatabase(false, QStringLiteral("LOJA2"), localSetUp(QStringLiteral("0")));
    f.addScripts({{kMatriz, "10", mark("a")}, {kFiliais, "1", mark("z")}});
    if (kind == "no remote table")
        f.sample.remote().exec(QStringLiteral("DROP TABLE scripts"));
    aguarde->Tag = 0;
    f.run();

    f.verifyEndedCleanly();
    QCOMPARE(f.messages.size(), 1);
    QVERIFY2(!f.messages.first().isEmpty(), "no message text");
    QVERIFY2(f.messages.first().contains(messagePart, Qt::CaseInsensitive), qPrintable(f.messages.first()));
    // Set to 0 before the run, so the 1 comes from the stop, although no script failed and no file
    // was written.
    QCOMPARE(aguarde->Tag, 1);
    QCOMPARE(f.errorFiles(), QStringList{});
    QVERIFY(f.notices.isEmpty());
    if (kind != "no path")
        QCOMPARE(f.log(QStringLiteral("LOJA1")), applied);
    QCOMPARE(f.log(QStringLiteral("LOJA2")), QString());

    // The window serves the next update as before.
    frmvanduupdate->CheckListBox1->item(0)->setCheckState(Qt::Unchecked);
    // Dropping the table took its rows along. Only the branch script is put back, as the entry
    // that stopped the run is no longer ticked.
    if (kind == "no remote table") {
        f.sample.createScriptsTable();
        f.addScripts({{kFiliais, "1", mark("z")}});
    }
    f.messages.clear();
    f.run();
    f.verifyEndedCleanly();
    QCOMPARE(f.messages, QStringList{});
    QCOMPARE(aguarde->Tag, 0);
    QCOMPARE(f.log(QStringLiteral("LOJA2")), QStringLiteral("z,"));
}

void TestScriptRun::stoppedRunKeepsCommittedWork_data()
{
    QTest::addColumn<QString>("stop");
    QTest::newRow("remote table gone after the first script") << "table";
    QTest::newRow("remote server gone after the first script") << "server";
    QTest::newRow("error file cannot be written") << "error file";
}

void TestScriptRun::stoppedRunKeepsCommittedWork()
{
    // A run stopped after the first script was committed records that
    // script's version, so the next update does not apply it again.
    QFETCH(QString, stop);

    RunFixture f;
    QVERIFY_STARTED(f.sample);
    // The path is kept so that the missing table can be added between the two runs.
    const QString loja1 = f.addDatabase(true, QStringLiteral("LOJA1"), localSetUp(QStringLiteral("0")));
    // The second script fails until the table LATER exists. That failure brings about the "error
    // file" stop; in the other two cases the remote side goes away before script 2.
    const QList<RemoteScript> scripts{{kMatriz, "1", mark("a")},
                                      {kMatriz, "2", mark("b") + "\nINSERT INTO LATER VALUES (1);"}};
    f.addScripts(scripts);
    if (stop == "error file") {
        f.removeWorkingDirectory();
    } else {
        f.onProgress = [&f, stop, stopped = false]() mutable {
            // The flag lives inside the handler, which stays connected for the second run too;
            // only the very first move of the bar cuts the remote side.
            if (std::exchange(stopped, true))
                return;
            if (stop == "table")
                f.sample.remote().exec(QStringLiteral("DROP TABLE scripts"));
            else
                f.dropRemoteSessions();
        };
    }
    f.run();

    f.verifyEndedCleanly();
    QCOMPARE(f.messages.size(), 1);
    QCOMPARE(aguarde->Tag, 1);
    // In the "error file" case script 2 had started, but its mark "b" was not committed, so all
    // three cases leave the same state.
    QCOMPARE(f.log(QStringLiteral("LOJA1")), QStringLiteral("a,"));
    QCOMPARE(f.versions(QStringLiteral("LOJA1")), QStringList{"1"});

    // The next update, with the cause mended.
    if (stop == "table") {
        // The "server" case needs no repair: only its sessions were ended, and the next run has to
        // connect again by itself.
        f.sample.createScriptsTable();
        f.addScripts(scripts);
    } else if (stop == "error file") {
        f.restoreWorkingDirectory();
    }
    TempFirebirdDatabase::execute(loja1, {QStringLiteral("CREATE TABLE LATER (A INTEGER)")});
    f.messages.clear();
    f.run();

    f.verifyEndedCleanly();
    QCOMPARE(f.messages, QStringList{});
    QCOMPARE(aguarde->Tag, 0);
    // A single "a" proves that the committed script was not applied again, and "b" that the second
    // one was taken up.
    QCOMPARE(f.log(QStringLiteral("LOJA1")), QStringLiteral("a,b,"));
    QCOMPARE(f.versions(QStringLiteral("LOJA1")), QStringList{"2"});
}

// With Qt Widgets this main() creates a QApplication, which the windows and their nested event
// loops depend on.
QTEST_MAIN(TestScriptRun)
#include "tst_ScriptRun.moc"
