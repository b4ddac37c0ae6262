/*
 * Turns alias and login lines into a MySQL connection registered with Qt under a name of its own,
 * and keeps a list of the data sets that use it. open() resolves and checks the target before it
 * configures the driver. close() ends the data sets' queries before the connection, and the
 * destructor does the same before it drops the registration.
 */
#include "platform/bde/Database.h"

#include "platform/bde/DataSet.h"
#include "platform/bde/DriverMessage.h"
#include "platform/bde/Session.h"

#include <atomic>

namespace platform::bde {

namespace {

// The value of the last line naming the parameter; empty when none does.
QString paramValue(const QStringList &lines, const QString &name)
{
    QString value;
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(u'=');
        // A line with nothing before its "=" is skipped. The value keeps its spaces, so "PASSWORD=
        // x" gives " x"; target() trims the other values but not the login pair.
        if (eq > 0 && line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            value = line.mid(eq + 1);
    }
    return value;
}

} // namespace

Database::Database()
{
    static std::atomic_int count = 0;
    // Qt finds connections by name, so each object needs its own; adding a second under the same
    // name would replace the first.
    m_connectionName = QStringLiteral("platform.bde.database.%1").arg(++count);
}

Database::~Database()
{
    close();
    // databaseGone() only clears the pointer, so a data set destroyed later returns early from
    // setDatabase() and does not call detach() on a dead object.
    for (DataSet *dataSet : std::as_const(m_dataSets))
        dataSet->databaseGone();
    QSqlDatabase::removeDatabase(m_connectionName);
}

// Where the alias and the login lines lead, checked before connecting.
Database::Target Database::target() const
{
    if (m_aliasName.isEmpty())
        throw BdeError(QStringLiteral("Database %1 has no alias name").arg(m_databaseName));
    const QStringList lines = Session::defaultSession().aliasParams(m_aliasName) + m_params;
    const QString type = paramValue(lines, QStringLiteral("TYPE")).trimmed();
    if (type.compare(QStringLiteral("MYSQL"), Qt::CaseInsensitive) != 0)
        throw BdeError(QStringLiteral("Alias %1 is of type \"%2\"; only MYSQL aliases open as a database")
                           .arg(m_aliasName, type));
    Target t;
    const QString port = paramValue(lines, QStringLiteral("PORT")).trimmed();
    // Without a port the target keeps -1; "70000" and "abc" both raise.
    if (!port.isEmpty()) {
        bool ok = false;
        t.port = port.toInt(&ok);
        if (!ok || t.port < 1 || t.port > 65535)
            throw BdeError(QStringLiteral("Alias %1 has the invalid port \"%2\"").arg(m_aliasName, port));
    }
    t.host = paramValue(lines, QStringLiteral("SERVER NAME")).trimmed();
    t.database = paramValue(lines, QStringLiteral("DATABASE NAME")).trimmed();
    t.user = paramValue(lines, QStringLiteral("USER NAME"));
    t.password = paramValue(lines, QStringLiteral("PASSWORD"));
    return t;
}

void Database::open()
{
    if (connected())
        return;
    const Target t = target();
    // The name stays registered after close(), so a reopen takes the existing entry; false keeps
    // the lookup from opening it before the new settings are in.
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
        ? QSqlDatabase::database(m_connectionName, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), m_connectionName);
    db.setHostName(t.host);
    db.setPort(t.port);
    db.setDatabaseName(t.database);
    db.setUserName(t.user);
    db.setPassword(t.password);
    // An unreachable host must not hold the window for the system's TCP time-out.
    db.setConnectOptions(QStringLiteral("MYSQL_OPT_CONNECT_TIMEOUT=30"));
    if (!db.open())
        throw BdeError(driverMessage(db.lastError()));
}

void Database::close()
{
    for (DataSet *dataSet : std::as_const(m_dataSets))
        dataSet->close();
    if (QSqlDatabase::contains(m_connectionName))
        QSqlDatabase::database(m_connectionName, false).close();
}

bool Database::connected() const
{
    return QSqlDatabase::contains(m_connectionName) && QSqlDatabase::database(m_connectionName, false).isOpen();
}

QSqlDatabase Database::connection() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

void Database::attach(DataSet *dataSet)
{
    m_dataSets.append(dataSet);
}

void Database::detach(DataSet *dataSet)
{
    m_dataSets.removeAll(dataSet);
}

} // namespace platform::bde
