#pragma once

#include "ui_aguarde.h"

#include "bde/Database.h"
#include "bde/Query.h"
#include "bde/Table.h"
#include "ibx/Database.h"
#include "ibx/Query.h"
#include "ibx/Script.h"
#include "ibx/Transaction.h"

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

public Q_SLOTS:
    void FormCreate();
    void FormShow();
    void IBDatabase1AfterConnect();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setUpComponents();

    QString ScriptProgram;
};

extern Taguarde *aguarde;

// Blanks every line of the component's script that holds COMMIT WORK (ASCII
// letters in any case), whatever else the line holds, then executes the
// script. Errors of the execution reach the caller.
void RunScript(platform::ibx::Script &script);

// The text with every character equal to `find` replaced by `replacement`.
// A `find` of other than one character replaces nothing.
QString ReplaceChar(const QString &text, const QString &find, const QString &replacement);
