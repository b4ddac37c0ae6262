#include "uAguarde.h"

#include "Application.h"
#include "EditionUpgrade.h"
#include "Files.h"
#include "ControlLook.h"
#include "ScriptErrorFile.h"
#include "Settings.h"
#include "UMySQL.h"
#include "Unit2.h"
#include "bde/MemoLines.h"
#include "untfrmvanduupdate.h"

#include <QKeyEvent>
#include <QShowEvent>

#include <algorithm>
#include <memory>

using namespace platform::vcl;

Taguarde *aguarde = nullptr;

namespace {
// The edition whose databases get the built-in schema upgrade on connect.
const QString EditionKey = QStringLiteral("MORVELMATRIZ");
// The program keys of the head office's and the branches' databases.
const QString MatrizKey = QStringLiteral("QUORELMATRIZ");
const QString FiliaisKey = QStringLiteral("QUORELFILIAIS");

// For a transaction whose work is given up while another error is being
// told: closing the connection would end it anyway.
void rollBackQuietly(platform::ibx::Transaction &transaction)
{
    try {
        if (transaction.active())
            transaction.rollback();
    } catch (const std::exception &) {
        // The error being told matters more.
    }
}

} // namespace

Taguarde::Taguarde(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::FramelessWindowHint)
{
    setupUi(this);
    setUpComponents();
    platform::guarded([this] { FormCreate(); });
}

void Taguarde::setUpComponents()
{
    setFixedSize(183, 90);
    move(150, 105);
    setControlColor(this, clBtnFace);
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    AGUARDE->setFont(pixelFont(QStringLiteral("Verdana"), 15, true));
    setFontColor(AGUARDE, TColor(0xF2FFFF));
    Label1->setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    setFontColor(Label1, clSilver);
    DBMemo1->hide();

    Timer1.setSingleShot(false);
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, [this] { platform::guarded([this] { Timer1Timer(); }); });

    Database1.setAliasName(QStringLiteral("Check"));
    Database1.setDatabaseName(QStringLiteral("Ruduzor_iz"));
    Query2.setDatabase(&Database1);
    Query3.setDatabase(&Database1);
    Table2.setDatabase(&Database1);
    Table2.setTableName(QStringLiteral("scripts"));
    Table2.setKeyFields({QStringLiteral("programa"), QStringLiteral("versao")});

    const platform::Settings settings = platform::Settings::current();
    IBDatabase1.setParams({QStringLiteral("user_name=") + settings.localDbUser(),
                           QStringLiteral("password=") + settings.localDbPassword()});
    IBDatabase1.setDefaultTransaction(&IBTransaction1);
    IBDatabase1.setAfterConnect([this] { IBDatabase1AfterConnect(); });
    IBTransaction2.setDefaultDatabase(&IBDatabase1);
    IBTransaction3.setDefaultDatabase(&IBDatabase1);
    IBQuery1.setDatabase(&IBDatabase1);
    IBQuery1.setTransaction(&IBTransaction2);
    QUECON2.setDatabase(&IBDatabase1);
    QUECON2.setTransaction(&IBTransaction3);
    IBScript1.setDatabase(&IBDatabase1);
    IBScript1.setTransaction(&IBTransaction1);
}

void Taguarde::FormCreate()
{
    ScriptProgram.clear();
    Database1.params().clear();
    Database1.params() << QStringLiteral("USER NAME=") + Unscramble(MySQLUser());
    Database1.params() << QStringLiteral("PASSWORD=") + Unscramble(MySQLPassword());
}

void Taguarde::FormShow()
{
    Timer1.start();
}

void Taguarde::Timer1Timer()
{
    Timer1.stop();
    Tag = 0;
    const QStringList runList = RunList();
    try {
        for (const QString &entry : runList)
            UpdateDatabase(entry);
    } catch (const std::exception &e) {
        // Nothing of the run expects this error: say so and end the run, so
        // the window does not stay up for good and the update reports errors.
        EndStoppedRun();
        platform::Application::handleException(e);
    }
    ScriptProgram.clear();
    close();
}

QStringList Taguarde::RunList() const
{
    QStringList entries;
    if (!frmvanduupdate)
        return entries;
    const std::pair<QListWidget *, QString> lists[] = {{frmvanduupdate->CheckListBox1, QStringLiteral("M-")},
                                                       {frmvanduupdate->CheckListBox2, QStringLiteral("F-")}};
    for (const auto &[list, prefix] : lists) {
        for (int i = 0; i < list->count(); ++i) {
            if (list->item(i)->checkState() == Qt::Checked)
                entries.append(prefix + list->item(i)->text());
        }
    }
    return entries;
}

