/*
 * Paints a label's caption with optional shifted copies, a frame, rotation or markup, and can open
 * an address when clicked. Paint fills the background, draws the frame and turns alignment and
 * word wrap into flags for DrawLabelText, which draws the copies first and the caption over them.
 * Each of these goes through drawPass, which picks rotated text, markup lines or plain DrawText.
 * The mouse handlers work as a pair for links: entering saves the font colour that leaving puts
 * back.
 */
#include "Label3D.h"

#include "MarkupRenderer.h"
#include "RotatedText.h"

#include "Application.h"
#include "Shell.h"
#include "vcl/DrawText.h"

using namespace platform::vcl;

namespace {

// The two-colour frame: top and left edges in one colour, bottom and right
// in the other; the pen keeps the second colour.
void DrawBevelFrame(TCanvas &canvas, const TRect &rect, TColor topLeft, TColor bottomRight)
{
    canvas.pen().color = topLeft;
    canvas.moveTo(rect.Left, rect.Top);
    canvas.lineTo(rect.Right, rect.Top);
    canvas.moveTo(rect.Left, rect.Top);
    canvas.lineTo(rect.Left, rect.Bottom);
    canvas.pen().color = bottomRight;
    canvas.moveTo(rect.Right, rect.Bottom);
    canvas.lineTo(rect.Right, rect.Top);
    canvas.moveTo(rect.Right, rect.Bottom);
    canvas.lineTo(rect.Left, rect.Bottom);
}

// Brings an angle into 0 to 360, both ends included: -450 becomes -90 and then 270, -360 becomes
// 0, and 720 stops at 360.
int normalisedDegrees(int degrees)
{
    if (degrees < 0) {
        while (degrees < -360)
            degrees += 360;
        degrees += 360;
    } else {
        while (degrees > 360)
            degrees -= 360;
    }
    return degrees;
}

} // namespace

TmyLabel3D::TmyLabel3D(QWidget *parent)
    : TCustomLabel(parent)
    , m_shadowColor(clBtnShadow)
    , m_highlightColor(clBtnHighlight)
    , m_hoverColor(clRed)
    , m_borderColor(clRed)
{
    font().setName(QStringLiteral("Arial"));
}

void TmyLabel3D::setBorderColor(TColor color)
{
    m_borderColor = color;
    canvas().pen().color = color;
    invalidate();
}

// Paint sets the pen's colour but not its style or width, so those reach the canvas through this
// setter and setBorderWidth.
void TmyLabel3D::setBorderPenStyle(TPenStyle style)
{
    m_borderPenStyle = style;
    canvas().pen().style = style;
    invalidate();
}

void TmyLabel3D::setBorderWidth(int width)
{
    m_borderWidth = width;
    canvas().pen().width = width;
    invalidate();
}

void TmyLabel3D::setBorder(bool border)
{
    m_border = border;
    invalidate();
}

void TmyLabel3D::setBorderType(TBorderType type)
{
    if (m_borderType == type)
        return;
    m_borderType = type;
    invalidate();
}

// The test compares the raw argument with the stored, normalised angle. With 270 stored, passing
// -90 gets past it, stores 270 again and repaints.
void TmyLabel3D::setEscapement(int degrees)
{
    if (m_escapement == degrees)
        return;
    m_escapement = normalisedDegrees(degrees);
    invalidate();
}

void TmyLabel3D::setTextStyle(TTextStyle style)
{
    if (m_textStyle == style)
        return;
    m_textStyle = style;
    invalidate();
}

// No repaint is requested, since painting does not read this style; Click and openAddress do.
void TmyLabel3D::setLabelStyle(TLabelStyle style)
{
    m_labelStyle = style;
}

void TmyLabel3D::setEllipsesStyle(TEllipsesStyle style)
{
    if (m_ellipsesStyle == style)
        return;
    // A label that grows to fit its text would leave nothing to shorten. Going back to esNone does
    // not turn automatic sizing on again.
    if (style != esNone)
        setAutoSize(false);
    m_ellipsesStyle = style;
    invalidate();
}

void TmyLabel3D::setShift(int shift)
{
    if (m_shift == shift)
        return;
    m_shift = shift;
    invalidate();
}

