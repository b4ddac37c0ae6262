#pragma once

#include <QCursor>

namespace platform::vcl {

// The platform's cursor identifiers, as the controls set them.
using TCursor = int;
inline constexpr TCursor crDefault = 0;
inline constexpr TCursor crArrow = -2;
inline constexpr TCursor crHourGlass = -11;
inline constexpr TCursor crAppStart = -19;
inline constexpr TCursor crHandPoint = -21;

Qt::CursorShape cursorShape(TCursor cursor);

} // namespace platform::vcl
