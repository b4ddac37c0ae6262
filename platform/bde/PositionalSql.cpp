/*
 * Rewrites SQL with named parameters into positional form in a single pass. The scanner looks at
 * the current character, hands quoted text, comments and parameters to their own steps and copies
 * the rest; each step leaves the position just behind what it consumed. Text and names grow
 * together, so the nth name belongs to the nth mark the scanner writes.
 */
#include "platform/bde/PositionalSql.h"

namespace platform::bde {

namespace {

bool isNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool isNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Walks the text once. Qt's driver layer looks for ":name" in the text again,
// knowing only plain quotes, so the output holds nothing it could take for a
// parameter: backslash-escaped quotes are written doubled and comments are
// left out (MariaDB's executable "/*!" comments are kept, being code).
class Scanner
{
public:
    explicit Scanner(const QString &sql) : m_in(sql) {}

    PositionalSql run()
    {
        while (m_pos < m_in.size()) {
            const QChar c = m_in.at(m_pos);
            // Quotes are tested first, and quoted() consumes the whole literal, so a colon or
            // comment sign inside it never reaches the other tests. A colon needs a letter or
            // underscore right after it: := is copied as it stands.
            if (c == u'\'' || c == u'"' || c == u'`')
                quoted(c);
            else if (startsComment())
                skipComment();
            else if (c == u':' && m_pos + 1 < m_in.size() && isNameStart(m_in.at(m_pos + 1)))
                parameter();
            else
                m_out.sql += m_in.at(m_pos++);
        }
        return m_out;
    }

private:
    void quoted(QChar quote)
    {
        m_out.sql += m_in.at(m_pos++);
        while (m_pos < m_in.size()) {
            const QChar c = m_in.at(m_pos);
            if (c == u'\\' && quote != u'`' && m_pos + 1 < m_in.size()) {
                const QChar next = m_in.at(m_pos + 1);
                m_out.sql += (next == quote) ? QString(2, quote) : QString(c) + next;
                m_pos += 2;
                continue;
            }
            m_out.sql += c;
            ++m_pos;
            if (c == quote) {
                if (m_pos < m_in.size() && m_in.at(m_pos) == quote) {
                    m_out.sql += quote; // a doubled quote stays inside
                    ++m_pos;
                    continue;
                }
                return;
            }
        }
    }

    bool startsComment() const
    {
        const QStringView rest = QStringView(m_in).mid(m_pos);
        if (rest.startsWith(u'#'))
            return true;
        // Without white space or the end of the text after it, -- is no comment: 5--3 stays an
        // expression.
        if (rest.startsWith(u"--") && (rest.size() == 2 || rest.at(2).isSpace()))
            return true;
        return rest.startsWith(u"/*") && !rest.startsWith(u"/*!") && !rest.startsWith(u"/*M!");
    }

    void skipComment()
    {
        if (m_in.at(m_pos) == u'/') {
            const qsizetype end = m_in.indexOf(QStringLiteral("*/"), m_pos + 2);
            m_pos = end < 0 ? m_in.size() : end + 2;
        } else {
            // The line feed itself is left for run() to copy.
            const qsizetype end = m_in.indexOf(u'\n', m_pos);
            m_pos = end < 0 ? m_in.size() : end;
        }
        m_out.sql += u' ';
    }

    void parameter()
    {
        qsizetype end = m_pos + 1;
        while (end < m_in.size() && isNameChar(m_in.at(end)))
            ++end;
        m_out.names.append(m_in.mid(m_pos + 1, end - m_pos - 1));
        m_out.sql += u'?';
        m_pos = end;
    }

    // A reference, so the text must outlive the scanner.
    const QString &m_in;
    qsizetype m_pos = 0;
    PositionalSql m_out;
};

} // namespace

PositionalSql PositionalSql::fromNamed(const QString &sql)
{
    return Scanner(sql).run();
}

} // namespace platform::bde
