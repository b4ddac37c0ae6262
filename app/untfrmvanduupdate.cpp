/*
 * Checks an installation and then updates it: the first show runs the set-up checks, and a later
 * click runs the FTP transfer and the scripts. The checks colour the labels of the programs to
 * handle, fill the two alias lists and create aguarde, without which the update run refuses to
 * start. Fatal findings close the window through Timer2. Window messages are still handled during
 * a transfer, so the user may close the window in mid-run; closeEvent then deletes aguarde, and
 * the run notices this through runAbandoned and stops.
 */
#include "app/untfrmvanduupdate.h"

#include "platform/core/AnsiText.h"
#include "platform/core/Application.h"
#include "platform/core/Dialogs.h"
#include "platform/core/Error.h"
#include "platform/core/Files.h"
#include "platform/core/Strings.h"
#include "platform/vcl/ControlLook.h"
#include "platform/vcl/CachedItemDelegate.h"
#include "platform/vcl/FormBehavior.h"
#include "forms/FormImages.h"
#include "app/FtpSettings.h"
#include "app/ProgressTexts.h"
#include "platform/core/Settings.h"
#include "platform/core/Shell.h"
#include "dbscripts/UMySQL.h"
#include "app/Unit1.h"
#include "dbscripts/uAguarde.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QScopeGuard>
#include <QTreeWidget>
#include <QFile>
#include <QListWidget>
#include <QShowEvent>
#include <algorithm>
#include <climits>

using namespace platform::vcl;

Tfrmvanduupdate *frmvanduupdate = nullptr;
double TransferRate = 0;

namespace {

const QString NotFound = QStringLiteral("Não encontrado");

// A program the update run will handle: its label turns green ($008000),
// the colour the run tests.
void markForUpdate(QLabel *label, const QString &executable)
{
    label->setText(executable + QStringLiteral(" - Será atualizado"));
    setFontColor(label, clGreen);
}

// The list owns the new item, which is appended at its end. An alias starts unticked, and
// TestAliases ticks it once its database has opened.
void addAlias(QListWidget *list, const QString &alias)
{
    auto *entry = new QListWidgetItem(alias, list);
    entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
    entry->setCheckState(Qt::Unchecked);
}

void openCompanies(platform::bde::Query &query, const QString &select)
{
    query.sql().clear();
    query.sql().append(select);
    query.open();
}

// dir_sist and executa of the current row, joined by one "\".
QString storeExecutablePath(const platform::bde::Query &query)
{
    // "C:\LOJA" with "VENDAS.EXE" gives "C:\LOJA\VENDAS.EXE", and "C:\LOJA\" gives the same path.
    // The query must stand on a row.
    QString path = query.fieldByName(QStringLiteral("dir_sist")).asString();
    if (!path.endsWith(QLatin1Char('\\')))
        path += QLatin1Char('\\');
    return path + query.fieldByName(QStringLiteral("executa")).asString();
}

QString missingExecutableMessage(const QString &path)
{
    return QStringLiteral("Arquivo ") + path + QStringLiteral(" não encontrado para fazer atualização.");
}

// The first line of a text file in the system's 8-bit code page.
QString firstLineOf(const QString &fileName)
{
    QFile file(platform::files::resolve(fileName));
    if (!file.open(QIODevice::ReadOnly))
        throw platform::Error(QStringLiteral("Cannot open file \"%1\". %2").arg(fileName, file.errorString()));
    QByteArray line = file.readLine();
    // readLine keeps the line end, so the text is cut at the first CR or LF: "ABC\r\n" is
    // shortened to 3 bytes. A line with neither stays whole, and an empty file gives an empty
    // string.
    const auto end = std::find_if(line.begin(), line.end(), [](char c) { return c == '\r' || c == '\n'; });
    line.truncate(end - line.begin());
    return platform::fromAnsi(line);
}

bool archiverUnder(const QString &directory)
{
    return platform::files::fileExists(directory + QStringLiteral("\\winrar\\winrar.exe"));
}

} // namespace

Tfrmvanduupdate::Tfrmvanduupdate()
    : Timer2(new QTimer(this))
{
    loadFormImages();
    setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setUpLook();
    setUpComponents();
    setUpUpdateRun();
    centerOnDesktop(this);
    selectFirst(Memo1);

    platform::guarded([this] { FormCreate(); });
}

