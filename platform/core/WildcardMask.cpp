/*
 * Matches names in two stages: the constructor rewrites the mask once into m_pattern, and
 * matches() then walks a name through it while tracking the pattern positions reached so far.
 * State p means that the first p pattern characters can account for the name read up to now, so
 * state n at the end is a match. Mask literals and name are both case-folded, which lets them be
 * compared by plain equality.
 */
#include "platform/core/WildcardMask.h"

#include <QList>

namespace platform::files {

namespace {

bool isWildcard(QChar c)
{
    return c == u'*' || c == u'?';
}

// Whether name position i holds the name's last dot.
bool isLastDot(const QString &name, qsizetype i)
{
    return name.at(i) == u'.' && name.indexOf(u'.', i + 1) < 0;
}

} // namespace

WildcardMask::WildcardMask(const QString &mask)
    : m_pattern(translate(mask))
{
}

QString WildcardMask::translate(const QString &mask)
{
    if (mask == QLatin1String("*.*"))
        return QStringLiteral("*");
    QString out;
    out.reserve(mask.size());
    // As an example, "*." becomes DosStar, DosDot. "abc" matches because DosDot is skipped at the
    // end; "a.b" fails because nothing is left to take the "b".
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        const bool last = i + 1 == mask.size();
        // The null character stands for the end of the mask and equals neither a dot nor a
        // wildcard.
        const QChar next = last ? QChar() : mask.at(i + 1);
        if (c == u'?')
            out += QChar(DosQm);
        else if (c == u'.' && (last || isWildcard(next)))
            out += QChar(DosDot);
        else if (c == u'*' && next == u'.')
            out += QChar(DosStar);
        else
            out += c.toCaseFolded();
    }
    return out;
}

// Runs the pattern as a set of states over the name, one character at a time,
// so a mask with many stars costs no backtracking.
bool WildcardMask::matches(const QString &rawName) const
{
    const QString name = rawName.toCaseFolded();
    const qsizetype n = m_pattern.size();
    QList<bool> current(n + 1, false);
    QList<bool> next(n + 1, false);

    // Adds state p and every state reachable from it without reading a character.
    auto close = [&](QList<bool> &states, qsizetype p, qsizetype pos) {
        const bool atEnd = pos == name.size();
        // A state already set was added together with its successors, so the walk can stop there.
        while (p <= n && !states[p]) {
            states[p] = true;
            if (p == n)
                break;
            const char16_t t = m_pattern.at(p).unicode();
            const bool skippable = t == AnyRun || t == DosStar
                || (t == DosQm && (atEnd || name.at(pos) == u'.'))
                || (t == DosDot && atEnd);
            if (!skippable)
                break;
            ++p;
        }
    };

    close(current, 0, 0);
    for (qsizetype pos = 0; pos < name.size(); ++pos) {
        next.fill(false);
        const QChar c = name.at(pos);
        for (qsizetype p = 0; p < n; ++p) {
            if (!current[p])
                continue;
            switch (m_pattern.at(p).unicode()) {
            case AnyRun:
                // A star stays in its own state after taking a character; close() adds the way
                // past it.
                close(next, p, pos + 1);
                break;
            case DosStar:
                // With "*.txt" and "a.b.txt" the star takes the first dot but must leave the last
                // one to the literal.
                if (!isLastDot(name, pos))
                    close(next, p, pos + 1);
                break;
            case DosQm:
                if (c != u'.')
                    close(next, p + 1, pos + 1);
                break;
            case DosDot:
                if (c == u'.')
                    close(next, p + 1, pos + 1);
                break;
            default:
                if (m_pattern.at(p) == c)
                    close(next, p + 1, pos + 1);
            }
        }
        current.swap(next);
    }
    return current[n];
}

} // namespace platform::files
