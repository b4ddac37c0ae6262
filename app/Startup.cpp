/*
 * Runs the program up to its exit code: the main window is created first, then Form1 runs modally,
 * and a Tag other than 1 afterwards calls terminate.
 */
#include "Startup.h"

#include "Application.h"
#include "FontSubstitutes.h"
#include "Unit1.h"
#include "untfrmvanduupdate.h"

int RunVanduUpdate()
{
    platform::Application::setTitle(QStringLiteral("VanduUpdate"));
    platform::vcl::SubstituteWindowsFonts();
    frmvanduupdate = new Tfrmvanduupdate();

    Form1 = new TForm1(nullptr);
    Form1->exec();
    if (Form1->Tag != 1)
        platform::Application::terminate();

    frmvanduupdate->show();
    const int exitCode = platform::Application::run();

    delete Form1;
    Form1 = nullptr;
    delete frmvanduupdate;
    frmvanduupdate = nullptr;
    return exitCode;
}
