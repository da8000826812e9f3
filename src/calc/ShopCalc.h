#pragma once
// The small shop-floor formulas of the programming calculator: inch/millimetre
// conversion with the matching fraction of an inch, feed rates, spindle and
// surface speed, drill point length and tapping. Results are texts with '.' as
// the decimal point, formatted as the calculator shows them (leading blanks
// included); an empty text means "no result" (a missing, zero or unusable input).
#include <string>

namespace calc {

class ShopCalc {
public:
    // ---- conversion ----
    static std::string millimetresText(double inches);  // inches x 25.4, "%5.8g"
    static double inchesFromMillimetres(double mm);      // mm x 0.039370079
    static std::string inchesText(double inches);        // "%9.6g"
    // The fraction n/d (odd n, d a power of two up to 64) within 2e-6 of x, for
    // 0 < x < 1; false (and 0/0) when none fits.
    static bool findFraction(double x, int& numerator, int& denominator);

    // ---- feeds ("%9.5g") ----
    enum FeedMode {
        PerRevToPerMin,    // b feed per revolution, c spindle speed
        PerMinToPerRev,    // b feed per minute, c spindle speed
        PerToothToPerMin,  // a feed per tooth, b spindle speed, c teeth
        PerMinToPerTooth,  // a feed per minute, b spindle speed, c teeth
    };
    static std::string feed(FeedMode mode, double a, double b, double c);

    // ---- speeds ("%9.5g") ----
    // Spindle speed and diameter to surface speed (feet or metres per minute),
    // or surface speed and diameter to spindle speed.
    static std::string speed(bool toSurfaceSpeed, bool metric, double speed, double diameter);

    // ---- drill point ----
    // Point length of a drill of this diameter and point angle, "%6.4f".
    static std::string drillPointLength(double diameter, double pointAngle);
    struct DrillSteps {
        std::string stepLength;     // axial length of the point between the diameters
        std::string pointToSmaller; // point length up to the smaller diameter
    };
    static DrillSteps drillSteps(double diameter, double smaller, double pointAngle);

    // ---- tapping ----
    // Tap feed page: p is the spindle speed (feed when feedEntry), q threads per
    // unit (pitch when pitchEntry); the result "%.3f" is the feed (spindle speed).
    static std::string tapFeed(bool feedEntry, bool pitchEntry, double p, double q);
    // Thread pitch of q threads per unit, "%.4f".
    static std::string threadPitch(double q);
};

}  // namespace calc
