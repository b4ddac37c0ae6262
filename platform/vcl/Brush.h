#pragma once

#include "platform/vcl/Color.h"

namespace platform::vcl {

// Solid fills behind text and shapes, or none (hollow).
enum TBrushStyle : quint8 { bsSolid, bsClear };

struct TBrush
{
    TColor color = clWhite;
    TBrushStyle style = bsSolid;
};

} // namespace platform::vcl
