#pragma once

#include "Database.h"

#include <QObject>
#include <QPointer>

namespace platform::ibx {

class Database;

// A transaction on its default database's attachment; several may be active
// on one attachment at once. Snapshot isolation, waiting on lock conflicts.
// The components that use a transaction start it when they need it.
class Transaction : public QObject
{
    Q_OBJECT

public:
    explicit Transaction(QObject *parent = nullptr);
    // An active transaction is rolled back: nobody committed its work.
    ~Transaction() override;

    Database *defaultDatabase() const { return m_database; }
    void setDefaultDatabase(Database *database);

    // Each raises IbError, start() when active already, commit() and
    // rollback() when not active.
    void start();
    void commit();
    void rollback();
    bool active() const { return m_handle != 0; }

    // For the components of this library.
    unsigned int *handle() { return &m_handle; }
    // Changes at every start, so a cursor opened in an earlier run of this
    // transaction is known to be closed.
    quint64 serial() const { return m_serial; }
    // Starts the transaction unless it is active.
    void ensureStarted();

private:
    friend class Database;
    enum class End { Commit, Rollback };
    void end(End how);
    // Rolls back, ignoring errors: the attachment is going away.
    void abandon();
    void checkActive(const char *what) const;

    QPointer<Database> m_database;
    unsigned int m_handle = 0;
    quint64 m_serial = 0;
};

} // namespace platform::ibx
