/*
 * Draws a caption line by line, interpreting small inline tags as it scans. The public drawing
 * call places each line by layout and alignment; for right and centre alignment it first runs the
 * line through the scanner in measuring mode, then again to paint. The scanner gathers plain
 * characters into a run, and a tag flushes that run before it changes the canvas font. Position,
 * run and pass settings live in members that are reset for each line, so one object handles one
 * line at a time.
 */
#include "controls/MarkupRenderer.h"

#include "platform/vcl/ColorConv.h"
#include "platform/vcl/CompareText.h"
#include "platform/vcl/TextLines.h"
#include "platform/vcl/VclError.h"

#include <QScopeGuard>
#include <cmath>

using namespace platform::vcl;

namespace {

const QString kClose = QStringLiteral(">");

int channel(TColor colour, int shift)
{
    return int(colour.value() >> shift & 0xFF);
}

// Round to nearest, halves to the even neighbour.
int roundEven(double value)
{
    return int(std::nearbyint(value));
}

} // namespace

TMarkupRenderer::TMarkupRenderer(TCanvas &canvas, const QString &caption, TCustomLabel::TTextLayout layout,
                                 TCustomLabel::TAlignment alignment)
    : m_canvas(canvas), m_caption(caption), m_layout(layout), m_alignment(alignment)
{
}

void TMarkupRenderer::DrawColoredLines(const TRect &rect, TColor colour, quint8 passKind)
{
    const int h = m_canvas.textHeight(QStringLiteral("W"));
    const QStringList lines = TextLines(m_caption);
    const int n = int(lines.size());
    for (int i = 0; i < n; ++i) {
        TRect lineRect = rect;
        switch (m_layout) {
        case TCustomLabel::tlTop: lineRect.Top = rect.Top + i * h; break;
        // The block of n lines is centred as a whole: with a height of 100 and three lines of 20,
        // the slack is 40 and the first line starts 20 down. Text taller than rect starts above
        // its top.
        case TCustomLabel::tlCenter: lineRect.Top = rect.Top + (rect.Bottom - rect.Top - n * h) / 2 + i * h; break;
        case TCustomLabel::tlBottom: lineRect.Top = rect.Bottom - (n - i) * h; break;
        }
        if (m_alignment == TCustomLabel::taRightJustify) {
            lineRect.Left = lineRect.Right - MeasureMarkupLine(lineRect, lines.at(i), colour);
        } else if (m_alignment == TCustomLabel::taCenter) {
            const int w = MeasureMarkupLine(lineRect, lines.at(i), colour);
            lineRect.Left = lineRect.Left + (lineRect.Right - lineRect.Left - w) / 2;
        }
        PaintMarkupLine(lineRect, lines.at(i), passKind, colour);
    }
}

void TMarkupRenderer::PaintMarkupLine(const TRect &lineRect, const QString &line, quint8 passKind, TColor passColour)
{
    DrawMarkupLine(lineRect, line, false, passKind, passColour);
}

int TMarkupRenderer::MeasureMarkupLine(const TRect &lineRect, const QString &line, TColor passColour)
{
    // Tags must act while measuring too, since bold text can have another width; the pass kind
    // touches only colours and does not affect the result.
    return DrawMarkupLine(lineRect, line, true, 1, passColour);
}

int TMarkupRenderer::DrawMarkupLine(const TRect &lineRect, const QString &line, bool measuring, quint8 passKind,
                                    TColor passColour)
{
    const TFontStyles noted = m_canvas.font().style();
    // Runs on return, so a style tag left open ends with its line, and painting starts from the
    // same style that measuring did. The colour goes to the pass colour, not to the one found on
    // entry.
    const auto restore = qScopeGuard([&] {
        m_canvas.font().setStyle(noted);
        m_canvas.font().setColor(passColour);
    });
    m_line = line;
    m_pos = 0;
    m_run.clear();
    m_x = lineRect.Left + 2;
    m_y = lineRect.Top;
    m_measuring = measuring;
    m_passKind = passKind;
    m_passColour = passColour;
    const int start = m_x;
    while (m_pos < m_line.size()) {
        // The waiting text belongs to the style and colour before the tag, so it has to go out
        // first. An opening bracket that begins no known tag stays ordinary text.
        if (m_line.at(m_pos) == QLatin1Char('<') && tagBegins()) {
            FlushRun();
            if (!carryOutTag())
                break;
        } else {
            m_run.append(m_line.at(m_pos));
        }
        // A completed tag leaves the position on its closing bracket, and this step moves past it:
        // for a bold tag at 0 the position goes to 2, then to 3.
        ++m_pos;
    }
    FlushRun();
    // Counts a margin of two pixels on each side; the text itself starts 2 in from Left.
    return m_x - start + 4;
}

