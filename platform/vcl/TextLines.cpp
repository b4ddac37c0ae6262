/*
 * Splits a text in one pass, one line per turn of the outer loop.
 */
#include "platform/vcl/TextLines.h"

namespace platform::vcl {

QStringList TextLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        while (end < text.size() && text.at(end) != QLatin1Char('\r') && text.at(end) != QLatin1Char('\n'))
            ++end;
        lines.append(text.mid(start, end - start));
        // Taking a CR and then an LF makes the pair one break: "a\r\n\nb" gives "a", an empty line
        // and "b".
        if (end < text.size() && text.at(end) == QLatin1Char('\r'))
            ++end;
        if (end < text.size() && text.at(end) == QLatin1Char('\n'))
            ++end;
        start = end;
    }
    return lines;
}

} // namespace platform::vcl
