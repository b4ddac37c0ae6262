#pragma once

#include "platform/vcl/GraphicControl.h"

// A horizontal colour gradient made of vertical bands of flat colour, with
// one line of caption over it; the background of the confirmation window
// and of the script-error notice.
class TNetGradient : public platform::vcl::TGraphicControl
{
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ autoSize WRITE setAutoSize)
    Q_PROPERTY(platform::vcl::TColor BeginColor READ beginColor WRITE setBeginColor)
    Q_PROPERTY(platform::vcl::TColor EndColor READ endColor WRITE setEndColor)
    Q_PROPERTY(TFillDirection FillDirection READ fillDirection WRITE setFillDirection)
    Q_PROPERTY(int NumberOfColors READ numberOfColors WRITE setNumberOfColors)
    Q_PROPERTY(platform::vcl::TFontData Font READ fontData WRITE setFontData)
    Q_PROPERTY(QString Caption READ caption WRITE setCaption)
    Q_PROPERTY(int TextTop READ textTop WRITE setTextTop)
    Q_PROPERTY(int TextLeft READ textLeft WRITE setTextLeft)

public:
    enum TFillDirection : quint8 { fdLeftToRight, fdRightToLeft };
    Q_ENUM(TFillDirection)

    explicit TNetGradient(QWidget *parent = nullptr);

    bool autoSize() const { return m_autoSize; }
    platform::vcl::TColor beginColor() const { return m_beginColor; }
    platform::vcl::TColor endColor() const { return m_endColor; }
    TFillDirection fillDirection() const { return m_fillDirection; }
    // 1 to 255; nothing checks the range.
    int numberOfColors() const { return m_numberOfColors; }
    platform::vcl::TFont &font() { return m_font; }
    platform::vcl::TFontData fontData() const { return m_font.data(); }
    QString caption() const { return m_caption; }
    int textTop() const { return m_textTop; }
    int textLeft() const { return m_textLeft; }

    void setAutoSize(bool autoSize);
    void setBeginColor(platform::vcl::TColor color);
    void setEndColor(platform::vcl::TColor color);
    void setFillDirection(TFillDirection direction);
    void setNumberOfColors(int count);
    void setFont(const platform::vcl::TFont &font);
    void setFontData(const platform::vcl::TFontData &data);
    void setCaption(const QString &caption);
    void setTextTop(int top);
    void setTextLeft(int left);

    std::optional<QVariant> streamingDefault(const QByteArray &property) const override;

    // Draws the whole control, gradient and caption.
    void DrawGradient();

protected:
    void Paint() override;

private:
    QImage gradientBands() const;

    TFillDirection m_fillDirection = fdLeftToRight;
    platform::vcl::TColor m_beginColor;
    platform::vcl::TColor m_endColor;
    bool m_autoSize = false;
    quint8 m_numberOfColors = 255;
    // No change handler: changing one of its attributes shows at the next paint.
    platform::vcl::TFont m_font;
    QString m_caption;
    int m_textTop = 5;
    int m_textLeft = 12;
};
