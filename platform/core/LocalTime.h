#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

namespace platform {

// Date-times as the platform keeps them: wall-clock readings of local time.

// The reading as a local date-time. One that a spring-forward change skipped
// still names a moment: it is taken with the offset in force before the
// change, so 02:30 in a gap from 02:00 to 03:00 is the moment of 03:30.
QDateTime localDateTime(const QDate &date, const QTime &time);

// The reading that many seconds later (earlier when negative), counted on the
// clock's face: a daylight-saving change in between moves nothing.
QDateTime addWallClockSecs(const QDateTime &dateTime, qint64 seconds);

} // namespace platform
