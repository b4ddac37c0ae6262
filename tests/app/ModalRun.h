#pragma once

#include <QDialog>
#include <functional>

// Runs the action from inside the dialog's modal call, as a user acting on the
// shown window would, and tells whether the action ended the call. A call the
// action left running is ended afterwards, so the test goes on.
bool actionEndsModalCall(QDialog &dialog, const std::function<void()> &action);

// The close box of the title bar: the window system asks the window to close.
void pressCloseBox(QWidget &window);
