/*
 * Checks what the main window finds out about an installation as it starts: which files, aliases
 * and databases it reports, lists and ticks, and whether it then stays or closes. A case describes
 * its installation as a Layout of Steps; build() applies them to a SampleInstallation,
 * QVERIFY_STARTED follows, then a ShellRecorder, and last a ConfirmedStart, which has taken the
 * window through its checks once it is constructed. The assertions then read message boxes, lists,
 * labels, connections and the global aguarde. Expected texts hold {root} and {dados}, filled in by
 * expand() because the sample's directory is known only at run time.
 */
#include "ConfirmedStart.h"
#include "FixtureStart.h"
#include "SampleInstallation.h"
#include "ShellRecorder.h"
#include "Unit1.h"
#include "uAguarde.h"
#include "untfrmvanduupdate.h"

#include "Dialogs.h"
#include "ControlLook.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include <functional>

using platform::vcl::clGreen;
using platform::vcl::clRed;

namespace {

// These texts are compared character by character, so accents, quotes and full stops count.
// kNoStore serves as a prefix, with database errors following it.
const QString kWinrar = QStringLiteral("Favor fazer a instalação do Winrar Primeiro. Voce será redirecionado para o download.");
const QString kNoKesp = QStringLiteral("Quando há kesp-empresa instalado a atualização tem que estar junto com o arquivo "
                                       "\"KespEmpr.exe\". Verifique");
const QString kNoStore = QStringLiteral("Quando não há kesp-empresa instalado a atualização tem que estar junto com o "
                                        "sistema da loja \"Sys_Vest.exe\" e com o arquivo \"Sys_Vest.INI\". Verifique");
const QString kNoRemote = QStringLiteral("Conexão com o MYSQL da internet não localizado.");
const QString kReady = QStringLiteral("Clique em Atualizar agora ou pressione <ENTER>.");

// One line of the first Sys_Vest.INI line: the alias stands at characters 15 to 44.
QByteArray storeIni(const QByteArray &alias)
{
    // The literal before the alias is 14 characters long, so the alias starts at character 15. The
    // three blanks behind it still lie inside the field, and the rows expect the alias without
    // them: LOJA1 takes characters 15 to 19, the blanks 20 to 22.
    return "DatabaseName= " + alias + "   \r\nOutra=linha\r\n";
}

// The list as "ALIAS x" (ticked) or "ALIAS -" entries.
QStringList entries(const QListWidget *list)
{
    // Order and duplicates are kept, so an alias listed twice gives two entries. An entry with
    // empty text comes out as " -".
    QStringList shown;
    for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text() + (list->item(i)->checkState() == Qt::Checked ? " x" : " -");
    return shown;
}

// Joins text and font colour so that one comparison covers both. Colours other than green and red
// give " [other]", which no expected text contains, so they fail the case.
QString labelState(QWidget &window, const char *name)
{
    auto *label = window.findChild<QLabel *>(QLatin1String(name));
    const platform::vcl::TColor color = fontColor(label);
    return label->text() + (color == clGreen ? " [green]" : color == clRed ? " [red]" : " [other]");
}

// Tokens of the expected texts: {dados}, {root}.
QString expand(const QString &text, const SampleInstallation &sample)
{
    QString expanded = text;
    expanded.replace(QLatin1String("{dados}"), sample.path(QStringLiteral("dados")));
    // The slash is added here, so texts write "{root}loja" with no separator of their own.
    expanded.replace(QLatin1String("{root}"), sample.path(QString()) + QLatin1Char('/'));
    return expanded;
}

QStringList expand(const QStringList &texts, const SampleInstallation &sample)
{
    QStringList expanded;
    for (const QString &text : texts)
        expanded << expand(text, sample);
    return expanded;
}

// One step of laying out a sample installation, and a whole layout.
using Step = std::function<void(SampleInstallation &)>;
using Layout = QList<Step>;

// Binds only the method; the object arrives when build() runs the Step, so the constants below can
// serve every sample.
Step call(void (SampleInstallation::*step)())
{
    return [step](SampleInstallation &sample) { (sample.*step)(); };
}

Step file(const QString &name, const QByteArray &contents = {})
{
    // Captures by copy, because the Step runs after the arguments, often temporaries, are gone.
    // The other step makers do the same.
    return [=](SampleInstallation &sample) { sample.createFile(name, contents); };
}

// dir_sist may name a directory below the root as {root}.
Step company(int number, const QString &dirSist, const QString &executa, const QString &camPri)
{
    // Expansion waits until the Step runs, since the root belongs to the sample passed in then.
    return [=](SampleInstallation &sample) { sample.addCompany(number, expand(dirSist, sample), executa, camPri); };
}

Step db(const QString &alias, SampleInstallation::Presence presence = SampleInstallation::Presence::Exists)
{
    return [=](SampleInstallation &sample) { sample.addLocalDatabase(alias, {}, presence); };
}

// The alias is known but its file is not there, which leads to "encontrado, mas arquivo apontado
// por ele". Leaving the step out altogether leads to "Alias ... não encontrado" instead.
Step missingDb(const QString &alias)
{
    return db(alias, SampleInstallation::Presence::Missing);
}

// For what db() does not express: an alias whose definition names no database.
Step alias(const QString &name, const QStringList &lines)
{
    return [=](SampleInstallation &sample) { sample.addAlias(name, lines); };
}

const Step companyGroup = call(&SampleInstallation::useCompanyGroup);
const Step companyGroupWithoutTable = call(&SampleInstallation::useCompanyGroupWithoutTable);
const Step noCompanyGroup = call(&SampleInstallation::makeCompanyGroupUnreachable);
const Step noRemote = call(&SampleInstallation::makeRemoteUnreachable);
const Step noArchiver = call(&SampleInstallation::removeArchiver);

void build(SampleInstallation &sample, const Layout &layout)
{
    for (const Step &step : layout)
        step(sample);
}

// Whether the main window is on its way out: it closes only through Timer2.
bool closeTimerRuns(Tfrmvanduupdate &window)
{
    // A missing timer aborts the run, because returning false would let the checks for a window
    // that stays open pass.
    const auto *timer = window.findChild<QTimer *>(QStringLiteral("Timer2"));
    if (!timer)
        qFatal("the main window has no Timer2");
    return timer->isActive();
}

} // namespace

