/*
 * Lays text out into lines with the canvas font, then measures or draws them. TextFormatter splits
 * the text into paragraphs, removes the "&" marks, wraps at blanks and shortens with dots, in that
 * order, carrying the accelerator's position through each step. DrawText turns the lines into an
 * extent for DT_CALCRECT, or places each one and hands it to drawLine. Measuring and drawing
 * follow the same tab rule, so that positions and widths agree.
 */
#include "platform/vcl/DrawText.h"

#include "platform/vcl/Canvas.h"

#include <QPainter>
#include <QVector>

namespace platform::vcl {

namespace {

// One line as drawn: its text without prefix marks, and which of its
// characters is the accelerator (-1 for none).
struct FormattedLine
{
    QString text;
    qsizetype accel = -1;
};

class TextFormatter
{
public:
    TextFormatter(const TCanvas &canvas, unsigned flags, int width)
        : m_metrics(canvas.fontMetrics()), m_flags(flags), m_width(width)
    {
    }

    QVector<FormattedLine> format(const QString &text) const
    {
        QVector<FormattedLine> lines;
        const QStringList paragraphs = (m_flags & DT_SINGLELINE) ? QStringList{text} : splitParagraphs(text);
        for (const QString &paragraph : paragraphs) {
            // Marks go before wrapping, so they take no room in the width tests.
            const FormattedLine whole = stripPrefix(paragraph);
            for (FormattedLine &line : wrap(whole))
                lines.append(shorten(line));
        }
        return lines;
    }

    // Each tab moves on to the next stop, counted from the start of the text. With stops every 48
    // pixels, a piece ending at 14 is followed by one at 48, and a piece ending exactly at 48 by
    // one at 96.
    int width(const QString &text) const
    {
        if (!(m_flags & DT_EXPANDTABS))
            return m_metrics.horizontalAdvance(text);
        int x = 0;
        const int stop = tabStop();
        const QStringList pieces = text.split(QLatin1Char('\t'));
        for (qsizetype i = 0; i < pieces.size(); ++i) {
            if (i > 0)
                x = (x / stop + 1) * stop;
            x += m_metrics.horizontalAdvance(pieces.at(i));
        }
        return x;
    }

    bool expandsTabs() const { return m_flags & DT_EXPANDTABS; }
    // At least 1, because the tab arithmetic divides by it.
    int tabStop() const { return qMax(1, 8 * m_metrics.averageCharWidth()); }
    const QFontMetrics &metrics() const { return m_metrics; }

private:
    static QStringList splitParagraphs(const QString &text)
    {
        QStringList paragraphs;
        QString current;
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
                paragraphs.append(current);
                current.clear();
                // CR LF is one break, so its LF is skipped here; "a\r\nb" gives two paragraphs,
                // not three.
                if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                    ++i;
            } else {
                current.append(c);
            }
        }
        // Added even when empty, so a text that ends in a break has a last empty paragraph.
        paragraphs.append(current);
        return paragraphs;
    }

    // "Save && E&xit" becomes "Save & Exit" with the accelerator at index 8, the "x". When several
    // characters are marked, the last one wins.
    FormattedLine stripPrefix(const QString &text) const
    {
        if (m_flags & DT_NOPREFIX)
            return {text, -1};
        FormattedLine line;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text.at(i) != QLatin1Char('&')) {
                line.text.append(text.at(i));
                continue;
            }
            if (++i >= text.size())
                break; // a last lone "&" marks nothing
            // Taken before the append, so the present size is the index the marked character is
            // about to get.
            if (text.at(i) != QLatin1Char('&'))
                line.accel = line.text.size();
            line.text.append(text.at(i));
        }
        return line;
    }

    // Greedy breaking at blanks; a word wider than the line keeps a line of
    // its own, and the blanks at a break belong to no line.
    QVector<FormattedLine> wrap(const FormattedLine &whole) const
    {
        if (!(m_flags & DT_WORDBREAK) || (m_flags & DT_SINGLELINE) || width(whole.text) <= m_width)
            return {whole};
        QVector<FormattedLine> lines;
        const QString &text = whole.text;
        qsizetype start = 0;
        while (start < text.size()) {
            qsizetype end = start;
            bool hasWord = false;
            // Takes in one word per round, with the blanks before it. If ten characters fit, "one
            // two three" stops after "one two", as adding "three" would make thirteen. Only the
            // space character counts as a blank; a tab is part of a word.
            while (end < text.size()) {
                qsizetype wordEnd = end;
                while (wordEnd < text.size() && text.at(wordEnd) == QLatin1Char(' '))
                    ++wordEnd;
                while (wordEnd < text.size() && text.at(wordEnd) != QLatin1Char(' '))
                    ++wordEnd;
                // hasWord lets the first word through whatever its width; otherwise end would stay
                // at start and the outer loop would not finish.
                if (hasWord && width(text.mid(start, wordEnd - start)) > m_width)
                    break;
                end = wordEnd;
                hasWord = true;
            }
            lines.append(cut(whole, start, end));
            start = end;
            while (start < text.size() && text.at(start) == QLatin1Char(' '))
                ++start;
        }
        return lines;
    }

    // Trims the blanks at the end and rebases the accelerator to the new line: index 8 in the
    // whole becomes 4 in a line that starts at 4. Outside the line it becomes -1.
    static FormattedLine cut(const FormattedLine &whole, qsizetype start, qsizetype end)
    {
        while (end > start && whole.text.at(end - 1) == QLatin1Char(' '))
            --end;
        FormattedLine line{whole.text.mid(start, end - start), -1};
        if (whole.accel >= start && whole.accel < end)
            line.accel = whole.accel - start;
        return line;
    }

    FormattedLine shorten(FormattedLine line) const
    {
        if (!(m_flags & (DT_END_ELLIPSIS | DT_PATH_ELLIPSIS)) || width(line.text) <= m_width)
            return line;
        const QString dots = QStringLiteral("...");
        QString head = line.text;
        QString tail;
        // The last backslash and what follows it are kept, so "C:\dir\file.txt" can become
        // "C:\d...\file.txt". Without a backslash the dots go at the end, as for DT_END_ELLIPSIS.
        if (m_flags & DT_PATH_ELLIPSIS) {
            const qsizetype slash = line.text.lastIndexOf(QLatin1Char('\\'));
            if (slash >= 0) {
                head = line.text.left(slash);
                tail = line.text.mid(slash);
            }
        }
        // When not even the dots and the tail fit, the head becomes empty and the line stays wider
        // than the limit.
        head.truncate(fittingHead(head, dots + tail));
        // An accelerator in the part cut away or in the tail is dropped, as its index no longer
        // holds.
        if (line.accel >= head.size())
            line.accel = -1;
        line.text = head + dots + tail;
        return line;
    }

    // How many leading characters of head fit before the rest: the longest
    // such part, or none. A longer head is never narrower, so bisection finds
    // the cut that dropping one character at a time would; its measures
    // shrink towards the cut, which keeps a long caption cheap.
    qsizetype fittingHead(const QString &head, const QString &rest) const
    {
        qsizetype fits = 0;
        // One past the full length stands for a cut that does not fit and is not itself measured.
        // If four of six characters fit, the cuts tried are 3, 5 and 4.
        qsizetype tooLong = head.size() + 1;
        while (tooLong - fits > 1) {
            const qsizetype middle = fits + (tooLong - fits) / 2;
            if (width(head.left(middle) + rest) <= m_width)
                fits = middle;
            else
                tooLong = middle;
        }
        return fits;
    }

    QFontMetrics m_metrics;
    unsigned m_flags;
    int m_width;
};

