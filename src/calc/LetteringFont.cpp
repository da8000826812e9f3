/*
 * Assembles the engraving font as one text on first use and hands out glyphs as views into it.
 * Each entry of the compact stroke table is expanded into a header, a start marker and separate CR
 * LF lines, closed by a form feed. The finished text is kept for the rest of the program, so a
 * lookup is a search for the header and then for the form feed, with nothing copied. Table,
 * expansion and lookup rely on the same markers and have to change together.
 */
#include "calc/LetteringFont.h"

namespace calc {

namespace {

struct GlyphSource {
    char c;
    const char* strokes;  // stroke lines separated by " ; "
};

// In font order.
const GlyphSource kGlyphs[] = {
    {'A', "G1 Z-1.0 F1.0 ; G1 X.375 Y1.0 F2.0 ; G1 X.375 Y-1.0 ; G0 Z1.0 ; G0 X-.1875 Y.5 ; G1 Z-1.0 F1.0 ; G1 X-.375 F2.0 ; G0 Z1.0 ; G0 X.7708 Y-.5"},
    {'B', "G1 Z-1.0 F1.0 ; G1 Y1.0 F2.0 ; G1 X.3125 ; G2 X0 Y-.5 I0 J-.25 ; G1 X-.3125 ; G1 X.3125 ; G2 X0 Y-.5 I0 J-.25 ; G1 X-.3125 ; G0 Z1.0 ; G0 X.7708 Y0"},
    {'C', "G0 X.5 Y1.0 ; G1 Z-1.0 F1.0 ; G1 X-.25 F2.0 ; G3 X-.25 Y-.25 I0 J-.25 ; G1 Y-.5 ; G3 X.25 Y-.25 I.25 J0 ; G1 X.25 ; G0 Z1.0 ; G0 X.2083 Y0"},
    {'D', "G1 Z-1.0 F1.0 ; G1 Y1.0 F2.0 ; G1 X.25 ; G2 X.25 Y-.25 I0 J-.25 ; G1 Y-.5 ; G2 X-.25 Y-.25 I-.25 J0 ; G1 X-.25 ; G0 Z1.0 ; G0 X.7083 Y0"},
    {'E', "G0 X.5 Y1.0 ; G1 Z-1.0 F1.0 ; G1 X-.5 F2.0 ; G1 Y-1.0 ; G1 X.5 ; G0 Z1.0 ; G0 X-.5 Y.5 ; G1 Z-1.0 F1.0 ; G1 X.375 F2.0 ; G0 Z1.0 ; G0 X.3333 Y-.5"},
    {'F', "G0 X.5 Y1.0 ; G1 Z-1.0 F1.0 ; G1 X-.5 F2.0 ; G1 Y-1.0 ; G0 Z1.0 ; G0 X0 Y.5 ; G1 Z-1.0 F1.0 ; G1 X.375 F2.0 ; G0 Z1.0 ; G0 X.3333 Y-.5"},
    {'G', "G0 X.5 Y.75 ; G1 Z-1.0 F1.0 ; G3 X-.25 Y.25 I-.25 J0 F2.0 ; G3 X-.25 Y-.25 I0 J-.25 ; G1 Y-.5 ; G3 X.25 Y-.25 I.25 J0 ; G3 X.25 Y.25 I0 J.25 ; G1 Y.25 ; G1 X-.1875 ; G0 Z1.0 ; G0 X.3958 Y-.5"},
    {'H', "G1 Z-1.0 F1.0 ; G1 Y1.0 F2.0 ; G0 Z1.0 ; G0 X.5 Y0 ; G1 Z-1.0 F1.0 ; G1 Y-1.0 F2.0 ; G0 Z1.0 ; G0 X-.5 Y.5 ; G1 Z-1.0 F1.0 ; G1 X.5 F2.0 ; G0 Z1.0 ; G0 X.2083 Y-.5"},
    {'I', "G1 Z-1.0 F1.0 ; G1 X.5 F2.0 ; G0 Z1.0 ; G0 X-.25 Y0 ; G1 Z-1.0 F1.0 ; G1 Y1.0 F2.0 ; G0 Z1.0 ; G0 X-.25 Y0 ; G1 Z-1.0 F1.0 ; G1 X.5 F2.0 ; G0 Z1.0 ; G0 X.2083 Y-1.0"},
    {'J', "G0 X.5 Y1.0 ; G1 Z-1.0 F1.0 ; G1 Y-.75 F2.0 ; G2 X-.25 Y-.25 I-.25 J0 ; G2 X-.25 Y.25 I0 J.25 ; G0 Z1.0 ; G0 X.7083 Y-.25"},
    {'K', "G1 Z-1.0 F1.0 ; G1 Y1.0 F2.0 ; G0 Z1.0 ; G0 X.5 Y0 ; G1 Z-1.0 F1.0 ; G1 X-.5 Y-.5 F2.0 ; G0 Z1.0 ; G0 X.125 Y.125 ; G1 Z-1.0 F1.0 ; G1 X.375 Y-.625 F2.0 ; G0 Z1.0 ; G0 X.2083 Y0"},
    {'L', "G0 X0 Y1.0 ; G1 Z-1.0 F1.0 ; G1 Y-1.0 F2.0 ; G1 X.5 ; G0 Z1.0 ; G0 X.2083 Y0"},
    {'M', "G1 Z-1.0 F1.0 ; G1 Y1.0 F2.0 ; G1 X.3125 Y-.5 ; G1 X.3125 Y.5 ; G1 Y-1.0 ; G0 Z1.0 ; G0 X.2083 Y0"},
    {'N', "G1 Z-1.0 F1.0 ; G1 Y1.0 F2.0 ; G1 X.5 Y-1.0 ; G1 Y1.0 ; G0 Z1.0 ; G0 X.2083 Y-1.0"},
    {'O', "G0 X0 Y.25 ; G1 Z-1.0 F1.0 ; G1 Y.5 F2.0 ; G2 X.25 Y.25 I.25 J0 ; G2 X.25 Y-.25 I0 J-.25 ; G1 Y-.5 ; G2 X-.25 Y-.25 I-.25 J0 ; G2 X-.25 Y.25 I0 J.25 ; G0 Z1.0 ; G0 X.7083 Y-.25"},
    {'P', "G1 Z-1.0 F1.0 ; G1 Y1.0 F2.0 ; G1 X.25 ; G2 X.25 Y-.25 I0 J-.25 ; G2 X-.25 Y-.25 I-.25 J0 ; G1 X-.25 ; G0 Z1.0 ; G0 X.7083 Y-.5"},
    {'Q', "G0 X0 Y.25 ; G1 Z-1.0 F1.0 ; G1 Y.5 F2.0 ; G2 X.25 Y.25 I.25 J0 ; G2 X.25 Y-.25 I0 J-.25 ; G1 Y-.5 ; G2 X-.25 Y-.25 I-.25 J0 ; G2 X-.25 Y.25 I0 J.25 ; G0 Z1.0 ; G0 X.3125 Y-.0625 ; G1 Z-1.0 F1.0 ; G1 X.1875 Y-.25 F2.0 ; G0 Z1.0 ; G0 X.2083 Y.0625"},
    {'R', "G1 Z-1.0 F1.0 ; G1 Y1.0 F2.0 ; G1 X.25 ; G2 X.25 Y-.25 I0 J-.25 ; G2 X-.25 Y-.25 I-.25 J0 ; G1 X-.25 ; G0 Z1.0 ; G0 X.25 Y0 ; G1 Z-1.0 F1.0 ; G1 X.25 Y-.5 F2.0 ; G0 Z1.0 ; G0 X.2083 Y0"},
    {'S', "G0 X.5 Y.75 ; G1 Z-1.0 F1.0 ; G3 X-.25 Y.25 I-.25 J0 F2.0 ; G3 X-.25 Y-.25 I0 J-.25 ; G3 X.25 Y-.25 I.25 J0 ; G2 X.25 Y-.25 I0 J-.25 ; G2 X-.25 Y-.25 I-.25 J0 ; G2 X-.25 Y.25 I0 J.25 ; G0 Z1.0 ; G0 X.7083 Y-.25"},
    {'T', "G0 X0 Y1.0 ; G1 Z-1.0 F1.0 ; G1 X.5 F2.0 ; G0 Z1.0 ; G0 X-.25 Y0 ; G1 Z-1.0 F1.0 ; G1 Y-1.0 F2.0 ; G0 Z1.0 ; G0 X.4583 Y0"},
    {'U', "G0 X0 Y1.0 ; G1 Z-1.0 F1.0 ; G1 Y-.75 F2.0 ; G3 X.25 Y-.25 I.25 J0 ; G3 X.25 Y.25 I0 J.25 ; G1 Y.75 ; G0 Z1.0 ; G0 X.2083 Y-1.0"},
    {'V', "G0 X0 Y1.0 ; G1 Z-1.0 F1.0 ; G1 X.25 Y-1.0 F2.0 ; G1 X.25 Y1.0 ; G0 Z1.0 ; G0 X.2083 Y-1.0"},
    {'W', "G0 X0 Y1.0 ; G1 Z-1.0 F1.0 ; G1 X.1875 Y-1.0 F2.0 ; G1 X.1875 Y.625 ; G1 X.1875 Y-.625 ; G1 X.1875 Y1.0 ; G0 Z1.0 ; G0 X.2083 Y-1.0"},
    {'X', "G1 Z-1.0 F1.0 ; G1 X.5 Y1.0 F2.0 ; G0 Z1.0 ; G0 X-.5 Y0 ; G1 Z-1.0 F1.0 ; G1 X.5 Y-1.0 F2.0 ; G0 Z1.0 ; G0 X.2083 Y0"},
    {'Y', "G0 X0 Y1.0 ; G1 Z-1.0 F1.0 ; G1 X.25 Y-.5 F2.0 ; G1 X.25 Y.5 ; G0 Z1.0 ; G0 X-.25 Y-.5 ; G1 Z-1.0 F1.0 ; G1 Y-.5 F2.0 ; G0 Z1.0 ; G0 X.4583 Y0"},
    {'Z', "G0 X0 Y1.0 ; G1 Z-1.0 F1.0 ; G1 X.5 F2.0 ; G1 X-.5 Y-1.0 ; G1 X.5 ; G0 Z1.0 ; G0 X.2083 Y0"},
    {' ', "G0 X.7708 Y0"},
    {'0', "G0 X0 Y.25 ; G1 Z-1.0 F1.0 ; G1 Y.5 F2.0 ; G2 X.25 Y.25 I.25 J0 ; G2 X.25 Y-.25 I0 J-.25 ; G1 Y-.5 ; G2 X-.25 Y-.25 I-.25 J0 ; G2 X-.25 Y.25 I0 J.25 ; G1 X.5 Y.5 ; G0 Z1.0 ; G0 X.2083 Y-.75"},
    {'1', "G0 X.0625 Y.75 ; G1 Z-1.0 F1.0 ; G1 X.1875 Y.25 F2.0 ; G1 Y-1.0 ; G0 Z1.0 ; G0 X-.25 Y0 ; G1 Z-1.0 F1.0 ; G1 X.5 F2.0 ; G0 Z1.0 ; G0 X.2083 Y0"},
    {'2', "G0 X.5 Y0 ; G1 Z-1.0 F1.0 ; G1 X-.5 F2.0 ; G1 Y.25 ; G2 X.25 Y.25 I.25 J0 ; G3 X-.25 Y.25 I0 J.25 ; G0 Z1.0 ; G0 X.7083 Y-.75"},
    {'3', "G0 X0 Y.75 ; G1 Z-1.0 F1.0 ; G2 X.25 Y.25 I.25 J0 F2.0 ; G2 X.25 Y-.25 I0 J-.25 ; G2 X-.25 Y-.25 I-.25 J0 ; G2 X.25 Y-.25 I0 J-.25 ; G2 X-.25 Y-.25 I-.25 J0 ; G2 X-.25 Y.25 I0 J.25 ; G0 Z1.0 ; G0 X.7083 Y-.25"},
    {'4', "G0 X.375 Y0 ; G1 Z-1.0 F1.0 ; G1 Y1.0 F2.0 ; G1 X-.375 Y-.6875 ; G1 X.5 ; G0 Z1.0 ; G0 X.2083 Y-.3125"},
    {'5', "G0 X.5 Y1.0 ; G1 Z-1.0 F1.0 ; G1 X-.5 F2.0 ; G1 Y-.5 ; G1 X.25 ; G2 X.25 Y-.25 I0 J-.25 ; G2 X-.25 Y-.25 I-.25 J0 ; G1 X-.25 ; G0 Z1.0 ; G0 X.7083 Y0"},
    {'6', "G0 X.5 Y.75 ; G1 Z-1.0 F1.0 ; G3 X-.25 Y.25 I-.25 J0 F2.0 ; G3 X-.25 Y-.25 I0 J-.25 ; G1 Y-.5 ; G3 X.25 Y-.25 I.25 J0 ; G3 X.25 Y.25 I0 J.25 ; G3 X-.25 Y.25 I-.25 J0 ; G3 X-.25 Y-.25 I0 J-.25 ; G0 Z1.0 ; G0 X.7083 Y-.25"},
    {'7', "G0 X0 Y1.0 ; G1 Z-1.0 F1.0 ; G1 X.5 F2.0 ; G1 X-.375 Y-1.0 ; G0 Z1.0 ; G0 X.5833 Y0"},
    {'8', "G0 X.25 Y.5 ; G1 Z-1.0 F1.0 ; G2 X.25 Y.25 I0 J.25 F2.0 ; G2 X-.25 Y-.25 I-.25 J0 ; G3 X.25 Y-.25 I0 J-.25 ; G3 X-.25 Y.25 I-.25 J0 ; G0 Z1.0 ; G0 X.4583 Y-.5"},
    {'9', "G0 X.5 Y.75 ; G1 Z-1.0 F1.0 ; G3 X-.25 Y.25 I-.25 J0 F2.0 ; G3 X-.25 Y-.25 I0 J-.25 ; G3 X.25 Y-.25 I.25 J0 ; G3 X.25 Y.25 I0 J.25 ; G1 Y-.5 ; G2 X-.25 Y-.25 I-.25 J0 ; G2 X-.25 Y.25 I0 J.25 ; G0 Z1.0 ; G0 X.7083 Y-.25"},
    {'.', "G1 Z-1.0 F1.0 ; G0 Z1.0 ; G0 X0 Y0"},
    {'/', "G1 Z-1.0 F1.0 ; G1 X.5 Y1.0 F2.0 ; G0 Z1.0 ; G0 X.2083 Y-1.0"},
    {'#', "G0 X.1875 Y0 ; G1 Z-1.0 F1.0 ; G1 Y1.0 F2.0 ; G0 Z1.0 ; G0 X.25 Y0 ; G1 Z-1.0 F1.0 ; G1 Y-1.0 F2.0 ; G0 Z1.0 ; G0 X.1875 Y.3125 ; G1 Z-1.0 F1.0 ; G1 X-.625 F2.0 ; G0 Z1.0 ; G0 X0 Y.375 ; G1 Z-1.0 F1.0 ; G1 X.625 F2.0 ; G0 Z1.0 ; G0 X.2083 Y-.6875"},
    {'-', "G0 X0 Y.5 ; G1 Z-1.0 F1.0 ; G1 X.5625 F2.0 ; G0 Z1.0 ; G0 X.2083 Y-.5"},
};

// Expands the table in its own order. The blank, for example, becomes "( )", "G0 X0 Y0" and "G0
// X.7708 Y0", each with CR LF, and then the form feed.
std::string buildFont()
{
    std::string font;
    for (const GlyphSource& g : kGlyphs) {
        font += '(';
        font += g.c;
        font += ")\r\nG0 X0 Y0\r\n";
        std::string_view s = g.strokes;
        while (!s.empty()) {
            auto pos = s.find(" ; ");
            // Without a further separator pos is npos, and substr then takes the whole remainder,
            // which is the last stroke line.
            font += s.substr(0, pos);
            font += "\r\n";
            // The 3 is the length of the separator with both its blanks. The last line needs its
            // own branch: npos + 3 wraps round to 2, and the loop would go on with leftover text.
            s = pos == std::string_view::npos ? std::string_view() : s.substr(pos + 3);
        }
        font += '\f';
    }
    return font;
}

}  // namespace

const std::string& LetteringFont::text()
{
    // Built once, on the first call, with the language guarding against two threads doing it
    // together. Later calls return the same unchanging object, which the views given out by
    // glyph() depend on.
    static const std::string font = buildFont();
    return font;
}

// The result points into the static font text and is not null-terminated at the glyph's end, so
// its length has to be respected: data() alone would run on into the glyphs that follow.
std::string_view LetteringFont::glyph(char c)
{
    const std::string& font = text();
    // Parentheses occur in the font only around header characters, so searching for all three
    // characters cannot hit a stroke line, as a bare 'G' or '0' would. The array has no
    // terminating zero, hence the explicit length 3.
    const char header[3] = {'(', c, ')'};
    auto start = font.find(std::string_view(header, 3));
    if (start == std::string::npos)
        return {};
    // Searching from start finds this glyph's own form feed, and end - start leaves it out: for
    // the blank, 29 characters are returned, up to the last LF.
    auto end = font.find('\f', start);
    return std::string_view(font).substr(start, end - start);
}

}  // namespace calc
