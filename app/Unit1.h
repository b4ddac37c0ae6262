#pragma once

#include "forms/ui_Form1.h"

#include <QDialog>
#include <QStringList>
#include <QTimer>

// The confirmation window: the user must confirm that every application of
// the product has been closed, here and on every terminal, before anything
// is touched. A script-error file in the working directory replaces it with
// the script-error notice.
class TForm1 : public QDialog, private Ui::Form1
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *owner = nullptr);

    // 1 once the update was confirmed; nothing else changes it.
    int Tag = 0;

    // Adds the names of the directory entries matching the mask (files and
    // directories alike, none beginning with ".") and sorts the list.
    void ListFiles(const QString &mask, QStringList &list);

public slots:
    void CheckBox1Click();
    void BitBtn1Click();
    void Button3Click();

private slots:
    void Timer1Timer();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormShow();

    QTimer *Timer1;
};

extern TForm1 *Form1;
