/*
 * Maps the platform's cursor numbers to Qt shapes, with the arrow for crDefault, crArrow and any
 * unlisted number.
 */
#include "platform/vcl/Cursor.h"

namespace platform::vcl {

Qt::CursorShape cursorShape(TCursor cursor)
{
    switch (cursor) {
    case crHourGlass:
        return Qt::WaitCursor;
    case crAppStart:
        return Qt::BusyCursor;
    case crHandPoint:
        return Qt::PointingHandCursor;
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace platform::vcl