void drawLine(TCanvas &canvas, const TextFormatter &formatter, const FormattedLine &line, int x, int y)
{
    // Unexpanded tabs are ordinary characters.
    const QStringList pieces = formatter.expandsTabs() ? line.text.split(QLatin1Char('\t')) : QStringList{line.text};
    int pieceX = x;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            pieceX = x + ((pieceX - x) / formatter.tabStop() + 1) * formatter.tabStop();
        canvas.textOut(pieceX, y, pieces.at(i));
        pieceX += formatter.metrics().horizontalAdvance(pieces.at(i));
    }
    if (line.accel < 0 || !canvas.painter())
        return;
    const QFontMetrics &metrics = formatter.metrics();
    // Measured with the tabs before the accelerator expanded, so the underline falls below the
    // character as drawn.
    const int accelX = x + formatter.width(line.text.left(line.accel));
    const int accelWidth = metrics.horizontalAdvance(line.text.at(line.accel));
    const int underlineY = y + metrics.ascent() + metrics.underlinePos();
    canvas.painter()->fillRect(QRect(accelX, underlineY, accelWidth, qMax(1, metrics.lineWidth())),
                               canvas.font().color().toQColor());
}

} // namespace

int DrawText(TCanvas &canvas, const QString &text, TRect &rect, unsigned flags)
{
    // Empty text has no height, whatever the vertical flags say.
    if (text.isEmpty()) {
        if (flags & DT_CALCRECT) {
            rect.Right = rect.Left;
            rect.Bottom = rect.Top;
        }
        return 0;
    }
    const TextFormatter formatter(canvas, flags, rect.width());
    const QVector<FormattedLine> lines = formatter.format(text);
    const int lineHeight = formatter.metrics().height();
    const int textHeight = lineHeight * int(lines.size());

    if (flags & DT_CALCRECT) {
        int widest = 0;
        for (const FormattedLine &line : lines)
            widest = qMax(widest, formatter.width(line.text));
        rect.Right = rect.Left + widest;
        rect.Bottom = rect.Top + textHeight;
        return textHeight;
    }

    int y = rect.Top;
    if (flags & DT_SINGLELINE) {
        // In a rectangle 40 high, a line of 16 starts 12 below Top, and the result is 12 + 16 =
        // 28. DT_VCENTER wins over DT_BOTTOM, and a line taller than the rectangle starts above
        // Top when centred.
        if (flags & DT_VCENTER)
            y = rect.Top + (rect.height() - lineHeight) / 2;
        else if (flags & DT_BOTTOM)
            y = rect.Bottom - lineHeight;
    }
    const int result = (flags & DT_SINGLELINE) && (flags & (DT_VCENTER | DT_BOTTOM)) ? y - rect.Top + lineHeight
                                                                                     : textHeight;
    QPainter *painter = canvas.painter();
    // Without a painter nothing can be drawn, but the caller still gets the height.
    if (!painter)
        return result;
    painter->save();
    // Intersecting narrows a clip the painter already has instead of replacing it; restore()
    // brings the old one back.
    if (!(flags & DT_NOCLIP))
        painter->setClipRect(rect.toQRect(), Qt::IntersectClip);
    for (const FormattedLine &line : lines) {
        const int lineWidth = formatter.width(line.text);
        int x = rect.Left;
        if (flags & DT_CENTER)
            x = rect.Left + (rect.width() - lineWidth) / 2;
        else if (flags & DT_RIGHT)
            x = rect.Right - lineWidth;
        drawLine(canvas, formatter, line, x, y);
        y += lineHeight;
    }
    painter->restore();
    return result;
}

} // namespace platform::vcl
