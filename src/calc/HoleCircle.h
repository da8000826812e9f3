#pragma once
// Positions of holes on a circle as NC coordinate lines "X.. Y.." ('.' always).
#include <string>
#include <vector>

namespace calc {

struct HoleCircleParams {
    double centreX = 0;
    double centreY = 0;
    double radius = 0;
    double startAngle = 0;        // degrees, counterclockwise from +X
    int count = 0;                // holes; below 1 computes nothing
    bool useIncrement = false;    // false: the holes divide the full circle
    double increment = 0;         // degrees from one hole to the next
    bool clockwise = true;
    int decimals = 4;
};

struct HoleCircleResult {
    bool computed = false;
    double increment = 0;  // the increment used, before the direction's sign
    std::vector<std::string> lines;
};

class HoleCircle {
public:
    // Hole counts above this are refused (the count field holds 3 digits).
    static constexpr int kMaxHoles = 999;
    static constexpr int kMaxDecimals = 9;

    static HoleCircleResult compute(const HoleCircleParams& p);
};

}  // namespace calc
