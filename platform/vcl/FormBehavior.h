#pragma once

class QKeyEvent;
class QWidget;

// What a window of the platform does on its own: placement on the desktop,
// the first focus, the dialog keys and painting at once.

// Centres a window on the whole desktop, before it is first shown.
void centerOnDesktop(QWidget *window);

// Gives the focus to the first control in tab order that can take it, as a
// window does when it is first shown.
void selectFirst(QWidget *firstInTabOrder);

// Enter presses a push button only while it has the focus, as Space does, and
// Escape presses nothing. Returns whether the key was taken.
bool handleDialogKey(QWidget *window, QKeyEvent *event);

// Paints at once, without waiting for the event loop, every part of the
// widget's window that has changed since it was last painted. The rest
// already shows what a full repaint would draw again, so the window looks as
// after one.
void updateWindowNow(QWidget *widget);
