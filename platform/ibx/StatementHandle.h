#pragma once

#include <QByteArray>
#include <QString>

namespace platform::ibx {

class Database;
class Transaction;

// One statement handle on an attachment, freed with the object, through
// which statements of any kind are run one after the other. Internal.
class StatementHandle
{
public:
    explicit StatementHandle(Database &database) : m_database(database) {}
    ~StatementHandle();
    StatementHandle(const StatementHandle &) = delete;
    StatementHandle &operator=(const StatementHandle &) = delete;

    // Prepares and runs the statement; rows or output values it yields are
    // dropped. Raises IbError with the context after the status lines.
    void run(Transaction &transaction, const QByteArray &sql, const QString &context);

private:
    Database &m_database;
    unsigned int m_handle = 0;
};

} // namespace platform::ibx
