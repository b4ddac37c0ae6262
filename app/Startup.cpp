#include "Startup.h"

#include "Application.h"
#include "Unit1.h"
#include "untfrmvanduupdate.h"

#include <QApplication>

int RunVanduUpdate()
{
    platform::Application::setTitle(QStringLiteral("VanduUpdate"));
    frmvanduupdate = new Tfrmvanduupdate();

    Form1 = new TForm1(nullptr);
    Form1->exec();
    if (Form1->Tag != 1)
        platform::Application::terminate();

    frmvanduupdate->show();
    // A modal box of the show handler runs a loop of its own, in which Qt drops
    // a pending quit request; ask again so that the request is not lost.
    if (platform::Application::terminateRequested())
        platform::Application::terminate();
    const int exitCode = QApplication::exec();

    delete Form1;
    Form1 = nullptr;
    delete frmvanduupdate;
    frmvanduupdate = nullptr;
    return exitCode;
}