void TmyLabel3D::setColored(bool colored)
{
    if (m_colored == colored)
        return;
    m_colored = colored;
    invalidate();
}

std::optional<QVariant> TmyLabel3D::streamingDefault(const QByteArray &property) const
{
    if (property == "BorderWidth")
        return QVariant(1);
    if (property == "Colored")
        return QVariant(false);
    if (property == "Address")
        return QVariant(QString());
    return TCustomLabel::streamingDefault(property);
}

void TmyLabel3D::Paint()
{
    TCanvas &c = canvas();
    const TRect client{0, 0, width(), height()};
    if (!transparent()) {
        c.brush().color = color();
        c.brush().style = bsSolid;
        c.fillRect(client);
    }
    // With a clear brush the frame's rectangle is not filled and the text gets no background box,
    // so whatever lies behind stays visible.
    c.brush().style = bsClear;
    if (m_border && m_borderWidth > 0) {
        // Needed at each paint, because DrawBevelFrame leaves its second colour in the pen.
        c.pen().color = m_borderColor;
        // The bevel lines run on the right and bottom coordinates themselves, so these must be the
        // last pixels inside: 99 and 19 for a label of 100 by 20.
        const TRect bevel{0, 0, width() - 1, height() - 1};
        switch (m_borderType) {
        case btDefault: c.rectangle(client); break;
        case btRecessed: DrawBevelFrame(c, bevel, clGray, clWhite); break;
        case btRaised: DrawBevelFrame(c, bevel, clWhite, clGray); break;
        }
    }
    unsigned flags = DT_EXPANDTABS | (wordWrap() ? DT_WORDBREAK : 0);
    switch (alignment()) {
    case taLeftJustify: flags |= DT_LEFT; break;
    case taRightJustify: flags |= DT_RIGHT; break;
    case taCenter: flags |= DT_CENTER; break;
    }
    TRect rect = client;
    DrawLabelText(rect, flags);
}

// Lists the copies in drawing order, each with its offset, colour and pass kind; the caption
// itself is kind 1. A negative offset moves up and left. With a shift of 1, tsLightRaised puts the
// shadow at +1,+1 and the highlight at -1,-1. tsNone gives an empty list.
QList<TmyLabel3D::Pass> TmyLabel3D::copies() const
{
    switch (m_textStyle) {
    case tsRaised: return {{m_shift, m_borderColor, 2}};
    case tsLightRaised: return {{m_shift, m_shadowColor, 2}, {-m_shift, m_highlightColor, 0}};
    case tsRecessed: return {{m_shift, m_highlightColor, 0}};
    case tsHeavyRecessed: return {{m_shift, m_highlightColor, 0}, {-m_shift, m_shadowColor, 2}};
    case tsShadow: return {{m_shift, m_shadowColor, 2}};
    case tsNone: break;
    }
    return {};
}

void TmyLabel3D::DrawLabelText(TRect &rect, unsigned flags)
{
    QString text = caption();
    // When measuring, a caption with nothing visible would have no height. The added space makes
    // it count as one line.
    if ((flags & DT_CALCRECT) && (text.isEmpty() || (showAccelChar() && text == QLatin1String("&"))))
        text += QLatin1Char(' ');
    if (!showAccelChar())
        flags |= DT_NOPREFIX;
    if (m_ellipsesStyle == esEnd)
        flags |= DT_END_ELLIPSIS;
    else if (m_ellipsesStyle == esPath)
        flags |= DT_PATH_ELLIPSIS;
    // DrawText honours vertical centring and bottom alignment just for single-line text, so these
    // layouts draw one line even with word wrap on. Rotated text is placed without these flags.
    if (m_escapement == 0) {
        if (layout() == tlCenter)
            flags |= DT_VCENTER | DT_SINGLELINE;
        else if (layout() == tlBottom)
            flags |= DT_BOTTOM | DT_SINGLELINE;
    }
    TCanvas &c = canvas();
    // The colours below are set on the canvas font, so the label's own font keeps the colour that
    // the final pass reads.
    c.font().assign(font());
    for (const Pass &copy : copies()) {
        // Each copy is offset from the unshifted rectangle in a variable of its own, so shifts do
        // not add up and the caller's rectangle is left to the final pass.
        TRect passRect = rect.offset(copy.offset, copy.offset);
        c.font().setColor(copy.colour);
        drawPass(passRect, flags, copy.kind, text);
    }
    c.font().setColor(isEnabled() ? font().color() : clGrayText);
    drawPass(rect, flags, 1, text);
}

