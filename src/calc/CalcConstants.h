#pragma once
// The angle factors every calculator uses. They are the calculators' own rounded
// values (0.017453293 is slightly larger than pi/180), so results that should be
// exactly 0 can come out as tiny values of either sign, as users of these
// calculators know them.
namespace calc {
inline constexpr double kRadPerDeg = 0.017453293;
inline constexpr double kDegPerRad = 57.29577951;
}  // namespace calc
