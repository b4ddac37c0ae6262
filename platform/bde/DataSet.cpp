/*
 * Runs a subclass's statement as a prepared, forward-only query and holds the current row as a
 * copy. open() fills the row and the end flag, next() moves them on, and fieldByName() reads only
 * the copy. The attached database also calls close() when it closes itself.
 */
#include "platform/bde/DataSet.h"

#include "platform/bde/Database.h"
#include "platform/bde/DriverMessage.h"
#include "platform/bde/Session.h"

#include <QSqlQuery>

namespace platform::bde {

DataSet::~DataSet()
{
    setDatabase(nullptr);
}

void DataSet::setDatabase(Database *database)
{
    if (database == m_database)
        return;
    // The query belongs to the old database's connection, so it goes before the link changes.
    close();
    if (m_database)
        m_database->detach(this);
    m_database = database;
    if (m_database)
        m_database->attach(this);
}

void DataSet::open()
{
    close();
    if (!m_database)
        throw BdeError(QStringLiteral("The data set has no database"));
    // Built before connecting, so settings that give no statement raise without opening the
    // connection.
    const Statement s = statement();
    if (!m_database->connected())
        m_database->open();

    auto query = std::make_unique<QSqlQuery>(m_database->connection());
    query->setForwardOnly(true);
    if (!query->prepare(s.sql))
        throw BdeError(driverMessage(query->lastError()));
    for (const QVariant &value : s.values)
        query->addBindValue(value);
    if (!query->exec())
        throw BdeError(driverMessage(query->lastError()));
    if (!query->isSelect())
        throw BdeError(QStringLiteral("The statement returns no rows: ") + s.sql);

    // m_query is set last: an error in the first fetch leaves the data set closed. For an empty
    // result the record still carries the field names, with NULL values.
    m_eof = !fetch(*query);
    m_row = query->record();
    m_query = std::move(query);
}

bool DataSet::fetch(QSqlQuery &query)
{
    if (query.next())
        return true;
    // The driver ends the rows also when a row cannot be read; that is no end.
    if (query.lastError().isValid())
        throw BdeError(driverMessage(query.lastError()));
    return false;
}

void DataSet::close()
{
    m_query.reset();
    m_row.clear();
    m_eof = true;
}

void DataSet::next()
{
    if (!m_query || m_eof)
        return;
    if (fetch(*m_query))
        m_row = m_query->record();
    else
        m_eof = true;
}

Field DataSet::fieldByName(const QString &name) const
{
    if (!m_query)
        throw BdeError(QStringLiteral("Cannot read field %1: the data set is closed").arg(name));
    const int index = m_row.indexOf(name);
    if (index < 0)
        throw BdeError(QStringLiteral("Field '%1' not found").arg(name));
    return Field(m_row.fieldName(index), m_row.value(index));
}

} // namespace platform::bde
