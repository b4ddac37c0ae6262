#pragma once

#include "platform/bde/DataSet.h"

#include <QHash>
#include <QStringList>

namespace platform::bde {

// A statement given as lines of SQL text. Parameters are written ":name"
// and bound by the driver, so a value is never part of the SQL text.
// Parameter names are matched without regard to letter case; a value stays
// set when the text changes. A parameter standing alone in the select list
// has no width the driver could read a longer value back with: cast it
// (CAST(:name AS CHAR(n))); a value that does not fit raises on open.
class Query : public DataSet
{
public:
    Query() = default;

    QStringList &sql() { return m_sql; }
    const QStringList &sql() const { return m_sql; }

    // Raises BdeError when the current text has no such parameter.
    void setParam(const QString &name, const QVariant &value);

protected:
    // Raises BdeError for a parameter of the text that has no value.
    Statement statement() const override;

private:
    QStringList m_sql;
    QHash<QString, QVariant> m_params; // by upper-cased name
};

} // namespace platform::bde
