#pragma once

#include "Color.h"

#include <QFont>
#include <QString>

class QWidget;

// Control settings that window definitions cannot hold: fonts sized in
// pixels and colours as the platform's colour values.

QFont pixelFont(const QString &family, int pixels, bool bold = false, bool italic = false);

// The colour a control writes its text in.
void setFontColor(QWidget *control, platform::vcl::TColor color);
platform::vcl::TColor fontColor(const QWidget *control);

// The colour a control fills its background with.
void setControlColor(QWidget *control, platform::vcl::TColor color);
