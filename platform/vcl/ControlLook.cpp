/*
 * Builds pixel-sized fonts and sets widget colours by copying the widget's palette, changing roles
 * in the copy and setting it back.
 */
#include "ControlLook.h"

#include <QPalette>
#include <QWidget>

QFont pixelFont(const QString &family, int pixels, bool bold, bool italic)
{
    QFont font(family);
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

void setFontColor(QWidget *control, platform::vcl::TColor color)
{
    QPalette palette = control->palette();
    // Widget classes take their text colour from different roles: labels from WindowText, buttons
    // from ButtonText, line editors from Text.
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
    palette.setColor(control->backgroundRole(), color.toQColor());
    control->setPalette(palette);
    // Without this a plain child widget would let its parent's background show through.
    control->setAutoFillBackground(true);
}
