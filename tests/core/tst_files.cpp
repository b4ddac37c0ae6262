/*
 * Exercises the file helpers on real files: matching names against masks, lookups that ignore case
 * and accept backslashes, searching, copying, deleting and file dates. Each data row starts in a
 * new temporary directory, which the case fills through makeFile; where relative names are tested,
 * a CurrentDirectory guard moves the process into it for the rest of the row. The time zone is
 * fixed once before the first case, because the date comparisons depend on it. Several rows need a
 * file system that tells upper and lower case apart.
 */
#include "platform/core/Files.h"
#include "tests/fixtures/support/TestFiles.h"
#include "platform/core/WildcardMask.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <time.h>

using namespace platform;
using testfiles::CurrentDirectory;

class TestFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void wildcardMask_data();
    void wildcardMask();
    void resolve_data();
    void resolve();
    void resolveWhileTheDirectoryChanges_data();
    void resolveWhileTheDirectoryChanges();
    void find_data();
    void find();
    void exists_data();
    void exists();
    void copyFile_data();
    void copyFile();
    void deleteFile_data();
    void deleteFile();
    void fileAge();
    void setFileDate_data();
    void setFileDate();
    void sleepMs();

private:
    // Gives a path inside the directory of the running row, so it can be used only after init has
    // made one.
    QString path(const QString &relative) const { return m_dir->filePath(relative); }
    void makeFile(const QString &relative, const QByteArray &contents = "x");

    // Replaced by init for each row; destroying the previous object deletes that directory and its
    // contents, so no row sees the files of another.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestFiles::initTestCase()
{
    // Local time must differ from UTC for the date cases to mean anything.
    qputenv("TZ", "America/Sao_Paulo");
    // Makes the C library read TZ again, in case it has already loaded another zone.
    tzset();
}

void TestFiles::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestFiles::makeFile(const QString &relative, const QByteArray &contents)
{
    // A failure here marks the row as failed but returns only from this helper; the calling case
    // carries on.
    QVERIFY(testfiles::write(path(relative), contents));
}

void TestFiles::wildcardMask_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("matches");

    // A final .* also accepts a name without any dot, which is why README matches here and
    // SCRIPT_ERRO matches its own mask below.
    QTest::newRow("*.* and no dot") << "*.*" << "README" << true;
    QTest::newRow("*.* and two dots") << "*.*" << "a.b.c" << true;
    QTest::newRow("*.* and hidden") << "*.*" << ".profile" << true;
    QTest::newRow("*.* and .") << "*.*" << "." << true;
    QTest::newRow("* and ..") << "*" << ".." << true;
    QTest::newRow("error file") << "SCRIPT_ERRO*.*" << "SCRIPT_ERRO_DT_01-02-2024_HR_10-00-00 M-LOJA1.TXT" << true;
    QTest::newRow("error file, lower case") << "SCRIPT_ERRO*.*" << "script_erro_x.txt" << true;
    QTest::newRow("error name without dot") << "SCRIPT_ERRO*.*" << "SCRIPT_ERRO" << true;
    QTest::newRow("error name with dots") << "SCRIPT_ERRO*.*" << "SCRIPT_ERRO.a.b" << true;
    // The mask has to cover the name from its first character to its last: one extra letter in
    // front, or one missing at the end, is a mismatch.
    QTest::newRow("prefix elsewhere") << "SCRIPT_ERRO*.*" << "XSCRIPT_ERRO.TXT" << false;
    QTest::newRow("shorter name") << "SCRIPT_ERRO*.*" << "SCRIPT_ERR" << false;
    QTest::newRow("extension") << "*.txt" << "a.txt" << true;
    QTest::newRow("extension, other case") << "*.txt" << "A.TXT" << true;
    QTest::newRow("extension after two dots") << "*.txt" << "a.b.txt" << true;
    QTest::newRow("extension not last") << "*.txt" << "a.txt.bak" << false;
    // A mask that ends in a dot takes names without an extension and refuses those that have one.
    QTest::newRow("*. and no dot") << "*." << "README" << true;
    QTest::newRow("*. and a dot") << "*." << "read.me" << false;
    QTest::newRow("? one") << "?" << "a" << true;
    QTest::newRow("? two") << "?" << "ab" << false;
    QTest::newRow("?? one") << "??" << "a" << true;
    QTest::newRow("? before dot, none") << "a?.txt" << "a.txt" << true;
    QTest::newRow("? before dot, one") << "a?.txt" << "ab.txt" << true;
    QTest::newRow("? before dot, two") << "a?.txt" << "abc.txt" << false;
    QTest::newRow("? inside extension") << "*.t?t" << "a.tt" << false;
    // In xayb the stars take x and y, and b closes the name. In xaybz the mask is used up at b and
    // the z is left over.
    QTest::newRow("stars in order") << "*a*b" << "xayb" << true;
    QTest::newRow("stars, tail left") << "*a*b" << "xaybz" << false;
    QTest::newRow("plain name, case") << "KespEmpr.exe" << "KESPEMPR.EXE" << true;
    QTest::newRow("plain name, other") << "KespEmpr.exe" << "KespEmpr.old" << false;
    QTest::newRow("star does not find hidden prefix") << "a*" << ".a" << false;
}

