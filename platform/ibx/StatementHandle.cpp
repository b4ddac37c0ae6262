/*
 * Keeps one client statement handle and runs one-off SQL on it. run() prepares the text, then
 * picks the way to execute it from the number of output columns and the statement type. The handle
 * is tied to an attachment by the connection serial noted when it was allocated, and valid()
 * compares that serial before the destructor drops the handle.
 */
#include "StatementHandle.h"

#include "Database.h"
#include "SqlDescriptor.h"
#include "Status.h"
#include "Transaction.h"

namespace platform::ibx {

StatementHandle::StatementHandle(Database &database)
    : m_database(&database)
{
}

StatementHandle::~StatementHandle()
{
    if (valid()) {
        Status status;
        isc_dsql_free_statement(status, &m_handle, DSQL_drop);
    }
}

bool StatementHandle::valid() const
{
    // The QPointer is null once the database object is destroyed. The serial tells a reconnected
    // database from the attachment on which the handle was made.
    return m_handle != 0 && m_database && m_database->connected()
        && m_connection == m_database->connectionSerial();
}

unsigned int *StatementHandle::get()
{
    if (!m_handle) {
        Status status;
        isc_dsql_allocate_statement(status, m_database->handle(), &m_handle);
        status.check();
        m_connection = m_database->connectionSerial();
    }
    return &m_handle;
}

int StatementHandle::statementType(const QString &context)
{
    const char item = isc_info_sql_stmt_type;
    char buffer[16] = {};
    Status status;
    isc_dsql_sql_info(status, &m_handle, 1, &item, sizeof buffer, buffer);
    status.check(context);
    // The reply is the item byte, a two-byte length with the low byte first, then the value: after
    // the item byte, 4, 0, 1, 0, 0, 0 reads as length 4 and type 1.
    if (buffer[0] != isc_info_sql_stmt_type)
        return 0;
    const short length = short(isc_vax_integer(buffer + 1, 2));
    return int(isc_vax_integer(buffer + 3, length));
}

void StatementHandle::closeCursor(const QString &context)
{
    Status status;
    // DSQL_close ends only the cursor; the handle and its prepared statement stay usable, unlike
    // after DSQL_drop.
    isc_dsql_free_statement(status, &m_handle, DSQL_close);
    status.check(context);
}

void StatementHandle::run(Transaction &transaction, const QByteArray &sql, const QString &context)
{
    Status status;
    SqlDescriptor output;
    isc_dsql_prepare(status, transaction.handle(), get(), 0, sql.constData(), Database::sqlDialect(),
                     output.get());
    status.check(context);
    if (output.count() == 0) {
        isc_dsql_execute(status, transaction.handle(), &m_handle, Database::sqlDialect(), nullptr);
        status.check(context);
        return;
    }
    // A select opens a cursor, closed here; anything else with output values
    // (EXECUTE PROCEDURE) must be given room for them.
    const int type = statementType(context);
    if (type == isc_info_sql_stmt_select || type == isc_info_sql_stmt_select_for_upd) {
        isc_dsql_execute(status, transaction.handle(), &m_handle, Database::sqlDialect(), nullptr);
        status.check(context);
        closeCursor(context);
        return;
    }
    // The prepare could describe only as many columns as the descriptor had room for, so a grown
    // one is described again before buffers are allocated by type.
    if (output.grow()) {
        isc_dsql_describe(status, &m_handle, SQLDA_VERSION1, output.get());
        status.check(context);
    }
    output.allocateColumns();
    isc_dsql_execute2(status, transaction.handle(), &m_handle, Database::sqlDialect(), nullptr, output.get());
    status.check(context);
}

} // namespace platform::ibx