class TestSetupChecks : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void installations_data();
    void installations();
    void companyGroupUnreachableAndStoreMissing_data();
    void companyGroupUnreachableAndStoreMissing();
    void archiverMissing();
    void unconfirmedStart();
    void statesAfterTheChecks_data();
    void statesAfterTheChecks();
    void tickedOnceTested();
    void uncaughtErrorLeavesOnlySair();
    void readyScreenshot();
};

// Runs after every test function and data row. aguarde is a child of the main window, so it must
// be gone once that case's ConfirmedStart is destroyed; a leftover would carry state into the next
// case.
void TestSetupChecks::cleanup()
{
    QCOMPARE(aguarde, nullptr);
}

// Taken together, the rows fix the order of the checks when the company group opens: KespEmpr.exe,
// the head-office entry and its executable, the first branch's executable, the branch entries, and
// then the databases, head office first.
void TestSetupChecks::installations_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QStringList>("matriz");
    QTest::addColumn<QStringList>("filiais");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<bool>("closed");

    const Step kesp = file("KespEmpr.exe");
    const Step headExe = file("loja/Sys_VestLoja.exe");
    const Step branchExe = file("filial/Sys_Vest.exe");
    const Step head = company(1, "{root}loja", "Sys_VestLoja.exe", "MATRIZ");
    const Step branch2 = company(2, "{root}filial", "Sys_Vest.exe", "FILIAL2");
    const QString kespGreen = "KespEmpr.exe - Será atualizado [green]";
    const QString headGreen = "{root}loja\\Sys_VestLoja.exe - Será atualizado [green]";
    const QString branchGreen = "{root}filial\\Sys_Vest.exe - Será atualizado [green]";
    const QString notFound = "Não encontrado [red]";
    // The text and colour a label has before a check sets it; it is the same for all three labels.
    const QString design = "Label7 [red]";

    // Companies 3 and 4 name a directory and program that are not created, yet no message is
    // expected: only the first branch's executable is looked for. Company 4 repeats the alias
    // FILIAL2, which is listed and ticked twice, not merged.
    QTest::newRow("head office and branches")
        << Layout{kesp, headExe, branchExe, head, branch2, company(3, "x", "y", "FILIAL3"), company(4, "x", "y", "FILIAL2"),
                       db("MATRIZ"), db("FILIAL2"), db("FILIAL3")}
        << QStringList{} << QStringList{"MATRIZ x"} << QStringList{"FILIAL2 x", "FILIAL3 x", "FILIAL2 x"}
        << QStringList{kespGreen, headGreen, branchGreen} << false;
    // A missing branch database is reported and leaves its entry unticked, but the next branch is
    // still tested and the window stays open.
    QTest::newRow("branch database missing between two good ones")
        << Layout{kesp, headExe, branchExe, head, branch2, company(3, "x", "y", "FILIAL3"), company(4, "x", "y", "FILIAL4"),
                       db("MATRIZ"), db("FILIAL2"), missingDb("FILIAL3"), db("FILIAL4")}
        << QStringList{"Alias FILIAL3 encontrado, mas arquivo apontado por ele {dados}/FILIAL3.FDB não foi encontrado."}
        << QStringList{"MATRIZ x"} << QStringList{"FILIAL2 x", "FILIAL3 -", "FILIAL4 x"}
        << QStringList{kespGreen, headGreen, branchGreen} << false;
    QTest::newRow("no head-office row")
        << Layout{kesp, branchExe, branch2, db("FILIAL2")} << QStringList{} << QStringList{}
        << QStringList{"FILIAL2 x"} << QStringList{kespGreen, notFound, branchGreen} << false;
    QTest::newRow("no branch rows")
        << Layout{kesp, headExe, head, db("MATRIZ")} << QStringList{} << QStringList{"MATRIZ x"}
        << QStringList{} << QStringList{kespGreen, headGreen, notFound} << false;
    // With no database to test, the unreachable remote is not reported, though the same step
    // closes the window in "remote script database unreachable".
    QTest::newRow("no company rows")
        << Layout{kesp, companyGroup, noRemote} << QStringList{} << QStringList{} << QStringList{}
        << QStringList{kespGreen, notFound, notFound} << false;
    // Only the first row of number 1 counts: Outra.exe is not created, and neither a message nor a
    // second entry is expected for it.
    QTest::newRow("several rows of number 1")
        << Layout{kesp, headExe, head, company(1, "{root}outra", "Outra.exe", "OUTRA"), db("MATRIZ")} << QStringList{}
        << QStringList{"MATRIZ x"} << QStringList{} << QStringList{kespGreen, headGreen, notFound} << false;
    // The separator is not doubled: the expected path is the same as for "{root}loja".
    QTest::newRow("dir_sist ending in a backslash")
        << Layout{kesp, headExe, company(1, "{root}loja\\", "Sys_VestLoja.exe", "MATRIZ"), db("MATRIZ")} << QStringList{}
        << QStringList{"MATRIZ x"} << QStringList{} << QStringList{kespGreen, headGreen, notFound} << false;
    // A separator is put in even here, giving "\Sys_VestLoja.exe". MATRIZ is listed already,
    // because its entry is made before its executable is looked for.
    QTest::newRow("empty dir_sist")
        << Layout{kesp, company(1, "", "Sys_VestLoja.exe", "MATRIZ"), db("MATRIZ")}
        << QStringList{"Arquivo \\Sys_VestLoja.exe não encontrado para fazer atualização."} << QStringList{"MATRIZ -"}
        << QStringList{} << QStringList{kespGreen, design, design} << true;
    QTest::newRow("KespEmpr.exe missing")
        << Layout{headExe, head, db("MATRIZ")} << QStringList{kNoKesp} << QStringList{} << QStringList{}
        << QStringList{design, design, design} << true;
    // MATRIZ has a good database yet stays unticked, because the executables are checked before
    // the databases. The branch list is still empty, as it is filled only after this check.
    QTest::newRow("branch executable missing")
        << Layout{kesp, headExe, head, branch2, db("MATRIZ"), db("FILIAL2")}
        << QStringList{"Arquivo {root}filial\\Sys_Vest.exe não encontrado para fazer atualização."}
        << QStringList{"MATRIZ -"} << QStringList{} << QStringList{kespGreen, headGreen, design} << true;
    // The alias exists but has only a TYPE line; the message is the same as for an unknown alias.
    QTest::newRow("alias without a database path")
        << Layout{kesp, headExe, head, alias("MATRIZ", {"TYPE=INTRBASE"})}
        << QStringList{"Alias MATRIZ do BDE não encontrado."} << QStringList{"MATRIZ -"} << QStringList{}
        << QStringList{kespGreen, headGreen, notFound} << true;
    // Unlike a missing branch database, an unknown branch alias closes the window. The head
    // office, tested earlier, keeps its tick.
    QTest::newRow("alias the session does not know")
        << Layout{kesp, headExe, branchExe, head, branch2, db("MATRIZ")}
        << QStringList{"Alias FILIAL2 do BDE não encontrado."} << QStringList{"MATRIZ x"}
        << QStringList{"FILIAL2 -"} << QStringList{kespGreen, headGreen, branchGreen} << true;
    QTest::newRow("remote script database unreachable")
        << Layout{kesp, headExe, head, db("MATRIZ"), noRemote} << QStringList{kNoRemote}
        << QStringList{"MATRIZ -"} << QStringList{} << QStringList{kespGreen, headGreen, notFound} << true;
    // FILIAL2 is good but stays unticked: a failed head office ends the tests before the branches.
    QTest::newRow("head-office database missing")
        << Layout{kesp, headExe, branchExe, head, branch2, missingDb("MATRIZ"), db("FILIAL2")}
        << QStringList{"Alias MATRIZ encontrado, mas arquivo apontado por ele {dados}/MATRIZ.FDB não foi encontrado."}
        << QStringList{"MATRIZ -"} << QStringList{"FILIAL2 -"} << QStringList{kespGreen, headGreen, branchGreen}
        << true;
    // Without the company group, the alias comes from Sys_Vest.INI and goes into the branch list,
    // and Label9 shows the program's bare name.
    QTest::newRow("single store")
        << Layout{noCompanyGroup, file("Sys_Vest.exe"), file("Sys_Vest.INI", storeIni("LOJA1")),
                       db("LOJA1")}
        << QStringList{} << QStringList{} << QStringList{"LOJA1 x"}
        << QStringList{notFound, notFound, "Sys_Vest.exe - Será atualizado [green]"} << false;
    // The file is 8-bit text in Windows-1252: 0x80 is the euro sign.
    QTest::newRow("single store, alias in Windows-1252")
        << Layout{noCompanyGroup, file("Sys_Vest.exe"),
                       file("Sys_Vest.INI", storeIni("LOJA\x80")), db("LOJA€")}
        << QStringList{} << QStringList{} << QStringList{"LOJA€ x"}
        << QStringList{notFound, notFound, "Sys_Vest.exe - Será atualizado [green]"} << false;
    // The line ends before character 15, so the alias read is empty although LOJA1 exists. Hence
    // the two blanks after "Alias" in the message and the entry " -".
    QTest::newRow("single store, first line shorter than 15 characters")
        << Layout{noCompanyGroup, file("Sys_Vest.exe"), file("Sys_Vest.INI", "LOJA1\r\n"), db("LOJA1")}
        << QStringList{"Alias  do BDE não encontrado."} << QStringList{} << QStringList{" -"}
        << QStringList{notFound, notFound, "Sys_Vest.exe - Será atualizado [green]"} << true;
}

