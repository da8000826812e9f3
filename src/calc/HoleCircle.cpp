/*
 * Steps round a circle from the start angle and writes one X/Y line per hole. A count outside 1 to
 * kMaxHoles returns an empty result with computed false, while decimals out of range are pulled to
 * the nearest limit.
 */
#include "calc/HoleCircle.h"

#include "calc/CalcConstants.h"
#include "calc/CalcFormat.h"

#include <cmath>

namespace calc {

HoleCircleResult HoleCircle::compute(const HoleCircleParams& p)
{
    HoleCircleResult res;
    if (p.count < 1 || p.count > kMaxHoles)
        return res;
    const int dec = p.decimals < 0 ? 0 : p.decimals > kMaxDecimals ? kMaxDecimals : p.decimals;
    double inc = p.useIncrement ? p.increment : 360.0 / p.count;
    res.increment = inc;
    // Only the local step changes sign: 4 holes clockwise from 0 lie at 0, -90, -180 and -270.
    if (p.clockwise)
        inc = -inc;
    double a = p.startAngle;
    res.lines.reserve(static_cast<size_t>(p.count));
    for (int i = 0; i < p.count; ++i) {
        // The angle is accumulated by repeated addition, as the holes are laid out.
        const double x = std::cos(a * kRadPerDeg) * p.radius + p.centreX;
        const double y = std::sin(a * kRadPerDeg) * p.radius + p.centreY;
        a = inc + a;
        res.lines.push_back("X" + formatFixed(x, dec) + " Y" + formatFixed(y, dec));
    }
    res.computed = true;
    return res;
}

}  // namespace calc