// Rotation takes precedence over markup, so a turned label draws its caption as plain text even
// when m_colored is set.
void TmyLabel3D::drawPass(TRect &passRect, unsigned flags, quint8 kind, const QString &text)
{
    const bool measuring = flags & DT_CALCRECT;
    if (m_escapement != 0) {
        if (measuring) {
            // Measuring turned text is done for its side effect of resizing an auto-sized label.
            // The copy keeps the caller's rectangle unchanged.
            TRect placed = passRect;
            PlaceRotatedText(placed, m_escapement, text);
        } else {
            DrawRotatedText(canvas(), passRect, m_escapement, text);
        }
    } else if (m_colored) {
        if (!measuring)
            DrawColoredLines(passRect, canvas().font().color(), kind);
    } else {
        DrawText(canvas(), text, passRect, flags);
    }
}

// Measures on a canvas of its own with the label's font, then moves rect to the point where the
// turned text starts. An auto-sized label is resized to the box, also while painting; otherwise
// the box is aligned across the width. In a label 100 wide, a box of 40 moves by 30 when centred
// and by 60 when right-justified.
void TmyLabel3D::PlaceRotatedText(TRect &rect, int angle, const QString &text)
{
    TCanvas screen;
    screen.font().assign(font());
    const QSize extent = screen.textExtent(text);
    const RotatedTextBox box = PlaceRotatedBox(extent.width(), extent.height(), angle);
    rect.Top += box.dy;
    rect.Left += box.dx;
    if (autoSize()) {
        setWidth(box.width);
        setHeight(box.height);
    } else if (alignment() == taCenter) {
        rect.Left += (width() - box.width) / 2;
    } else if (alignment() == taRightJustify) {
        rect.Left += width() - box.width;
    }
}

void TmyLabel3D::DrawRotatedText(TCanvas &canvas, const TRect &rect, int angle, const QString &text)
{
    TRect start = rect;
    PlaceRotatedText(start, angle, text);
    LogFont turned = canvas.font().description();
    // The font description counts in tenths of a degree, so 90 degrees becomes 900.
    turned.escapement = angle * 10;
    // Needs a name so that it lives until textOut is done; an unnamed temporary would be destroyed
    // at the end of this statement.
    const TCanvas::FontSelection selection(canvas, turned);
    canvas.textOut(start.Left, start.Top, text);
}

void TmyLabel3D::DrawColoredLines(const TRect &rect, TColor colour, quint8 passKind)
{
    TMarkupRenderer(canvas(), caption(), layout(), alignment()).DrawColoredLines(rect, colour, passKind);
}

void TmyLabel3D::Click()
{
    if (m_labelStyle != lsDefault && !m_address.isEmpty())
        openAddress();
    TCustomLabel::Click();
}

void TmyLabel3D::openAddress()
{
    try {
        setControlCursor(crAppStart);
        // Lets pending events run so the new cursor can show before the shell call.
        platform::Application::processMessages();
        const QString document =
            m_labelStyle == lsEMailAddress ? QStringLiteral("mailto:") + m_address : m_address;
        platform::shell::openAddress(nullptr, QString(), document);
        setControlCursor(crHandPoint);
    } catch (...) {
        // Whatever the shell or the cursor change raised, the click goes on.
    }
}

void TmyLabel3D::HandleMouseEnter()
{
    if (isLink()) {
        // Must be read before the hover colour is set below, or HandleMouseLeave would put the
        // hover colour back.
        m_savedFontColor = font().color();
        font().setStyle(font().style() | fsUnderline);
        setControlCursor(crHandPoint);
        platform::Application::processMessages();
        font().setColor(m_hoverColor);
    }
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TmyLabel3D::HandleMouseLeave()
{
    if (isLink()) {
        setControlCursor(crDefault);
        // Clears the underline bit alone, so other styles such as bold survive.
        font().setStyle(font().style() & ~TFontStyles(fsUnderline));
        platform::Application::processMessages();
        font().setColor(m_savedFontColor);
    }
    if (OnMouseExit)
        OnMouseExit(this);
}
