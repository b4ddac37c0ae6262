#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// An installation in a temporary directory whose settings file names an alias
// file beside it. While the object lives, VANDUUPDATE_INI points at it, so the
// default session reads its aliases.
class AliasInstallation
{
public:
    AliasInstallation();
    ~AliasInstallation();
    AliasInstallation(const AliasInstallation &) = delete;
    AliasInstallation &operator=(const AliasInstallation &) = delete;

    QString aliasFile() const;
    void writeAliasFile(const QByteArray &content) const;
    // Writes one "[name]" section per pair, in order.
    void writeAliases(const QList<QPair<QString, QStringList>> &aliases) const;

private:
    QTemporaryDir m_dir;
    QByteArray m_previousIni;
};
