/*
 * Reads one line of a LIST reply by matching it against a Unix pattern and then a DOS pattern,
 * whose numbered captures the parse functions turn into an item. The patterns check shape more
 * than value, so a day such as 31 in February is caught only when the date is built, and an
 * invalid date makes the line no entry. Dates without a year are placed relative to m_now, fixed
 * at construction; nothing carries over from line to line.
 */
#include "ListingParser.h"

#include "LocalTime.h"

#include <QRegularExpression>

namespace platform::ftp {

namespace {

// The size is the number directly before the month; the lazy group skips whatever stands between
// it and the permissions. In "-rw-r--r-- 1 bob staff 512 Jan 5 10:30 a.txt" capture 2 is 512.
// Exactly one blank precedes the name, so further leading blanks belong to it.
const QRegularExpression &unixLine()
{
    // type and permissions, links/owner/group (any), size, date, one blank, name
    static const QRegularExpression re(
        QStringLiteral(R"(^([-dlbcps])[-rwxsStTlL]{9}\S*\s+(?:.*?\s)?(\d+)\s+)"
                       R"((jan|feb|mar|apr|may|jun|jul|aug|sep|oct|nov|dec)\s+)"
                       R"((\d{1,2})\s+(\d{1,2}:\d{2}|\d{4}) (.+)$)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

// Captures run month, day, year, hour, minute, AM/PM, size or <DIR>, name. Renumbering them breaks
// parseDos().
const QRegularExpression &dosLine()
{
    static const QRegularExpression re(
        QStringLiteral(R"(^(\d{2})-(\d{2})-(\d{2}|\d{4})\s+(\d{1,2}):(\d{2})\s*([AP]M)?\s+)"
                       R"((<DIR>|\d+)\s+(.+)$)"),
        QRegularExpression::CaseInsensitiveOption);
    return re;
}

int monthNumber(const QString &name)
{
    static const QStringList months = {
        QStringLiteral("jan"), QStringLiteral("feb"), QStringLiteral("mar"),
        QStringLiteral("apr"), QStringLiteral("may"), QStringLiteral("jun"),
        QStringLiteral("jul"), QStringLiteral("aug"), QStringLiteral("sep"),
        QStringLiteral("oct"), QStringLiteral("nov"), QStringLiteral("dec"),
    };
    // A name not in the table gives -1 + 1 = 0, which is no month.
    return months.indexOf(name.toLower()) + 1;
}

FtpListItem::Kind unixKind(QChar type)
{
    switch (type.unicode()) {
    case '-': return FtpListItem::Kind::File;
    case 'd': return FtpListItem::Kind::Directory;
    case 'l': return FtpListItem::Kind::Link;
    default: return FtpListItem::Kind::Other;
    }
}

int dosHour(int hour, const QString &amPm)
{
    // Without a marker the hour is already on the 24-hour clock.
    if (amPm.isEmpty())
        return hour;
    if (hour < 1 || hour > 12)
        return -1;
    const bool pm = amPm.compare(QLatin1String("PM"), Qt::CaseInsensitive) == 0;
    // The remainder turns 12 into 0 first: 12 AM gives 0, 12 PM gives 12, 1 PM gives 13.
    return hour % 12 + (pm ? 12 : 0);
}

} // namespace

using platform::localDateTime;

ListingParser::ListingParser(const QDateTime &now)
    : m_now(now)
{
}

std::optional<FtpListItem> ListingParser::parse(const QString &line) const
{
    // A line cannot match both: Unix lines begin with a letter or dash, DOS lines with a digit.
    if (auto item = parseUnix(line))
        return item;
    return parseDos(line);
}

bool ListingParser::isSummaryOrBlank(const QString &line)
{
    static const QRegularExpression summary(QStringLiteral(R"(^\s*(total\s+\d+\s*)?$)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return summary.match(line).hasMatch();
}

std::optional<FtpListItem> ListingParser::parseUnix(const QString &line) const
{
    const auto m = unixLine().match(line);
    if (!m.hasMatch())
        return std::nullopt;

    FtpListItem item;
    item.kind = unixKind(m.captured(1).at(0));
    item.size = m.captured(2).toLongLong();
    item.modified = unixDate(monthNumber(m.captured(3)), m.captured(4).toInt(), m.captured(5));
    item.name = m.captured(6);
    // A link's name ends at the first arrow: "a -> b" becomes "a". An arrow at position 0 is left
    // alone, as cutting there would empty the name.
    if (item.kind == FtpListItem::Kind::Link) {
        const qsizetype arrow = item.name.indexOf(QLatin1String(" -> "));
        if (arrow > 0)
            item.name.truncate(arrow);
    }
    if (item.name.isEmpty() || !item.modified.isValid())
        return std::nullopt;
    return item;
}

QDateTime ListingParser::unixDate(int month, int day, const QString &timeOrYear) const
{
    if (!timeOrYear.contains(QLatin1Char(':')))
        return localDateTime(QDate(timeOrYear.toInt(), month, day), QTime(0, 0));

    const QTime time = QTime::fromString(timeOrYear, QStringLiteral("H:mm"));
    // No year given: this year, unless that lies more than a day ahead
    // (the file is from last year, or the clocks disagree a little).
    const QDateTime thisYear = localDateTime(QDate(m_now.date().year(), month, day), time);
    // Read on 2 January 2024, "Dec 31 23:00" lies too far ahead and becomes 2023. The validity
    // test also matters for Feb 29: read in January 2025, it is no date in 2025 and falls to 2024.
    if (thisYear.isValid() && thisYear <= m_now.addDays(1))
        return thisYear;
    return localDateTime(QDate(m_now.date().year() - 1, month, day), time);
}

std::optional<FtpListItem> ListingParser::parseDos(const QString &line) const
{
    const auto m = dosLine().match(line);
    if (!m.hasMatch())
        return std::nullopt;

    int year = m.captured(3).toInt();
    // Two-digit years pivot at 70: 69 becomes 2069 and 70 becomes 1970. Four digits are taken as
    // they stand.
    if (m.capturedLength(3) == 2)
        year += year < 70 ? 2000 : 1900;
    const int hour = dosHour(m.captured(4).toInt(), m.captured(6));

    FtpListItem item;
    item.modified = localDateTime(QDate(year, m.captured(1).toInt(), m.captured(2).toInt()),
                                  QTime(hour, m.captured(5).toInt()));
    const bool dir = m.captured(7).compare(QLatin1String("<DIR>"), Qt::CaseInsensitive) == 0;
    item.kind = dir ? FtpListItem::Kind::Directory : FtpListItem::Kind::File;
    item.size = dir ? -1 : m.captured(7).toLongLong();
    item.name = m.captured(8);
    if (!item.modified.isValid())
        return std::nullopt;
    return item;
}

} // namespace platform::ftp