void Taguarde::UpdateDatabase(const QString &entry)
{
    IBDatabase1.setDatabaseName(
        Tfrmvanduupdate::GetAliasParam(entry.mid(2, 100), QStringLiteral("SERVER NAME")));
    ScriptProgram = entry.startsWith(u'M') ? MatrizKey : FiliaisKey;
    IBDatabase1.open();
    CheckVersionTable();
    const QString localVersion = LocalVersion();

    SelectPending(Query3, QStringLiteral("count(*) ct"), {}, localVersion);
    Query3.open();
    const int pending = Query3.fieldByName(QStringLiteral("ct")).asInteger();
    Query3.close();
    SelectPending(Query2, QStringLiteral("programa, versao"), QStringLiteral(" order by versao"), localVersion);
    Query2.open();

    pb1->setMaximum(100);
    QString committed;
    try {
        if (RunPendingScripts(entry, pending, committed))
            RecordVersion(Query2.fieldByName(QStringLiteral("versao")).asString());
    } catch (...) {
        RecordVersionOnStop(committed);
        throw;
    }
    Query2.close();
    IBDatabase1.close();
}

void Taguarde::CheckVersionTable()
{
    IBQuery1.setSql(QStringLiteral("SELECT COUNT(*) CT FROM RDB$RELATION_FIELDS where RDB$FIELD_NAME='VERSAO' AND "
                                   "RDB$RELATION_NAME='VERSAO'"));
    IBQuery1.open();
    if (IBQuery1.fieldByName(QStringLiteral("CT")).asInteger() == 0) {
        IBTransaction2.rollback();
        IBQuery1.setSql(QStringLiteral("CREATE TABLE VERSAO (VERSAO VARCHAR(10));"));
        IBQuery1.execSQL();
        IBTransaction2.commit();
        IBQuery1.setSql(QStringLiteral("insert into versao (versao) values ('0');"));
        IBQuery1.execSQL();
        IBTransaction2.commit();
    }
    if (IBQuery1.active())
        IBTransaction2.rollback();
}

QString Taguarde::LocalVersion()
{
    IBQuery1.setSql(QStringLiteral("select versao from versao"));
    IBQuery1.open();
    const QString version = IBQuery1.eof() ? QString() : IBQuery1.fieldByName(QStringLiteral("versao")).asString();
    IBQuery1.close();
    IBTransaction2.rollback();
    return version;
}

void Taguarde::SelectPending(platform::bde::Query &query, const QString &columns, const QString &order,
                             const QString &localVersion)
{
    query.sql().clear();
    query.sql().append(QStringLiteral("select ") + columns
                       + QStringLiteral(" from scripts where programa = :programa and versao > :versao"
                                        " and liberado = 'S'")
                       + order);
    query.setParam(QStringLiteral("programa"), ScriptProgram);
    // An empty version (a version table without a row) is still a text, so
    // every released script sorts after it; a null one would go as NULL.
    query.setParam(QStringLiteral("versao"), localVersion.isNull() ? QStringLiteral("") : localVersion);
}

bool Taguarde::RunPendingScripts(const QString &entry, int pending, QString &committed)
{
    int done = 0;
    bool failed = false;
    bool taken = false;
    while (!Query2.eof() && !failed) {
        taken = true;
        const QString version = Query2.fieldByName(QStringLiteral("versao")).asString();
        failed = !RunCurrentScript(entry);
        committed = version;
        ShowProgress(ScriptProgress(++done, pending));
        if (!failed)
            Query2.next();
    }
    ShowProgress(100);
    return taken;
}

bool Taguarde::RunCurrentScript(const QString &entry)
{
    Table2.setKeyValues({Query2.fieldByName(QStringLiteral("programa")).asString(),
                         Query2.fieldByName(QStringLiteral("versao")).asString()});
    Table2.open();
    IBScript1.setScript(platform::bde::memoLines(Table2.fieldByName(QStringLiteral("texto")).asString()));
    Table2.close();
    const QString terminator = IBScript1.terminator();
    try {
        RunScript(IBScript1);
        CommitScriptWork();
        return true;
    } catch (const std::exception &e) {
        // Stopped inside a SET TERM block, the script would leave its
        // terminator to every script of the next database.
        IBScript1.setTerminator(terminator);
        ScriptFailed(entry, platform::messageOf(e));
    }
    try {
        // What ran before the failing statement is kept.
        CommitScriptWork();
    } catch (const std::exception &) {
        // The script is told as failed already; its work went with the rollback.
    }
    return false;
}

