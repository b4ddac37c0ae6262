#pragma once

#include <QString>

namespace platform::ibx {

// One statement of a script, as the script component splits it off, and what
// kind of work it is. Internal to this library.
class ScriptStatement
{
public:
    enum class Kind {
        Empty,       // only blanks and comments
        SetTerm,     // SET TERM <terminator>
        SetDialect,  // SET SQL DIALECT <n>
        SetAutoDdl,  // SET AUTODDL ON|OFF
        Commit,      // COMMIT [WORK]
        Rollback,    // ROLLBACK [WORK]
        Ddl,         // changes the metadata
        Dml,         // runs in the component's transaction
        Unsupported, // known, but not something the component can do
        Unknown,
    };

    static ScriptStatement parse(const QString &text, int line);

    Kind kind() const { return m_kind; }
    const QString &text() const { return m_text; }
    int line() const { return m_line; }
    // The new terminator, dialect or ON/OFF of the SET statements.
    const QString &argument() const { return m_argument; }

private:
    Kind m_kind = Kind::Empty;
    QString m_text;
    int m_line = 0;
    QString m_argument;
};

} // namespace platform::ibx