void TestSetupChecks::installations()
{
    QFETCH(Layout, layout);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, matriz);
    QFETCH(QStringList, filiais);
    QFETCH(QStringList, labels);
    QFETCH(bool, closed);

    SampleInstallation sample;
    build(sample, layout);
    QVERIFY_STARTED(sample);
    // Must exist before ConfirmedStart, during whose construction the checks already run.
    // Destruction goes in reverse, so the window is gone before the recorder and the sample.
    ShellRecorder shell;
    ConfirmedStart start;

    QCOMPARE(start.boxes(), expand(messages, sample));
    QCOMPARE(entries(start.window.CheckListBox1), matriz);
    QCOMPARE(entries(start.window.CheckListBox2), filiais);
    // The outer parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    QCOMPARE((QStringList{labelState(start.window, "Label7"), labelState(start.window, "Label8"),
                          labelState(start.window, "Label9")}),
             expand(labels, sample));
    // Closing goes through Timer2, so it is waited for. In the other case a visible window alone
    // would prove little, as it might close a moment later; the idle timer shows that it stays.
    if (closed) {
        QTRY_VERIFY(!start.window.isVisible());
    } else {
        QVERIFY(!closeTimerRuns(start.window));
        QVERIFY(start.window.isVisible());
        QCOMPARE(start.window.findChild<QLabel *>("StatusPanel1")->text(), kReady);
    }
    QVERIFY(shell.calls.isEmpty());
}

