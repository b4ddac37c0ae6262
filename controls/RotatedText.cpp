#include "controls/RotatedText.h"

#include <cmath>
#include <cstdlib>

namespace {

// Extended precision throughout, each offset truncated once: one pixel at
// the angles whose sine is a half depends on the last bits.
using Real = long double;
constexpr Real kPi = 3.141592653589793238462643383279502884L;

Real radians(int degrees)
{
    return (Real(degrees) * kPi) / 180;
}

int trunc(Real value)
{
    return int(std::trunc(value));
}

} // namespace

RotatedTextBox PlaceRotatedBox(int textWidth, int textHeight, int angle)
{
    const Real w = textWidth;
    const Real h = textHeight;
    const Real a = radians(angle);
    RotatedTextBox box;
    if (angle <= 90) {
        box.dy = trunc(std::sin(a) * w);
    } else if (angle <= 180) {
        box.dx = trunc(-std::cos(a) * w);
        box.dy = trunc(std::cos(radians(180 - angle)) * h + std::sin(a) * w);
    } else if (angle <= 270) {
        box.dx = trunc(std::sin(radians(angle - 180)) * h - std::cos(a) * w);
        box.dy = trunc(std::sin(radians(270 - angle)) * h);
    } else {
        box.dx = trunc(std::sin(radians(360 - angle)) * h);
    }
    box.width = std::abs(trunc(std::cos(a) * w)) + std::abs(trunc(std::sin(a) * h));
    box.height = std::abs(trunc(std::sin(a) * w)) + std::abs(trunc(std::cos(a) * h));
    return box;
}
