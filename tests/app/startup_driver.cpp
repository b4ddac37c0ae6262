// Runs the program's start-up as the program does, and plays the user: every
// message box is printed and answered after a short modal wait, the
// confirmation window is answered as the first argument says, and the
// script-error notice is closed with its button once it is seen.

#include "app/Startup.h"
#include "app/Unit1.h"
#include "dbscripts/Unit2.h"
#include "app/untfrmvanduupdate.h"

#include "platform/core/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <cstdio>

namespace {

void print(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

void click(QWidget *window, const char *name)
{
    if (auto *button = window->findChild<QAbstractButton *>(QLatin1String(name)))
        button->click();
}

// A box answered at once would skip the loop a real modal box runs.
void answerAfterModalWait(const platform::ShownDialog &box)
{
    print(QStringLiteral("box: ") + box.text);
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
}

void answerConfirmation(const QString &answer)
{
    print(QStringLiteral("confirmation shown"));
    if (answer == QLatin1String("sair"))
        click(Form1, "Button3");
    else if (answer == QLatin1String("close-box"))
        Form1->windowHandle()->close();
}

void printEnd()
{
    auto *timer2 = frmvanduupdate->findChild<QTimer *>(QStringLiteral("Timer2"));
    print(QStringLiteral("end: Program Files=%1 Timer2=%2 Form1 kept=%3")
              .arg(frmvanduupdate->ProgramFilesFolder)
              .arg(timer2 && timer2->isActive())
              .arg(Form1 != nullptr));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    const QString answer = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    platform::ScopedDialogResponder responder(answerAfterModalWait);

    bool confirmationAnswered = false;
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (Form2 && Form2->isVisible()) {
            print(QStringLiteral("notice: ") + Form2->Label1->text());
            click(Form2, "Button3");
        } else if (Form1 && Form1->isVisible() && !confirmationAnswered && answer != QLatin1String("wait")) {
            confirmationAnswered = true;
            answerConfirmation(answer);
        }
    });
    user.start();
    QObject::connect(&application, &QCoreApplication::aboutToQuit, printEnd);

    const int exitCode = RunVanduUpdate();
    print(QStringLiteral("exit %1").arg(exitCode));
    return exitCode;
}
