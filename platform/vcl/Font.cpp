/*
 * Keeps a font's attributes, converts between points and pixel heights, and builds the matching
 * QFont. Setters run the change handler only when a value differs, while assign() runs it on each
 * call.
 */
#include "platform/vcl/Font.h"

#include "platform/vcl/MulDiv.h"

#include <QFontMetrics>

namespace platform::vcl {

namespace {

// Screen resolution the heights are measured in, as on a standard display.
constexpr int kPixelsPerInch = 96;

} // namespace

int TFont::size() const
{
    return -MulDiv(m_data.height, 72, kPixelsPerInch);
}

void TFont::setSize(int points)
{
    // Negative, as points describe the character height: 12 points give 12 * 96 / 72 = 16, stored
    // as -16, which size() turns back into 12.
    setHeight(-MulDiv(points, kPixelsPerInch, 72));
}

void TFont::setName(const QString &name) { update(m_data.name, name); }
void TFont::setHeight(int height) { update(m_data.height, height); }
void TFont::setStyle(TFontStyles style) { update(m_data.style, style); }
void TFont::setColor(TColor color) { update(m_data.color, color); }
void TFont::setCharset(quint8 charset) { update(m_data.charset, charset); }
void TFont::setPitch(TFontPitch pitch) { update(m_data.pitch, pitch); }

void TFont::assign(const TFontData &data)
{
    m_data = data;
    changed();
}

void TFont::changed()
{
    if (m_onChange)
        m_onChange();
}

// Character set and colour have no part in the result, and a height of 0 leaves QFont's own
// default size.
QFont TFont::toQFont(const TFontData &data)
{
    QFont font(data.name);
    if (data.pitch == fpFixed)
        font.setStyleHint(QFont::TypeWriter);
    font.setBold(data.style.testFlag(fsBold));
    font.setItalic(data.style.testFlag(fsItalic));
    font.setUnderline(data.style.testFlag(fsUnderline));
    font.setStrikeOut(data.style.testFlag(fsStrikeOut));
    if (data.height < 0) {
        font.setPixelSize(-data.height);
    } else if (data.height > 0) {
        // A cell height: scale the character height until the cell fits.
        font.setPixelSize(data.height);
        // One proportional step: for height 16 and a measured cell of 19, the size becomes 16 * 16
        // / 19 = 13.
        const int cell = QFontMetrics(font).height();
        if (cell > 0)
            font.setPixelSize(qMax(1, data.height * data.height / cell));
    }
    return font;
}

} // namespace platform::vcl
