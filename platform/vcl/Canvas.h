#pragma once

#include "platform/vcl/Brush.h"
#include "platform/vcl/Font.h"
#include "platform/vcl/Pen.h"
#include "platform/vcl/Rect.h"

#include <QFontMetrics>
#include <QImage>
#include <QPoint>
#include <optional>

class QPainter;

namespace platform::vcl {

// The platform's canvas: one font, pen and brush object that keep their
// settings, drawing through the painter of the paint in progress. Without a
// painter it measures only, as a canvas on the screen's device context does.
class TCanvas
{
public:
    TCanvas();
    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;

    TFont &font() { return m_font; }
    const TFont &font() const { return m_font; }
    TPen &pen() { return m_pen; }
    TBrush &brush() { return m_brush; }

    // Points the canvas at a painter for the lifetime of the scope; none
    // makes it a measuring canvas.
    class Attach
    {
    public:
        Attach(TCanvas &canvas, QPainter *painter);
        ~Attach();
        Attach(const Attach &) = delete;
        Attach &operator=(const Attach &) = delete;

    private:
        TCanvas &m_canvas;
        QPainter *m_previous;
    };

    // A font description selected in place of the canvas font for the
    // lifetime of the scope, as a font handle selected into the device
    // context. A change of the canvas font drops it.
    class FontSelection
    {
    public:
        FontSelection(TCanvas &canvas, const LogFont &font);
        ~FontSelection();
        FontSelection(const FontSelection &) = delete;
        FontSelection &operator=(const FontSelection &) = delete;

    private:
        TCanvas &m_canvas;
        std::optional<LogFont> m_previous;
    };

    QPainter *painter() const { return m_painter; }
    LogFont currentFont() const;
    QFontMetrics fontMetrics() const;

    void fillRect(const TRect &rect);
    // Outline with the pen, inside filled with the brush unless it is hollow.
    void rectangle(const TRect &rect);
    void moveTo(int x, int y) { m_penPos = QPoint(x, y); }
    // A line from the pen position, without its end point.
    void lineTo(int x, int y);
    void draw(int x, int y, const QImage &image);
    // One line of text from the top-left of its cell, turned by the
    // escapement of the current font, on the brush colour unless it is hollow.
    void textOut(int x, int y, const QString &text);

    int textWidth(const QString &text) const;
    int textHeight(const QString &text) const;
    QSize textExtent(const QString &text) const;

private:
    TFont m_font;
    TPen m_pen;
    TBrush m_brush;
    QPoint m_penPos;
    QPainter *m_painter = nullptr;
    std::optional<LogFont> m_selected;
};

} // namespace platform::vcl
