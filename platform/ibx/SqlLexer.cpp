/*
 * Turns SQL that marks its parameters with ":name" or "?" into text with "?" alone, and lists the
 * names in marker order. positionalParams() walks the text once and asks skipNonCode() at each
 * position whether a literal or comment starts there. Such a span is copied unchanged, so a colon
 * or question mark inside it does not count as a marker.
 */
#include "platform/ibx/SqlLexer.h"

namespace platform::ibx {

namespace {

qsizetype skipQuoted(QStringView text, qsizetype pos)
{
    const QChar quote = text[pos];
    qsizetype i = pos + 1;
    while (i < text.size()) {
        if (text[i] == quote) {
            // A doubled quote stays inside the literal: in 'it''s' the pair at 3 and 4 is stepped
            // over, and the result is 7, just past the closing quote.
            if (i + 1 < text.size() && text[i + 1] == quote) {
                i += 2;
                continue;
            }
            return i + 1;
        }
        ++i;
    }
    return text.size();
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

} // namespace

qsizetype SqlLexer::skipNonCode(QStringView text, qsizetype pos)
{
    const QChar c = text[pos];
    if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
        return skipQuoted(text, pos);
    const bool hasNext = pos + 1 < text.size();
    if (c == QLatin1Char('/') && hasNext && text[pos + 1] == QLatin1Char('*')) {
        const qsizetype end = text.indexOf(QLatin1String("*/"), pos + 2);
        return end < 0 ? text.size() : end + 2;
    }
    if (c == QLatin1Char('-') && hasNext && text[pos + 1] == QLatin1Char('-')) {
        const qsizetype end = text.indexOf(QLatin1Char('\n'), pos + 2);
        // The line break is not part of the comment; the caller handles it as ordinary text.
        return end < 0 ? text.size() : end;
    }
    return pos;
}

QString SqlLexer::positionalParams(const QString &sql, QStringList &names)
{
    names.clear();
    QString out;
    out.reserve(sql.size());
    qsizetype i = 0;
    while (i < sql.size()) {
        const qsizetype skipped = skipNonCode(sql, i);
        if (skipped != i) {
            out += QStringView(sql).mid(i, skipped - i);
            i = skipped;
            continue;
        }
        const QChar c = sql[i];
        if (c == QLatin1Char('?')) {
            names << QString();
            out += c;
            ++i;
        } else if (c == QLatin1Char(':') && i + 1 < sql.size() && isNameChar(sql[i + 1])) {
            qsizetype end = i + 1;
            while (end < sql.size() && isNameChar(sql[end]))
                ++end;
            // A repeated name gets an entry each time: ":id, :ID" becomes "?, ?" with the names ID
            // and ID.
            names << sql.mid(i + 1, end - i - 1).toUpper();
            out += QLatin1Char('?');
            i = end;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

} // namespace platform::ibx