void Tfrmvanduupdate::setUpLook()
{
    setControlColor(this, clBtnFace);
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));

    setControlColor(Panel1, clWhite);
    Label1->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 19, true));
    setFontColor(Label1, clBlue);
    Label2->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 13, true));
    setFontColor(Label2, clBlack);

    for (QLabel *label : {Label6, Label4, Label5}) {
        label->setFont(pixelFont(QStringLiteral("Verdana"), 16));
        setFontColor(label, clNavy);
    }
    for (QLabel *label : std::initializer_list<QLabel *>{Label7, Label8, Label9, lblstatus}) {
        label->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 13, true));
        setFontColor(label, label == lblstatus ? clBlack : clRed);
    }
    for (QLabel *label : {Label10, Label11}) {
        label->setFont(pixelFont(QStringLiteral("Verdana"), 15, true));
        setFontColor(label, clMaroon);
    }
    for (QTreeWidget *tree : {TreeView1, TreeView2, TreeView3})
        tree->setFont(pixelFont(QStringLiteral("Courier New"), 13, true));
    for (QPlainTextEdit *memo : {Memo1, Memo2, Memo3})
        memo->setFont(pixelFont(QStringLiteral("Courier New"), 13));
    Gauge1->setForeColor(clYellow);
    Button1->setFont(pixelFont(QStringLiteral("Verdana"), 16, true));
    Button3->setFont(pixelFont(QStringLiteral("Verdana"), 19, true));
    for (QPushButton *button : {Button1, Button3})
        setFontColor(button, clBlack);
}

void Tfrmvanduupdate::setUpComponents()
{
    StatusBar1->addWidget(StatusPanel1, 1);
    // The run repaints them at every file it fetches.
    for (QTreeWidget *tree : {TreeView1, TreeView2, TreeView3})
        tree->setItemDelegate(new platform::vcl::CachedItemDelegate(tree));

    // The position in the list is the state number of a tree entry, from ball0 at 0 to ball4 at 4,
    // so the order must not change.
    for (int i = 0; i < 5; ++i)
        ImageList1.append(QIcon(QStringLiteral(":/images/ball%1.png").arg(i)));

    Timer2->setObjectName(QStringLiteral("Timer2"));
    Timer2->setInterval(100);
    connect(Timer2, &QTimer::timeout, this, &Tfrmvanduupdate::Timer2Timer);

    Database1.setAliasName(QStringLiteral("KESPQUOREL"));
    Database1.setDatabaseName(QStringLiteral("SISKESP"));
    Query1.setDatabase(&Database1);
}

// The leading :: picks the free function of the same name; without it this method would call
// itself without end.
QString Tfrmvanduupdate::GetAliasParam(const QString &aliasName, const QString &paramName)
{
    return ::GetAliasParam(aliasName, paramName);
}

// The registry may name the "(x86)" folder while the archiver sits in the other one, so both are
// tried. When neither holds it, the registry's folder is returned unchanged, and CheckArchiver
// reports the missing archiver.
QString Tfrmvanduupdate::GetProgramFilesDir()
{
    const QString directory = RegistryValueText(ReadRegistryValue(
        platform::RegistryRoot::LocalMachine, QStringLiteral("\\Software\\Microsoft\\Windows\\CurrentVersion"),
        QStringLiteral("ProgramFilesDir")));
    if (archiverUnder(directory))
        return directory;
    const qsizetype x86 = directory.indexOf(QLatin1String("(X86)"), 0, Qt::CaseInsensitive);
    if (x86 >= 0) {
        // In "C:\Program Files (x86)" the bracket is at index 17, so left(17) yields "C:\Program
        // Files " with a trailing space, which has to go before a path is built from it.
        const QString native = platform::trimControls(directory.left(x86));
        if (archiverUnder(native))
            return native;
    }
    return directory;
}

void Tfrmvanduupdate::FormCreate()
{
    QStringList &params = Database1.params();
    // The parameters have to be in place before OpenCompanyGroupDatabase opens Database1, which
    // happens from the show event, after the constructor has ended.
    params.clear();
    params.append(QStringLiteral("USER NAME=") + Unscramble(MySQLUser()));
    params.append(QStringLiteral("PASSWORD=") + Unscramble(MySQLPassword()));
}

