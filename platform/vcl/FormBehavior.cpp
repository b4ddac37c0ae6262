/*
 * Independent helpers for a window's position, first focus, dialog keys and immediate repainting.
 */
#include "platform/vcl/FormBehavior.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

void centerOnDesktop(QWidget *window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect placed(QPoint(), window->size());
    // The centre is that of all screens together, so on two equal screens side by side the window
    // lies across their border.
    placed.moveCenter(screen->virtualGeometry().center());
    window->move(placed.topLeft());
}

void selectFirst(QWidget *firstInTabOrder)
{
    QWidget *control = firstInTabOrder;
    do {
        // Visibility is asked relative to the window, so this also works before the window is
        // shown.
        if (control->isVisibleTo(control->window()) && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
        // The focus chain is a ring, so the walk returns to its start; if no control qualifies,
        // focus stays as it was.
        control = control->nextInFocusChain();
    } while (control != firstInTabOrder);
}

// True means the key is used up: Escape without any action, Enter even when no enabled button has
// the focus.
bool handleDialogKey(QWidget *window, QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on the keypad carries KeypadModifier, so that one alone is let through.
        if (event->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (auto *button = qobject_cast<QPushButton *>(window->focusWidget()); button && button->isEnabled())
            button->click();
        return true;
    default:
        return false;
    }
}

void updateWindowNow(QWidget *widget)
{
    // A widget that changes asks its window for this one event, which
    // paints everything out of date.
    QCoreApplication::sendPostedEvents(widget->window(), QEvent::UpdateRequest);
}
