/*
 * Sorts the lines of a LIST reply into entries and the rest, and guards access by index.
 */
#include "DirectoryListing.h"

#include "FtpError.h"
#include "ListingParser.h"

namespace platform::ftp {

DirectoryListing DirectoryListing::fromLines(const QStringList &replyLines, const QDateTime &now)
{
    const ListingParser parser(now);
    DirectoryListing listing;
    // Points into replyLines and keeps the first unreadable line, for the error text.
    const QString *unread = nullptr;
    for (const QString &line : replyLines) {
        if (auto item = parser.parse(line)) {
            // Both lists grow together here, which keeps their positions equal.
            listing.m_rawLines.append(line);
            listing.m_items.append(std::move(*item));
        } else if (!unread && !ListingParser::isSummaryOrBlank(line)) {
            unread = &line;
        }
    }
    // Not an empty directory: one whose entries are in a format we do not read.
    if (listing.m_items.isEmpty() && unread)
        throw ListingFormatError(QStringLiteral("Unknown listing format: %1").arg(unread->left(200)));
    // Once at least one entry was read, unreadable lines are dropped without an error.
    return listing;
}

const FtpListItem &DirectoryListing::at(qsizetype index) const
{
    if (index < 0 || index >= m_items.size())
        throw FtpError(QStringLiteral("List index out of bounds (%1).").arg(index));
    return m_items.at(index);
}

} // namespace platform::ftp
