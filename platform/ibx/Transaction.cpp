/*
 * Runs client library transactions on the attachment of a default database, with which the object
 * is registered for as long as it is set. A nonzero handle is the one sign of an active
 * transaction. commit() and rollback() go through end(), which reports errors, while abandon()
 * drops the transaction whatever the client answers.
 */
#include "platform/ibx/Transaction.h"

#include "platform/ibx/Database.h"
#include "platform/ibx/Status.h"

#include <atomic>

namespace platform::ibx {

namespace {
// Shared by all transactions, so no two starts get the same serial; counting from 1 leaves 0 for
// one never started.
std::atomic<quint64> nextSerial{1};
}

Transaction::Transaction(QObject *parent)
    : QObject(parent)
{
}

Transaction::~Transaction()
{
    // abandon() rather than rollback(), because an exception must not leave a destructor.
    if (active())
        abandon();
    if (m_database)
        m_database->removeTransaction(this);
}

void Transaction::setDefaultDatabase(Database *database)
{
    if (database == m_database)
        return;
    // The handle belongs to the old database's attachment and could not be ended through another.
    if (active())
        throw IbError(QStringLiteral("Cannot change the database of an active transaction"));
    if (m_database)
        m_database->removeTransaction(this);
    m_database = database;
    if (database)
        database->addTransaction(this);
}

void Transaction::start()
{
    if (active())
        throw IbError(QStringLiteral("Transaction is already active"));
    if (!m_database)
        throw IbError(QStringLiteral("Transaction has no database"));
    m_database->checkConnected("start a transaction");
    Status status;
    isc_start_transaction(status, &m_handle, 1, m_database->handle(), 0, nullptr);
    if (status.failed()) {
        // Cleared before check() throws, so that active() stays false after a failed start.
        m_handle = 0;
        status.check();
    }
    m_serial = nextSerial++;
}

void Transaction::ensureStarted()
{
    if (!active())
        start();
}

void Transaction::commit()
{
    checkActive("commit");
    end(End::Commit);
}

void Transaction::rollback()
{
    checkActive("roll back");
    end(End::Rollback);
}

void Transaction::end(End how)
{
    Status status;
    if (how == End::Commit)
        isc_commit_transaction(status, &m_handle);
    else
        isc_rollback_transaction(status, &m_handle);
    // A failed commit leaves the transaction active, as the server has it.
    status.check();
    m_handle = 0;
}

void Transaction::abandon()
{
    Status status;
    isc_rollback_transaction(status, &m_handle);
    m_handle = 0;
}

void Transaction::checkActive(const char *what) const
{
    if (!active())
        throw IbError(QStringLiteral("Transaction is not active: cannot %1").arg(QLatin1String(what)));
}

} // namespace platform::ibx
