#pragma once

#include "ui_aguarde.h"

#include "bde/Database.h"
#include "bde/Query.h"
#include "bde/Table.h"
#include "ibx/Database.h"
#include "ibx/Query.h"
#include "ibx/Script.h"
#include "ibx/Transaction.h"

#include "RunScript.h"
#include "ScriptStrings.h"

#include <QDialog>
#include <QTimer>

// The wait window. It holds every database connection but the company-group
// one: the remote script database and the local databases that the set-up
// checks test and the script run updates. Shown modally, it runs the scripts.
class Taguarde : public QDialog, private Ui::aguarde
{
    Q_OBJECT

public:
    explicit Taguarde(QWidget *owner);

    // Remote side.
    platform::bde::Database Database1;
    platform::bde::Query Query2;
    platform::bde::Query Query3;
    platform::bde::Table Table2;

    // Local side.
    platform::ibx::Database IBDatabase1;
    platform::ibx::Transaction IBTransaction1;
    platform::ibx::Transaction IBTransaction2;
    platform::ibx::Transaction IBTransaction3;
    platform::ibx::Query IBQuery1;
    platform::ibx::Query QUECON2;
    platform::ibx::Script IBScript1;

    QTimer Timer1;

    int Tag = 0;

    const QString &scriptProgram() const { return ScriptProgram; }
    // The script run sets the key itself; this is for opens of one's own.
    void setScriptProgram(const QString &key) { ScriptProgram = key; }

    // Whether the open local database's table has the column. Both names are
    // upper-cased, a to z only, as the system table holds them.
    bool FieldExists(const QString &column, const QString &table);

public Q_SLOTS:
    void FormCreate();
    void FormShow();
    // The script run: every ticked database brought up to its program's
    // newest released script.
    void Timer1Timer();
    void IBDatabase1AfterConnect();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setUpComponents();

    // The script run's steps.
    QStringList RunList() const;
    void UpdateDatabase(const QString &entry);
    void CheckVersionTable();
    QString LocalVersion();
    void SelectPending(platform::bde::Query &query, const QString &columns, const QString &order,
                       const QString &localVersion);
    // `committed` is set to the version of each script whose work was
    // committed, a failed one's too.
    bool RunPendingScripts(const QString &entry, int pending, QString &committed);
    // Runs and commits the current script; false when it failed, in its
    // execution or at the commit, and the failure path has run.
    bool RunCurrentScript(const QString &entry);
    // Commits the script's work when there is any; raises when that fails.
    void CommitScriptWork();
    void ScriptFailed(const QString &entry, const QString &message);
    void ShowScriptError(const QString &fileName);
    void RecordVersion(const QString &version);
    // For a run that stops with an error: records the last version whose
    // work was committed (none when null). Raises nothing.
    void RecordVersionOnStop(const QString &committed);
    void ShowProgress(int position);
    void EndStoppedRun();

    QString ScriptProgram;
};

extern Taguarde *aguarde;

// The bar position after `done` of `pending` scripts: 100 / pending * done,
// rounded half to even, never past 100 (the remote rows may have changed
// between the count and the list).
int ScriptProgress(int done, int pending);