void Taguarde::CommitScriptWork()
{
    // Inactive after a script of DDL only or one ending in COMMIT.
    if (!IBTransaction1.active())
        return;
    try {
        IBTransaction1.commit();
    } catch (...) {
        // A failed commit leaves the transaction active; its work must not
        // go on into the next script.
        rollBackQuietly(IBTransaction1);
        throw;
    }
}

void Taguarde::ScriptFailed(const QString &entry, const QString &message)
{
    QStringList &lines = IBScript1.script();
    lines = ScriptErrorFile::errorBlock(message) + lines;
    Tag = 1;
    const QString fileName = ScriptErrorFile::name(QDateTime::currentDateTime(), entry);
    ScriptErrorFile::save(fileName, lines);
    ShowScriptError(fileName);
    platform::files::sleepMs(1000);
}

void Taguarde::ShowScriptError(const QString &fileName)
{
    Form2 = new TForm2(this);
    const std::unique_ptr<TForm2> notice(Form2);
    notice->Label1->setText(QStringLiteral("SCRIPT EM EXECUÇÃO SALVO: ") + fileName);
    notice->exec();
    Form2 = nullptr;
}

void Taguarde::RecordVersion(const QString &version)
{
    IBQuery1.setSql(QStringLiteral("update versao set versao = :versao"));
    IBQuery1.setParam(QStringLiteral("versao"), version);
    IBQuery1.execSQL();
    IBTransaction2.commit();
}

void Taguarde::RecordVersionOnStop(const QString &committed)
{
    if (committed.isNull())
        return;
    // Work of a script that was not committed goes; what was committed must
    // not be applied again by the next update.
    rollBackQuietly(IBTransaction1);
    rollBackQuietly(IBTransaction2);
    try {
        RecordVersion(committed);
    } catch (const std::exception &) {
        // The error that stopped the run is the one to tell.
    }
}

void Taguarde::ShowProgress(int position)
{
    pb1->setValue(position);
    pb1->repaint();
}

void Taguarde::EndStoppedRun()
{
    // The remote connection may be what failed: the next run opens it afresh.
    // Its queries close with it.
    Database1.close();
    try {
        IBDatabase1.close();
    } catch (const platform::Error &) {
        // The connection is going anyway; the error that stopped the run is the one to tell.
    }
    Tag = 1;
}

int ScriptProgress(int done, int pending)
{
    // In integers: a product in doubles lands beside an exact half (62.5 as
    // 62.500000000000007) and rounds it the wrong way.
    const int count = std::max(pending, done);
    const int quotient = 100 * done / count;
    const int twiceRest = 2 * (100 * done % count);
    if (twiceRest > count || (twiceRest == count && quotient % 2 != 0))
        return quotient + 1;
    return quotient;
}

void Taguarde::IBDatabase1AfterConnect()
{
    if (ScriptProgram != EditionKey)
        return;
    EditionUpgrade(IBScript1, IBTransaction1, [this](const QString &column, const QString &table) {
        return FieldExists(column, table);
    }).apply();
}

bool Taguarde::FieldExists(const QString &column, const QString &table)
{
    QUECON2.setSql(QStringLiteral("SELECT COUNT(*) CT FROM RDB$RELATION_FIELDS"
                                  " WHERE RDB$FIELD_NAME = :CAMPO AND RDB$RELATION_NAME = :TABELA"));
    QUECON2.setParam(QStringLiteral("CAMPO"), asciiUpper(column));
    QUECON2.setParam(QStringLiteral("TABELA"), asciiUpper(table));
    QUECON2.open();
    const int count = QUECON2.fieldByName(QStringLiteral("CT")).asInteger();
    QUECON2.close();
    IBTransaction3.rollback();
    return count > 0;
}

void Taguarde::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!event->spontaneous())
        platform::guarded([this] { FormShow(); });
}

void Taguarde::keyPressEvent(QKeyEvent *event)
{
    // No border, no close box: nothing but the script run closes the window.
    if (event->key() == Qt::Key_Escape)
        return;
    QDialog::keyPressEvent(event);
}
