/*
 * Sorts a script statement into a kind by its leading words and leaves the rest of the text
 * unparsed. codeWords splits off a few words, and classify looks at the first and, where that does
 * not settle it, at the ones after it. parse then takes the argument of a SET statement from a
 * fixed place in the same word list, which is why kindOfSet insists on exact word counts.
 */
#include "platform/ibx/ScriptStatement.h"

#include "platform/ibx/SqlLexer.h"

#include <QStringList>

namespace platform::ibx {

namespace {

// The first words of the statement's code (comments dropped), split at
// blanks; at most limit + 1 of them, so "more than limit" shows.
QStringList codeWords(const QString &text, int limit)
{
    QStringList words;
    QString word;
    // Empty words are dropped, so several blanks or comments in a row part two words just once.
    auto flush = [&] {
        if (!word.isEmpty())
            words << word;
        word.clear();
    };
    qsizetype i = 0;
    while (i < text.size() && words.size() <= limit) {
        const qsizetype skipped = SqlLexer::skipNonCode(text, i);
        const QChar c = text[i];
        if (skipped != i && c != QLatin1Char('\'') && c != QLatin1Char('"')) {
            flush();
            i = skipped;
        } else if (skipped != i) {
            word += QStringView(text).mid(i, skipped - i);
            i = skipped;
        } else if (c.isSpace()) {
            flush();
            ++i;
        } else {
            word += c;
            ++i;
        }
    }
    // The last word may have no blank after it that would have flushed it.
    if (words.size() <= limit)
        flush();
    return words;
}

// The word's leading keyword, upper-cased: "VALUES(1)" gives "VALUES".
QString keyword(const QStringList &words, int index)
{
    // Callers may ask for a word past the end; the empty result matches no keyword.
    if (index >= words.size())
        return {};
    const QString &word = words[index];
    // A word that starts with another character, such as "(SELECT", gives an empty keyword too.
    qsizetype end = 0;
    while (end < word.size() && (word[end].isLetterOrNumber() || word[end] == QLatin1Char('_')))
        ++end;
    return word.left(end).toUpper();
}

using Kind = ScriptStatement::Kind;

Kind kindOfSet(const QStringList &words)
{
    const QString second = keyword(words, 1);
    // With ";" as the terminator, "SET TERM ^ ;" arrives here as three words and "^" is the
    // argument. A fourth word makes the statement Unknown.
    if (second == QLatin1String("TERM"))
        return words.size() == 3 ? Kind::SetTerm : Kind::Unknown;
    if (second == QLatin1String("SQL") && keyword(words, 2) == QLatin1String("DIALECT"))
        return words.size() == 4 ? Kind::SetDialect : Kind::Unknown;
    if (second == QLatin1String("AUTODDL") && words.size() == 3) {
        const QString mode = keyword(words, 2);
        return mode == QLatin1String("ON") || mode == QLatin1String("OFF") ? Kind::SetAutoDdl : Kind::Unknown;
    }
    // Unlike the forms above, which the script component handles itself, these are sent to the
    // server.
    if (second == QLatin1String("GENERATOR") || second == QLatin1String("STATISTICS"))
        return Kind::Ddl;
    if (second == QLatin1String("NAMES") || second == QLatin1String("TRANSACTION"))
        return Kind::Unsupported;
    return Kind::Unknown;
}

// COMMIT / ROLLBACK with an optional WORK end the transactions; anything
// longer is left to the server (ROLLBACK TO SAVEPOINT) or refused.
Kind kindOfEnd(const QStringList &words, Kind plain)
{
    // COMMIT WORK gives Commit, ROLLBACK TO X gives Dml and COMMIT RETAIN gives Unsupported.
    if (words.size() == 1 || (words.size() == 2 && keyword(words, 1) == QLatin1String("WORK")))
        return plain;
    if (plain == Kind::Rollback && keyword(words, 1) == QLatin1String("TO"))
        return Kind::Dml;
    return Kind::Unsupported;
}

Kind classify(const QStringList &words)
{
    static const QStringList ddl = {
        QStringLiteral("CREATE"), QStringLiteral("ALTER"), QStringLiteral("DROP"),
        QStringLiteral("RECREATE"), QStringLiteral("DECLARE"), QStringLiteral("GRANT"),
        QStringLiteral("REVOKE"), QStringLiteral("COMMENT"),
    };
    static const QStringList dml = {
        QStringLiteral("INSERT"), QStringLiteral("UPDATE"), QStringLiteral("DELETE"),
        QStringLiteral("SELECT"), QStringLiteral("EXECUTE"), QStringLiteral("MERGE"),
        QStringLiteral("WITH"), QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE"),
    };
    if (words.isEmpty())
        return Kind::Empty;
    const QString first = keyword(words, 0);
    if (first == QLatin1String("SET"))
        return kindOfSet(words);
    if (first == QLatin1String("COMMIT"))
        return kindOfEnd(words, Kind::Commit);
    if (first == QLatin1String("ROLLBACK"))
        return kindOfEnd(words, Kind::Rollback);
    // The check on this word must come before the DDL list, which contains CREATE and DROP as
    // well.
    const QString second = keyword(words, 1);
    // Databases are made and dropped by other tools, never by a script.
    if ((first == QLatin1String("CREATE") || first == QLatin1String("DROP"))
        && (second == QLatin1String("DATABASE") || second == QLatin1String("SCHEMA")))
        return Kind::Unsupported;
    if (ddl.contains(first))
        return Kind::Ddl;
    if (dml.contains(first))
        return Kind::Dml;
    if (first == QLatin1String("CONNECT"))
        return Kind::Unsupported;
    return Kind::Unknown;
}

} // namespace

ScriptStatement ScriptStatement::parse(const QString &text, int line)
{
    ScriptStatement statement;
    statement.m_text = text;
    statement.m_line = line;
    // The longest form looked at, SET SQL DIALECT 1, has four words; a fifth is enough to show
    // that there are too many.
    const QStringList words = codeWords(text, 4);
    statement.m_kind = classify(words);
    // The indexes are in range because kindOfSet gives these kinds only to lists of exactly three
    // words, or four for the dialect. The argument keeps its letter case.
    if (statement.m_kind == Kind::SetTerm || statement.m_kind == Kind::SetAutoDdl)
        statement.m_argument = words[2];
    else if (statement.m_kind == Kind::SetDialect)
        statement.m_argument = words[3];
    return statement;
}

} // namespace platform::ibx
