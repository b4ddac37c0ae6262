/*
 * Runs a script one statement at a time: the reader cuts off the next statement, its kind picks
 * the action, and only then is the following one read, so a new terminator takes effect at once.
 * DDL goes to the private transaction while automatic DDL is on; the other statements sent to the
 * server go to the user's transaction. One statement handle serves the whole run, and an exception
 * from any step ends it.
 */
#include "platform/ibx/Script.h"

#include "platform/ibx/Database.h"
#include "platform/ibx/ScriptReader.h"
#include "platform/ibx/IbError.h"
#include "platform/ibx/StatementHandle.h"

namespace platform::ibx {

namespace {

QString statementContext(const ScriptStatement &statement)
{
    return QStringLiteral("Statement at line %1:\n%2").arg(statement.line()).arg(statement.text().trimmed());
}

} // namespace

Script::Script(QObject *parent)
    : QObject(parent)
{
}

void Script::setTerminator(const QString &terminator)
{
    if (terminator.trimmed().isEmpty())
        throw IbError(QStringLiteral("The terminator cannot be empty"));
    m_terminator = terminator;
}

void Script::executeScript()
{
    if (!m_database)
        throw IbError(QStringLiteral("Script has no database"));
    m_database->checkConnected("execute a script");
    // The database can be changed between executions, so the private transaction is pointed at the
    // current one each time.
    m_ddlTransaction.setDefaultDatabase(m_database);
    ScriptReader reader(m_script.join(QLatin1Char('\n')));
    StatementHandle handle(*m_database);
    // Just a starting value: next() replaces it before run() sees it.
    ScriptStatement statement = ScriptStatement::parse({}, 0);
    while (reader.next(m_terminator, statement))
        run(statement, handle);
}

void Script::run(const ScriptStatement &statement, StatementHandle &handle)
{
    using Kind = ScriptStatement::Kind;
    switch (statement.kind()) {
    case Kind::Empty:
        return;
    case Kind::SetTerm:
        m_terminator = statement.argument();
        return;
    case Kind::SetDialect:
        if (statement.argument() != QLatin1String("1"))
            refuse(statement, QStringLiteral("Only SQL dialect 1 is supported"));
        return;
    case Kind::SetAutoDdl:
        // Only ON and OFF are given this kind when parsed, so whatever is not ON here is OFF.
        m_autoDdl = statement.argument().toUpper() == QLatin1String("ON");
        return;
    case Kind::Commit:
    case Kind::Rollback:
        endBoth(statement.kind() == Kind::Commit);
        return;
    case Kind::Ddl:
        if (m_autoDdl)
            runDdl(statement, handle);
        else
            runIn(userTransaction(), statement, handle);
        return;
    case Kind::Dml:
        runIn(userTransaction(), statement, handle);
        return;
    // refuse() never returns, so neither this case nor the next needs a break.
    case Kind::Unsupported:
        refuse(statement, QStringLiteral("Statement not supported in a script"));
    case Kind::Unknown:
        refuse(statement, QStringLiteral("Unknown statement"));
    }
}

void Script::runDdl(const ScriptStatement &statement, StatementHandle &handle)
{
    m_ddlTransaction.start();
    try {
        runIn(m_ddlTransaction, statement, handle);
        // Much of a DDL statement's work, and so many of its errors, come
        // with the commit.
        try {
            m_ddlTransaction.commit();
        } catch (const IbError &e) {
            // runIn passes the statement's context along with the call, but the commit knows of no
            // statement, so the context is added here and the error code kept.
            throw IbError(e.message() + QLatin1Char('\n') + statementContext(statement), e.errorCode());
        }
    } catch (...) {
        try {
            if (m_ddlTransaction.active())
                m_ddlTransaction.rollback();
        } catch (const IbError &) {
            // The statement's own error is the one to tell.
        }
        // The inner handler is finished by now, so this passes on the error that led here and not
        // one from the rollback.
        throw;
    }
}

void Script::runIn(Transaction &transaction, const ScriptStatement &statement, StatementHandle &handle)
{
    // After a COMMIT or ROLLBACK in the script, the next statement starts the transaction again
    // here.
    transaction.ensureStarted();
    handle.run(transaction, m_database->encode(statement.text()), statementContext(statement));
}

void Script::endBoth(bool commit)
{
    // userTransaction() is called while the list is built, so a missing transaction raises its
    // error before either one is ended. Inactive transactions are skipped, so a COMMIT with
    // nothing started does nothing.
    for (Transaction *transaction : {&m_ddlTransaction, &userTransaction()}) {
        if (!transaction->active())
            continue;
        if (commit)
            transaction->commit();
        else
            transaction->rollback();
    }
}

Transaction &Script::userTransaction() const
{
    // Reads m_database without a check of its own; executeScript has made sure that it is set.
    Transaction *transaction = m_transaction ? m_transaction.data() : m_database->defaultTransaction();
    if (!transaction)
        throw IbError(QStringLiteral("Script has no transaction"));
    return *transaction;
}

void Script::refuse(const ScriptStatement &statement, const QString &reason) const
{
    throw IbError(reason + QLatin1Char('\n') + statementContext(statement));
}

} // namespace platform::ibx