void TestFiles::wildcardMask()
{
    QFETCH(QString, mask);
    QFETCH(QString, name);
    QFETCH(bool, matches);
    QCOMPARE(files::WildcardMask(mask).matches(name), matches);
}

void TestFiles::resolve_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");

    QTest::newRow("backslashes, other case") << "sub dir\\inner\\file.txt" << "Sub Dir/Inner/File.TXT";
    QTest::newRow("exact, slashes") << "Sub Dir/Inner/File.TXT" << "Sub Dir/Inner/File.TXT";
    QTest::newRow("mixed separators") << "SUB DIR/inner\\FILE.TXT" << "Sub Dir/Inner/File.TXT";
    // Read part by part, the single dot stays in Sub Dir and the double dot steps back out of
    // inner, which leaves Sub Dir/Inner/File.TXT.
    QTest::newRow("dot and dot-dot") << "sub dir\\.\\inner\\..\\INNER\\file.txt" << "Sub Dir/Inner/File.TXT";
    // Parts that exist take their spelling from the disk; from the first missing one on, the
    // caller's spelling is kept.
    QTest::newRow("missing tail kept as written") << "SUB DIR\\New\\x.Txt" << "Sub Dir/New/x.Txt";
    // Both twin and TWIN exist. An exact match is taken first; Twin equals neither, so the lower
    // character code decides, and T (0x54) comes before t (0x74).
    QTest::newRow("exact wins over other case") << "twin" << "twin";
    QTest::newRow("first in code order") << "Twin" << "TWIN";
    QTest::newRow("directory") << "sub dir\\" << "Sub Dir";
}

void TestFiles::resolve()
{
    QFETCH(QString, given);
    QFETCH(QString, expected);
    makeFile("Sub Dir/Inner/File.TXT");
    makeFile("twin");
    makeFile("TWIN");

    // The temporary path may run through a symbolic link, while the system reports the current
    // directory with links resolved; the canonical form makes both agree.
    const QString root = QDir(m_dir->path()).canonicalPath();
    CurrentDirectory cwd(root);
    QCOMPARE(files::resolve(given), root + u'/' + expected);
    // The same lookup again with a full path, written with backslashes throughout, root included.
    QString absolute = root + u'\\' + given;
    QCOMPARE(files::resolve(absolute.replace(u'/', u'\\')), root + u'/' + expected);
}

