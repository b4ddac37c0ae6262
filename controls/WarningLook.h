#pragma once

#include "vcl/Color.h"
#include "vcl/Font.h"

#include <QString>

class TNetGradient;
class TmyLabel3D;

// The decorated warning windows: a gradient from the colour given to the
// button face behind everything, and a large raised caption over it.
void loadWarningBackground(TNetGradient &gradient, platform::vcl::TColor beginColor);
void loadWarningCaption(TmyLabel3D &label, const QString &caption, const platform::vcl::TFontData &font);
