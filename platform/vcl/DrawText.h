#pragma once

#include "platform/vcl/Rect.h"

#include <QString>

namespace platform::vcl {

class TCanvas;

// The Windows text formatting flags.
inline constexpr unsigned DT_LEFT = 0x0000;
inline constexpr unsigned DT_CENTER = 0x0001;
inline constexpr unsigned DT_RIGHT = 0x0002;
inline constexpr unsigned DT_VCENTER = 0x0004;
inline constexpr unsigned DT_BOTTOM = 0x0008;
inline constexpr unsigned DT_WORDBREAK = 0x0010;
inline constexpr unsigned DT_SINGLELINE = 0x0020;
inline constexpr unsigned DT_EXPANDTABS = 0x0040;
inline constexpr unsigned DT_NOCLIP = 0x0100;
inline constexpr unsigned DT_CALCRECT = 0x0400;
inline constexpr unsigned DT_NOPREFIX = 0x0800;
inline constexpr unsigned DT_PATH_ELLIPSIS = 0x4000;
inline constexpr unsigned DT_END_ELLIPSIS = 0x8000;

// Formats text into the rectangle with the canvas font, as the Windows
// DrawText does: lines break at CR, LF and CR LF (unless DT_SINGLELINE) and,
// with DT_WORDBREAK, between words that would pass the right edge; "&" marks
// the next character as the accelerator (underlined) and "&&" is one "&"
// unless DT_NOPREFIX; tabs stop every eight average character widths with
// DT_EXPANDTABS; the vertical flags act on a single line only. DT_CALCRECT
// draws nothing and sets Right and Bottom to the text's extent. Drawing is
// clipped to the rectangle unless DT_NOCLIP. Returns the text's height
// (with DT_VCENTER or DT_BOTTOM, from Top to the bottom of the text).
int DrawText(TCanvas &canvas, const QString &text, TRect &rect, unsigned flags);

} // namespace platform::vcl
