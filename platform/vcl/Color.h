#pragma once

#include <QColor>
#include <cstdint>

namespace platform::vcl {

// The platform's 32-bit colour value: red in the lowest byte, green in the
// next, blue in the third and 0 on top; or a system colour, $FF on top and its
// index in the system colour table in the lowest byte.
class TColor
{
public:
    constexpr TColor() = default;
    constexpr explicit TColor(std::uint32_t value) : m_value(value) {}

    static constexpr TColor fromRgb(int red, int green, int blue)
    {
        return TColor(std::uint32_t(red & 0xFF) | std::uint32_t(green & 0xFF) << 8
                      | std::uint32_t(blue & 0xFF) << 16);
    }
    static constexpr TColor system(int index) { return TColor(0xFF000000u | std::uint32_t(index & 0xFF)); }

    constexpr std::uint32_t value() const { return m_value; }
    constexpr bool isSystem() const { return (m_value >> 24) == 0xFF; }
    constexpr int systemIndex() const { return int(m_value & 0xFF); }

    // System colours resolve through the standard Windows colour table; any
    // other top byte than 0 or $FF is ignored, as the platform's ColorToRGB does.
    QColor toQColor() const;
    static TColor fromQColor(const QColor &color);

    constexpr bool operator==(const TColor &) const = default;

private:
    std::uint32_t m_value = 0;
};

inline constexpr TColor clBlack{0x000000};
inline constexpr TColor clMaroon{0x000080};
inline constexpr TColor clGreen{0x008000};
inline constexpr TColor clNavy{0x800000};
inline constexpr TColor clPurple{0x800080};
inline constexpr TColor clSilver{0xC0C0C0};
inline constexpr TColor clRed{0x0000FF};
inline constexpr TColor clYellow{0x00FFFF};
inline constexpr TColor clBlue{0xFF0000};
inline constexpr TColor clWhite{0xFFFFFF};

inline constexpr int COLOR_BTNFACE = 15;
inline constexpr TColor clBtnFace = TColor::system(COLOR_BTNFACE);

} // namespace platform::vcl
