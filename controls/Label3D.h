#pragma once

#include "vcl/CustomLabel.h"
#include "vcl/Pen.h"

// A label drawn with up to two offset copies of its caption behind it in
// other colours (raised, recessed, shadowed), optionally framed, turned by
// an escapement or with inline mark-up; as a link it opens a web or e-mail
// address through the shell.
class TmyLabel3D : public platform::vcl::TCustomLabel
{
    Q_OBJECT
    Q_PROPERTY(platform::vcl::TColor BorderColor READ borderColor WRITE setBorderColor)
    Q_PROPERTY(platform::vcl::TPenStyle BorderPenStyle READ borderPenStyle WRITE setBorderPenStyle)
    Q_PROPERTY(int BorderWidth READ borderWidth WRITE setBorderWidth)
    Q_PROPERTY(bool Border READ border WRITE setBorder)
    Q_PROPERTY(TBorderType BorderType READ borderType WRITE setBorderType)
    Q_PROPERTY(int Escapement READ escapement WRITE setEscapement)
    Q_PROPERTY(TTextStyle TextStyle READ textStyle WRITE setTextStyle)
    Q_PROPERTY(TLabelStyle LabelStyle READ labelStyle WRITE setLabelStyle)
    Q_PROPERTY(QString Address READ address WRITE setAddress)
    Q_PROPERTY(TEllipsesStyle EllipsesStyle READ ellipsesStyle WRITE setEllipsesStyle)
    Q_PROPERTY(int Shift READ shift WRITE setShift)
    Q_PROPERTY(bool Colored READ colored WRITE setColored)

public:
    enum TTextStyle : quint8 { tsNone, tsRaised, tsLightRaised, tsRecessed, tsHeavyRecessed, tsShadow };
    Q_ENUM(TTextStyle)
    enum TBorderType : quint8 { btDefault, btRecessed, btRaised };
    Q_ENUM(TBorderType)
    enum TLabelStyle : quint8 { lsDefault, lsWWWAddress, lsEMailAddress };
    Q_ENUM(TLabelStyle)
    enum TEllipsesStyle : quint8 { esNone, esEnd, esPath };
    Q_ENUM(TEllipsesStyle)

    explicit TmyLabel3D(QWidget *parent = nullptr);

    platform::vcl::TColor borderColor() const { return m_borderColor; }
    platform::vcl::TPenStyle borderPenStyle() const { return m_borderPenStyle; }
    int borderWidth() const { return m_borderWidth; }
    bool border() const { return m_border; }
    TBorderType borderType() const { return m_borderType; }
    int escapement() const { return m_escapement; }
    TTextStyle textStyle() const { return m_textStyle; }
    TLabelStyle labelStyle() const { return m_labelStyle; }
    QString address() const { return m_address; }
    TEllipsesStyle ellipsesStyle() const { return m_ellipsesStyle; }
    int shift() const { return m_shift; }
    bool colored() const { return m_colored; }
    platform::vcl::TColor shadowColor() const { return m_shadowColor; }
    platform::vcl::TColor highlightColor() const { return m_highlightColor; }
    platform::vcl::TColor hoverColor() const { return m_hoverColor; }
    platform::vcl::TColor savedFontColor() const { return m_savedFontColor; }

    void setBorderColor(platform::vcl::TColor color);
    void setBorderPenStyle(platform::vcl::TPenStyle style);
    void setBorderWidth(int width);
    void setBorder(bool border);
    void setBorderType(TBorderType type);
    // Kept within 0..360: 360 stays 360, and only 0 draws unturned.
    void setEscapement(int degrees);
    void setTextStyle(TTextStyle style);
    // Takes effect at the next enter, leave or click.
    void setLabelStyle(TLabelStyle style);
    void setAddress(const QString &address) { m_address = address; }
    // Shortening text switches AutoSize off.
    void setEllipsesStyle(TEllipsesStyle style);
    void setShift(int shift);
    void setColored(bool colored);

    std::optional<QVariant> streamingDefault(const QByteArray &property) const override;

    // Moves rect's top-left to the start point of the turned text and, with
    // AutoSize on, sizes the label to the text's bounding box.
    void PlaceRotatedText(platform::vcl::TRect &rect, int angle, const QString &text);
    // Draws the text turned by angle degrees; rect is not changed.
    void DrawRotatedText(platform::vcl::TCanvas &canvas, const platform::vcl::TRect &rect, int angle,
                         const QString &text);
    void DrawColoredLines(const platform::vcl::TRect &rect, platform::vcl::TColor colour, quint8 passKind);

    platform::vcl::TNotifyEvent OnMouseEnter;
    platform::vcl::TNotifyEvent OnMouseExit;

protected:
    void Paint() override;
    // The label's text drawing: the offset copies, then the main text.
    void DrawLabelText(platform::vcl::TRect &rect, unsigned flags) override;
    // FollowLink: opens a link label's address, then the ordinary click.
    void Click() override;
    void HandleMouseEnter() override;
    void HandleMouseLeave() override;

private:
    struct Pass
    {
        int offset;
        platform::vcl::TColor colour;
        quint8 kind;
    };
    QList<Pass> copies() const;
    void drawPass(platform::vcl::TRect &passRect, unsigned flags, quint8 kind, const QString &text);
    bool isLink() const { return m_labelStyle == lsWWWAddress || m_labelStyle == lsEMailAddress; }
    void openAddress();

    int m_escapement = 0;
    TTextStyle m_textStyle = tsRaised;
    TLabelStyle m_labelStyle = lsDefault;
    platform::vcl::TColor m_shadowColor;
    platform::vcl::TColor m_highlightColor;
    platform::vcl::TColor m_hoverColor;
    platform::vcl::TColor m_savedFontColor;
    QString m_address;
    platform::vcl::TColor m_borderColor;
    int m_borderWidth = 1;
    platform::vcl::TPenStyle m_borderPenStyle = platform::vcl::psSolid;
    TBorderType m_borderType = btDefault;
    bool m_border = false;
    TEllipsesStyle m_ellipsesStyle = esNone;
    int m_shift = 1;
    bool m_colored = false;
};
