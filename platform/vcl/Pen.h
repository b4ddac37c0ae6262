#pragma once

#include "platform/vcl/Color.h"

#include <QPen>

namespace platform::vcl {

enum TPenStyle : quint8 { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

// The canvas pen: its settings last until they are changed.
struct TPen
{
    TColor color = clBlack;
    int width = 1;
    TPenStyle style = psSolid;

    // A pen wider than one pixel draws its patterns solid, as the system's
    // plain pens do.
    QPen toQPen() const;
};

} // namespace platform::vcl
