#pragma once

#include "platform/bde/Field.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <memory>

namespace platform::bde {

class Database;

// The rows of one statement, read forward. Opening runs the statement on the
// data set's database, which it opens first when that is closed. After the
// last row, eof() is true and the last row stays the current one.
class DataSet
{
public:
    virtual ~DataSet();
    DataSet(const DataSet &) = delete;
    DataSet &operator=(const DataSet &) = delete;

    void setDatabase(Database *database);
    Database *database() const { return m_database; }

    // Runs the statement anew, also when the data set is open already.
    // Raises BdeError with the driver's message when it fails.
    void open();
    void close();
    bool active() const { return m_query != nullptr; }

    bool eof() const { return m_eof; }
    void next();

    // A field of the current row, its name matched without regard to letter
    // case. Raises BdeError when there is no such field or the data set is
    // closed. Every field of an empty result is NULL.
    Field fieldByName(const QString &name) const;

protected:
    DataSet() = default;

    struct Statement
    {
        QString sql;          // with "?" marks
        QVariantList values;  // bound to the marks in order
    };
    // Raises BdeError when the data set's settings give no valid statement.
    virtual Statement statement() const = 0;

private:
    friend class Database;
    void databaseGone() { m_database = nullptr; }
    static bool fetch(QSqlQuery &query);

    Database *m_database = nullptr;
    std::unique_ptr<QSqlQuery> m_query;
    QSqlRecord m_row;
    bool m_eof = true;
};

} // namespace platform::bde
