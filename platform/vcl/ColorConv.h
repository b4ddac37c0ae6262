#pragma once

#include "platform/vcl/Color.h"

#include <QString>

namespace platform::vcl {

// A system colour becomes its current RGB value; any other value is kept.
TColor ColorToRGB(TColor color);

// The colour identifiers ("clRed", "clBtnFace", ...), letter case ignored.
bool IdentToColor(const QString &ident, TColor &color);

// An identifier, else a whole number in the platform's integer syntax
// (optional sign, decimal digits, or "$" / "0x" before hexadecimal digits).
// Throws ConvertError for anything else.
TColor StringToColor(const QString &text);

} // namespace platform::vcl
