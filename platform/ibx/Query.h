#pragma once

#include "Field.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace platform::ibx {

class Database;
class SqlDescriptor;
class StatementHandle;
class Transaction;

// A statement on a database, run in a transaction (the database's default one
// unless set), which it starts when that is not active. Parameters are written
// ":name" or "?" and are always sent as values, never as SQL text. Ending the
// transaction closes an open result.
class Query : public QObject
{
    Q_OBJECT

public:
    explicit Query(QObject *parent = nullptr);
    ~Query() override;

    Database *database() const { return m_database; }
    void setDatabase(Database *database);
    Transaction *transaction() const { return m_transaction; }
    void setTransaction(Transaction *transaction) { m_transaction = transaction; }

    // Changing the text closes the query and forgets the parameters' values.
    const QStringList &sql() const { return m_sql; }
    void setSql(const QStringList &lines);
    void setSql(const QString &text) { setSql(QStringList{text}); }

    // One entry per marker in the text, upper-cased; empty for a "?".
    const QStringList &paramNames() const { return m_paramNames; }
    // Sets every marker of that name (letter case ignored); raises IbError
    // when there is none. Every parameter must be set before executing.
    void setParam(const QString &name, const QVariant &value);
    void setParam(int index, const QVariant &value);

    // Opens the result of a select on its first row; nothing when open.
    void open();
    // Runs a statement of any kind; a result it may have is dropped.
    void execSQL();
    void close();
    bool active() const;

    bool eof() const { return !active() || m_eof; }
    void next();

    int fieldCount() const { return int(m_fieldNames.size()); }
    // Of the current row; raises IbError when closed, at the end, or when
    // there is no such field (letter case ignored).
    Field fieldByName(const QString &name) const;
    Field field(int index) const;

private:
    Transaction &usedTransaction() const;
    bool statementValid() const;
    void prepare(Transaction &transaction);
    void describeColumns();
    void describeParams();
    void bindParams();
    void execute(bool wantCursor);
    void fetch();
    void freeStatement();

    QPointer<Database> m_database;
    QPointer<Transaction> m_transaction;
    QStringList m_sql;
    QString m_text;
    QStringList m_paramNames;
    QList<QVariant> m_values;
    QList<bool> m_valueSet;

    std::unique_ptr<StatementHandle> m_statement;
    QString m_preparedText;
    int m_statementType = 0;
    std::unique_ptr<SqlDescriptor> m_columns;
    std::unique_ptr<SqlDescriptor> m_params;
    QStringList m_fieldNames;

    bool m_open = false;
    bool m_eof = true;
    QPointer<Transaction> m_cursorTransaction;
    quint64 m_cursorSerial = 0;
    QList<QVariant> m_row;
};

} // namespace platform::ibx
