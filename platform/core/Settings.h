#pragma once

#include <QString>

namespace platform {

// The installation's settings file: vanduupdate.ini beside the executable, or
// the file named by VANDUUPDATE_INI. Every key has a built-in default, so a
// missing file or key is no error. Secrets are returned to the code that needs
// them and are never written anywhere by this class.
class Settings
{
public:
    // Reads the file anew, so a changed environment or file is always seen.
    static Settings current();
    static Settings fromFile(const QString &path);
    static QString defaultFilePath();
    static constexpr int DefaultFtpIdleTimeout = 60;

    const QString &filePath() const { return m_path; }

    QString ftpHost() const { return m_ftpHost; }
    QString ftpUser() const { return m_ftpUser; }
    // Seconds any FTP wait may pass without a byte before it fails.
    int ftpIdleTimeout() const { return m_ftpIdleTimeout; }
    QString mySqlUser() const { return m_mySqlUser; }         // scrambled
    QString mySqlPassword() const { return m_mySqlPassword; } // scrambled
    QString localDbUser() const { return m_localUser; }
    QString localDbPassword() const { return m_localPassword; }
    QString archiverDownloadAddress() const { return m_downloadAddress; }
    // Absolute paths; relative names in the file are taken beside it.
    QString aliasFile() const { return m_aliasFile; }
    QString registryFile() const { return m_registryFile; }

private:
    QString m_path;
    QString m_ftpHost;
    QString m_ftpUser;
    int m_ftpIdleTimeout = DefaultFtpIdleTimeout;
    QString m_mySqlUser;
    QString m_mySqlPassword;
    QString m_localUser;
    QString m_localPassword;
    QString m_downloadAddress;
    QString m_aliasFile;
    QString m_registryFile;
};

} // namespace platform
