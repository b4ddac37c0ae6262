/*
 * Turns Qt's paint, mouse and enter/leave events into the control's own hooks and handler fields,
 * each called inside platform::guarded. A left press sets m_pressed, and the release uses it to
 * decide on a click. Painting lends the event's painter to the canvas while Paint() runs, and
 * drawAtOnce reaches the same code through repaint().
 */
#include "GraphicControl.h"

#include "Application.h"
#include "VclError.h"

#include <QMouseEvent>
#include <QPainter>

namespace platform::vcl {

TGraphicControl::TGraphicControl(QWidget *parent)
    : QWidget(parent)
{
    // Without tracking, Qt reports moves only while a button is held, and OnMouseMove would stay
    // silent on hovering.
    setMouseTracking(true);
}

void TGraphicControl::setBounds(int left, int top, int width, int height)
{
    setGeometry(left, top, qMax(0, width), qMax(0, height));
}

void TGraphicControl::setControlCursor(TCursor cursor)
{
    m_cursor = cursor;
    setCursor(cursorShape(cursor));
}

std::optional<QVariant> TGraphicControl::streamingDefault(const QByteArray &) const
{
    return std::nullopt;
}

TGraphicControl::Loading::Loading(TGraphicControl &control)
    : m_control(control)
{
    ++m_control.m_loading;
}

TGraphicControl::Loading::~Loading()
{
    // Loading objects may nest: with two alive the count goes 2, 1, 0, and Loaded() runs once,
    // when the last one ends.
    if (--m_control.m_loading == 0)
        platform::guarded([this] { m_control.Loaded(); });
}

void TGraphicControl::Click()
{
    if (OnClick)
        OnClick(this);
}

void TGraphicControl::drawAtOnce()
{
    if (!parentWidget())
        throw InvalidOperation(QStringLiteral("Control '%1' has no parent window").arg(objectName()));
    repaint();
}

void TGraphicControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    TCanvas::Attach attach(m_canvas, &painter);
    platform::guarded([this] { Paint(); });
}

void TGraphicControl::fireMouse(const TMouseEvent &handler, QMouseEvent *event)
{
    if (handler) {
        const QPoint pos = event->position().toPoint();
        platform::guarded([&] { handler(this, event->button(), event->modifiers(), pos.x(), pos.y()); });
    }
}

void TGraphicControl::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    fireMouse(OnMouseDown, event);
}

void TGraphicControl::mouseReleaseEvent(QMouseEvent *event)
{
    // Worked out before m_pressed is cleared below. A press dragged off the control and released
    // outside it gives no click.
    const bool click = event->button() == Qt::LeftButton && m_pressed && rect().contains(event->position().toPoint());
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    if (click)
        platform::guarded([this] { Click(); });
    fireMouse(OnMouseUp, event);
}

// Qt sends the second press of a double click here instead of to mousePressEvent. m_pressed stays
// false, so the release that follows raises no second click.
void TGraphicControl::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && OnDblClick)
        platform::guarded([this] { OnDblClick(this); });
}

void TGraphicControl::mouseMoveEvent(QMouseEvent *event)
{
    fireMouse(OnMouseMove, event);
}

void TGraphicControl::enterEvent(QEnterEvent *)
{
    platform::guarded([this] { HandleMouseEnter(); });
}

void TGraphicControl::leaveEvent(QEvent *)
{
    platform::guarded([this] { HandleMouseLeave(); });
}

} // namespace platform::vcl
