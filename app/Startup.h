#pragma once

// The program's start-up: the Windows faces get their stand-ins, the main
// window is created, the confirmation window is shown modally, and the
// message loop runs, which shows the main window. Returns the exit code of
// the loop. Needs the application object.
int RunVanduUpdate();
