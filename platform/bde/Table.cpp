/*
 * Builds the SELECT for one table, narrowed by key fields when there are some. Names are written
 * into the text after a check; values travel beside it.
 */
#include "platform/bde/Table.h"

#include "platform/bde/Session.h"

#include <QRegularExpression>

namespace platform::bde {

namespace {

QString quotedIdentifier(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    // A name cannot be bound like a value, so it is checked before it enters the text.
    if (!plain.match(name).hasMatch())
        throw BdeError(QStringLiteral("\"%1\" is not a plain table or field name").arg(name));
    return u'`' + name + u'`';
}

} // namespace

DataSet::Statement Table::statement() const
{
    // Values meet their marks by position, so the counts must agree.
    if (m_keyFields.size() != m_keyValues.size())
        throw BdeError(QStringLiteral("Table %1 has %2 key fields but %3 key values")
                           .arg(m_tableName).arg(m_keyFields.size()).arg(m_keyValues.size()));
    QString sql = QStringLiteral("SELECT * FROM ") + quotedIdentifier(m_tableName);
    QStringList conditions;
    // Two key fields give two conditions joined by AND, in the order of the values.
    for (const QString &field : m_keyFields)
        conditions.append(quotedIdentifier(field) + QStringLiteral(" = ?"));
    if (!conditions.isEmpty())
        sql += QStringLiteral(" WHERE ") + conditions.join(QStringLiteral(" AND "));
    return {sql, m_keyValues};
}

} // namespace platform::bde