void Tfrmvanduupdate::FormShow()
{
    try {
        ProgramFilesFolder = GetProgramFilesDir();
        // A null Form1 or a Tag of 0 means that nothing was confirmed. The window then closes from
        // Timer2, which lets the show event finish first. Since Form1 is set to null below,
        // another show caused by the program would also end here.
        if (!Form1 || Form1->Tag == 0) {
            Timer2->start();
            return;
        }
        delete Form1;
        Form1 = nullptr;
        RunSetupChecks();
    } catch (...) {
        // The checks stopped half-way: the update run would miss what they
        // set up, so only leaving is offered. The default handler reports it.
        Button1->setEnabled(false);
        throw;
    }
}

// Each step relies on the ones before it: the company database decides which check fills the alias
// lists, and TestAliases then walks those lists. The start button gets the focus only after the
// last check has passed.
void Tfrmvanduupdate::RunSetupChecks()
{
    if (!CheckArchiver())
        return;
    TransferSize = 0;
    const QString errorText = OpenCompanyGroupDatabase();
    // The error text may hold the first attempt's message although the second attempt succeeded,
    // so the connection state, not the text, selects the check.
    if (!(Database1.connected() ? CheckCompanyGroup() : CheckSingleStore(errorText)))
        return;

    // TestAliases works on the connections held by aguarde, so it must exist by now. It is kept
    // after the checks because the update run reads the FTP password and runs the scripts through
    // it; FormClose deletes it.
    aguarde = new Taguarde(this);
    if (!TestAliases(CheckListBox1, false) || !TestAliases(CheckListBox2, true))
        return;

    StatusPanel1->setText(QStringLiteral("Clique em Atualizar agora ou pressione <ENTER>."));
    Button1->setFocus();
}

bool Tfrmvanduupdate::CheckArchiver()
{
    if (platform::files::fileExists(ProgramFilesFolder + QStringLiteral("\\winrar\\winrar.exe")))
        return true;
    platform::Dialogs::showMessage(
        QStringLiteral("Favor fazer a instalação do Winrar Primeiro. Voce será redirecionado para o download."));
    platform::shell::openAddress(this, QStringLiteral("open"), platform::Settings::current().archiverDownloadAddress());
    // Nothing waits for the installation: the window closes, and the user has to start the program
    // again afterwards.
    Timer2->start();
    return false;
}

// Two attempts; their failures only select the single store case, whose
// message quotes them.
QString Tfrmvanduupdate::OpenCompanyGroupDatabase()
{
    QString errorText;
    try {
        Database1.open();
    } catch (const std::exception &e) {
        Database1.setAliasName(QStringLiteral("KESPQUOREL"));
        errorText = platform::messageOf(e);
    }
    if (!Database1.connected()) {
        try {
            Database1.open();
        } catch (const std::exception &e) {
            // After two failures the text is the first message, a carriage return and the second
            // message. CheckSingleStore adds it to its own message.
            errorText += QLatin1Char('\r') + platform::messageOf(e);
        }
    }
    return errorText;
}

// Company number 1 goes to Label8 and CheckListBox1, higher numbers to Label9 and CheckListBox2.
// With companies 1, 2 and 5 the first list gets one alias and the second gets two. A missing row
// merely shows NotFound, whereas a row whose program file is absent is fatal.
bool Tfrmvanduupdate::CheckCompanyGroup()
{
    if (!platform::files::fileExists(QStringLiteral("KespEmpr.exe"))) {
        Button1->setEnabled(false);
        FatalFinding(QStringLiteral("Quando há kesp-empresa instalado a atualização tem que estar junto com o "
                                    "arquivo \"KespEmpr.exe\". Verifique"));
        return false;
    }
    markForUpdate(Label7, QStringLiteral("KespEmpr.exe"));

    openCompanies(Query1, QStringLiteral("SELECT * FROM EMPRESAS WHERE NUMERO=1"));
    if (Query1.eof()) {
        Label8->setText(NotFound);
    } else {
        const QString path = storeExecutablePath(Query1);
        addAlias(CheckListBox1, Query1.fieldByName(QStringLiteral("cam_pri")).asString());
        if (!platform::files::fileExists(path)) {
            FatalFinding(missingExecutableMessage(path));
            return false;
        }
        markForUpdate(Label8, path);
    }
    // Query1 serves both selections, so the first result is closed before openCompanies replaces
    // the SQL text.
    Query1.close();

    openCompanies(Query1, QStringLiteral("SELECT * FROM EMPRESAS WHERE NUMERO>1 ORDER BY NUMERO"));
    if (Query1.eof()) {
        Label9->setText(NotFound);
    } else {
        // Only the first branch row supplies the path that is checked and shown. The loop below
        // starts on that same row, so its alias is added as well.
        const QString path = storeExecutablePath(Query1);
        if (!platform::files::fileExists(path)) {
            FatalFinding(missingExecutableMessage(path));
            return false;
        }
        markForUpdate(Label9, path);
        for (; !Query1.eof(); Query1.next())
            addAlias(CheckListBox2, Query1.fieldByName(QStringLiteral("cam_pri")).asString());
    }
    Query1.close();
    return true;
}

