#pragma once
// The built-in single-stroke font of G-code lettering: 41 glyphs (A-Z, blank,
// 0-9, '.', '/', '#', '-') in a cell one unit high.
//
// A glyph is a header line "(c)", the start marker "G0 X0 Y0" and its stroke
// lines, each ending in CR LF. Stroke values are incremental: G0 rapid, G1 line,
// G2/G3 arcs of radius 0.25 whose I and J give the centre from the arc's start.
// "Z-1.0"/"Z1.0" stand for the plunge and the retract, "F1.0"/"F2.0" for the
// plunge and the cut feed (on the first move after each change). The last line
// moves to the next character's origin: the glyph's width plus a gap of 0.2083,
// back to Y 0 ('.' instead ends with a second start marker).
#include <string>
#include <string_view>

namespace calc {

class LetteringFont {
public:
    // The whole font: the glyphs in font order, each followed by a form feed.
    static const std::string& text();
    // The glyph of `c` (header and stroke lines, without the form feed), or an
    // empty text when the font has none. Letters must be upper case.
    static std::string_view glyph(char c);
};

}  // namespace calc
