#pragma once

#include "FtpListItem.h"

#include <QDateTime>
#include <QList>
#include <QStringList>

namespace platform::ftp {

// The entries of one LIST reply, by position. Only lines that are entries
// are kept: raw line m and item m always describe the same entry, and lines
// that are no entries ("total N", blank lines) are in neither.
class DirectoryListing
{
public:
    DirectoryListing() = default;
    // Raises ListingFormatError when the lines hold no entry but some other
    // line than a summary or a blank one.
    static DirectoryListing fromLines(const QStringList &replyLines, const QDateTime &now);

    qsizetype count() const { return m_items.size(); }
    const FtpListItem &at(qsizetype index) const; // raises FtpError when out of range
    const QStringList &rawLines() const { return m_rawLines; }

private:
    QStringList m_rawLines;
    QList<FtpListItem> m_items;
};

} // namespace platform::ftp
