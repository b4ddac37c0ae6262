/*
 * Dresses the generated layout in code and closes it on its button. The constructor does all the
 * set-up; afterwards the window only answers its button and the keyboard.
 */
#include "Unit2.h"

#include "Application.h"
#include "ControlLook.h"
#include "FormBehavior.h"
#include "../forms/FormImages.h"
#include "WarningLook.h"

#include <QKeyEvent>

using namespace platform::vcl;

TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *owner)
    : QDialog(owner)
{
    // Registered before setupUi, so that pictures the layout loads from the resource can be found.
    loadFormImages();
    setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint);
    setControlColor(this, clBtnFace);
    setFont(pixelFont(QStringLiteral("MS Sans Serif"), 11));
    loadWarningBackground(*NetGradient1, clMaroon);
    loadWarningCaption(*myLabel3d1, QStringLiteral("ERRO DE SCRIPT AVISAR ZENTOVA SISTEMAS"),
                       TFontData{QStringLiteral("Verdana"), -64, fsBold, clYellow, ANSI_CHARSET, fpDefault});
    Label1->setFont(pixelFont(QStringLiteral("Verdana"), 13, true));
    setFontColor(Label1, clBlack);
    Button3->setFont(pixelFont(QStringLiteral("Verdana"), 19, true));
    setFontColor(Button3, clBlack);
    centerOnDesktop(this);
}

void TForm2::Button3Click()
{
    platform::guarded([this] { close(); });
}

void TForm2::keyPressEvent(QKeyEvent *event)
{
    // A key the helper does not take goes on to QDialog, which itself closes on Escape.
    if (!handleDialogKey(this, event))
        QDialog::keyPressEvent(event);
}
