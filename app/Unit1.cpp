/*
 * Asks for confirmation before the update: ticking both boxes enables BitBtn1, which sets Tag to 1
 * and closes, while Button3 closes and leaves Tag as it is. A show that the program itself causes
 * first looks for script-error files. When one matches, Timer1 hides this dialog, runs Form2
 * modally with the first file's name, and then closes without touching Tag. The main window reads
 * Tag through Form1 later, so the dialog object must outlast its closing.
 */
#include "Unit1.h"

#include "Application.h"
#include "ControlLook.h"
#include "FormBehavior.h"
#include "../forms/FormImages.h"
#include "WarningLook.h"
#include "Files.h"
#include "Unit2.h"

#include <QCollator>
#include <QKeyEvent>
#include <QShowEvent>
#include <algorithm>

using namespace platform::vcl;

TForm1 *Form1 = nullptr;

TForm1::TForm1(QWidget *owner)
    : QDialog(owner)
    , Timer1(new QTimer(this))
{
    loadFormImages();
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
    setControlColor(this, clBtnFace);
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    loadWarningBackground(*NetGradient1, clPurple);
    loadWarningCaption(*myLabel3d1,
                       QStringLiteral("FECHE TODOS OS APLICATIVOS ANTES DE FAZER A ATUALIZAÇÃO *inclusive os terminais**"),
                       TFontData{QStringLiteral("Verdana"), -73, fsBold, clWhite, ANSI_CHARSET, fpDefault});

    Label2->setFont(pixelFont(QStringLiteral("Verdana"), 32, true, true));
    setFontColor(Label2, TColor(0x6A6A6A));
    Label2->adjustSize();
    for (QLabel *label : {Label1, Label3}) {
        label->setFont(pixelFont(QStringLiteral("Verdana"), 16, true));
        setFontColor(label, clBlack);
        label->adjustSize();
    }
    setControlColor(CheckBox1, clPurple);
    setControlColor(CheckBox2, clPurple);
    BitBtn1->setFont(pixelFont(QStringLiteral("Verdana"), 16, true));
    Button3->setFont(pixelFont(QStringLiteral("Verdana"), 19, true));
    setFontColor(Button3, clBlack);

    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);
    centerOnDesktop(this);
}

// The list is not cleared first, so names it already holds are sorted in with the new ones. Digits
// are compared one by one, which puts "SCRIPT_ERRO10.TXT" before "SCRIPT_ERRO2.TXT".
void TForm1::ListFiles(const QString &mask, QStringList &list)
{
    for (const QString &name : platform::files::find(mask)) {
        if (!name.startsWith(QLatin1Char('.')))
            list.append(name);
    }
    // A list that ignores case sorts by the user's locale, case-insensitively.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(list.begin(), list.end(),
                     [&collator](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
}

void TForm1::CheckBox1Click()
{
    platform::guarded([this] { BitBtn1->setEnabled(CheckBox1->isChecked() && CheckBox2->isChecked()); });
}

void TForm1::BitBtn1Click()
{
    platform::guarded([this] {
        Tag = 1;
        close();
    });
}

void TForm1::Button3Click()
{
    platform::guarded([this] { close(); });
}

void TForm1::FormShow()
{
    QStringList list;
    ListFiles(QStringLiteral("SCRIPT_ERRO*.*"), list);
    if (!list.isEmpty()) {
        // The timer fires once control is back in the event loop, and by then Form2 exists.
        // Running the notice from here would block inside the show event.
        Timer1->start();
        Form2 = new TForm2(this);
        Form2->Label1->setText(QStringLiteral("SCRIPT EM EXECUÇÃO SALVO: ") + list.first());
    }
}

void TForm1::Timer1Timer()
{
    platform::guarded([this] {
        // Stopped first, because Form2->exec() runs an event loop of its own, in which the
        // repeating timer would enter this slot again.
        Timer1->stop();
        hide();
        Form2->exec();
        delete Form2;
        Form2 = nullptr;
        close();
    });
}

void TForm1::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example when a minimised window is
    // restored; they must not repeat the file search.
    if (!event->spontaneous())
        platform::guarded([this] { FormShow(); });
}

void TForm1::keyPressEvent(QKeyEvent *event)
{
    if (!handleDialogKey(this, event))
        QDialog::keyPressEvent(event);
}
