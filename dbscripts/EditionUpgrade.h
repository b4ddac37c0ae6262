#pragma once

#include <QStringList>

class Taguarde;

// The one-time schema upgrade of the edition's head-office databases, made on
// the wait window's local connection right after it opens with the edition's
// key. The column CLIENTES.CPF_CONTATO, which the first batch adds, marks a
// database as done.
class EditionUpgrade
{
public:
    explicit EditionUpgrade(Taguarde &window) : m_window(window) {}

    // Runs both batches unless the marker column is there already. An error
    // of a batch comes out as it is, with the script's terminator back at
    // ";": what ran before it stays, committed definitions and uncommitted
    // data alike.
    void apply();

private:
    void runBatch(const QStringList &lines);

    Taguarde &m_window;
};
