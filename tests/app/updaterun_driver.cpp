// Runs the program as it starts and plays the user who confirms the update
// and presses "&Atualizar agora" once the set-up checks are done: every
// message box is printed and answered after a short modal wait.

#include "app/Startup.h"
#include "app/Unit1.h"
#include "app/untfrmvanduupdate.h"

#include "platform/core/Dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <cstdio>

namespace {

void print(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    std::fflush(stdout);
}

template <typename T>
T *child(QWidget *window, const char *name)
{
    return window ? window->findChild<T *>(QLatin1String(name)) : nullptr;
}

// The wait runs a nested event loop, so timers go on firing while a box is being answered, the one
// in main() included.
void answerAfterModalWait(const platform::ShownDialog &box)
{
    print(QStringLiteral("box: ") + box.text);
    QEventLoop loop;
    QTimer::singleShot(50, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    platform::ScopedDialogResponder responder(answerAfterModalWait);

    bool confirmed = false;
    bool pressed = false;
    QTimer user;
    user.setInterval(20);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (!confirmed && Form1 && Form1->isVisible()) {
            // Set before the clicks, because a click may lead to a message box, whose wait lets
            // this handler run again; a flag set afterwards would let the same buttons be pressed
            // twice.
            confirmed = true;
            child<QCheckBox>(Form1, "CheckBox1")->setChecked(true);
            child<QCheckBox>(Form1, "CheckBox2")->setChecked(true);
            child<QPushButton>(Form1, "BitBtn1")->click();
            return;
        }
        // Ticks may come before the window exists; child() then gives null, and the test below
        // stops at the null window.
        auto *status = child<QLabel>(frmvanduupdate, "StatusPanel1");
        if (!pressed && frmvanduupdate && frmvanduupdate->isVisible() && status
            && status->text() == QLatin1String("Clique em Atualizar agora ou pressione <ENTER>.")) {
            pressed = true;
            print(QStringLiteral("ready"));
            child<QPushButton>(frmvanduupdate, "Button1")->click();
        }
    });
    // Started before RunVanduUpdate() because main() runs no event loop after that call; the ticks
    // must come from loops running inside it.
    user.start();

    const int exitCode = RunVanduUpdate();
    print(QStringLiteral("exit %1").arg(exitCode));
    return exitCode;
}
