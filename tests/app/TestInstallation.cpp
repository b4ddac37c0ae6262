/*
 * Builds the files of a temporary installation and points VANDUUPDATE_INI at its settings file for
 * the object's lifetime. The constructor sets the variable and writes the basic settings; the
 * destructor puts the earlier value back. The writing methods all end in writeFile, which replaces
 * the whole file, so a second call discards what the first one wrote.
 */
#include "TestInstallation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

namespace {

void writeFile(const QString &path, const QByteArray &contents)
{
    // QVERIFY returns from the enclosing function, so a failed check ends writeFile alone: the
    // failure is recorded and the caller runs on.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    QVERIFY2(file.open(QIODevice::WriteOnly | QIODevice::Truncate), qPrintable(path));
    QCOMPARE(file.write(contents), contents.size());
}

} // namespace

TestInstallation::TestInstallation()
    : m_previousIni(qgetenv("VANDUUPDATE_INI"))
{
    qputenv("VANDUUPDATE_INI", settingsFile().toLocal8Bit());
    writeSettings({});
}

TestInstallation::~TestInstallation()
{
    // A variable that was empty before is treated like one that was not set.
    if (m_previousIni.isEmpty())
        qunsetenv("VANDUUPDATE_INI");
    else
        qputenv("VANDUUPDATE_INI", m_previousIni);
}

void TestInstallation::writeSettings(const QByteArray &extra)
{
    writeFile(settingsFile(), "[Platform]\nAliasFile=aliases.ini\nRegistryFile=registry.reg\n" + extra);
}

void TestInstallation::writeAliases(const QByteArray &contents)
{
    writeFile(filePath(QStringLiteral("aliases.ini")), contents);
}

void TestInstallation::writeRegistry(const QByteArray &body)
{
    writeFile(filePath(QStringLiteral("registry.reg")), "Windows Registry Editor Version 5.00\r\n\r\n" + body);
}

void TestInstallation::writeProgramFilesDir(const QString &directory)
{
    QString escaped = directory;
    // Registry files escape the backslash inside quoted values, so C:\Apps is written as C:\\Apps.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    writeRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion]\r\n\"ProgramFilesDir\"=\""
                  + escaped.toUtf8() + "\"\r\n");
}

void TestInstallation::createFile(const QString &relativePath, const QByteArray &contents)
{
    QString path = relativePath;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    writeFile(filePath(path), contents);
}
