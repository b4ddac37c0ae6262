#pragma once

#include "Canvas.h"
#include "Cursor.h"

#include <QVariant>
#include <QWidget>
#include <functional>
#include <optional>

namespace platform::vcl {

using TNotifyEvent = std::function<void(QObject *sender)>;
using TMouseEvent = std::function<void(QObject *sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)>;

// The windowless control: it paints itself onto its parent's surface (no
// background of its own, so what lies under it shows through) through its
// canvas, in the paint cycle or at once.
class TGraphicControl : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Left READ x WRITE setLeft)
    Q_PROPERTY(int Top READ y WRITE setTop)
    Q_PROPERTY(int Width READ width WRITE setWidth)
    Q_PROPERTY(int Height READ height WRITE setHeight)

public:
    explicit TGraphicControl(QWidget *parent = nullptr);

    TCanvas &canvas() { return m_canvas; }

    void setBounds(int left, int top, int width, int height);
    void setLeft(int left) { setBounds(left, y(), width(), height()); }
    void setTop(int top) { setBounds(x(), top, width(), height()); }
    void setWidth(int width) { setBounds(x(), y(), width, height()); }
    void setHeight(int height) { setBounds(x(), y(), width(), height); }

    TCursor controlCursor() const { return m_cursor; }
    void setControlCursor(TCursor cursor);

    // Asks for a repaint in the next paint cycle.
    void invalidate() { update(); }

    // The value a window definition leaves out for a property, when it has
    // one; a property without one is always written.
    virtual std::optional<QVariant> streamingDefault(const QByteArray &property) const;

    // While a window definition is being applied: the control's settings
    // come one by one and Loaded() follows the last.
    class Loading
    {
    public:
        explicit Loading(TGraphicControl &control);
        ~Loading();
        Loading(const Loading &) = delete;
        Loading &operator=(const Loading &) = delete;

    private:
        TGraphicControl &m_control;
    };
    bool isLoading() const { return m_loading > 0; }

    int Tag = 0;
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseMove;
    TMouseEvent OnMouseUp;

protected:
    // Draws the control on its canvas; the paint cycle calls it.
    virtual void Paint() = 0;
    virtual void Loaded() {}
    // A press and release of the left button on the control.
    virtual void Click();
    // The pointer entered or left the control; the parent is not told.
    virtual void HandleMouseEnter() {}
    virtual void HandleMouseLeave() {}

    // Draws the control now, outside the paint cycle. Throws
    // InvalidOperation on a control without a parent window.
    void drawAtOnce();

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void fireMouse(const TMouseEvent &handler, QMouseEvent *event);

    TCanvas m_canvas;
    TCursor m_cursor = crDefault;
    int m_loading = 0;
    bool m_pressed = false;
};

} // namespace platform::vcl
