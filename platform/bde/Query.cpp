/*
 * Joins named values to an SQL text held as lines. Setting a parameter and building the statement
 * both parse the current lines afresh, so edits made in between count.
 */
#include "platform/bde/Query.h"

#include "platform/bde/PositionalSql.h"
#include "platform/bde/Session.h"

namespace platform::bde {

namespace {

QString sqlText(const QStringList &lines)
{
    return lines.join(u'\n');
}

} // namespace

void Query::setParam(const QString &name, const QVariant &value)
{
    const QStringList names = PositionalSql::fromNamed(sqlText(m_sql)).names;
    if (!names.contains(name, Qt::CaseInsensitive))
        throw BdeError(QStringLiteral("Parameter '%1' not found").arg(name));
    // The upper-cased key is the one statement() looks up, whatever case the text uses.
    m_params.insert(name.toUpper(), value);
}

DataSet::Statement Query::statement() const
{
    const PositionalSql positional = PositionalSql::fromNamed(sqlText(m_sql));
    Statement s{positional.sql, {}};
    for (const QString &name : positional.names) {
        const auto value = m_params.constFind(name.toUpper());
        if (value == m_params.constEnd())
            throw BdeError(QStringLiteral("No value for parameter '%1'").arg(name));
        // One value per mark: a = :x OR b = :X adds the same value twice.
        s.values.append(*value);
    }
    return s;
}

} // namespace platform::bde