// Another program (or the run itself) changes the directory between two
// lookups of the same name, at once: the second lookup sees the change.
void TestFiles::resolveWhileTheDirectoryChanges_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("given");
    QTest::addColumn<QStringList>("changes"); // "+file", "-file", "-directory/", "from>to"
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("exists");

    QTest::newRow("appears under another case") << QStringList{} << "lib.dll" << QStringList{"+LIB.DLL"} << "LIB.DLL"
                                                << true;
    QTest::newRow("disappears") << QStringList{"LIB.DLL"} << "lib.dll" << QStringList{"-LIB.DLL"} << "lib.dll"
                                << false;
    QTest::newRow("renamed to a third case") << QStringList{"LIB.DLL"} << "lib.dll"
                                             << QStringList{"LIB.DLL>Lib.Dll"} << "Lib.Dll" << true;
    QTest::newRow("renamed away") << QStringList{"LIB.DLL"} << "lib.dll" << QStringList{"LIB.DLL>outra.dll"}
                                  << "lib.dll" << false;
    // Neither spelling equals Lib.dll, so the choice goes by character code: once LIB.DLL exists
    // it comes before lib.DLL, although the older file is still there and still matches.
    QTest::newRow("one earlier in code order appears") << QStringList{"lib.DLL"} << "Lib.dll"
                                                       << QStringList{"+LIB.DLL"} << "LIB.DLL" << true;
    QTest::newRow("the earlier one disappears") << QStringList{"LIB.DLL", "lib.DLL"} << "Lib.dll"
                                                << QStringList{"-LIB.DLL"} << "lib.DLL" << true;
    // Neither a remembered miss nor the remembered spelling LIB.DLL would be right at the end.
    QTest::newRow("comes, goes and comes back") << QStringList{} << "lib.dll"
                                                << QStringList{"+LIB.DLL", "-LIB.DLL", "+Lib.dll"} << "Lib.dll"
                                                << true;
    // Here the parent directory changes its spelling too, so a remembered directory name would be
    // as stale as a file name. The file goes first because rmdir removes only empty directories.
    QTest::newRow("directory made anew") << QStringList{"Dados/A.TXT"} << "dados\\a.txt"
                                         << QStringList{"-Dados/A.TXT", "-Dados/", "+DADOS/a.Txt"} << "DADOS/a.Txt"
                                         << true;
}

void TestFiles::resolveWhileTheDirectoryChanges()
{
    QFETCH(QStringList, before);
    QFETCH(QString, given);
    QFETCH(QStringList, changes);
    QFETCH(QString, expected);
    QFETCH(bool, exists);
    for (const QString &name : before)
        makeFile(name);
    const QString root = QDir(m_dir->path()).canonicalPath();
    CurrentDirectory cwd(root);
    // The result is not needed. The call lets resolve see the old state, so that anything it keeps
    // between calls is out of date after the changes below.
    files::resolve(given);

    // The order of the branches matters: the final slash is tested before the minus sign, or
    // "-Dados/" would be removed as a file. A rename has no sign, so it falls through to the last
    // branch and is split at the > character.
    for (const QString &change : changes) {
        const QString name = change.mid(1);
        if (change.startsWith(u'+'))
            makeFile(name);
        else if (change.endsWith(u'/'))
            QVERIFY(QDir(root).rmdir(name));
        else if (change.startsWith(u'-'))
            QVERIFY(QFile::remove(path(name)));
        else
            QVERIFY(QFile::rename(path(change.section(u'>', 0, 0)), path(change.section(u'>', 1))));
    }
    // A missing file still resolves, to the spelling that was given, so its existence is asked for
    // separately.
    QCOMPARE(files::resolve(given), root + u'/' + expected);
    QCOMPARE(files::fileExists(given), exists);
}

void TestFiles::find_data()
{
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QStringList>("expected");

    // Expected lists are in character code order: the dot first, then upper case, then lower case,
    // so Sub stands before other.txt.
    QTest::newRow("every name") << "*.*"
                                << QStringList{".", "..", ".hidden", "SCRIPT_ERRO_1.TXT", "SCRIPT_ERRO_DIR", "Sub",
                                               "other.txt", "script_erro_2.txt"};
    QTest::newRow("error files and directory") << "SCRIPT_ERRO*.*"
                                               << QStringList{"SCRIPT_ERRO_1.TXT", "SCRIPT_ERRO_DIR", "script_erro_2.txt"};
    // The leading dot is required here, so Sub and other.txt drop out even though the mask ends in
    // .* as well.
    QTest::newRow("dot names") << ".*" << QStringList{".", "..", ".hidden"};
    QTest::newRow("current directory written out") << ".\\SCRIPT_ERRO*.*"
                                                   << QStringList{"SCRIPT_ERRO_1.TXT", "SCRIPT_ERRO_DIR", "script_erro_2.txt"};
    QTest::newRow("extension") << "*.TXT" << QStringList{"SCRIPT_ERRO_1.TXT", "other.txt", "script_erro_2.txt"};
    // Found names come back without the directory part of the mask.
    QTest::newRow("in a subdirectory, other case") << "sub\\*.*" << QStringList{".", "..", "Inner.dat"};
    // The row's directory does not exist yet when this table is built, so @ holds its place until
    // the case runs.
    QTest::newRow("absolute mask") << "@\\sub\\*.dat" << QStringList{"Inner.dat"};
    QTest::newRow("missing directory") << "nowhere\\*.*" << QStringList();
    QTest::newRow("no name") << "sub\\" << QStringList();
    QTest::newRow("nothing matches") << "*.rar" << QStringList();
}

