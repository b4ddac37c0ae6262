#pragma once

#include "platform/ibx/Transaction.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace platform::ibx {

class Database;
class ScriptStatement;
class StatementHandle;

// Runs a script's statements in order, each ended by the terminator (";" at
// first). SET TERM changes the terminator for the rest of the script and for
// later executions. With automatic DDL (on unless SET AUTODDL OFF says
// otherwise) each DDL statement runs in the component's own transaction and is
// committed at once, or rolled back when it fails; every other statement runs
// in the component's transaction (the database's default one unless set),
// started when needed and never committed here. COMMIT [WORK] and
// ROLLBACK [WORK] end both. The first statement that fails, or that the
// component does not know, stops the execution with an IbError naming the
// statement and its line; the statements before it keep their effect.
class Script : public QObject
{
    Q_OBJECT

public:
    explicit Script(QObject *parent = nullptr);

    Database *database() const { return m_database; }
    void setDatabase(Database *database) { m_database = database; }
    Transaction *transaction() const { return m_transaction; }
    void setTransaction(Transaction *transaction) { m_transaction = transaction; }

    const QStringList &script() const { return m_script; }
    QStringList &script() { return m_script; }
    void setScript(const QStringList &lines) { m_script = lines; }

    const QString &terminator() const { return m_terminator; }
    // Raises IbError for an empty or blank terminator.
    void setTerminator(const QString &terminator);

    void executeScript();

private:
    void run(const ScriptStatement &statement, StatementHandle &handle);
    void runDdl(const ScriptStatement &statement, StatementHandle &handle);
    void runIn(Transaction &transaction, const ScriptStatement &statement, StatementHandle &handle);
    void endBoth(bool commit);
    Transaction &userTransaction() const;
    [[noreturn]] void refuse(const ScriptStatement &statement, const QString &reason) const;

    QPointer<Database> m_database;
    QPointer<Transaction> m_transaction;
    QStringList m_script;
    QString m_terminator = QStringLiteral(";");
    bool m_autoDdl = true;
    Transaction m_ddlTransaction;
};

} // namespace platform::ibx
