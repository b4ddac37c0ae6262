#pragma once

#include "platform/ibx/ScriptStatement.h"

#include <QString>

namespace platform::ibx {

// Cuts a script into statements at the terminator, which the caller passes
// anew for each statement since SET TERM changes it midway. A terminator
// inside a string literal or a comment ends nothing. Text after the last
// terminator is a statement too. Internal to this library.
class ScriptReader
{
public:
    explicit ScriptReader(const QString &script) : m_script(script) {}

    // False at the end of the script.
    bool next(const QString &terminator, ScriptStatement &statement);

private:
    void advanceTo(qsizetype pos);

    QString m_script;
    qsizetype m_pos = 0;
    int m_line = 1;
};

} // namespace platform::ibx
