/*
 * Paints a control as a gradient built off screen from flat vertical bands, then puts one line of
 * text over it. Painting goes through DrawGradient, which draws the finished image and then the
 * caption on the control's canvas. Setters store a value and call for a redraw; the gradient is
 * computed anew at each drawing from the current size, colours and band count.
 */
#include "NetGradient.h"

#include "vcl/ColorConv.h"
#include "vcl/MulDiv.h"

#include <QPainter>

using namespace platform::vcl;

TNetGradient::TNetGradient(QWidget *parent)
    : TGraphicControl(parent)
    , m_beginColor(clGray)
    , m_endColor(clBtnFace)
    , m_caption(QStringLiteral("TNetGradient"))
{
    resize(400, 25);
    m_font.setStyle(fsBold);
}

void TNetGradient::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    invalidate();
}

void TNetGradient::setBeginColor(TColor color)
{
    m_beginColor = color;
    drawAtOnce();
    invalidate();
}

void TNetGradient::setEndColor(TColor color)
{
    m_endColor = color;
    drawAtOnce();
    invalidate();
}

void TNetGradient::setFillDirection(TFillDirection direction)
{
    if (m_fillDirection == direction)
        return;
    m_fillDirection = direction;
    drawAtOnce();
    invalidate();
}

void TNetGradient::setNumberOfColors(int count)
{
    // Keeps the low eight bits: 256 is stored as 0 and gives no bands.
    m_numberOfColors = quint8(count);
    invalidate();
}

void TNetGradient::setFont(const TFont &font)
{
    if (&font == &m_font)
        return;
    setFontData(font.data());
}

void TNetGradient::setFontData(const TFontData &data)
{
    m_font.assign(data);
    drawAtOnce();
}

void TNetGradient::setCaption(const QString &caption)
{
    m_caption = caption;
    drawAtOnce();
}

void TNetGradient::setTextTop(int top)
{
    m_textTop = top;
    drawAtOnce();
}

void TNetGradient::setTextLeft(int left)
{
    m_textLeft = left;
    drawAtOnce();
}

std::optional<QVariant> TNetGradient::streamingDefault(const QByteArray &property) const
{
    if (property == "AutoSize")
        return QVariant(false);
    if (property == "BeginColor")
        return QVariant::fromValue(clBlue);
    if (property == "EndColor")
        return QVariant::fromValue(clBlack);
    if (property == "FillDirection")
        return QVariant::fromValue(fdLeftToRight);
    if (property == "NumberOfColors")
        return QVariant(255);
    return TGraphicControl::streamingDefault(property);
}

void TNetGradient::Paint()
{
    DrawGradient();
}

QImage TNetGradient::gradientBands() const
{
    const int w = width();
    const int h = height();
    const int n = m_numberOfColors;
    QImage bitmap(w, h, QImage::Format_RGB32);
    // A control without width or height gives a null image, which cannot be painted on.
    if (bitmap.isNull())
        return bitmap;
    // A fresh bitmap is white; with no band (a count of 0) nothing else covers it.
    bitmap.fill(Qt::white);
    // The right-to-left direction only swaps the two end colours; the bands still run from the
    // left edge.
    const bool leftToRight = m_fillDirection == fdLeftToRight;
    const std::uint32_t c0 = ColorToRGB(leftToRight ? m_beginColor : m_endColor).value();
    const std::uint32_t c1 = ColorToRGB(leftToRight ? m_endColor : m_beginColor).value();
    const auto channel = [](std::uint32_t rgb, int shift) { return int(rgb >> shift & 0xFF); };
    const int r0 = channel(c0, 0), g0 = channel(c0, 8), b0 = channel(c0, 16);
    const int dr = channel(c1, 0) - r0, dg = channel(c1, 8) - g0, db = channel(c1, 16) - b0;

    QPainter painter(&bitmap);
    TCanvas bands;
    TCanvas::Attach attach(bands, &painter);
    for (int i = 0; i < n; ++i) {
        // Each band ends where the next begins, so rounding leaves no gap: at width 400 with 255
        // bands the first covers 0 to 2 and the second 2 to 3.
        const TRect band{MulDiv(i, w, n), 0, MulDiv(i + 1, w, n), h};
        // Dividing by n - 1 makes the last band exactly the end colour: a channel going from 0 to
        // 200 in five bands takes 0, 50, 100, 150, 200. A single band would divide by zero, so it
        // takes the start colour.
        bands.brush().color = n == 1 ? TColor::fromRgb(r0, g0, b0)
                                     : TColor::fromRgb(r0 + MulDiv(i, dr, n - 1), g0 + MulDiv(i, dg, n - 1),
                                                       b0 + MulDiv(i, db, n - 1));
        bands.fillRect(band);
    }
    return bitmap;
}

void TNetGradient::DrawGradient()
{
    TCanvas &target = canvas();
    target.draw(0, 0, gradientBands());
    // A clear brush keeps the text from filling its background over the gradient.
    target.brush().style = bsClear;
    target.font().assign(m_font);
    target.textOut(m_textLeft, m_textTop, m_caption);
}
