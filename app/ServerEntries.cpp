/*
 * Interprets listing entries for the update run: their names, their dates and whether the local
 * copy differs. entryNeedsUpdate rests on serverDate, which fetchEntry also uses to date the
 * fetched file, so both must apply the same shift.
 */
#include "ServerEntries.h"

#include "Files.h"
#include "LocalTime.h"
#include "Strings.h"

namespace {

const QString DllsDirectory = QStringLiteral("Arquivos_dlls");
constexpr qint64 ServerClockShiftSecs = 3 * 3600;
constexpr qsizetype MaxWordLength = 1000;

QString minuteText(const QDateTime &date)
{
    return date.toString(QStringLiteral("dd/MM/yyyy HH:mm"));
}

} // namespace

QString LastWord(const QString &text)
{
    const QString line = platform::trimControls(text);
    const qsizetype blank = line.lastIndexOf(u' ');
    // The cut starts at the blank itself, which the outer trim removes.
    return platform::trimControls(line.mid(blank < 0 ? 0 : blank, MaxWordLength));
}

bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    if (name.contains(u'/') || name.contains(u'\\') || name.contains(u':'))
        return false;
    // A line break would end an FTP command in the middle of the name.
    return !name.contains(u'\r') && !name.contains(u'\n') && !name.contains(QChar(u'\0'));
}

QDateTime serverDate(const platform::ftp::DirectoryListing &listing, qsizetype position, qsizetype firstEntry)
{
    const QDateTime date = listing.at(position).modified;
    return firstEntry != 0 ? platform::addWallClockSecs(date, -ServerClockShiftSecs) : date;
}

bool entryNeedsUpdate(const platform::ftp::DirectoryListing &listing, const QString &name, qsizetype position,
                      qsizetype firstEntry)
{
    if (name == DllsDirectory)
        return false;
    const std::optional<QDateTime> age = platform::files::fileAge(name);
    const QDateTime local = age ? *age : QDateTime(QDate::currentDate(), QTime(0, 0));
    // Seconds are ignored and direction does not matter: a server copy older than the local one
    // also counts as different.
    return minuteText(local) != minuteText(serverDate(listing, position, firstEntry));
}