// Without the company database the store is treated as a single branch. CheckListBox1 stays empty,
// so TestAliases has nothing to test there and returns true, and the store's alias goes to
// CheckListBox2.
bool Tfrmvanduupdate::CheckSingleStore(const QString &errorText)
{
    if (!platform::files::fileExists(QStringLiteral("Sys_Vest.exe"))
        || !platform::files::fileExists(QStringLiteral("Sys_Vest.INI"))) {
        Button1->setEnabled(false);
        FatalFinding(QStringLiteral("Quando não há kesp-empresa instalado a atualização tem que estar junto com o "
                                    "sistema da loja \"Sys_Vest.exe\" e com o arquivo \"Sys_Vest.INI\". Verifique")
                     + QStringLiteral("\r\r") + errorText);
        return false;
    }
    Label7->setText(NotFound);
    Label8->setText(NotFound);
    markForUpdate(Label9, QStringLiteral("Sys_Vest.exe"));
    // The first 14 characters of the line are skipped and at most 30 are kept, so
    // "12345678901234LOJA" gives "LOJA". A line of 14 characters or fewer gives an empty alias;
    // GetAliasParam answers that with an empty path, and TestAliases then ends with a fatal
    // finding.
    addAlias(CheckListBox2, platform::trimControls(firstLineOf(QStringLiteral("Sys_Vest.INI")).mid(14, 30)));
    return true;
}

// A head-office database that does not open is fatal; a branch's is reported,
// left unticked, and the next branch is still tested.
bool Tfrmvanduupdate::TestAliases(QListWidget *list, bool branchList)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *entry = list->item(i);
        const QString alias = entry->text();
        const QString path = GetAliasParam(alias, QStringLiteral("SERVER NAME"));
        if (path.isEmpty()) {
            FatalFinding(QStringLiteral("Alias ") + alias + QStringLiteral(" do BDE não encontrado."));
            return false;
        }
        aguarde->IBDatabase1.setDatabaseName(path);
        // The first pass opens the remote connection and later passes find it open. After a branch
        // that failed, CloseTestConnections has closed it, so the next pass opens it again.
        if (!OpenRemoteScriptDatabase())
            return false;
        try {
            aguarde->IBDatabase1.open();
            if (branchList)
                entry->setCheckState(Qt::Checked);
        } catch (const std::exception &) {
            CloseTestConnections();
            const QString message = QStringLiteral("Alias ") + alias + QStringLiteral(" encontrado, mas arquivo apontado por ele ")
                + path + QStringLiteral(" não foi encontrado.");
            if (!branchList) {
                FatalFinding(message);
                return false;
            }
            platform::Dialogs::showMessage(message);
            entry->setCheckState(Qt::Unchecked);
        }
        // The same component tests every alias, so it is closed before the next pass gives it
        // another path.
        if (aguarde->IBDatabase1.connected())
            aguarde->IBDatabase1.close();
        // The head office's entry only once its test connection has closed.
        if (!branchList)
            entry->setCheckState(Qt::Checked);
    }
    return true;
}

// A failure here is fatal for both lists, unlike a branch database that does not open. The
// connection is left open on success.
bool Tfrmvanduupdate::OpenRemoteScriptDatabase()
{
    if (aguarde->Database1.connected())
        return true;
    try {
        aguarde->Database1.open();
        return true;
    } catch (const std::exception &) {
        if (aguarde->Database1.connected())
            aguarde->Database1.close();
        FatalFinding(QStringLiteral("Conexão com o MYSQL da internet não localizado."));
        return false;
    }
}

