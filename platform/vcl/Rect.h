#pragma once

#include <QRect>

namespace platform::vcl {

// The platform's rectangle: right and bottom lie just outside it, as in the
// Windows drawing calls (QRect counts them inside).
struct TRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    constexpr int width() const { return Right - Left; }
    constexpr int height() const { return Bottom - Top; }
    constexpr TRect offset(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
    QRect toQRect() const { return QRect(Left, Top, width(), height()); }

    constexpr bool operator==(const TRect &) const = default;
};

} // namespace platform::vcl