// Each row leaves out one of the two files, and either absence is enough to end the start.
void TestSetupChecks::companyGroupUnreachableAndStoreMissing_data()
{
    QTest::addColumn<Layout>("layout");
    QTest::newRow("Sys_Vest.exe missing") << Layout{noCompanyGroup, file("Sys_Vest.INI", "x")};
    QTest::newRow("Sys_Vest.INI missing") << Layout{noCompanyGroup, file("Sys_Vest.exe")};
}

// Both failed opens of the company-group database are quoted, after two
// line breaks, one line break between them.
void TestSetupChecks::companyGroupUnreachableAndStoreMissing()
{
    QFETCH(Layout, layout);
    SampleInstallation sample;
    build(sample, layout);
    QVERIFY_STARTED(sample);
    ShellRecorder shell;
    ConfirmedStart start;

    QCOMPARE(start.boxes().size(), 1);
    const QString &message = start.boxes().first();
    QVERIFY2(message.startsWith(kNoStore + "\r\r"), qPrintable(message));
    // Skips the prefix and its two carriage returns, leaving "error\rerror", which splits in two.
    // A further line break would raise the count and fail the test.
    const QStringList failures = message.mid(kNoStore.size() + 2).split(QLatin1Char('\r'));
    QCOMPARE(failures.size(), 2);
    for (const QString &failure : failures)
        QVERIFY2(failure.contains("Can't connect"), qPrintable(failure));
    QVERIFY(!start.window.findChild<QPushButton *>("Button1")->isEnabled());
    QTRY_VERIFY(!start.window.isVisible());
}

