#pragma once

#include "FtpListItem.h"

#include <QDateTime>
#include <optional>

namespace platform::ftp {

// Reads one line of a LIST reply: Unix "ls -l" lines and MS-DOS/IIS lines.
// A line that is no entry (a "total" line, a blank line, anything else)
// gives no item.
class ListingParser
{
public:
    // now: the moment the listing was taken; "Mmm dd hh:mm" dates have no
    // year and are placed relative to it.
    explicit ListingParser(const QDateTime &now);

    std::optional<FtpListItem> parse(const QString &line) const;

    // A "total N" line or a blank line: no entry, in any format.
    static bool isSummaryOrBlank(const QString &line);

private:
    std::optional<FtpListItem> parseUnix(const QString &line) const;
    std::optional<FtpListItem> parseDos(const QString &line) const;
    QDateTime unixDate(int month, int day, const QString &timeOrYear) const;

    QDateTime m_now;
};

} // namespace platform::ftp