bool TMarkupRenderer::tagBegins() const
{
    for (const char *word : {"b>", "/b>", "i>", "/i>", "u>", "/u>"}) {
        if (TagAhead(QLatin1String(word)))
            return true;
    }
    return TagAhead(QStringLiteral("c:")) || TagAhead(QStringLiteral("/c>"));
}

bool TMarkupRenderer::carryOutTag()
{
    struct StyleTag
    {
        const char *word;
        TFontStyle style;
        bool on;
    };
    static constexpr StyleTag kStyleTags[] = {
        {"b>", fsBold, true}, {"/b>", fsBold, false}, {"i>", fsItalic, true},
        {"/i>", fsItalic, false}, {"u>", fsUnderline, true}, {"/u>", fsUnderline, false},
    };
    for (const StyleTag &tag : kStyleTags) {
        if (SkipTag(QLatin1String(tag.word))) {
            SwitchFontStyle(tag.style, tag.on);
            return true;
        }
    }
    if (SkipTag(QStringLiteral("/c>"))) {
        // Back to the pass colour, even when colour tags were nested.
        m_canvas.font().setColor(m_passColour);
        return true;
    }
    if (!SkipTag(QStringLiteral("c:")))
        return true;
    const QString rest = m_line.mid(m_pos + 1);
    // With no closing bracket, the whole rest of the line comes back as the name.
    const QString name = ExtractToken(rest, 0, kClose);
    applyColourTag(name);
    if (!rest.contains(kClose))
        return false; // the rest of the line was the name
    m_pos += name.size() + 1;
    return true;
}

void TMarkupRenderer::applyColourTag(const QString &name)
{
    // Red is looked up as clRed, while a name starting with $ goes in as written.
    const bool asNumber = name.isEmpty() || name.startsWith(QLatin1Char('$'));
    TColor colour;
    try {
        colour = StringToColor(asNumber ? name : QStringLiteral("cl") + name);
    } catch (const ConvertError &) {
        return; // an unknown name leaves the colour as it is
    }
    if (m_passKind == 0)
        colour = LightenColor(colour, 10);
    else if (m_passKind == 2)
        colour = DarkenColor(colour, 10);
    m_canvas.font().setColor(colour);
}

bool TMarkupRenderer::TagAhead(const QString &word) const
{
    return AnsiStrLIComp(m_line.mid(m_pos + 1), word, word.size()) == 0;
}

bool TMarkupRenderer::SkipTag(const QString &word)
{
    if (!TagAhead(word))
        return false;
    m_pos += word.size();
    return true;
}

void TMarkupRenderer::FlushRun()
{
    if (!m_measuring)
        m_canvas.textOut(m_x, m_y, m_run);
    m_x += m_canvas.textWidth(m_run);
    m_run.clear();
}

void TMarkupRenderer::SwitchFontStyle(TFontStyle style, bool on)
{
    // Only this flag changes, so bold and italic combine. Nothing counts nesting: one closing tag
    // ends the style however often it was opened.
    TFontStyles styles = m_canvas.font().style();
    styles.setFlag(style, on);
    m_canvas.font().setStyle(styles);
}

QString TMarkupRenderer::ExtractToken(const QString &s, int index, const QString &delim)
{
    if (index < 0 || s.isEmpty())
        return QString();
    // Splitting by an empty delimiter would cut s into single characters, so s then counts as one
    // piece.
    const QStringList pieces = delim.isEmpty() ? QStringList{s} : s.split(delim);
    return index < pieces.size() ? pieces.at(index) : QString();
}

TColor TMarkupRenderer::DarkenColor(TColor colour, quint8 percent)
{
    const auto darken = [&](int shift) { return roundEven(channel(colour, shift) * double(percent) / 100); };
    return TColor::fromRgb(darken(0), darken(8), darken(16));
}

TColor TMarkupRenderer::LightenColor(TColor colour, quint8 percent)
{
    const int white = roundEven(255 - (percent / 100.0) * 255);
    const auto lighten = [&](int shift) {
        // The two parts are rounded separately and can overshoot: at 10 percent a channel of 255
        // gives 26 + 230 = 256, which is held at 255.
        return qMin(255, roundEven(channel(colour, shift) * double(percent) / 100) + white);
    };
    return TColor::fromRgb(lighten(0), lighten(8), lighten(16));
}