void TestFiles::find()
{
    QFETCH(QString, mask);
    QFETCH(QStringList, expected);
    makeFile("SCRIPT_ERRO_1.TXT");
    makeFile("script_erro_2.txt");
    makeFile("other.txt");
    makeFile(".hidden");
    makeFile("Sub/Inner.dat");
    QVERIFY(QDir(m_dir->path()).mkdir("SCRIPT_ERRO_DIR"));

    CurrentDirectory cwd(m_dir->path());
    mask.replace(u'@', m_dir->path());
    QStringList found = files::find(mask);
    // The order in which a directory is read is not fixed, so the names are sorted before they are
    // compared.
    found.sort();
    QCOMPARE(found, expected);
}

void TestFiles::exists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("file");
    QTest::addColumn<bool>("directory");

    QTest::newRow("file") << "Sys_Vest.INI" << true << false;
    QTest::newRow("file, other case") << "SYS_VEST.ini" << true << false;
    QTest::newRow("directory") << "winrar" << false << true;
    QTest::newRow("directory, other case, backslash") << "WinRAR\\" << false << true;
    QTest::newRow("file in directory") << "WINRAR\\winrar.exe" << true << false;
    QTest::newRow("missing") << "KespEmpr.exe" << false << false;
    // An empty name is neither; in particular it must not pass for the current directory, which
    // does exist.
    QTest::newRow("empty") << "" << false << false;
}

void TestFiles::exists()
{
    QFETCH(QString, name);
    QFETCH(bool, file);
    QFETCH(bool, directory);
    makeFile("Sys_Vest.INI");
    // Also creates the winrar directory, since the write helper makes missing parents.
    makeFile("winrar/WinRAR.exe");

    CurrentDirectory cwd(m_dir->path());
    QCOMPARE(files::fileExists(name), file);
    QCOMPARE(files::directoryExists(name), directory);
}

void TestFiles::copyFile_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("failIfExists");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QByteArray>("targetAfter");

    QTest::newRow("new target") << "KespEmpr.exe" << "KespEmpr.old" << true << true << QByteArray("new");
    QTest::newRow("new target, other case") << "KESPEMPR.EXE" << "kespempr.new" << true << true << QByteArray("new");
    QTest::newRow("kept when it exists") << "KespEmpr.exe" << "Old.exe" << true << false << QByteArray("old");
    QTest::newRow("overwritten when allowed") << "KespEmpr.exe" << "Old.exe" << false << true << QByteArray("new");
    // Both names lead to the same file. The copy must refuse before it opens the target for
    // writing, or the contents would be lost; "new" has to be still there.
    QTest::newRow("onto itself") << "KespEmpr.exe" << "kespempr.EXE" << false << false << QByteArray("new");
    QTest::newRow("missing source") << "Missing.exe" << "Old.exe" << false << false << QByteArray("old");
    // The read helper returns an empty array for what it cannot open, here the target that was
    // never created and in the next row a directory.
    QTest::newRow("directory source") << "Dir" << "Dir.old" << true << false << QByteArray();
    QTest::newRow("directory target") << "KespEmpr.exe" << "Dir" << false << false << QByteArray();
}

void TestFiles::copyFile()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, failIfExists);
    QFETCH(bool, result);
    QFETCH(QByteArray, targetAfter);
    makeFile("KespEmpr.exe", "new");
    makeFile("Old.exe", "old");
    QVERIFY(QDir(m_dir->path()).mkdir("Dir"));
    // A past date tells a preserved time from the moment of copying, and its even second survives
    // the two-second steps in which setFileDate stores times.
    const QDateTime stamp(QDate(2023, 5, 6), QTime(7, 8, 10));
    QVERIFY(files::setFileDate(path("KespEmpr.exe"), stamp));

    CurrentDirectory cwd(m_dir->path());
    QCOMPARE(files::copyFile(from, to, failIfExists), result);
    // Going through resolve reads the target under whatever case it has on disk, such as the
    // existing KespEmpr.exe in the row that copies a file onto itself.
    QCOMPARE(testfiles::read(files::resolve(to)), targetAfter);
    if (result)
        QCOMPARE(files::fileAge(to), stamp);
}

