/*
 * Converts TColor to and from QColor, taking system colours from a fixed table, so they do not
 * follow the desktop's settings.
 */
#include "platform/vcl/Color.h"

#include <array>

namespace platform::vcl {

namespace {

// Default colours of the Windows system colour table, as RGB.
constexpr std::array<std::uint32_t, 31> kSystemColors = {
    0xC8C8C8, 0x000000, 0x99B4D1, 0xBFCDDB, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
    0x000000, 0x000000, 0xB4B4B4, 0xF4F7FC, 0xABABAB, 0x0078D7, 0xFFFFFF, 0xF0F0F0,
    0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
    0xFFFFE1, 0x000000, 0x0066CC, 0xB9D1EA, 0xD7E4F2, 0x0078D7, 0xF0F0F0,
};

} // namespace

QColor TColor::toQColor() const
{
    if (isSystem()) {
        const int index = systemIndex();
        // An index can reach 255 but the table ends at 30; anything beyond gives black.
        if (index >= int(kSystemColors.size()))
            return QColor(Qt::black);
        // Table entries have red in the highest of three bytes, the reverse of TColor's own order.
        return QColor::fromRgb(kSystemColors[std::size_t(index)]);
    }
    return QColor(int(m_value & 0xFF), int(m_value >> 8 & 0xFF), int(m_value >> 16 & 0xFF));
}

TColor TColor::fromQColor(const QColor &color)
{
    // Colours in other models, such as HSV, are converted first; alpha is dropped.
    const QColor rgb = color.toRgb();
    return fromRgb(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace platform::vcl
