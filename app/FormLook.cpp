/*
 * Gives windows their fonts, colours, position, first focus and key handling, and fills in the
 * controls of the warning windows. The functions keep no state of their own: colours live in each
 * widget's palette, where fontColor finds what setFontColor wrote. DirectoryBlock relies on that
 * round trip to read a label's colour as a flag.
 */
#include "FormLook.h"

#include "Definition.h"
#include "Label3D.h"
#include "NetGradient.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QWidget>

QFont pixelFont(const QString &family, int pixels, bool bold, bool italic)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Labels, buttons and text editors draw their text with different palette roles, so all three are
// set and the caller need not know the kind of control.
void setFontColor(QWidget *control, platform::vcl::TColor color)
{
    QPalette palette = control->palette();
    palette.setColor(QPalette::WindowText, color.toQColor());
    palette.setColor(QPalette::ButtonText, color.toQColor());
    palette.setColor(QPalette::Text, color.toQColor());
    control->setPalette(palette);
}

platform::vcl::TColor fontColor(const QWidget *control)
{
    return platform::vcl::TColor::fromQColor(control->palette().color(QPalette::WindowText));
}

void setControlColor(QWidget *control, platform::vcl::TColor color)
{
    QPalette palette = control->palette();
    // The background role differs between widget classes, so the widget is asked for its own.
    palette.setColor(control->backgroundRole(), color.toQColor());
    control->setPalette(palette);
    // A child widget otherwise leaves its background to its parent, and the new colour might not
    // show.
    control->setAutoFillBackground(true);
}

void centerOnDesktop(QWidget *window)
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    QRect placed(QPoint(), window->size());
    // The virtual geometry spans all monitors: with two 1920-pixel screens side by side the centre
    // lies at their shared edge. The window's size must be final before this.
    placed.moveCenter(screen->virtualGeometry().center());
    window->move(placed.topLeft());
}

void selectFirst(QWidget *firstInTabOrder)
{
    QWidget *control = firstInTabOrder;
    do {
        // The focus chain is a ring, so the loop ends after one round when nothing qualifies.
        // isVisibleTo is used because the window itself may not be shown yet.
        if (control->isVisibleTo(control->window()) && control->isEnabled() && (control->focusPolicy() & Qt::TabFocus)) {
            control->setFocus(Qt::TabFocusReason);
            return;
        }
        control = control->nextInFocusChain();
    } while (control != firstInTabOrder);
}

bool handleDialogKey(QWidget *window, QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        // Reported as taken so that a caller that stops there keeps QDialog from closing on
        // Escape.
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter on the number pad carries KeypadModifier, which is ignored here; Ctrl, Shift or
        // Alt leaves the key to the caller.
        if (event->modifiers() & ~Qt::KeypadModifier)
            return false;
        if (auto *button = qobject_cast<QPushButton *>(window->focusWidget()); button && button->isEnabled())
            button->click();
        // Enter counts as taken even when no button has the focus, so a default button need not
        // react.
        return true;
    default:
        return false;
    }
}

void loadFormImages()
{
    // The static initialiser runs once, however many forms call this. Q_INIT_RESOURCE is what
    // registers resources linked in from a static library.
    static const bool loaded = [] {
        Q_INIT_RESOURCE(images);
        return true;
    }();
    Q_UNUSED(loaded);
}

void loadWarningBackground(TNetGradient &gradient, platform::vcl::TColor beginColor)
{
    using namespace platform::vcl;
    loadControl(gradient, {{"BeginColor", QVariant::fromValue(beginColor)},
                           {"EndColor", QVariant::fromValue(clBtnFace)},
                           {"Font", QVariant::fromValue(TFontData{QStringLiteral("MS Sans Serif"), -11, fsBold,
                                                                  clWindowText, DEFAULT_CHARSET, fpDefault})},
                           {"Caption", QStringLiteral(" ")},
                           {"TextTop", 5},
                           {"TextLeft", 12}});
}

void loadWarningCaption(TmyLabel3D &label, const QString &caption, const platform::vcl::TFontData &font)
{
    using namespace platform::vcl;
    // Only caption and font vary between callers; Transparent lets the gradient behind show
    // through.
    loadControl(label, {{"BorderColor", QVariant::fromValue(clRed)},
                        {"BorderPenStyle", QVariant::fromValue(psSolid)},
                        {"Border", false},
                        {"BorderType", QVariant::fromValue(TmyLabel3D::btDefault)},
                        {"Escapement", 0},
                        {"TextStyle", QVariant::fromValue(TmyLabel3D::tsRaised)},
                        {"LabelStyle", QVariant::fromValue(TmyLabel3D::lsDefault)},
                        {"EllipsesStyle", QVariant::fromValue(TmyLabel3D::esNone)},
                        {"Shift", 1},
                        {"Alignment", QVariant::fromValue(TCustomLabel::taCenter)},
                        {"Caption", caption},
                        {"Color", QVariant::fromValue(clBlack)},
                        {"Font", QVariant::fromValue(font)},
                        {"Transparent", true},
                        {"WordWrap", true}});
}
