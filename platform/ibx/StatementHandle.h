#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>

namespace platform::ibx {

class Database;
class Transaction;

// One statement handle on an attachment, allocated on first use and dropped
// with the object, unless the attachment it was made on is gone by then.
// Internal.
class StatementHandle
{
public:
    explicit StatementHandle(Database &database);
    ~StatementHandle();
    StatementHandle(const StatementHandle &) = delete;
    StatementHandle &operator=(const StatementHandle &) = delete;

    // Whether the handle still belongs to the database's current attachment.
    bool valid() const;
    // The client's handle, allocated when there is none yet.
    unsigned int *get();

    // The kind of the prepared statement (isc_info_sql_stmt_*); 0 when the
    // client does not say.
    int statementType(const QString &context = {});
    void closeCursor(const QString &context = {});

    // Prepares and runs the statement; rows or output values it yields are
    // dropped. Raises IbError with the context after the status lines.
    void run(Transaction &transaction, const QByteArray &sql, const QString &context);

private:
    QPointer<Database> m_database;
    quint64 m_connection = 0;
    unsigned int m_handle = 0;
};

} // namespace platform::ibx
