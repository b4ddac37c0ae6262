#include "LocalTime.h"

namespace platform {

QDateTime localDateTime(const QDate &date, const QTime &time)
{
    if (!date.isValid() || !time.isValid())
        return {};
    const QDateTime local(date, time, Qt::LocalTime);
    if (local.isValid())
        return local;
    // A skipped reading; the day before has the offset of before the change,
    // as no zone changes twice within a day.
    const int offsetBefore = QDateTime(date.addDays(-1), time, Qt::LocalTime).offsetFromUtc();
    const qint64 reading = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
    return QDateTime::fromSecsSinceEpoch(reading - offsetBefore, Qt::LocalTime);
}

QDateTime addWallClockSecs(const QDateTime &dateTime, qint64 seconds)
{
    const QDateTime local = dateTime.toLocalTime();
    const QDateTime reading = QDateTime(local.date(), local.time(), Qt::UTC).addSecs(seconds);
    return localDateTime(reading.date(), reading.time());
}

} // namespace platform
