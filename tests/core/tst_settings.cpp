/*
 * Checks how Settings reads its ini file, which values it falls back on and how it finds the file.
 * The first two tests write an ini into a temporary directory, load it with Settings::fromFile()
 * and compare one field, picked by a Field value and read through fieldOf(). The last test goes
 * through Settings::current() and sets VANDUUPDATE_INI, which is shared by the whole process and
 * therefore unset after each row. In expected paths @ marks the temporary directory and # that of
 * the executable, since neither is known when the tables are written.
 */
#include "Settings.h"
#include "TestFiles.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

using namespace platform;
using testfiles::CurrentDirectory;

namespace {

// Lets a data row name the getter it is about, so one test function serves all the settings.
enum class Field { FtpHost, FtpUser, FtpIdleTimeout, MySqlUser, MySqlPassword, LocalUser, LocalPassword, Download, Alias, Registry };

// Gives every field as text, so a single QString column can hold the expected values. The time-out
// is turned into decimal digits for this.
QString fieldOf(const Settings &s, Field field)
{
    switch (field) {
    case Field::FtpHost: return s.ftpHost();
    case Field::FtpUser: return s.ftpUser();
    case Field::FtpIdleTimeout: return QString::number(s.ftpIdleTimeout());
    case Field::MySqlUser: return s.mySqlUser();
    case Field::MySqlPassword: return s.mySqlPassword();
    case Field::LocalUser: return s.localDbUser();
    case Field::LocalPassword: return s.localDbPassword();
    case Field::Download: return s.archiverDownloadAddress();
    case Field::Alias: return s.aliasFile();
    case Field::Registry: return s.registryFile();
    }
    // Reached just for a number outside the enumeration; the switch returns for each named field.
    return {};
}

} // namespace

// The macro specialises a Qt template at global scope, so it has to stand outside the unnamed
// namespace that holds Field.
Q_DECLARE_METATYPE(Field)

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void defaults_data();
    void defaults();
    void values_data();
    void values();
    void fileFromEnvironment_data();
    void fileFromEnvironment();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Qt Test calls this after a row even when the row failed, so a variable set by one row cannot
// choose the file for the next.
void TestSettings::cleanup()
{
    qunsetenv("VANDUUPDATE_INI");
}

void TestSettings::defaults_data()
{
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("expected");

    QTest::newRow("FTP host") << Field::FtpHost << "ftp.zentova.com.br";
    QTest::newRow("FTP user") << Field::FtpUser << "quorel";
    QTest::newRow("FTP idle time-out") << Field::FtpIdleTimeout << "60";
    QTest::newRow("MySQL user") << Field::MySqlUser << "";
    QTest::newRow("MySQL password") << Field::MySqlPassword << "";
    QTest::newRow("local user") << Field::LocalUser << "SYSDBA";
    QTest::newRow("local password") << Field::LocalPassword << "";
    QTest::newRow("download page") << Field::Download << "https://www.rarlab.com/download.htm";
    QTest::newRow("alias file beside") << Field::Alias << "@/aliases.ini";
    QTest::newRow("registry file beside") << Field::Registry << "@/registry.reg";
}

// A missing file and a file without the key both give the built-in value.
void TestSettings::defaults()
{
    QFETCH(Field, field);
    QFETCH(QString, expected);
    expected.replace(u'@', m_dir->path());

    // init() leaves the directory empty, so this path names no file.
    QCOMPARE(fieldOf(Settings::fromFile(m_dir->filePath("vanduupdate.ini")), field), expected);
    const QString other = m_dir->filePath("other.ini");
    // The FTP section is there but lacks the keys, and Host and User stand under another section.
    // Values taken from the wrong section would show as x and y.
    QVERIFY(testfiles::write(other, "[FTP]\nPort=21\n[Unrelated]\nHost=x\nUser=y\n"));
    // The same expected text serves again because other.ini lies in the same directory, and the
    // default paths are built from the directory of the ini.
    QCOMPARE(fieldOf(Settings::fromFile(other), field), expected);
}

