/*
 * Edits the component's own script in place before executing it; a blanked line becomes one space,
 * so the line count holds.
 */
#include "RunScript.h"

#include "ScriptStrings.h"
#include "ibx/Script.h"

#include <QStringList>

void RunScript(platform::ibx::Script &script)
{
    QStringList &lines = script.script();
    const qsizetype count = lines.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (asciiUpper(lines.at(i)).contains(QLatin1String("COMMIT WORK")))
            lines[i] = QStringLiteral(" ");
    }
    script.executeScript();
}