void TestSetupChecks::archiverMissing()
{
    SampleInstallation sample;
    build(sample, Layout{noArchiver, file("KespEmpr.exe"), companyGroup});
    QVERIFY_STARTED(sample);
    ShellRecorder shell;
    ConfirmedStart start;

    QCOMPARE(start.boxes(), QStringList{kWinrar});
    QCOMPARE(shell.calls.size(), 1);
    QCOMPARE(shell.calls.first().verb + " " + shell.calls.first().target, "open https://example.com/winrar");
    // The start ends before the database is opened and before aguarde is created. Button1 is still
    // enabled here, unlike after a missing store file, while the window waits for its timer.
    QVERIFY(!start.window.Database1.connected());
    QCOMPARE(aguarde, nullptr);
    QVERIFY(start.window.findChild<QPushButton *>("Button1")->isEnabled());
    QTRY_VERIFY(!start.window.isVisible());
}

void TestSetupChecks::unconfirmedStart()
{
    SampleInstallation sample;
    build(sample, Layout{file("KespEmpr.exe"), file("loja/Sys_VestLoja.exe"), company(1, "{root}loja", "Sys_VestLoja.exe", "MATRIZ"),
                   db("MATRIZ")});
    QVERIFY_STARTED(sample);
    ShellRecorder shell;
    // Passes 0 where tickedOnceTested passes 1 for a confirmed start. This installation would pass
    // the checks, so the empty list and closed database come from the missing confirmation alone.
    ConfirmedStart start(0);

    QVERIFY(start.boxes().isEmpty());
    QVERIFY(!start.window.Database1.connected());
    QCOMPARE(aguarde, nullptr);
    QCOMPARE(start.window.CheckListBox1->count(), 0);
    QVERIFY(Form1);
    QTRY_VERIFY(!start.window.isVisible());
}

// FILIAL2 opens in both rows, so the last branch alone decides whether aguarde->Database1 is still
// connected at the end.
void TestSetupChecks::statesAfterTheChecks_data()
{
    QTest::addColumn<Step>("lastBranch");
    QTest::addColumn<bool>("remoteOpen");
    QTest::newRow("last branch opens") << db("FILIAL3") << true;
    QTest::newRow("last branch fails") << missingDb("FILIAL3") << false;
}

