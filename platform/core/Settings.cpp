/*
 * Collects the program's settings from one ini file into a plain Settings object. defaultFilePath
 * chooses the file and fromFile reads it, filling in fallbacks for absent keys, so a missing file
 * still gives a usable object. Nothing is cached: each call of current reads the file again and
 * sees changes made since.
 */
#include "Settings.h"

#include "IniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace platform {

namespace {

QString besideFile(const QString &settingsPath, const QString &name)
{
    // An empty name is passed on as it is; made absolute, it would name the settings directory
    // itself.
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return name;
    // The settings file's directory counts, not the current one: with "/opt/a/x.ini",
    // "aliases.ini" becomes "/opt/a/aliases.ini".
    return QFileInfo(settingsPath).absoluteDir().absoluteFilePath(name);
}

// The file holds scrambled values as UTF-8 text of 8-bit codes; the program
// works on those codes, so anything outside Latin-1 cannot be a valid value.
QString latin1Value(const IniFile &ini, const char *section, const char *key)
{
    const QString text = ini.value(QLatin1String(section), QLatin1String(key));
    return QString::fromLatin1(text.toLatin1());
}

// Whole seconds above 0; anything else would leave a wait without end.
int positiveValue(const IniFile &ini, const char *section, const char *key, int fallback)
{
    bool ok = false;
    const int value = ini.value(QLatin1String(section), QLatin1String(key)).toInt(&ok);
    // An absent key reads as empty text, which toInt refuses, so it gets the fallback just as "0",
    // "-5" or "30s" do.
    return ok && value > 0 ? value : fallback;
}

} // namespace

QString Settings::defaultFilePath()
{
    const QString fromEnv = qEnvironmentVariable("VANDUUPDATE_INI");
    // A relative path from the environment is taken against the current directory.
    if (!fromEnv.isEmpty())
        return QFileInfo(fromEnv).absoluteFilePath();
    return QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("vanduupdate.ini"));
}

Settings Settings::current()
{
    return fromFile(defaultFilePath());
}

Settings Settings::fromFile(const QString &path)
{
    const IniFile ini = IniFile::read(path);
    Settings s;
    s.m_path = path;
    s.m_ftpHost = ini.value("FTP", "Host", QStringLiteral("ftp.zentova.com.br"));
    s.m_ftpUser = ini.value("FTP", "User", QStringLiteral("quorel"));
    s.m_ftpIdleTimeout = positiveValue(ini, "FTP", "IdleTimeout", DefaultFtpIdleTimeout);
    s.m_mySqlUser = latin1Value(ini, "Remote", "MySQLUser");
    s.m_mySqlPassword = latin1Value(ini, "Remote", "MySQLPassword");
    s.m_localUser = ini.value("Local", "User", QStringLiteral("SYSDBA"));
    s.m_localPassword = ini.value("Local", "Password");
    s.m_downloadAddress = ini.value("Archiver", "DownloadAddress", QStringLiteral("https://www.rarlab.com/download.htm"));
    s.m_aliasFile = besideFile(path, ini.value("Platform", "AliasFile", QStringLiteral("aliases.ini")));
    s.m_registryFile = besideFile(path, ini.value("Platform", "RegistryFile", QStringLiteral("registry.reg")));
    return s;
}

} // namespace platform
