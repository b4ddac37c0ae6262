/*
 * Draws shapes, images and text through the painter attached at the time, and measures text with
 * or without one. Attach and FontSelection each swap a piece of canvas state and put the former
 * value back when they end, so nested scopes must end in reverse order. The pen position is the
 * canvas's own and moves even when nothing can be drawn.
 */
#include "platform/vcl/Canvas.h"

#include <QPainter>

namespace platform::vcl {

TCanvas::TCanvas()
{
    // The callback holds a pointer to this canvas, which stays right because a canvas cannot be
    // copied.
    m_font.setOnChange([this] { m_selected.reset(); });
}

TCanvas::Attach::Attach(TCanvas &canvas, QPainter *painter)
    : m_canvas(canvas), m_previous(canvas.m_painter)
{
    m_canvas.m_painter = painter;
}

TCanvas::Attach::~Attach()
{
    m_canvas.m_painter = m_previous;
}

TCanvas::FontSelection::FontSelection(TCanvas &canvas, const LogFont &font)
    : m_canvas(canvas), m_previous(canvas.m_selected)
{
    m_canvas.m_selected = font;
}

TCanvas::FontSelection::~FontSelection()
{
    m_canvas.m_selected = m_previous;
}

LogFont TCanvas::currentFont() const
{
    return m_selected ? *m_selected : m_font.description();
}

QFontMetrics TCanvas::fontMetrics() const
{
    return QFontMetrics(TFont::toQFont(currentFont().data));
}

void TCanvas::fillRect(const TRect &rect)
{
    // Uses the brush colour whatever the brush style; rectangle() tests for a hollow brush itself.
    if (m_painter && rect.width() > 0 && rect.height() > 0)
        m_painter->fillRect(rect.toQRect(), m_brush.color.toQColor());
}

void TCanvas::rectangle(const TRect &rect)
{
    if (!m_painter)
        return;
    if (m_brush.style == bsSolid)
        fillRect(rect);
    if (m_pen.style == psClear || rect.width() <= 0 || rect.height() <= 0)
        return;
    // The outline's first pixel row and column lie on Left and Top, its last
    // ones just inside Right and Bottom; a wide pen grows about that path, or
    // inward only for the inside-frame style.
    const qreal width = qMax(1, m_pen.width);
    // With Left 10 and a width of 10, a one-pixel pen runs from 10.5 to 19.5 and covers pixels 10
    // to 19. An inside-frame pen 3 wide runs from 11.5 to 18.5 and covers the same pixels.
    const qreal inset = m_pen.style == psInsideFrame ? width / 2 : 0.5;
    const QRectF path(rect.Left + inset, rect.Top + inset, rect.width() - 2 * inset, rect.height() - 2 * inset);
    m_painter->save();
    m_painter->setBrush(Qt::NoBrush);
    m_painter->setPen(m_pen.toQPen());
    m_painter->drawRect(path);
    m_painter->restore();
}

void TCanvas::lineTo(int x, int y)
{
    const QPoint from = m_penPos;
    // Moved before the checks, so a following lineTo() starts at the right place even if this one
    // draws nothing.
    m_penPos = QPoint(x, y);
    if (!m_painter || m_pen.style == psClear || from == m_penPos)
        return;
    // Stop one pixel short along the longer axis: the end point is not drawn.
    const int dx = x - from.x();
    const int dy = y - from.y();
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    // From (0, 0) to (10, 4) the last point is (9, 4); on an exact diagonal to (5, 5) both axes
    // step back, giving (4, 4).
    const QPoint last(x - (qAbs(dx) >= qAbs(dy) ? sign(dx) : 0), y - (qAbs(dy) >= qAbs(dx) ? sign(dy) : 0));
    QPen pen = m_pen.toQPen();
    // A line one pixel long has from equal to last, and the square cap makes that pixel show.
    pen.setCapStyle(Qt::SquareCap);
    m_painter->save();
    m_painter->setPen(pen);
    m_painter->drawLine(from, last);
    m_painter->restore();
}

void TCanvas::draw(int x, int y, const QImage &image)
{
    if (m_painter && !image.isNull())
        m_painter->drawImage(x, y, image);
}

void TCanvas::textOut(int x, int y, const QString &text)
{
    // Advances by the unturned text width, whatever the escapement.
    m_penPos = QPoint(x + textWidth(text), y);
    if (!m_painter || text.isEmpty())
        return;
    const LogFont font = currentFont();
    const QFont qfont = TFont::toQFont(font.data);
    const QFontMetrics metrics(qfont);
    m_painter->save();
    m_painter->translate(x, y);
    // Escapement counts tenths of a degree counter-clockwise while the painter turns clockwise,
    // hence the minus: 900 becomes -90 and the text runs upwards.
    m_painter->rotate(-font.escapement / 10.0);
    if (m_brush.style == bsSolid)
        m_painter->fillRect(QRect(0, 0, metrics.horizontalAdvance(text), metrics.height()), m_brush.color.toQColor());
    m_painter->setFont(qfont);
    // The colour comes from the canvas font even while a FontSelection supplies the typeface.
    m_painter->setPen(m_font.color().toQColor());
    // drawText() takes the baseline, so the ascent puts the top of the cell at the origin.
    m_painter->drawText(QPoint(0, metrics.ascent()), text);
    m_painter->restore();
}

int TCanvas::textWidth(const QString &text) const
{
    return textExtent(text).width();
}

int TCanvas::textHeight(const QString &text) const
{
    return textExtent(text).height();
}

QSize TCanvas::textExtent(const QString &text) const
{
    const QFontMetrics metrics = fontMetrics();
    return QSize(metrics.horizontalAdvance(text), metrics.height());
}

} // namespace platform::vcl
