#include "EditionUpgrade.h"

#include "EditionBatches.h"
#include "uAguarde.h"

#include "Error.h"

void EditionUpgrade::apply()
{
    if (m_window.FieldExists(QStringLiteral("CPF_CONTATO"), QStringLiteral("CLIENTES")))
        return;
    runBatch(EditionBatches::first());
    runBatch(EditionBatches::second());
}

void EditionUpgrade::runBatch(const QStringList &lines)
{
    platform::ibx::Script &script = m_window.IBScript1;
    script.script().clear();
    for (const QString &line : lines)
        script.script() << line;
    try {
        RunScript(script);
    } catch (...) {
        // Stopped inside a caret block, the batch would leave the caret as the
        // terminator of every later script, this upgrade's next try included.
        script.setTerminator(QStringLiteral(";"));
        throw;
    }
    try {
        m_window.IBTransaction1.commit();
    } catch (const platform::Error &) {
        // Not active: nothing to commit.
    }
}
