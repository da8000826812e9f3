/*
 * Workshop formulas that mostly end in display text: unit conversion, feeds, speeds, drill points
 * and taps. The feed, speed, drill and tap calculations give empty text when a value they need is
 * 0, which also keeps zero divisors out of the formulas.
 */
#include "calc/ShopCalc.h"

#include "calc/CalcConstants.h"
#include "calc/CalcFormat.h"

#include <cmath>

namespace calc {

std::string ShopCalc::millimetresText(double inches) { return formatGeneral(inches * 25.4, 8, 5); }

double ShopCalc::inchesFromMillimetres(double mm) { return mm * 0.039370079; }

std::string ShopCalc::inchesText(double inches) { return formatGeneral(inches, 6, 9); }

bool ShopCalc::findFraction(double x, int& numerator, int& denominator)
{
    numerator = denominator = 0;
    if (!(x > 0 && x <= 1))
        return false;
    // With n odd and d a power of two, a match is already in lowest terms: 0.75 fails for n = 1
    // and is found as 3/4. An x of 1 passes the range check but matches nothing, as n stays below
    // d.
    for (int n = 1; n <= 63; n += 2) {
        for (int d = 2; d <= 64; d *= 2) {
            if (d <= n)
                continue;
            if (std::fabs(static_cast<double>(n) / d - x) < 2e-6) {
                numerator = n;
                denominator = d;
                return true;
            }
        }
    }
    return false;
}

std::string ShopCalc::feed(FeedMode mode, double a, double b, double c)
{
    double r = 0;
    switch (mode) {
    case PerRevToPerMin:
        if (b == 0 || c == 0)
            return {};
        r = b * c;
        break;
    case PerMinToPerRev:
        if (b == 0 || !(c > 0))
            return {};
        r = b / c;
        break;
    case PerToothToPerMin:
        if (a == 0 || b == 0 || c == 0)
            return {};
        r = (a * b) * c;
        break;
    case PerMinToPerTooth:
        if (a == 0 || b == 0 || c == 0)
            return {};
        r = (a / b) / c;
        break;
    }
    return formatGeneral(r, 5, 9);
}

std::string ShopCalc::speed(bool toSurfaceSpeed, bool metric, double s, double w)
{
    if (s == 0 || w == 0)
        return {};
    double r;
    // The factors of the two directions are reciprocals, so converting a result back with the same
    // w returns the start value apart from rounding.
    if (toSurfaceSpeed)
        r = (s * w) * (metric ? 0.00314159 : 0.262);
    else
        r = (s / w) * (metric ? 318.31015504887651477 : 3.816793893129770837);
    return formatGeneral(r, 5, 9);
}

namespace {
double pointLength(double w, double angle) { return (w * 0.5) / std::tan(angle * kRadPerDeg * 0.5); }
}  // namespace

std::string ShopCalc::drillPointLength(double diameter, double angle)
{
    if (diameter == 0 || angle == 0)
        return {};
    return formatFixed(pointLength(diameter, angle), 4, 6);
}

ShopCalc::DrillSteps ShopCalc::drillSteps(double diameter, double smaller, double angle)
{
    if (smaller == 0 || smaller >= diameter || angle == 0)
        return {};
    const double big = pointLength(diameter, angle);
    // Diameters 10 and 4 at 90 degrees have point lengths 5 and 2, so step is 3 and the second
    // text, big - step, is the smaller point's 2.
    const double step = big - pointLength(smaller, angle);
    return {formatFixed(step, 4), formatFixed(big - step, 4)};
}

std::string ShopCalc::tapFeed(bool feedEntry, bool pitchEntry, double p, double q)
{
    if (p == 0 || q == 0)
        return {};
    // Equal flags divide p by q, differing flags multiply them: 500 and 20 give 25 or 10000.
    return formatFixed(feedEntry == pitchEntry ? p * (1 / q) : p * q, 3);
}

std::string ShopCalc::threadPitch(double q)
{
    if (q == 0)
        return {};
    return formatFixed(1 / q, 4);
}

}  // namespace calc