void Tfrmvanduupdate::CloseTestConnections()
{
    if (aguarde->Database1.connected())
        aguarde->Database1.close();
    if (aguarde->IBDatabase1.connected())
        aguarde->IBDatabase1.close();
}

void Tfrmvanduupdate::FatalFinding(const QString &message)
{
    // The timer is started after the message, so that the window does not close while the user is
    // still reading. Callers have to return false afterwards, because this method itself only
    // schedules the closing.
    platform::Dialogs::showMessage(message);
    Timer2->start();
}

void Tfrmvanduupdate::Timer2Timer()
{
    platform::guarded([this] {
        // The timer repeats, so it is stopped before the window closes; otherwise it would ask for
        // another close every 100 ms.
        Timer2->stop();
        close();
    });
}

void Tfrmvanduupdate::FormClose()
{
    // The pointer must become null, because runAbandoned and runScripts test it after messages
    // have been handled. Deleting a null pointer does nothing, so closing before the checks
    // created the object needs no special case.
    delete aguarde;
    aguarde = nullptr;
}

void Tfrmvanduupdate::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!event->spontaneous())
        platform::guarded([this] { FormShow(); });
}

void Tfrmvanduupdate::closeEvent(QCloseEvent *event)
{
    // FormClose comes before the program is told to end, so a run that is still on the call stack
    // finds aguarde null at its next test.
    platform::guarded([this] { FormClose(); });
    QWidget::closeEvent(event);
    // Closing the main window ends the program.
    platform::Application::terminate();
}

// ---- the update run -----------------------------------------------------------

void Tfrmvanduupdate::setUpUpdateRun()
{
    using platform::ftp::FtpClient;
    ftpupdate = new FtpClient(this);
    ftpupdate->setObjectName(QStringLiteral("ftpupdate"));
    ftpupdate->setPassive(true);
    connect(ftpupdate, &FtpClient::status, this, &Tfrmvanduupdate::ftpupdateStatus);
    connect(ftpupdate, &FtpClient::workBegin, this, &Tfrmvanduupdate::ftpupdateWorkBegin);
    connect(ftpupdate, &FtpClient::work, this, &Tfrmvanduupdate::ftpupdateWork);
    connect(ftpupdate, &FtpClient::workEnd, this, &Tfrmvanduupdate::ftpupdateWorkEnd);
}

void Tfrmvanduupdate::batualizarClick()
{
    platform::guarded([this] {
        // A live connection means that a run is using the client, so no second one is started. The
        // button is disabled for the same reason: ftpupdateWork handles window messages, and a
        // click could arrive in the middle of a transfer.
        if (ftpupdate->connected()) {
            platform::Dialogs::showMessage(QStringLiteral("Conectado no FTP"));
            return;
        }
        Button1->setEnabled(false);
        RunUpdate();
        Button1->setEnabled(true);
    });
}

void Tfrmvanduupdate::bfecharClick()
{
    platform::guarded([this] {
        if (ftpupdate->connected())
            ftpupdate->disconnect();
        close();
    });
}

bool Tfrmvanduupdate::NeedsUpdate(const QString &fileName, int position, int firstEntry) const
{
    return entryNeedsUpdate(ftpupdate->directoryListing(), fileName, position, firstEntry);
}

// Closing the main window frees the wait window and ends the program; a run
// still going then stops at its next step without touching either.
bool Tfrmvanduupdate::runAbandoned() const
{
    return !isVisible() || !aguarde;
}

// Gives each program its own label, memo and tree, while Label3 and the images are shared. The
// label must be the one the set-up checks coloured for that program, since its colour decides
// whether the program is updated.
DirectoryBlock Tfrmvanduupdate::directoryBlock(DirectoryBlock::Program program) const
{
    using Program = DirectoryBlock::Program;
    DirectoryBlock::Controls controls;
    switch (program) {
    case Program::CompanyGroup: controls = {Label7, Memo1, TreeView1, Label3, &ImageList1}; break;
    case Program::HeadOffice: controls = {Label8, Memo2, TreeView2, Label3, &ImageList1}; break;
    case Program::Branch: controls = {Label9, Memo3, TreeView3, Label3, &ImageList1}; break;
    }
    return DirectoryBlock(program, controls);
}

