#pragma once

#include "forms/ui_Form2.h"

#include <QDialog>

// The script-error notice: names the file in which a failed script was saved.
// Its caller sets Label1, shows it modally and frees it.
class TForm2 : public QDialog, private Ui::Form2
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *owner);

    using Ui::Form2::Label1;

public slots:
    void Button3Click();

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

extern TForm2 *Form2;
