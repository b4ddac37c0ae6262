#include "EditionUpgrade.h"

#include "EditionBatches.h"
#include "RunScript.h"

#include "Error.h"
#include "ibx/Script.h"
#include "ibx/Transaction.h"

void EditionUpgrade::apply()
{
    if (m_fieldExists(QStringLiteral("CPF_CONTATO"), QStringLiteral("CLIENTES")))
        return;
    runBatch(EditionBatches::first());
    runBatch(EditionBatches::second());
}

void EditionUpgrade::runBatch(const QStringList &lines)
{
    m_script.script().clear();
    for (const QString &line : lines)
        m_script.script() << line;
    try {
        RunScript(m_script);
    } catch (...) {
        // Stopped inside a caret block, the batch would leave the caret as the
        // terminator of every later script, this upgrade's next try included.
        m_script.setTerminator(QStringLiteral(";"));
        throw;
    }
    try {
        m_transaction.commit();
    } catch (const platform::Error &) {
        // Not active: nothing to commit.
    }
}
