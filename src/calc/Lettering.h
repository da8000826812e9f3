#pragma once
// G-code lettering: a line of text engraved with the built-in single-stroke font
// (LetteringFont) as an incremental program (G91), scaled to the letter height,
// with the cut depth and the two feeds put in, optionally mirrored about the Y
// axis and rotated. All output numbers use '.' as the decimal point.
#include <string>
#include <string_view>
#include <vector>

namespace calc {

struct LetteringParams {
    std::string text;      // characters without a glyph are skipped
    double height = 1;     // height of a capital letter
    double angle = 0;      // rotation in degrees, counterclockwise
    double spacing = 0;    // extra advance before every character after the first
    bool mirror = false;
    double plungeFeed = 8;
    double cutFeed = 15;
    double depth = 0.1;
    int feedDecimals = 1;  // see feedDecimals()
};

struct LetteringResult {
    double angle = 0;           // the angle used (360 and more is taken back once by 360)
    bool angleChanged = false;  // the angle field should show `angle`
    bool computed = false;      // false: height, depth or a feed was not above 0
    std::vector<std::string> lines;
    double length = 0;          // the text length, always >= 0
    std::string lengthText;     // "%.4f" of length
};

class Lettering {
public:
    // Decimals of the F words: the most decimals of the two feed texts (counted
    // after the last `separator`), at least 1.
    static int feedDecimals(std::string_view cutFeed, std::string_view plungeFeed, char separator);

    static LetteringResult compute(const LetteringParams& p);
};

}  // namespace calc