void TestSettings::values_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<Field>("field");
    QTest::addColumn<QString>("expected");

    QTest::newRow("FTP host") << QByteArray("[FTP]\nHost=127.0.0.1\nUser=conta\n") << Field::FtpHost << "127.0.0.1";
    QTest::newRow("FTP user") << QByteArray("[FTP]\nHost=127.0.0.1\nUser=conta\n") << Field::FtpUser << "conta";
    QTest::newRow("FTP idle time-out") << QByteArray("[FTP]\nIdleTimeout=5\n") << Field::FtpIdleTimeout << "5";
    // A time-out that would never end or is no number: the default.
    QTest::newRow("FTP idle time-out 0") << QByteArray("[FTP]\nIdleTimeout=0\n") << Field::FtpIdleTimeout << "60";
    QTest::newRow("FTP idle time-out negative") << QByteArray("[FTP]\nIdleTimeout=-3\n") << Field::FtpIdleTimeout
                                                << "60";
    QTest::newRow("FTP idle time-out not a number") << QByteArray("[FTP]\nIdleTimeout=soon\n")
                                                    << Field::FtpIdleTimeout << "60";
    // Blanks around the section, the key and the value are dropped, and so is the carriage return.
    // Left in place it would end up in the user name.
    QTest::newRow("CR LF and blanks") << QByteArray("[Local] \r\n  User = dba \r\n") << Field::LocalUser << "dba";
    QTest::newRow("names in other case") << QByteArray("[local]\nPASSWORD=masterkey\n") << Field::LocalPassword
                                         << "masterkey";
    // Nothing in the value is special: the comma does not split a list, the semicolon starts no
    // comment and the backslash is no escape. The INI reader of QSettings would treat such a value
    // differently.
    QTest::newRow("comma and semicolon kept") << QByteArray("[Remote]\nMySQLPassword=4d,e;f\\g\n")
                                              << Field::MySqlPassword << "4d,e;f\\g";
    // The blanks inside the quotes stay, so six characters remain. Quotes are the way to keep
    // blanks that trimming would take.
    QTest::newRow("enclosing quotes removed") << QByteArray("[Remote]\nMySQLUser=\" 3abc \"\n") << Field::MySqlUser
                                              << " 3abc ";
    // The file is read as UTF-8: seven bytes give four characters, 3, E9, A0 and FF. The no-break
    // space A0 has to survive as well.
    QTest::newRow("8-bit codes") << QByteArray("[Remote]\nMySQLUser=3\xc3\xa9\xc2\xa0\xc3\xbf\n") << Field::MySqlUser
                                 << QString::fromLatin1("3\xe9\xa0\xff");
    // The line is split at its first equals sign; the second belongs to the value.
    QTest::newRow("equals sign in value") << QByteArray("[Remote]\nMySQLPassword=1a=b\n") << Field::MySqlPassword
                                          << "1a=b";
    // Here the first line wins, while in a registry file the later one does.
    QTest::newRow("first of repeated keys") << QByteArray("[FTP]\nHost=a\nHost=b\n") << Field::FtpHost << "a";
    QTest::newRow("comment after section") << QByteArray("[FTP] ; servidor\nHost=b\n") << Field::FtpHost << "b";
    QTest::newRow("comment line") << QByteArray("[FTP]\n;Host=a\nHost=b\n") << Field::FtpHost << "b";
    // Were the mark left on the line, [FTP] would not be recognised as a section and the default
    // host would come back.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF[FTP]\nHost=b\n") << Field::FtpHost << "b";
    QTest::newRow("key of another section") << QByteArray("[Local]\nHost=b\n") << Field::FtpHost << "ftp.zentova.com.br";
    // A relative path is taken from the directory of the ini, not from the working directory.
    QTest::newRow("relative alias file") << QByteArray("[Platform]\nAliasFile=dados/aliases.ini\n") << Field::Alias
                                         << "@/dados/aliases.ini";
    QTest::newRow("absolute registry file") << QByteArray("[Platform]\nRegistryFile=/etc/vu/registry.reg\n")
                                            << Field::Registry << "/etc/vu/registry.reg";
    QTest::newRow("download page") << QByteArray("[Archiver]\nDownloadAddress=https://x.example/a?b=1,2\n")
                                   << Field::Download << "https://x.example/a?b=1,2";
}

void TestSettings::values()
{
    QFETCH(QByteArray, ini);
    QFETCH(Field, field);
    QFETCH(QString, expected);
    expected.replace(u'@', m_dir->path());
    const QString path = m_dir->filePath("vanduupdate.ini");
    QVERIFY(testfiles::write(path, ini));

    const Settings settings = Settings::fromFile(path);
    QCOMPARE(settings.filePath(), path);
    QCOMPARE(fieldOf(settings, field), expected);
}

void TestSettings::fileFromEnvironment_data()
{
    QTest::addColumn<QString>("variable");
    QTest::addColumn<QString>("expectedFile");

    QTest::newRow("absolute") << "@/conf/vu.ini" << "@/conf/vu.ini";
    QTest::newRow("relative to the working directory") << "conf/vu.ini" << "@/conf/vu.ini";
    // Empty text here means that the test leaves the variable unset.
    QTest::newRow("unset: beside the executable") << "" << "#/vanduupdate.ini";
}

void TestSettings::fileFromEnvironment()
{
    QFETCH(QString, variable);
    QFETCH(QString, expectedFile);
    // The temporary directory may be reached through a symbolic link, while the system reports the
    // working directory with links resolved. Using the canonical path on both sides lets the
    // relative row compare equal.
    const QString root = QDir(m_dir->path()).canonicalPath();
    expectedFile.replace(u'@', root).replace(u'#', QCoreApplication::applicationDirPath());
    QVERIFY(testfiles::write(root + "/conf/vu.ini", "[FTP]\nHost=from-env\n[Platform]\nAliasFile=a.ini\n"));

    // The relative row depends on this directory, so it must be set before Settings::current()
    // looks for the file.
    CurrentDirectory cwd(root);
    if (!variable.isEmpty())
        qputenv("VANDUUPDATE_INI", variable.replace(u'@', root).toLocal8Bit());
    const Settings settings = Settings::current();
    QCOMPARE(settings.filePath(), expectedFile);
    // Without the variable the file beside the executable is meant, whose contents this test does
    // not control; just its path is checked.
    if (!variable.isEmpty()) {
        QCOMPARE(settings.ftpHost(), "from-env");
        // The working directory is the root, yet the alias file is expected in conf. This tells
        // the directory of the ini from the working directory, which would give a.ini in the root.
        QCOMPARE(settings.aliasFile(), root + "/conf/a.ini");
    }
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
