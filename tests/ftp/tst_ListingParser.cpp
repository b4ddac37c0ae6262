/*
 * Checks how single lines of Unix and MS-DOS style listings become items with name, kind, size and
 * time, and how a whole reply becomes a DirectoryListing. The parser is given the current moment
 * as an argument, so the year it works out for lines without one does not depend on the day the
 * tests run. The table tests feed one line per row, and lines that are no entries must give an
 * empty result. The last tests cover the pairing of items with raw lines and access by position.
 */
#include "DirectoryListing.h"
#include "FtpError.h"
#include "ListingParser.h"
#include "ScopedTimeZone.h"

#include <QTest>

using platform::ftp::DirectoryListing;
using platform::ftp::FtpError;
using platform::ftp::FtpListItem;
using platform::ftp::ListingParser;

// Lets the test table store the enum in a column. It must stand outside any namespace and ahead of
// the first use of the type in addColumn or QFETCH.
Q_DECLARE_METATYPE(FtpListItem::Kind)

namespace {

// Builds a time in the zone in force at the moment of the call; hour and minute default to
// midnight, which is what lines showing only a year are expected to give.
QDateTime local(int y, int mo, int d, int h = 0, int mi = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), Qt::LocalTime);
}

// The moment every listing of this suite is read at.
const QDateTime Now = local(2024, 6, 15, 12, 0);

} // namespace

class tst_ListingParser : public QObject
{
    Q_OBJECT

private slots:
    void entries_data();
    void entries();
    void noEntries_data();
    void noEntries();
    void springForwardGap_data();
    void springForwardGap();
    void pairsOnlyEntryLines();
    void positionOutOfRangeRaises();
};

void tst_ListingParser::entries_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<FtpListItem::Kind>("kind");
    QTest::addColumn<qint64>("size");
    QTest::addColumn<QDateTime>("modified");

    using K = FtpListItem::Kind;
    QTest::newRow("unix file, time") << "-rw-r--r--   1 tester   tester       1234 Jun 10 08:05 a.txt"
                                     << "a.txt" << K::File << qint64(1234) << local(2024, 6, 10, 8, 5);
    QTest::newRow("unix dir, year") << "drwxr-xr-x   2 tester   tester       4096 Jan 02  2019 sub"
                                    << "sub" << K::Directory << qint64(4096) << local(2019, 1, 2);
    // The two blanks inside the name must both survive, so the name is the rest of the line and
    // not its words joined again.
    QTest::newRow("blanks in name") << "-rw-r--r--   1 u g 10 Mar 03 10:00 name with  blanks.txt"
                                    << "name with  blanks.txt" << K::File << qint64(10)
                                    << local(2024, 3, 3, 10, 0);
    // The name ends before the arrow; the link's target is not part of it.
    QTest::newRow("link gives its name") << "lrwxrwxrwx   1 u g 7 Jun 01 09:00 current -> releases/1.2"
                                         << "current" << K::Link << qint64(7) << local(2024, 6, 1, 9, 0);
    // With one column fewer, the size cannot be found by counting from the left; here as elsewhere
    // it is the number just before the month.
    QTest::newRow("no group column") << "-rw-r--r-- 1 owner 55 Feb 02 2021 x.bin"
                                     << "x.bin" << K::File << qint64(55) << local(2021, 2, 2);
    QTest::newRow("single-digit day") << "-rw-r--r-- 1 u g 1 Jun 9 7:03 d"
                                      << "d" << K::File << qint64(1) << local(2024, 6, 9, 7, 3);
    QTest::newRow("dot") << "drwxr-xr-x 2 u g 4096 Jun 10 08:05 ."
                         << "." << K::Directory << qint64(4096) << local(2024, 6, 10, 8, 5);
    // A line with a clock time carries no year. Now is 15 June 2024 12:00, so this entry lies
    // exactly 24 hours ahead, the furthest that still counts as this year.
    QTest::newRow("a day ahead is this year") << "-rw-r--r-- 1 u g 1 Jun 16 12:00 edge"
                                              << "edge" << K::File << qint64(1) << local(2024, 6, 16, 12, 0);
    // One minute past that limit, the same date is read as 2023.
    QTest::newRow("further ahead is last year") << "-rw-r--r-- 1 u g 1 Jun 16 12:01 edge"
                                                << "edge" << K::File << qint64(1) << local(2023, 6, 16, 12, 1);
    QTest::newRow("december is last year") << "-rw-r--r-- 1 u g 1 Dec 31 23:59 dec"
                                           << "dec" << K::File << qint64(1) << local(2023, 12, 31, 23, 59);
    // MS-DOS dates put the month first: 06-10 is 10 June. <DIR> stands where the size would be, so
    // the size is -1, whereas a Unix directory keeps its 4096.
    QTest::newRow("dos dir") << "06-10-24  08:05AM       <DIR>          Arquivos_dlls"
                             << "Arquivos_dlls" << K::Directory << qint64(-1) << local(2024, 6, 10, 8, 5);
    // Two-digit years fall into two centuries: 99 gives 1999, while 24 in the row above gives
    // 2024.
    QTest::newRow("dos file, pm, last century") << "12-31-99  11:59PM              1048576 KespEmpr.rar"
                                                << "KespEmpr.rar" << K::File << qint64(1048576)
                                                << local(1999, 12, 31, 23, 59);
    // On the 12-hour clock 12AM is hour 0 and 12PM stays 12; adding 12 for every PM would turn the
    // next row's 12:30PM into hour 24.
    QTest::newRow("dos 12AM") << "01-05-24  12:00AM                   10 midnight.txt"
                              << "midnight.txt" << K::File << qint64(10) << local(2024, 1, 5, 0, 0);
    QTest::newRow("dos 12PM") << "01-05-24  12:30PM                   10 noon.txt"
                              << "noon.txt" << K::File << qint64(10) << local(2024, 1, 5, 12, 30);
    QTest::newRow("dos four-digit year, 24h") << "01-05-2024  13:07  77 four.txt"
                                              << "four.txt" << K::File << qint64(77) << local(2024, 1, 5, 13, 7);
    QTest::newRow("dos blanks in name") << "01-05-24  01:07PM  77 my file.txt"
                                        << "my file.txt" << K::File << qint64(77) << local(2024, 1, 5, 13, 7);
}