// Prepares the client, connects, visits the three server directories, disconnects, and runs the
// scripts if no block failed. The result is shown only when the run reaches its end; a refused
// connection or a closed window returns earlier.
void Tfrmvanduupdate::RunUpdate()
{
    if (!aguarde)
        throw platform::Error(QStringLiteral("A verificação da instalação não terminou: a atualização não pode começar."));
    m_updateRunning = true;
    // The guard clears the flag on every way out, including the early return and exceptions.
    // ftpupdateWork interrupts a transfer for a closed window only while the flag is set.
    const auto running = qScopeGuard([this] { m_updateRunning = false; });

    lblstatus->setText(QStringLiteral(" "));
    for (QTreeWidget *tree : {TreeView1, TreeView2, TreeView3})
        tree->clear();
    DirectoryBlock::removeLeftoverFetches();
    // One Run passes through all the blocks and on to runScripts, so a failure noted on the way is
    // still known when the result is shown.
    DirectoryBlock::Run run{*ftpupdate, TransferSize, ProgramFilesFolder, [this] { return runAbandoned(); }, false, {}};
    try {
        const platform::Settings settings = platform::Settings::current();
        const FtpSettings server = FtpSettings::read(settings.ftpHost());
        ftpupdate->setHost(server.host);
        ftpupdate->setPort(server.port);
        ftpupdate->setPassive(server.passive);
        ftpupdate->setUsername(settings.ftpUser());
        // Seconds become milliseconds, so 30 gives 30000. The limit of 2147483 seconds gives
        // 2147483000, which still fits an int, while one second more would overflow it.
        ftpupdate->setIdleTimeoutMs(std::min(settings.ftpIdleTimeout(), INT_MAX / 1000) * 1000);
        ftpupdate->setPassword(Unscramble(ftpPassword()));
        if (!connectFtp())
            return;

        // The client transfers byte for byte (TYPE I) from its login on.
        ftpupdate->changeDir(QStringLiteral("quorel"));
        using Program = DirectoryBlock::Program;
        for (const Program program : {Program::CompanyGroup, Program::HeadOffice, Program::Branch}) {
            DirectoryBlock block = directoryBlock(program);
            // The program directories lie side by side below "quorel", so from the second one on
            // the client first steps up. Directories of unmarked programs are entered too;
            // skipping them would make the next step up leave "quorel".
            if (program != Program::CompanyGroup)
                ftpupdate->changeDirUp();
            ftpupdate->changeDir(block.serverDirectory());
            if (block.marked())
                block.run(run);
        }
        if (!run.notedDirectory.isEmpty())
            QDir::setCurrent(run.notedDirectory);
        ftpupdate->disconnect();
        if (!run.failed)
            runScripts(run);
    } catch (const std::exception &) {
        // Once the window is closed, an exception is taken as part of the interruption, such as
        // the disconnect in ftpupdateWork, and is not reported. With the window still open it is
        // passed on to batualizarClick.
        if (!runAbandoned())
            throw;
        ftpupdate->disconnect();
        return;
    }
    showResult(run.failed);
}

// Needs aguarde, which RunUpdate has tested before. The value is returned still scrambled, and the
// caller unscrambles it before handing it to the client.
QString Tfrmvanduupdate::ftpPassword() const
{
    platform::bde::Query &query = aguarde->Query3;
    query.sql().clear();
    query.sql().append(QStringLiteral("select senha_ftp from principal"));
    query.open();
    const QString scrambled = query.fieldByName(QStringLiteral("senha_ftp")).asString();
    query.close();
    return scrambled;
}

// A server that cannot be reached or refuses the login ends the program with
// exit code 2, after the message.
bool Tfrmvanduupdate::connectFtp()
{
    try {
        ftpupdate->connectToServer();
        return true;
    } catch (const std::exception &) {
        platform::Dialogs::showMessage(QStringLiteral("Não foi possível estabelecer conexão ftp.\r\rTENTE MAIS TARDE."));
        // exit only tells the event loop to end once control returns to it. The false result is
        // therefore needed to keep RunUpdate from sending commands without a connection.
        QCoreApplication::exit(2);
        return false;
    }
}

void Tfrmvanduupdate::runScripts(DirectoryBlock::Run &run)
{
    if (runAbandoned())
        throw UpdateRunAbandoned();
    // exec runs an event loop, in which the main window can be closed and aguarde deleted. The
    // pointer is therefore tested again before Tag is read from it.
    aguarde->exec();
    if (!aguarde)
        throw UpdateRunAbandoned();
    if (aguarde->Tag == 1) {
        Tag = 1;
        run.failed = true;
    }
}