void TestFiles::deleteFile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("result");

    QTest::newRow("file") << "Sys_Vest.exe" << true;
    QTest::newRow("file, other case") << "sys_vest.EXE" << true;
    // Even an empty directory is refused and has to be still there afterwards.
    QTest::newRow("directory") << "Dir" << false;
    QTest::newRow("missing") << "Sys_Vest.old" << false;
}

void TestFiles::deleteFile()
{
    QFETCH(QString, name);
    QFETCH(bool, result);
    makeFile("Sys_Vest.exe");
    QVERIFY(QDir(m_dir->path()).mkdir("Dir"));

    CurrentDirectory cwd(m_dir->path());
    // Must be read before the deletion. A deleted file gives true and not true, so it is expected
    // gone; the refused directory gives true and stays; a missing name was never there, so false
    // is expected.
    const bool existed = QFileInfo::exists(files::resolve(name));
    QCOMPARE(files::deleteFile(name), result);
    QCOMPARE(QFileInfo::exists(files::resolve(name)), existed && !result);
}

void TestFiles::fileAge()
{
    makeFile("a.txt");
    QVERIFY(QDir(m_dir->path()).mkdir("Dir"));
    // At three hours behind UTC this moment is already 1 February there, so a mix-up of the zones
    // would change the day and the month. The second is even, so nothing is rounded.
    const QDateTime stamp(QDate(2024, 1, 31), QTime(23, 59, 58));
    QVERIFY(files::setFileDate(path("a.txt"), stamp));

    QCOMPARE(files::fileAge(path("A.TXT")), stamp);
    // Two QDateTime values are equal when they mean the same instant, whatever their zone, so
    // local time needs a check of its own.
    QCOMPARE(files::fileAge(path("A.TXT"))->timeSpec(), Qt::LocalTime);
    // A directory has no age here, just like a missing file: the result is empty and not some
    // default date.
    QCOMPARE(files::fileAge(path("Dir")), std::nullopt);
    QCOMPARE(files::fileAge(path("b.txt")), std::nullopt);
}

void TestFiles::setFileDate_data()
{
    QTest::addColumn<QDateTime>("given");
    QTest::addColumn<QDateTime>("stored");

    const QDate day(2024, 3, 9);
    QTest::newRow("even second") << QDateTime(day, QTime(10, 15, 4)) << QDateTime(day, QTime(10, 15, 4));
    // Times are stored in steps of two seconds and always rounded down: 10:15:05 becomes 10:15:04,
    // and 23:59:59.500 becomes 23:59:58 without moving to the next day.
    QTest::newRow("odd second") << QDateTime(day, QTime(10, 15, 5)) << QDateTime(day, QTime(10, 15, 4));
    QTest::newRow("milliseconds") << QDateTime(day, QTime(10, 15, 4, 999)) << QDateTime(day, QTime(10, 15, 4));
    QTest::newRow("last second of the day")
        << QDateTime(day, QTime(23, 59, 59, 500)) << QDateTime(day, QTime(23, 59, 58));
    // 13:15:05 in UTC is 10:15:05 in local time, which then rounds down to 10:15:04.
    QTest::newRow("given in UTC") << QDateTime(day, QTime(13, 15, 5), Qt::UTC) << QDateTime(day, QTime(10, 15, 4));
}

void TestFiles::setFileDate()
{
    QFETCH(QDateTime, given);
    QFETCH(QDateTime, stored);
    makeFile("Sys_Vest.exe");

    QVERIFY(files::setFileDate(path("SYS_VEST.EXE"), given));
    QCOMPARE(files::fileAge(path("Sys_Vest.exe")), stored);
    // Asks the system directly, because an error made alike in setFileDate and fileAge would
    // cancel out in the comparison above.
    struct stat info = {};
    QCOMPARE(::stat(QFile::encodeName(path("Sys_Vest.exe")).constData(), &info), 0);
    QCOMPARE(qint64(info.st_mtim.tv_sec), stored.toSecsSinceEpoch());
    // The 999 and 500 milliseconds of the rows above must not be left in the file's time.
    QCOMPARE(qint64(info.st_mtim.tv_nsec), qint64(0));
}

void TestFiles::sleepMs()
{
    QElapsedTimer timer;
    timer.start();
    files::sleepMs(60);
    // Only the lower bound is checked, since a busy system may wake the thread later than asked.
    QVERIFY(timer.elapsed() >= 60);
}

QTEST_GUILESS_MAIN(TestFiles)
#include "tst_files.moc"
