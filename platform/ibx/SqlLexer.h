#pragma once

#include <QString>
#include <QStringList>

namespace platform::ibx {

// The parts of SQL text in which nothing is code: string literals ('...' and,
// in dialect 1, "..." too, a doubled quote standing for itself) and comments
// (/* ... */ and -- to the end of the line). Internal to this library.
class SqlLexer
{
public:
    // The position after the literal or comment that starts at pos, or pos
    // itself when none starts there. An unclosed one runs to the end.
    static qsizetype skipNonCode(QStringView text, qsizetype pos);

    // The text with every parameter marker (":name" or "?") outside literals
    // and comments made a "?"; names receives one entry per marker, in order,
    // upper-cased, empty for a "?".
    static QString positionalParams(const QString &sql, QStringList &names);
};

} // namespace platform::ibx
