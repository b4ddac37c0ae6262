/*
 * Runs one SQL statement through the client library's DSQL calls, from text to rows. setSql makes
 * the markers positional and empties the value slots; open and execSQL share execute, which closes
 * the old cursor, starts the transaction, prepares if needed, binds the values and executes. Rows
 * are fetched one at a time into m_row, and field reads come from there. A cursor counts as open
 * only while its transaction is active under the serial it had at execution.
 */
#include "Query.h"

#include "Database.h"
#include "SqlDescriptor.h"
#include "SqlLexer.h"
#include "StatementHandle.h"
#include "Status.h"
#include "Transaction.h"

namespace platform::ibx {

Query::Query(QObject *parent)
    : QObject(parent)
{
}

Query::~Query()
{
    // An exception that left a destructor would end the program.
    try {
        freeStatement();
    } catch (const Error &) {
        // Freed with the attachment at the latest.
    }
}

void Query::setDatabase(Database *database)
{
    if (database == m_database)
        return;
    // The statement handle was made for the old database, so it goes before the pointer changes.
    // The text and the parameter values stay, and the next execution prepares again.
    freeStatement();
    m_database = database;
}

void Query::setSql(const QStringList &lines)
{
    close();
    m_sql = lines;
    // This call also fills m_paramNames, so the two lists below can be sized only after it.
    m_text = SqlLexer::positionalParams(lines.join(QLatin1Char('\n')), m_paramNames);
    m_values = QList<QVariant>(m_paramNames.size());
    m_valueSet = QList<bool>(m_paramNames.size(), false);
}

void Query::setParam(const QString &name, const QVariant &value)
{
    // A name used twice in the text has two slots, so the loop goes on after a hit: with the names
    // A, B, A, setting "a" fills slots 0 and 2.
    const QString key = name.toUpper();
    bool found = false;
    for (qsizetype i = 0; i < m_paramNames.size(); ++i) {
        if (m_paramNames[i] == key) {
            m_values[i] = value;
            m_valueSet[i] = true;
            found = true;
        }
    }
    if (!found)
        throw IbError(QStringLiteral("Parameter %1 not found").arg(name));
}

void Query::setParam(int index, const QVariant &value)
{
    if (index < 0 || index >= m_paramNames.size())
        throw IbError(QStringLiteral("Parameter index %1 out of range").arg(index));
    m_values[index] = value;
    m_valueSet[index] = true;
}

Transaction &Query::usedTransaction() const
{
    if (!m_database)
        throw IbError(QStringLiteral("Query has no database"));
    Transaction *transaction = m_transaction ? m_transaction.data() : m_database->defaultTransaction();
    if (!transaction)
        throw IbError(QStringLiteral("Query has no transaction"));
    return *transaction;
}

bool Query::statementValid() const
{
    return m_statement && m_statement->valid();
}

bool Query::active() const
{
    // An active transaction is not enough: if its serial has changed since the execution, the
    // cursor belonged to an earlier run and counts as closed.
    return m_open && statementValid() && m_cursorTransaction && m_cursorTransaction->active()
        && m_cursorTransaction->serial() == m_cursorSerial;
}

void Query::open()
{
    if (active())
        return;
    // Executing loads no row yet; the fetch loads the first one, or sets m_eof when the result is
    // empty.
    execute(true);
    fetch();
}

void Query::execSQL()
{
    close();
    execute(false);
}

void Query::execute(bool wantCursor)
{
    close();
    Transaction &transaction = usedTransaction();
    m_database->checkConnected("run a query");
    transaction.ensureStarted();
    prepare(transaction);
    const bool isSelect = m_statementType == isc_info_sql_stmt_select
        || m_statementType == isc_info_sql_stmt_select_for_upd;
    // The statement's type is known only after the prepare, so the refusal comes here, still
    // before anything is bound or run.
    if (wantCursor && !isSelect)
        throw IbError(QStringLiteral("The statement is not a select: it has no rows to open"));
    bindParams();
    Status status;
    isc_dsql_execute(status, transaction.handle(), m_statement->get(), Database::sqlDialect(), m_params->get());
    status.check();
    if (!isSelect)
        return;
    m_open = true;
    m_eof = false;
    m_cursorTransaction = &transaction;
    m_cursorSerial = transaction.serial();
    // close() closes the cursor only when active() holds, so the open state above has to be set
    // even for a result that is dropped.
    if (!wantCursor)
        close();
}

void Query::prepare(Transaction &transaction)
{
    // Running the same text again, with other parameter values for instance, reuses the prepared
    // statement.
    if (statementValid() && m_preparedText == m_text)
        return;
    if (!statementValid())
        m_statement = std::make_unique<StatementHandle>(*m_database);
    if (!m_columns)
        m_columns = std::make_unique<SqlDescriptor>();
    const QByteArray text = m_database->encode(m_text);
    Status status;
    // Stays empty until the last line, so that after a failed prepare or describe the next
    // execution prepares again.
    m_preparedText.clear();
    isc_dsql_prepare(status, transaction.handle(), m_statement->get(), 0, text.constData(),
                     Database::sqlDialect(), m_columns->get());
    status.check();
    describeColumns();
    describeParams();
    m_statementType = m_statement->statementType();
    m_preparedText = m_text;
}

void Query::describeColumns()
{
    Status status;
    // The prepare has already described the columns if they fit; a grown descriptor is empty and
    // must be described again.
    if (m_columns->grow()) {
        isc_dsql_describe(status, m_statement->get(), SQLDA_VERSION1, m_columns->get());
        status.check();
    }
    m_columns->allocateColumns();
    m_fieldNames.clear();
    for (int i = 0; i < m_columns->count(); ++i)
        m_fieldNames << m_columns->columnName(i);
}

void Query::describeParams()
{
    m_params = std::make_unique<SqlDescriptor>();
    Status status;
    isc_dsql_describe_bind(status, m_statement->get(), SQLDA_VERSION1, m_params->get());
    status.check();
    if (m_params->grow()) {
        isc_dsql_describe_bind(status, m_statement->get(), SQLDA_VERSION1, m_params->get());
        status.check();
    }
    // Binding overwrites the types in the descriptor, so the described ones are kept aside for
    // later executions.
    m_params->rememberParamTypes();
}

void Query::bindParams()
{
    // The loop below indexes the value lists by the statement's count, so the two counts must
    // agree.
    if (m_params->count() != m_paramNames.size())
        throw IbError(QStringLiteral("The statement has %1 parameters, the text %2 markers")
                          .arg(m_params->count()).arg(m_paramNames.size()));
    for (int i = 0; i < m_params->count(); ++i) {
        // A parameter set to NULL counts as set. A "?" has no name, so the message gives its
        // position counted from 1.
        if (!m_valueSet[i]) {
            const QString name = m_paramNames[i].isEmpty() ? QString::number(i + 1) : m_paramNames[i];
            throw IbError(QStringLiteral("Parameter %1 has no value").arg(name));
        }
        m_params->bind(i, m_values[i], *m_database);
    }
}

void Query::fetch()
{
    Status status;
    // A return value of 100 means that no row is left. It is no error and is handled before the
    // status check.
    const ISC_STATUS rc = isc_dsql_fetch(status, m_statement->get(), SQLDA_VERSION1, m_columns->get());
    if (rc == 100) {
        m_eof = true;
        m_row.clear();
        return;
    }
    status.check();
    m_row.clear();
    // The values are taken out now because the next fetch writes into the same column buffers.
    // Blobs are read here too, in the cursor's transaction.
    for (int i = 0; i < m_columns->count(); ++i)
        m_row << m_columns->columnValue(i, *m_database, *m_cursorTransaction);
}

void Query::next()
{
    if (!active())
        throw IbError(QStringLiteral("Query is not open"));
    if (!m_eof)
        fetch();
}

Field Query::field(int index) const
{
    if (!active() || m_eof)
        throw IbError(QStringLiteral("Query has no current row"));
    if (index < 0 || index >= m_row.size())
        throw IbError(QStringLiteral("Field index %1 out of range").arg(index));
    return Field(m_fieldNames[index], m_row[index]);
}

Field Query::fieldByName(const QString &name) const
{
    for (int i = 0; i < m_fieldNames.size(); ++i) {
        // When two columns have the same name, the first one wins.
        if (m_fieldNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return field(i);
    }
    throw IbError(QStringLiteral("Field '%1' not found").arg(name));
}

void Query::close()
{
    // active() depends on the fields reset below, so this comes first. If the transaction has
    // already ended, there is no cursor left to close.
    if (active())
        m_statement->closeCursor();
    m_open = false;
    m_eof = true;
    m_row.clear();
    m_cursorTransaction = nullptr;
}

void Query::freeStatement()
{
    close();
    m_statement.reset();
    m_preparedText.clear();
}

} // namespace platform::ibx
