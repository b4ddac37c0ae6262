/*
 * Skips the frame's drawing for paints that stay inside the bevel.
 */
#include "platform/vcl/Panel.h"

#include <QPaintEvent>

namespace platform::vcl {

Panel::Panel(QWidget *parent)
    : QFrame(parent)
{
}

void Panel::paintEvent(QPaintEvent *event)
{
    const QRect outer = frameRect();
    const int width = frameWidth();
    // A ring frameWidth() pixels thick; at width 0 it is empty and nothing is drawn.
    const QRegion bevel = QRegion(outer).subtracted(outer.adjusted(width, width, -width, -width));
    if (event->region().intersects(bevel))
        QFrame::paintEvent(event);
}

} // namespace platform::vcl
