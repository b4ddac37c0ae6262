#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A throw-away installation: a settings file named by VANDUUPDATE_INI, with
// the alias file and the registry file beside it, in a temporary directory.
class TestInstallation
{
public:
    TestInstallation();
    ~TestInstallation();
    TestInstallation(const TestInstallation &) = delete;
    TestInstallation &operator=(const TestInstallation &) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }
    QString settingsFile() const { return filePath(QStringLiteral("vanduupdate.ini")); }

    // Settings lines after the platform section, e.g. "[Remote]\nMySQLUser=...".
    void writeSettings(const QByteArray &extra);
    void writeAliases(const QByteArray &contents);
    // Registry file lines after the editor's header.
    void writeRegistry(const QByteArray &body);
    // A registry whose ProgramFilesDir names the directory given.
    void writeProgramFilesDir(const QString &directory);

    // Creates a file (and its directories) below the installation.
    void createFile(const QString &relativePath, const QByteArray &contents = {});

private:
    QTemporaryDir m_dir;
    QByteArray m_previousIni;
};
