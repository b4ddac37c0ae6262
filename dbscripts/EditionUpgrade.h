#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

namespace platform::ibx {
class Script;
class Transaction;
}

// The one-time schema upgrade of the edition's head-office databases, made on
// the wait window's local connection right after it opens with the edition's
// key. The column CLIENTES.CPF_CONTATO, which the first batch adds, marks a
// database as done.
class EditionUpgrade
{
public:
    // Whether the open database's table has the column.
    using FieldCheck = std::function<bool(const QString &column, const QString &table)>;

    // The script component runs the batches; the transaction is its own.
    EditionUpgrade(platform::ibx::Script &script, platform::ibx::Transaction &transaction, FieldCheck fieldExists)
        : m_script(script)
        , m_transaction(transaction)
        , m_fieldExists(std::move(fieldExists))
    {
    }

    // Runs both batches unless the marker column is there already. An error
    // of a batch comes out as it is, with the script's terminator back at
    // ";": what ran before it stays, committed definitions and uncommitted
    // data alike.
    void apply();

private:
    void runBatch(const QStringList &lines);

    platform::ibx::Script &m_script;
    platform::ibx::Transaction &m_transaction;
    FieldCheck m_fieldExists;
};
