/*
 * Turns colour names and number texts into TColor values and resolves system colours to RGB.
 * StringToColor first asks IdentToColor, which scans a table of names from front to back, and
 * reads the text as a number only when no name matches. ColorToRGB stands apart from the table and
 * works on a colour value alone.
 */
#include "ColorConv.h"

#include "Strings.h"
#include "VclError.h"

#include <array>
#include <cstdint>
#include <optional>

namespace platform::vcl {

namespace {

struct ColorIdent
{
    const char *name;
    TColor color;
};

// The size has to follow the list: one entry too many fails to compile, while one too few leaves a
// null name at the end.
constexpr std::array<ColorIdent, 52> kIdents = {{
    {"clBlack", clBlack}, {"clMaroon", clMaroon}, {"clGreen", clGreen}, {"clOlive", clOlive},
    {"clNavy", clNavy}, {"clPurple", clPurple}, {"clTeal", clTeal}, {"clGray", clGray},
    {"clSilver", clSilver}, {"clRed", clRed}, {"clLime", clLime}, {"clYellow", clYellow},
    {"clBlue", clBlue}, {"clFuchsia", clFuchsia}, {"clAqua", clAqua}, {"clWhite", clWhite},
    {"clMoneyGreen", clMoneyGreen}, {"clSkyBlue", clSkyBlue}, {"clCream", clCream},
    {"clMedGray", clMedGray}, {"clActiveBorder", clActiveBorder}, {"clActiveCaption", clActiveCaption},
    {"clAppWorkSpace", clAppWorkSpace}, {"clBackground", clBackground}, {"clBtnFace", clBtnFace},
    {"clBtnHighlight", clBtnHighlight}, {"clBtnShadow", clBtnShadow}, {"clBtnText", clBtnText},
    {"clCaptionText", clCaptionText}, {"clDefault", clDefault},
    {"clGradientActiveCaption", clGradientActiveCaption},
    {"clGradientInactiveCaption", clGradientInactiveCaption}, {"clGrayText", clGrayText},
    {"clHighlight", clHighlight}, {"clHighlightText", clHighlightText}, {"clHotLight", clHotLight},
    {"clInactiveBorder", clInactiveBorder}, {"clInactiveCaption", clInactiveCaption},
    {"clInactiveCaptionText", clInactiveCaptionText}, {"clInfoBk", clInfoBk}, {"clInfoText", clInfoText},
    {"clMenu", clMenu}, {"clMenuBar", clMenuBar}, {"clMenuHighlight", clMenuHighlight},
    {"clMenuText", clMenuText}, {"clNone", clNone}, {"clScrollBar", clScrollBar},
    {"cl3DDkShadow", cl3DDkShadow}, {"cl3DLight", cl3DLight}, {"clWindow", clWindow},
    {"clWindowFrame", clWindowFrame}, {"clWindowText", clWindowText},
}};

} // namespace

TColor ColorToRGB(TColor color)
{
    return color.isSystem() ? TColor::fromQColor(color.toQColor()) : color;
}

// Names are compared whole, so "CLRED" finds clRed but "Red" finds nothing. Without a match color
// keeps the value the caller gave it.
bool IdentToColor(const QString &ident, TColor &color)
{
    for (const ColorIdent &entry : kIdents) {
        if (ident.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0) {
            color = entry.color;
            return true;
        }
    }
    return false;
}

TColor StringToColor(const QString &text)
{
    TColor color;
    if (IdentToColor(text, color))
        return color;
    const auto number = platform::toWholeNumber(text);
    if (!number)
        throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
    // The cast wraps modulo 2^32: "-1" becomes 0xFFFFFFFF, and "$FF" becomes 0xFF.
    return TColor(std::uint32_t(*number));
}

} // namespace platform::vcl
