#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace platform::bde {

class DataSet;

// A connection through an alias of the default session. An alias of
// TYPE=MYSQL opens through Qt's QMYSQL driver with its SERVER NAME (host),
// PORT and DATABASE NAME (the physical database). The component's own
// database name is only the handle its data sets are known by.
//
// The login lines ("USER NAME=x", "PASSWORD=y") go after the alias's lines,
// so a line of either that names the same parameter replaces the alias's.
// Parameter names are matched without regard to letter case; the last line
// for a name wins. Any number of components may use one alias at a time.
class Database
{
public:
    Database();
    ~Database();
    Database(const Database &) = delete;
    Database &operator=(const Database &) = delete;

    void setAliasName(const QString &alias) { m_aliasName = alias; }
    const QString &aliasName() const { return m_aliasName; }
    void setDatabaseName(const QString &name) { m_databaseName = name; }
    const QString &databaseName() const { return m_databaseName; }

    QStringList &params() { return m_params; }
    const QStringList &params() const { return m_params; }

    // Reads the alias anew and connects; nothing when already connected.
    // Raises BdeError with the driver's message when the connection fails,
    // and with a clear text when the alias is unknown or cannot be used.
    void open();
    // Closes the data sets that use this database, then the connection.
    void close();
    bool connected() const;

    // The open connection, for the data sets.
    QSqlDatabase connection() const;

private:
    friend class DataSet;
    struct Target
    {
        QString host;
        int port = -1; // the driver's default
        QString database;
        QString user;
        QString password;
    };
    Target target() const;

    void attach(DataSet *dataSet);
    void detach(DataSet *dataSet);

    QString m_aliasName;
    QString m_databaseName;
    QStringList m_params;
    QString m_connectionName;
    QList<DataSet *> m_dataSets;
};

} // namespace platform::bde
