#pragma once

#include "Color.h"
#include "Font.h"

#include <QFont>
#include <QString>

class QKeyEvent;
class QWidget;
class TNetGradient;
class TmyLabel3D;

// Window settings that the forms' definitions cannot hold: fonts sized in
// pixels, colours as the platform's colour values, placement on the desktop
// and the platform's dialog keys.

QFont pixelFont(const QString &family, int pixels, bool bold = false, bool italic = false);

// The colour a control writes its text in.
void setFontColor(QWidget *control, platform::vcl::TColor color);
platform::vcl::TColor fontColor(const QWidget *control);

// The colour a control fills its background with.
void setControlColor(QWidget *control, platform::vcl::TColor color);

// Centres a window on the whole desktop, before it is first shown.
void centerOnDesktop(QWidget *window);

// Gives the focus to the first control in tab order that can take it, as a
// window does when it is first shown.
void selectFirst(QWidget *firstInTabOrder);

// Enter presses a push button only while it has the focus, as Space does, and
// Escape presses nothing. Returns whether the key was taken.
bool handleDialogKey(QWidget *window, QKeyEvent *event);

// The glyphs and pictures of the window definitions.
void loadFormImages();

// The decorated warning windows: a gradient from the colour given to the
// button face behind everything, and a large raised caption over it.
void loadWarningBackground(TNetGradient &gradient, platform::vcl::TColor beginColor);
void loadWarningCaption(TmyLabel3D &label, const QString &caption, const platform::vcl::TFontData &font);
