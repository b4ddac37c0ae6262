/*
 * Holds a label's settings and, with auto-size on, fits its bounds to the caption. Setters of
 * plain fields return early on an unchanged value, then ask for a repaint, a new measurement or
 * both. Font changes reach both through the change handler of m_font. While the label loads,
 * AdjustBounds() does nothing, and Loaded() catches up with one measurement.
 */
#include "CustomLabel.h"

#include "DrawText.h"

namespace platform::vcl {

TCustomLabel::TCustomLabel(QWidget *parent)
    : TGraphicControl(parent)
{
    resize(65, 17);
    // Set here so that changes made directly through font() also remeasure and repaint.
    m_font.setOnChange([this] { fontChanged(); });
}

void TCustomLabel::setAlignment(TAlignment alignment)
{
    if (m_alignment == alignment)
        return;
    m_alignment = alignment;
    invalidate();
}

void TCustomLabel::setAutoSize(bool autoSize)
{
    if (m_autoSize == autoSize)
        return;
    m_autoSize = autoSize;
    AdjustBounds();
}

void TCustomLabel::setCaption(const QString &caption)
{
    if (m_caption == caption)
        return;
    m_caption = caption;
    invalidate();
    AdjustBounds();
}

void TCustomLabel::setColor(TColor color)
{
    if (m_color == color)
        return;
    m_color = color;
    invalidate();
}

void TCustomLabel::setFont(const TFont &font)
{
    // Assigning the font to itself would change nothing, yet still run the change handler.
    if (&font != &m_font)
        m_font.assign(font);
}

void TCustomLabel::setLayout(TTextLayout layout)
{
    if (m_layout == layout)
        return;
    m_layout = layout;
    invalidate();
}

void TCustomLabel::setShowAccelChar(bool show)
{
    if (m_showAccelChar == show)
        return;
    m_showAccelChar = show;
    AdjustBounds();
    invalidate();
}

void TCustomLabel::setTransparent(bool transparent)
{
    if (m_transparent == transparent)
        return;
    m_transparent = transparent;
    invalidate();
}

void TCustomLabel::setWordWrap(bool wordWrap)
{
    if (m_wordWrap == wordWrap)
        return;
    m_wordWrap = wordWrap;
    AdjustBounds();
    invalidate();
}

// These values must match the member initialisers: storeControl leaves out a property that equals
// its default, so a mismatch would lose the setting on loading.
std::optional<QVariant> TCustomLabel::streamingDefault(const QByteArray &property) const
{
    if (property == "Alignment")
        return QVariant::fromValue(taLeftJustify);
    if (property == "AutoSize" || property == "ShowAccelChar")
        return QVariant(true);
    if (property == "Layout")
        return QVariant::fromValue(tlTop);
    if (property == "Transparent" || property == "WordWrap")
        return QVariant(false);
    return TGraphicControl::streamingDefault(property);
}

void TCustomLabel::AdjustBounds()
{
    if (isLoading() || !m_autoSize)
        return;
    // The present width is the wrapping limit. As the rectangle starts at 0, 0, Right and Bottom
    // come back as the new width and height.
    TRect rect{0, 0, width(), height()};
    {
        TCanvas::Attach screen(canvas(), nullptr);
        DrawLabelText(rect, DT_EXPANDTABS | DT_CALCRECT | (m_wordWrap ? DT_WORDBREAK : 0));
    }
    // At x 100 and width 65, a measured width of 40 moves x to 125, so the right edge stays at
    // 165.
    int left = x();
    if (m_alignment == taRightJustify)
        left += width() - rect.Right;
    setBounds(left, y(), rect.Right, rect.Bottom);
}

void TCustomLabel::Loaded()
{
    AdjustBounds();
}

void TCustomLabel::fontChanged()
{
    AdjustBounds();
    invalidate();
}

} // namespace platform::vcl
