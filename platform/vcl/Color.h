/*
 * Holds a colour as one 32-bit number and names the usual constants. A system colour stores only
 * its index, which is looked up when toQColor() is called, while a plain colour carries its
 * components. Everything except the QColor conversions is constexpr, so the constants below are
 * built at compile time.
 */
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
    // Takes the number as it is, top byte included, so it can also hold system colours and special
    // values such as clNone.
    constexpr explicit TColor(std::uint32_t value) : m_value(value) {}

    static constexpr TColor fromRgb(int red, int green, int blue)
    {
        // Each component is cut to its low byte, so 256 becomes 0. Red 255, green 128, blue 0
        // gives 0x0080FF.
        return TColor(std::uint32_t(red & 0xFF) | std::uint32_t(green & 0xFF) << 8
                      | std::uint32_t(blue & 0xFF) << 16);
    }
    // Index 15 gives 0xFF00000F; an index above 255 wraps to its low byte.
    static constexpr TColor system(int index) { return TColor(0xFF000000u | std::uint32_t(index & 0xFF)); }

    constexpr std::uint32_t value() const { return m_value; }
    constexpr bool isSystem() const { return (m_value >> 24) == 0xFF; }
    // Means something only when isSystem() is true; for a plain colour this byte is the red
    // component.
    constexpr int systemIndex() const { return int(m_value & 0xFF); }

    // System colours resolve through the standard Windows colour table; any
    // other top byte than 0 or $FF is ignored, as the platform's ColorToRGB does.
    QColor toQColor() const;
    static TColor fromQColor(const QColor &color);

    // Compares the stored numbers, not the colours shown: clBtnFace differs from a plain 0xF0F0F0
    // although both resolve to the same colour, while clGray and clDkGray are equal.
    constexpr bool operator==(const TColor &) const = default;

private:
    std::uint32_t m_value = 0;
};

inline constexpr TColor clBlack{0x000000};
// The literals read blue, green, red: 0x000080 is red 128 with no green or blue.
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
// Resolves to 0xF0F0F0, entry 15 of the table in Color.cpp.
inline constexpr TColor clBtnFace = TColor::system(COLOR_BTNFACE);

inline constexpr TColor clOlive{0x008080};
inline constexpr TColor clTeal{0x808000};
inline constexpr TColor clGray{0x808080};
inline constexpr TColor clLime{0x00FF00};
inline constexpr TColor clFuchsia{0xFF00FF};
inline constexpr TColor clAqua{0xFFFF00};
inline constexpr TColor clLtGray{0xC0C0C0};
inline constexpr TColor clDkGray{0x808080};
inline constexpr TColor clMoneyGreen{0xC0DCC0};
inline constexpr TColor clSkyBlue{0xF0CAA6};
inline constexpr TColor clCream{0xF0FBFF};
inline constexpr TColor clMedGray{0xA4A0A0};
// The top byte is 0x1F, so isSystem() is false and toQColor() gives plain white. Code that treats
// this value specially must compare with it before converting.
inline constexpr TColor clNone{0x1FFFFFFF};
// Likewise not a system colour; its three low bytes are 0, so it converts to black.
inline constexpr TColor clDefault{0x20000000};

// The rest of the system colour table, by index.
inline constexpr TColor clScrollBar = TColor::system(0);
inline constexpr TColor clBackground = TColor::system(1);
inline constexpr TColor clActiveCaption = TColor::system(2);
inline constexpr TColor clInactiveCaption = TColor::system(3);
inline constexpr TColor clMenu = TColor::system(4);
inline constexpr TColor clWindow = TColor::system(5);
inline constexpr TColor clWindowFrame = TColor::system(6);
inline constexpr TColor clMenuText = TColor::system(7);
inline constexpr TColor clWindowText = TColor::system(8);
inline constexpr TColor clCaptionText = TColor::system(9);
inline constexpr TColor clActiveBorder = TColor::system(10);
inline constexpr TColor clInactiveBorder = TColor::system(11);
inline constexpr TColor clAppWorkSpace = TColor::system(12);
inline constexpr TColor clHighlight = TColor::system(13);
inline constexpr TColor clHighlightText = TColor::system(14);
// Index 15 is missing from this run because clBtnFace above already names it.
inline constexpr TColor clBtnShadow = TColor::system(16);
inline constexpr TColor clGrayText = TColor::system(17);
inline constexpr TColor clBtnText = TColor::system(18);
inline constexpr TColor clInactiveCaptionText = TColor::system(19);
inline constexpr TColor clBtnHighlight = TColor::system(20);
inline constexpr TColor cl3DDkShadow = TColor::system(21);
inline constexpr TColor cl3DLight = TColor::system(22);
inline constexpr TColor clInfoText = TColor::system(23);
inline constexpr TColor clInfoBk = TColor::system(24);
// Index 25 has a table entry but no constant here.
inline constexpr TColor clHotLight = TColor::system(26);
inline constexpr TColor clGradientActiveCaption = TColor::system(27);
inline constexpr TColor clGradientInactiveCaption = TColor::system(28);
inline constexpr TColor clMenuHighlight = TColor::system(29);
// The last index in the table; a constant with a higher one would resolve to black until the table
// grows.
inline constexpr TColor clMenuBar = TColor::system(30);

} // namespace platform::vcl
