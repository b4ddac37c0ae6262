#pragma once

#include "platform/bde/DataSet.h"

#include <QStringList>
#include <QVariantList>

namespace platform::bde {

// The rows of one table whose key fields equal the key values, as a detail
// table kept in step with its master holds them. Table and field names are
// plain identifiers (letters, digits, "_", not beginning with a digit); they
// are quoted as identifiers, and any other name is refused on open.
class Table : public DataSet
{
public:
    Table() = default;

    void setTableName(const QString &name) { m_tableName = name; }
    const QString &tableName() const { return m_tableName; }

    // Without key fields the table gives all its rows.
    void setKeyFields(const QStringList &fields) { m_keyFields = fields; }
    const QStringList &keyFields() const { return m_keyFields; }
    void setKeyValues(const QVariantList &values) { m_keyValues = values; }
    const QVariantList &keyValues() const { return m_keyValues; }

protected:
    Statement statement() const override;

private:
    QString m_tableName;
    QStringList m_keyFields;
    QVariantList m_keyValues;
};

} // namespace platform::bde