void TestSetupChecks::statesAfterTheChecks()
{
    QFETCH(Step, lastBranch);
    QFETCH(bool, remoteOpen);
    SampleInstallation sample;
    build(sample, Layout{file("KespEmpr.exe"), file("filial/Sys_Vest.exe"), company(2, "{root}filial", "Sys_Vest.exe", "FILIAL2"),
                   company(3, "x", "y", "FILIAL3"), db("FILIAL2"), lastBranch});
    QVERIFY_STARTED(sample);
    ShellRecorder shell;
    ConfirmedStart start;

    // The main window's connection stays open while its query is closed again. IBDatabase1, used
    // to test the databases one by one, is closed whichever way the last test went.
    QVERIFY(start.window.Database1.connected());
    QVERIFY(!start.window.Query1.active());
    QVERIFY(aguarde);
    // The parent deletes aguarde along with the window, which cleanup() relies on.
    QCOMPARE(aguarde->parent(), &start.window);
    QCOMPARE(aguarde->Database1.connected(), remoteOpen);
    QVERIFY(!aguarde->IBDatabase1.connected());
    QCOMPARE(start.window.TransferSize, 0u);
    QVERIFY(QTest::qWaitForWindowActive(&start.window));
    QCOMPARE(start.window.focusWidget(), start.window.findChild<QPushButton *>("Button1"));
}

// A head-office entry is ticked once its test connection is closed again; a
// branch entry while it is still open.
void TestSetupChecks::tickedOnceTested()
{
    SampleInstallation sample;
    build(sample, Layout{file("KespEmpr.exe"), file("loja/Sys_VestLoja.exe"), file("filial/Sys_Vest.exe"),
                   company(1, "{root}loja", "Sys_VestLoja.exe", "MATRIZ"), company(2, "{root}filial", "Sys_Vest.exe", "FILIAL2"),
                   db("MATRIZ"), db("FILIAL2")});
    QVERIFY_STARTED(sample);
    ShellRecorder shell;
    QStringList ticks;
    // The hook goes in through the constructor because the ticks happen there; connecting
    // afterwards would miss them. ticks is declared first so that it outlives the window whose
    // handlers write to it.
    ConfirmedStart start(1, [&ticks](Tfrmvanduupdate &window) {
        for (QListWidget *list : {window.CheckListBox1, window.CheckListBox2}) {
            QObject::connect(list, &QListWidget::itemChanged, [&ticks](QListWidgetItem *item) {
                // itemChanged also fires for other changes to an entry, so only those that leave
                // it ticked are recorded. IBDatabase1 is read at that very moment.
                if (item->checkState() == Qt::Checked)
                    ticks << item->text() + (aguarde->IBDatabase1.connected() ? " open" : " closed");
            });
        }
    });

    QCOMPARE(start.boxes(), QStringList{});
    QCOMPARE(ticks, (QStringList{"MATRIZ closed", "FILIAL2 open"}));
}

// A query error the checks do not catch: the default handler shows it and
// the window stays, with only "Sair" left to press.
void TestSetupChecks::uncaughtErrorLeavesOnlySair()
{
    SampleInstallation sample;
    // The company group can be opened but lacks its table, so the failure comes from a query and
    // not from the connection.
    build(sample, Layout{file("KespEmpr.exe"), companyGroupWithoutTable});
    QVERIFY_STARTED(sample);
    ShellRecorder shell;
    ConfirmedStart start;

    QCOMPARE(start.boxes().size(), 1);
    QVERIFY2(start.boxes().first().contains("EMPRESAS"), qPrintable(start.boxes().first()));
    QVERIFY(!start.window.findChild<QPushButton *>("Button1")->isEnabled());
    // The error strikes before aguarde is created. Timer2 stays idle, so the window does not close
    // by itself as it does after a reported failure.
    QCOMPARE(aguarde, nullptr);
    QVERIFY(!closeTimerRuns(start.window));
    QVERIFY(start.window.isVisible());
}

void TestSetupChecks::readyScreenshot()
{
    SampleInstallation sample;
    build(sample, Layout{file("KespEmpr.exe"), file("loja/Sys_VestLoja.exe"), file("filial/Sys_Vest.exe"),
                   company(1, "{root}loja", "Sys_VestLoja.exe", "MATRIZ"), company(2, "{root}filial", "Sys_Vest.exe", "FILIAL2"),
                   db("MATRIZ"), db("FILIAL2")});
    QVERIFY_STARTED(sample);
    ShellRecorder shell;
    ConfirmedStart start;
    QVERIFY(start.boxes().isEmpty());

    const QImage picture = start.window.grab().toImage();
    // This local name hides the step maker file() from here on, so the layout has to be built
    // above it.
    const QString file = QCoreApplication::applicationDirPath() + "/main-window-ready.png";
    QVERIFY(picture.save(file));
}

QTEST_MAIN(TestSetupChecks)
#include "tst_SetupChecks.moc"
