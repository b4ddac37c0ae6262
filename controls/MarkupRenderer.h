#pragma once

#include "platform/vcl/Canvas.h"
#include "platform/vcl/CustomLabel.h"

// Draws a caption with inline mark-up: <b>, <i>, <u> and their closing
// tags, <c:Name> and </c>, acting up to the end of their line. The pass kind
// tells what colour tags do: 0 lightens them, 2 darkens them, any other
// value takes them as written.
class TMarkupRenderer
{
public:
    TMarkupRenderer(platform::vcl::TCanvas &canvas, const QString &caption,
                    platform::vcl::TCustomLabel::TTextLayout layout,
                    platform::vcl::TCustomLabel::TAlignment alignment);

    // Every line of the caption placed in rect by layout and alignment, in
    // the canvas font with colour as the pass colour.
    void DrawColoredLines(const platform::vcl::TRect &rect, platform::vcl::TColor colour, quint8 passKind);

    // The index-th piece of s between occurrences of delim; empty when there
    // is no such piece.
    static QString ExtractToken(const QString &s, int index, const QString &delim);
    // Each channel scaled to percent of itself.
    static platform::vcl::TColor DarkenColor(platform::vcl::TColor colour, quint8 percent);
    // Each channel mixed with white, percent of the colour.
    static platform::vcl::TColor LightenColor(platform::vcl::TColor colour, quint8 percent);

private:
    void PaintMarkupLine(const platform::vcl::TRect &lineRect, const QString &line, quint8 passKind,
                         platform::vcl::TColor passColour);
    int MeasureMarkupLine(const platform::vcl::TRect &lineRect, const QString &line, platform::vcl::TColor passColour);
    int DrawMarkupLine(const platform::vcl::TRect &lineRect, const QString &line, bool measuring, quint8 passKind,
                       platform::vcl::TColor passColour);

    bool tagBegins() const;
    // Carries out the tag at the scan position; false when it ended the line.
    bool carryOutTag();
    void applyColourTag(const QString &name);
    bool TagAhead(const QString &word) const;
    bool SkipTag(const QString &word);
    void FlushRun();
    void SwitchFontStyle(platform::vcl::TFontStyle style, bool on);

    platform::vcl::TCanvas &m_canvas;
    QString m_caption;
    platform::vcl::TCustomLabel::TTextLayout m_layout;
    platform::vcl::TCustomLabel::TAlignment m_alignment;

    // The line being interpreted.
    QString m_line;
    qsizetype m_pos = 0;
    QString m_run;
    int m_x = 0;
    int m_y = 0;
    bool m_measuring = false;
    quint8 m_passKind = 1;
    platform::vcl::TColor m_passColour;
};
