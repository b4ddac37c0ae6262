/*
 * Splits a text into lines in one forward pass, leaving the break characters out.
 */
#include "platform/bde/MemoLines.h"

namespace platform::bde {

QStringList memoLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    while (start < n) {
        qsizetype end = start;
        while (end < n && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        lines.append(text.mid(start, end - start));
        // CR is stepped over before LF, so CR LF is one break, while LF CR makes two.
        if (end < n && text.at(end) == u'\r')
            ++end;
        if (end < n && text.at(end) == u'\n')
            ++end;
        start = end;
    }
    return lines;
}

} // namespace platform::bde