void Tfrmvanduupdate::showResult(bool failed)
{
    Gauge1->setProgress(0);
    Gauge1->setMaxValue(100);
    ProgressBar1->hide();
    Gauge1->show();
    Gauge1->repaint();

    if (!failed)
        lblstatus->setText(QStringLiteral("Atualização finalizada com sucesso."));
    else if (Tag == 1)
        lblstatus->setText(QStringLiteral("Atualização finalizada com erros, necessário contactar Zentova Sistemas."));
    else
        lblstatus->setText(QStringLiteral("Atualização finalizada com erros, feche os aplicativos e tente denovo."));
    // Tag tells a script error, which asks the user to contact support, from a failed file update,
    // which asks for another try. It is cleared after the text is chosen, so that a script error
    // does not colour the result of the next run.
    if (failed)
        Tag = 0;
    lblcontador->setText(QString());
    Label3->setText(QString());
}

// ---- the transfer progress display --------------------------------------------

void Tfrmvanduupdate::ftpupdateWorkBegin(platform::ftp::WorkMode, qint64)
{
    // Time and rate start afresh for each transfer. The announced size passed to this slot is not
    // used; the display relies on TransferSize.
    TransferStart = QDateTime::currentDateTime();
    TransferRate = 0;
}

// With a TransferSize of 2048000 and 512000 bytes received, the text shows 500 of 2000 Kb and the
// gauge 25. If 4 seconds have passed, the rate is 500 / 4 = 125.
void Tfrmvanduupdate::ftpupdateWork(platform::ftp::WorkMode, qint64 AWorkCount)
{
    const TransferElapsed elapsed = TransferElapsed::between(TransferStart, QDateTime::currentDateTime());
    lblcontador->setText(QStringLiteral("Transferidos: ") + kFormat(AWorkCount / 1024) + QStringLiteral(" Kb de ")
                         + kFormat(TransferSize / 1024) + QStringLiteral(" Kb"));
    // No size announced: no percentage to show.
    const double percent = TransferSize == 0 ? 0.0 : 100.0 / TransferSize * double(AWorkCount);
    // While no full unit of time has elapsed the rate keeps its value, which is 0 at the start;
    // this also avoids a division by zero.
    if (elapsed.total() > 0)
        TransferRate = double(AWorkCount) / 1024 / elapsed.total();
    lblstatus->setText(transferStatusText(TransferRate, elapsed));

    platform::Application::processMessages();
    // Closed meanwhile: stop the transfer rather than let it run to its end.
    if (m_updateRunning && runAbandoned())
        ftpupdate->disconnect();
    // More bytes than TransferSize announced would give over 100, for example 150 for 1500 of 1000
    // bytes, so the value is limited to the gauge's range.
    Gauge1->setProgress(int(std::clamp(percent, 0.0, 100.0)));
}

void Tfrmvanduupdate::ftpupdateWorkEnd(platform::ftp::WorkMode AWorkMode)
{
    if (AWorkMode == platform::ftp::WorkMode::Read)
        lblstatus->setText(QStringLiteral("Download!!"));
    else if (AWorkMode == platform::ftp::WorkMode::Write)
        lblstatus->setText(QStringLiteral("Upload!!"));
    lblcontador->setText(QStringLiteral("Transferidos: ") + kFormat(TransferSize / 1024) + QStringLiteral(" Kb"));
}

void Tfrmvanduupdate::ftpupdateStatus(platform::ftp::Status AStatus, const QString &AStatusText)
{
    StatusPanel1->setText(statusPanelText(AStatus, AStatusText));
    // A lost or closed connection can leave the display half-way, so the gauge goes back to empty
    // and takes the place of ProgressBar1 again.
    if (AStatus == platform::ftp::Status::Disconnected) {
        Gauge1->setProgress(0);
        Gauge1->setMaxValue(100);
        ProgressBar1->hide();
        Gauge1->show();
        Gauge1->setForeColor(clYellow);
        Gauge1->repaint();
    }
    // The run occupies the main thread, so the window is repainted here instead of waiting for the
    // event loop.
    updateWindowNow(this);
}
