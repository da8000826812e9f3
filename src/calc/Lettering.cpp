/*
 * Builds the NC lines, in incremental coordinates (G91), that cut a text. compute joins the font
 * lines of all characters, splits each line into words, scales and mirrors them, and rebuilds the
 * line when the text is turned. The modal G code m and the advance L carry over from line to line,
 * while the coordinates start at 0 on each. The font's start marker separates the characters: the
 * first is dropped, later ones become the letter spacing.
 */
#include "calc/Lettering.h"

#include "calc/CalcConstants.h"
#include "calc/CalcFormat.h"
#include "calc/LetteringFont.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace calc {

namespace {

constexpr int kCoordDecimals = 4;
constexpr std::string_view kStartMarker = "G0 X0 Y0";

struct Word {
    char letter;
    double value;
};

// Splits a font line into its words. '(' starts the comment, which runs to the
// end of the line; font lines know no other comment character.
void splitLine(std::string_view line, std::vector<Word>& words, bool& hasComment,
               std::string& comment)
{
    // The caller reuses these for each line, so the previous line's content has to go.
    words.clear();
    hasComment = false;
    comment.clear();
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ') {
            ++i;
            continue;
        }
        if (c == '(') {
            hasComment = true;
            comment = std::string(line.substr(i + 1));
            return;
        }
        // j starts behind the letter, so each round consumes at least one character and the loop
        // ends.
        size_t j = i + 1;
        while (j < line.size() && (std::isdigit(static_cast<unsigned char>(line[j])) || line[j] == '+'
                                   || line[j] == '-' || line[j] == '.'))
            ++j;
        double v = 0;
        // A failed parse leaves v at 0, so a letter without a readable number counts as 0.
        parseNumber(line.substr(i + 1, j - i - 1), '.', v);
        words.push_back({static_cast<char>(std::toupper(static_cast<unsigned char>(c))), v});
        i = j;
    }
}

std::string coord(char letter, double v)
{
    return letter + formatFixed(v, kCoordDecimals);
}

int decimalsAfter(std::string_view text, char separator)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    // With '.' as separator "0.25" gives 2, "12." and "12" give 0.
    auto pos = text.rfind(separator);
    return pos == std::string_view::npos ? 0 : static_cast<int>(text.size() - pos - 1);
}

}  // namespace

int Lettering::feedDecimals(std::string_view cutFeed, std::string_view plungeFeed, char separator)
{
    int d = std::max(decimalsAfter(cutFeed, separator), decimalsAfter(plungeFeed, separator));
    return d == 0 ? 1 : d;
}

LetteringResult Lettering::compute(const LetteringParams& p)
{
    LetteringResult res;
    // Mirrored text advances towards negative X, so the spacing does too.
    const double s = p.mirror ? -p.spacing : p.spacing;
    double a = p.angle;
    // Takes off a single turn: 370 becomes 10.
    if (a >= 360) {
        a -= 360;
        res.angleChanged = true;
    }
    res.angle = a;
    const double r = a * kRadPerDeg;
    // Written as a negated test so that NaN is refused too. The angle is already in the result by
    // then.
    if (!(p.height > 0 && p.depth > 0 && p.cutFeed > 0 && p.plungeFeed > 0))
        return res;
    res.computed = true;
    const int fd = p.feedDecimals;
    const double h = p.height;

    std::string joined;
    for (char c : p.text)
        joined += LetteringFont::glyph(c);

    res.lines.push_back("G91");
    int m = -1;  // modal motion code, none yet
    bool firstMarker = true;
    double L = 0;
    std::vector<Word> words;
    bool hasComment = false;
    std::string comment;

    size_t pos = 0;
    while (pos < joined.size()) {
        size_t eol = joined.find("\r\n", pos);
        if (eol == std::string::npos)
            eol = joined.size();
        const std::string_view line = std::string_view(joined).substr(pos, eol - pos);
        pos = eol + 2;
        // True for the final line whether or not the text ends in a line break, since pos then
        // reaches or passes the end.
        const bool lastLine = pos >= joined.size();

        double X = 0, Y = 0, Z = 0, I = 0, J = 0, F = 0;
        std::string out;
        const bool marker = line == kStartMarker;
        splitLine(line, words, hasComment, comment);
        if (hasComment)
            out = "(" + comment;
        for (const Word& w : words) {
            switch (w.letter) {
            case 'G': {
                int code = static_cast<int>(w.value);
                // Mirroring reverses the sense of an arc, so G2 and G3 change places.
                if (p.mirror && code == 2)
                    code = 3;
                else if (p.mirror && code == 3)
                    code = 2;
                // A motion code is written only when it changes; m starts at -1 so that the first
                // one always is.
                if (code != m) {
                    m = code;
                    out += "G" + formatFixed(m, 0, 1);
                }
                break;
            }
            case 'X':
                X = h * w.value * (p.mirror ? -1 : 1);
                // Sums the X steps before rotation, which gives the length along the text line.
                // The last line's X is left out.
                if (!lastLine)
                    L += X;
                out += coord('X', X);
                break;
            case 'Y':
                Y = h * w.value;
                out += coord('Y', Y);
                break;
            case 'Z':
                // -1 in the font means down by the depth; other values mean up by it.
                Z = w.value == -1 ? -p.depth : p.depth;
                out += coord('Z', Z);
                break;
            case 'I':
                I = h * w.value * (p.mirror ? -1 : 1);
                out += coord('I', I);
                break;
            case 'J':
                J = h * w.value;
                out += coord('J', J);
                break;
            case 'F':
                // 1 in the font selects the plunge feed, other values the cutting feed.
                F = w.value == 1 ? p.plungeFeed : p.cutFeed;
                out += "F" + formatFixed(F, fd);
                break;
            default: break;
            }
        }
        if (marker) {
            if (firstMarker) {
                firstMarker = false;
                out.clear();
            } else if (s == 0) {
                out.clear();
            } else {
                L += s;
                out = "G0" + coord('X', s) + coord('Y', 0);
                // X and Y take the spacing as well, because the rotation below works from them and
                // not from the text.
                X = s;
                Y = 0;
            }
        }
        if (a != 0 && !hasComment) {
            const double c = std::cos(r), sn = std::sin(r);
            // Both axes are needed even if the line named one: X10 turned by 30 degrees becomes
            // X8.6603 Y5.0000.
            const double X2 = c * X - sn * Y, Y2 = sn * X + c * Y;
            const double I2 = c * I - sn * J, J2 = sn * I + c * J;
            std::string rot;
            // The unturned text tells whether the line had a G, Z or F word; a value alone could
            // not, as it starts at 0. X and Y depend on the turned value instead, so a dropped
            // marker stays empty.
            if (out.find('G') != std::string::npos)
                rot += "G" + formatFixed(m, 0, 1);
            if (X2 != 0)
                rot += coord('X', X2);
            if (Y2 != 0)
                rot += coord('Y', Y2);
            if (out.find('Z') != std::string::npos)
                rot += coord('Z', Z);
            // Centre offsets belong to arcs only, and m may come from an earlier line.
            if (m == 2 || m == 3) {
                if (I2 != 0)
                    rot += coord('I', I2);
                if (J2 != 0)
                    rot += coord('J', J2);
            }
            if (out.find('F') != std::string::npos)
                rot += "F" + formatFixed(F, fd);
            out = rot;
        }
        if (!out.empty())
            res.lines.push_back(out);
    }
    // The sum is negative for mirrored text.
    res.length = std::fabs(L);
    res.lengthText = formatFixed(res.length, 4);
    return res;
}

}  // namespace calc
