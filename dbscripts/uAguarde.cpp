#include "uAguarde.h"

#include "Application.h"
#include "FormLook.h"
#include "Settings.h"
#include "UMySQL.h"
#include "untfrmvanduupdate.h"

#include <QKeyEvent>
#include <QShowEvent>

using namespace platform::vcl;

Taguarde *aguarde = nullptr;

namespace {
// The edition whose databases get the built-in schema upgrade on connect.
const QString EditionKey = QStringLiteral("MORVELMATRIZ");

// Upper-cases ASCII letters only, so no other letter can turn into one.
QString asciiUpper(const QString &text)
{
    QString upper = text;
    for (QChar &c : upper) {
        if (c >= u'a' && c <= u'z')
            c = QChar(c.unicode() - (u'a' - u'A'));
    }
    return upper;
}
} // namespace

void RunScript(platform::ibx::Script &script)
{
    QStringList &lines = script.script();
    const qsizetype count = lines.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (asciiUpper(lines.at(i)).contains(QLatin1String("COMMIT WORK")))
            lines[i] = QStringLiteral(" ");
    }
    script.executeScript();
}

QString ReplaceChar(const QString &text, const QString &find, const QString &replacement)
{
    if (find.size() != 1)
        return text;
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (c == find.at(0))
            result += replacement;
        else
            result += c;
    }
    return result;
}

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

void Taguarde::IBDatabase1AfterConnect()
{
    if (ScriptProgram != EditionKey)
        return;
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