void tst_ListingParser::entries()
{
    QFETCH(QString, line);
    const auto item = ListingParser(Now).parse(line);
    // Must come before the item is dereferenced: on failure it returns, so an empty result is
    // never read.
    QVERIFY(item);
    QTEST(item->name, "name");
    QTEST(item->kind, "kind");
    QTEST(item->size, "size");
    QTEST(item->modified, "modified");
    // Checked on its own because QDateTime's comparison looks at the moment: an equal time held as
    // UTC would pass the line above.
    QCOMPARE(item->modified.timeSpec(), Qt::LocalTime);
}

void tst_ListingParser::noEntries_data()
{
    QTest::addColumn<QString>("line");
    QTest::newRow("total") << "total 12";
    QTest::newRow("empty") << "";
    QTest::newRow("blanks") << "    ";
    QTest::newRow("text") << "226 Transfer complete.";
    QTest::newRow("unknown month") << "drwxr-xr-x 2 u g 4096 Foo 10 08:05 x";
    QTest::newRow("bad hour") << "-rw-r--r-- 1 u g 1 Jun 10 25:00 x";
    QTest::newRow("no name") << "-rw-r--r-- 1 u g 1 Jun 10 08:00 ";
    // The 13 is in the month's place and is refused, not taken for a day with the two fields
    // swapped.
    QTest::newRow("dos bad month") << "13-10-24  08:05AM  1 x";
    // Hour 13 is valid on a 24-hour clock but not together with PM.
    QTest::newRow("dos bad 12h hour") << "01-05-24  13:05PM  1 x";
}

void tst_ListingParser::noEntries()
{
    QFETCH(QString, line);
    QVERIFY(!ListingParser(Now).parse(line));
}

void tst_ListingParser::springForwardGap_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QDateTime>("utc");
    // Central European winter time is one hour ahead of UTC, so 02:30 less one hour is 01:30 UTC.
    // Summer time is two hours ahead and shows that moment as 03:30.
    QTest::newRow("ms-dos") << "03-29-20  02:30AM                   10 gap.txt"
                            << QDateTime(QDate(2020, 3, 29), QTime(1, 30), Qt::UTC);
    QTest::newRow("unix, this year") << "-rw-r--r-- 1 u g 10 Mar 31 02:30 gap.txt"
                                     << QDateTime(QDate(2024, 3, 31), QTime(1, 30), Qt::UTC);
}

// A time the clocks skipped is still the entry's time: read with the offset
// before the change, so 02:30 is the moment the clocks showed 03:30.
void tst_ListingParser::springForwardGap()
{
    QFETCH(QString, line);
    QFETCH(QDateTime, utc);
    // The zone has to be switched before any local time is made. Now was built at program start,
    // possibly under another zone, so the reference moment is built again below.
    const ScopedTimeZone zone(CentralEuropeanTime);
    const auto item = ListingParser(local(2024, 6, 15, 12, 0)).parse(line);
    QVERIFY(item);
    QCOMPARE(item->name, QStringLiteral("gap.txt"));
    QCOMPARE(item->modified.toSecsSinceEpoch(), utc.toSecsSinceEpoch());
    QCOMPARE(item->modified.timeSpec(), Qt::LocalTime);
}

void tst_ListingParser::pairsOnlyEntryLines()
{
    const QStringList reply = {
        "total 8",
        "drwxr-xr-x 2 u g 4096 Jun 10 08:05 .",
        "drwxr-xr-x 2 u g 4096 Jun 10 08:05 ..",
        "-rw-r--r-- 1 u g 3 Jun 10 08:05 a",
        "",
        "-rw-r--r-- 1 u g 4 Jun 11 09:00 b",
        "",
    };
    const DirectoryListing listing = DirectoryListing::fromLines(reply, Now);
    QCOMPARE(listing.count(), 4);
    // Entries sit at positions 1 to 3 and 5 of the reply; the total line and the two blank ones
    // leave no gap in the listing.
    QCOMPARE(listing.rawLines(), QStringList(reply.mid(1, 3)) << reply.at(5));
    const QStringList names = {".", "..", "a", "b"};
    for (int m = 0; m < listing.count(); ++m) {
        QCOMPARE(listing.at(m).name, names.at(m));
        // Proves that item and raw line share a position. The leading blank matters: the line for
        // ".." ends with "." but not with " .".
        QVERIFY(listing.rawLines().at(m).endsWith(QLatin1Char(' ') + names.at(m)));
    }
}

void tst_ListingParser::positionOutOfRangeRaises()
{
    const DirectoryListing listing =
        DirectoryListing::fromLines({"-rw-r--r-- 1 u g 3 Jun 10 08:05 a"}, Now);
    // With one entry only position 0 is valid, so 1 is the first one past the end; both bad
    // positions raise FtpError.
    QVERIFY_THROWS_EXCEPTION(FtpError, listing.at(1));
    QVERIFY_THROWS_EXCEPTION(FtpError, listing.at(-1));
}

QTEST_GUILESS_MAIN(tst_ListingParser)
#include "tst_ListingParser.moc"
