/*
 * Translates the pen's settings into a QPen with flat ends and mitred corners.
 */
#include "platform/vcl/Pen.h"

namespace platform::vcl {

QPen TPen::toQPen() const
{
    if (style == psClear)
        return QPen(Qt::NoPen);
    QPen pen(color.toQColor());
    pen.setWidth(qMax(1, width));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    // psSolid and psInsideFrame take the default branch and keep the solid line a new QPen has.
    if (width <= 1) {
        switch (style) {
        case psDash: pen.setStyle(Qt::DashLine); break;
        case psDot: pen.setStyle(Qt::DotLine); break;
        case psDashDot: pen.setStyle(Qt::DashDotLine); break;
        case psDashDotDot: pen.setStyle(Qt::DashDotDotLine); break;
        default: break;
        }
    }
    return pen;
}

} // namespace platform::vcl
