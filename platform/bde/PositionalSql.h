#pragma once

#include <QString>
#include <QStringList>

namespace platform::bde {

// A statement with its named parameters (":name") turned into the driver's
// positional "?" marks, and the names in the order of the marks (a name used
// twice appears twice). Quoted strings, quoted identifiers and comments are
// never searched for parameters.
struct PositionalSql
{
    QString sql;
    QStringList names;

    static PositionalSql fromNamed(const QString &sql);
};

} // namespace platform::bde
