/*
 * Lets a test act on a window as its user would, from within a modal loop or through the native
 * window.
 */
#include "ModalRun.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWindow>

bool actionEndsModalCall(QDialog &dialog, const std::function<void()> &action)
{
    bool ended = false;
    QTimer::singleShot(0, &dialog, [&] {
        action();
        QCoreApplication::processEvents();
        ended = !dialog.isVisible();
        if (!ended)
            dialog.hide();
    });
    // The timer set above fires inside this loop, and hiding the dialog there makes exec() return.
    dialog.exec();
    return ended;
}

void pressCloseBox(QWidget &window)
{
    window.windowHandle()->close();
}
