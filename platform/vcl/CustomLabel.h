#pragma once

#include "GraphicControl.h"

namespace platform::vcl {

// The label base: caption, font, alignment and the auto-size computation.
// A label draws its text through DrawLabelText, which the paint operation and
// the measuring both call.
class TCustomLabel : public TGraphicControl
{
    Q_OBJECT
    Q_PROPERTY(TAlignment Alignment READ alignment WRITE setAlignment)
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(platform::vcl::TColor Color READ color WRITE setColor)
    Q_PROPERTY(platform::vcl::TFontData Font READ fontData WRITE setFontData)
    Q_PROPERTY(TTextLayout Layout READ layout WRITE setLayout)
    Q_PROPERTY(bool ShowAccelChar READ showAccelChar WRITE setShowAccelChar)
    Q_PROPERTY(bool Transparent READ transparent WRITE setTransparent)
    Q_PROPERTY(bool WordWrap READ wordWrap WRITE setWordWrap)

public:
    enum TAlignment : quint8 { taLeftJustify, taRightJustify, taCenter };
    Q_ENUM(TAlignment)
    enum TTextLayout : quint8 { tlTop, tlCenter, tlBottom };
    Q_ENUM(TTextLayout)

    explicit TCustomLabel(QWidget *parent = nullptr);

    TAlignment alignment() const { return m_alignment; }
    bool autoSize() const { return m_autoSize; }
    QString caption() const { return m_caption; }
    TColor color() const { return m_color; }
    TFont &font() { return m_font; }
    const TFont &font() const { return m_font; }
    TFontData fontData() const { return m_font.data(); }
    TTextLayout layout() const { return m_layout; }
    bool showAccelChar() const { return m_showAccelChar; }
    bool transparent() const { return m_transparent; }
    bool wordWrap() const { return m_wordWrap; }

    void setAlignment(TAlignment alignment);
    void setAutoSize(bool autoSize);
    void setCaption(const QString &caption);
    void setColor(TColor color);
    void setFont(const TFont &font);
    void setFontData(const TFontData &data) { m_font.assign(data); }
    void setLayout(TTextLayout layout);
    void setShowAccelChar(bool show);
    void setTransparent(bool transparent);
    void setWordWrap(bool wordWrap);

    std::optional<QVariant> streamingDefault(const QByteArray &property) const override;

protected:
    // Draws the caption into rect, or with DT_CALCRECT measures it there.
    virtual void DrawLabelText(TRect &rect, unsigned flags) = 0;
    // With AutoSize on: measures the caption in the client rectangle on the
    // screen and takes the extent as the size (a right-justified label keeps
    // its right edge). Not while loading; Loaded() runs it.
    void AdjustBounds();
    void Loaded() override;

private:
    void fontChanged();

    TAlignment m_alignment = taLeftJustify;
    bool m_autoSize = true;
    QString m_caption;
    TColor m_color = clBtnFace;
    TFont m_font;
    TTextLayout m_layout = tlTop;
    bool m_showAccelChar = true;
    bool m_transparent = false;
    bool m_wordWrap = false;
};

} // namespace platform::vcl
