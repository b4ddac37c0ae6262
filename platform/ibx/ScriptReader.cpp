/*
 * Walks a script once from front to back and hands out the text before each terminator with its
 * line number.
 */
#include "platform/ibx/ScriptReader.h"

#include "platform/ibx/SqlLexer.h"

namespace platform::ibx {

void ScriptReader::advanceTo(qsizetype pos)
{
    m_line += int(QStringView(m_script).mid(m_pos, pos - m_pos).count(QLatin1Char('\n')));
    m_pos = pos;
}

bool ScriptReader::next(const QString &terminator, ScriptStatement &statement)
{
    // The statement's line is that of its first character other than a blank.
    qsizetype start = m_pos;
    while (start < m_script.size() && m_script[start].isSpace())
        ++start;
    if (start >= m_script.size()) {
        advanceTo(m_script.size());
        return false;
    }
    advanceTo(start);
    const QStringView script(m_script);
    qsizetype i = start;
    while (i < script.size()) {
        const qsizetype skipped = SqlLexer::skipNonCode(script, i);
        if (skipped != i) {
            i = skipped;
        } else if (script.mid(i).startsWith(terminator)) {
            break;
        } else {
            ++i;
        }
    }
    statement = ScriptStatement::parse(m_script.mid(start, i - start), m_line);
    // Steps over the terminator; the cap matters for a last statement that has none.
    advanceTo(qMin(i + terminator.size(), m_script.size()));
    return true;
}

} // namespace platform::ibx
