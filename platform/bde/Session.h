#pragma once

#include "platform/core/Error.h"

#include <QString>
#include <QStringList>

namespace platform::bde {

class BdeError : public Error
{
public:
    using Error::Error;
};

// The session's aliases, read from the alias file: one "[ALIAS]" section per
// alias, its lines the alias's parameter lines ("NAME=value"), kept in file
// order with duplicates. Alias names are matched without regard to letter case.
//
// The file is UTF-8 text. Blank lines and lines beginning with ";" or "#" are
// skipped; every other line is trimmed of surrounding blanks and kept as it
// is otherwise (no blanks are taken from around its "="). Every call reads
// the file anew.
class Session
{
public:
    // The session over the alias file named by the installation settings,
    // read at this call.
    static Session defaultSession();
    explicit Session(const QString &aliasFile);

    const QString &aliasFile() const { return m_aliasFile; }

    // The names as the file writes them, in file order.
    QStringList aliasNames() const;
    bool hasAlias(const QString &alias) const;

    // The alias's parameter lines in file order. Raises BdeError when the alias
    // is unknown or the alias file cannot be read or is malformed.
    QStringList aliasParams(const QString &alias) const;

private:
    QString m_aliasFile;
};

} // namespace platform::bde
