/*
 * Checks an engraving font stored as small G-code programs, and the toolpath that Lettering builds
 * from it. The font test adds up the relative moves of each glyph to see where the tool goes, with
 * a depth flag for above or below the surface. The Lettering tests start from params, change a few
 * fields and compare the generated lines. Because moves are relative (G91), a wrong line shifts
 * what follows it, so order matters as much as content. The lines in kA serve as the reference for
 * letter A in several tests.
 */
#include "calc/Lettering.h"
#include "calc/LetteringFont.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

using calc::Lettering;
using calc::LetteringFont;
using calc::LetteringParams;

namespace {

const std::string kFontChars = "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789./#-";

std::vector<std::string> splitLines(std::string_view glyph)
{
    std::vector<std::string> out;
    size_t pos = 0;
    while (pos < glyph.size()) {
        size_t eol = glyph.find("\r\n", pos);
        EXPECT_NE(eol, std::string::npos) << "line without CR LF";
        // The EXPECT above doesn't end the function. Without this exit, npos + 2 would wrap around
        // to 1 and the scan would start over near the beginning.
        if (eol == std::string::npos)
            break;
        out.emplace_back(glyph.substr(pos, eol - pos));
        pos = eol + 2;
    }
    return out;
}

// Finds the first blank-separated word that starts with the letter and returns its number. A
// missing word gives 0, which can simply be added to a position; found tells it apart from a
// written zero.
double word(const std::string& line, char letter, bool& found)
{
    std::istringstream in(line);
    std::string w;
    found = false;
    while (in >> w) {
        if (w[0] == letter) {
            found = true;
            return std::stod(w.substr(1));
        }
    }
    return 0;
}

// Walks every glyph and checks the conventions of the font: the header and start
// marker, cuts only below the surface and rapids only above it, arcs of radius
// 0.25 ending on their circle, the outline inside the cell, the feed marks on
// the first move after each change, net Z 0, the end at Y 0 and the advance of
// the width plus 0.2083.
TEST(LetteringFont, EveryGlyphFollowsTheConventions)
{
    int formFeeds = 0;
    for (char c : LetteringFont::text())
        formFeeds += c == '\f';
    // One form feed for each of the 41 characters in kFontChars.
    EXPECT_EQ(formFeeds, 41);
    for (char c : kFontChars) {
        SCOPED_TRACE(std::string("glyph '") + c + "'");
        auto lines = splitLines(LetteringFont::glyph(c));
        // The header, the start marker and at least one move. It must stop here, as the lines are
        // indexed next.
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(lines[0], std::string("(") + c + ")");
        EXPECT_EQ(lines[1], "G0 X0 Y0");
        double x = 0, y = 0, minX = 0, maxX = 0, minY = 0, maxY = 0;
        int depth = 0;
        // Set by a plunge, which switches to F1.0, so the first cut after it has to switch back to
        // F2.0. Later cuts in the same stroke must not repeat the feed.
        bool needCutFeed = false;
        for (size_t i = 2; i < lines.size(); ++i) {
            const std::string& l = lines[i];
            SCOPED_TRACE(l);
            bool hx, hy, hz, hi, hj, hf;
            double dx = word(l, 'X', hx), dy = word(l, 'Y', hy), z = word(l, 'Z', hz);
            double ci = word(l, 'I', hi), cj = word(l, 'J', hj), f = word(l, 'F', hf);
            bool hasG;
            const int g = static_cast<int>(word(l, 'G', hasG));
            ASSERT_TRUE(hasG);
            const bool fFound = hf;
            if (hz) {
                EXPECT_FALSE(hx || hy);
                // Z is relative as well: -1 enters the material and 1 leaves it. Checking depth
                // before each change makes plunges and retracts alternate.
                if (z == -1.0) {
                    EXPECT_EQ(g, 1);
                    EXPECT_EQ(depth, 0);
                    depth = 1;
                    EXPECT_TRUE(fFound && f == 1.0) << "plunge without F1.0";
                    needCutFeed = true;
                } else {
                    EXPECT_EQ(z, 1.0);
                    EXPECT_EQ(g, 0);
                    EXPECT_EQ(depth, 1);
                    depth = 0;
                }
                continue;
            }
            if (g == 0) {
                EXPECT_EQ(depth, 0) << "rapid below the surface";
                EXPECT_TRUE(hx && hy);
            } else {
                EXPECT_EQ(depth, 1) << "cut above the surface";
                EXPECT_EQ(fFound, needCutFeed);
                if (fFound)
                    EXPECT_EQ(f, 2.0);
                needCutFeed = false;
            }
            if (g == 2 || g == 3) {
                ASSERT_TRUE(hx && hy && hi && hj);
                EXPECT_NEAR(std::hypot(ci, cj), 0.25, 1e-9);
                EXPECT_NEAR(std::hypot(dx - ci, dy - cj), 0.25, 1e-9);
            }
            x += dx;
            y += dy;
            // The last line is the advance to the next character. It leaves the cell on purpose,
            // so it counts for the end position but not for the outline.
            if (i + 1 < lines.size()) {
                minX = std::min(minX, x);
                maxX = std::max(maxX, x);
                minY = std::min(minY, y);
                maxY = std::max(maxY, y);
            }
        }
        EXPECT_EQ(depth, 0) << "net Z not 0";
        EXPECT_NEAR(y, 0, 1e-9) << "does not end at Y 0";
        EXPECT_GE(minX, -1e-9);
        // The tail of Q is allowed 0.0625 below the base line.
        EXPECT_GE(minY, c == 'Q' ? -0.0625 - 1e-9 : -1e-9);
        EXPECT_LE(maxY, 1 + 1e-9);
        if (c == '.') {
            EXPECT_EQ(lines.back(), "G0 X0 Y0");
            EXPECT_NEAR(x, 0, 1e-9);
        } else {
            // The moves add up to the width plus the gap of 0.2083. For A the sum is 0.9583, which
            // makes it 0.75 wide.
            const double width = x - 0.2083;
            EXPECT_GE(width, 0.5 - 1e-9);
            EXPECT_LE(width, 0.75 + 1e-9);
            EXPECT_LE(maxX, width + 1e-9);
            EXPECT_EQ(lines.back().rfind("G0 X", 0), 0u);
        }
    }
}

TEST(LetteringFont, NoOtherCharacters)
{
    EXPECT_TRUE(LetteringFont::glyph('a').empty());
    EXPECT_TRUE(LetteringFont::glyph('(').empty());
    EXPECT_TRUE(LetteringFont::glyph('*').empty());
    EXPECT_TRUE(LetteringFont::glyph(')').empty());
    // The blank makes no cut and advances by 0.7708, a width of 0.5625 plus 0.2083.
    EXPECT_EQ(LetteringFont::glyph(' '), "( )\r\nG0 X0 Y0\r\nG0 X.7708 Y0\r\n");
}

LetteringParams params(const std::string& text)
{
    LetteringParams p;
    p.text = text;
    return p;
}

// The glyph's unit values are replaced by real ones: Z -1 becomes the depth 0.1, F1.0 the plunge
// feed 8 and F2.0 the cutting feed 15. Motion codes stay in force until changed, so lines that
// continue with the same G word leave it out, as the cut after the plunge does.
const std::vector<std::string> kA = {
    "G91", "(A)", "G1Z-0.1000F8.0", "X0.3750Y1.0000F15.0", "X0.3750Y-1.0000", "G0Z0.1000",
    "X-0.1875Y0.5000", "G1Z-0.1000F8.0", "X-0.3750F15.0", "G0Z0.1000", "X0.7708Y-0.5000"};

TEST(Lettering, LetterAWithDefaults)
{
    auto r = Lettering::compute(params("A"));
    ASSERT_TRUE(r.computed);
    EXPECT_EQ(r.lines, kA);
    // The length ends at the last stroke and leaves out the final advance: 0.375 + 0.375 - 0.1875
    // - 0.375 = 0.1875.
    EXPECT_EQ(r.lengthText, "0.1875");
}

TEST(Lettering, SpacingBetweenCharacters)
{
    auto p = params("AB");
    p.spacing = 0.25;
    auto r = Lettering::compute(p);
    ASSERT_GT(r.lines.size(), kA.size() + 3);
    EXPECT_EQ(r.lines[kA.size()], "(B)");
    // Spacing is a move of its own after the header of the second character, not an addition to
    // the advance of the first.
    EXPECT_EQ(r.lines[kA.size() + 1], "G0X0.2500Y0.0000");
    EXPECT_EQ(r.lines[kA.size() + 2], "G1Z-0.1000F8.0");
    EXPECT_EQ(r.lines[kA.size() + 3], "Y1.0000F15.0");
    // A's advance of 0.9583 plus the spacing of 0.25. B adds nothing, since its strokes end at the
    // X where it began.
    EXPECT_EQ(r.lengthText, "1.2083");
}

TEST(Lettering, RotatedBar)
{
    auto p = params("-");
    p.spacing = 0.25;
    p.angle = 90;
    auto r = Lettering::compute(p);
    // A quarter turn maps (x, y) to (-y, x): the rise of 0.5 becomes X-0.5 and the bar of 0.5625
    // runs along Y. Tiny negative remainders print as -0.0000. The spacing of 0.25 doesn't appear
    // because there is one character, and the length is measured along the text, not along X.
    std::vector<std::string> want = {"G91", "(-)", "X-0.5000Y-0.0000", "G1Z-0.1000F8.0",
                                     "X-0.0000Y0.5625F15.0", "G0Z0.1000", "X0.5000Y0.2083"};
    EXPECT_EQ(r.lines, want);
    EXPECT_EQ(r.lengthText, "0.5625");
}

TEST(Lettering, MirrorSwapsArcs)
{
    auto p = params("2");
    p.mirror = true;
    auto r = Lettering::compute(p);
    // Mirroring negates X and I. This also reverses the sense of rotation, so G2 and G3 have to
    // trade places or the arcs would bulge the wrong way.
    std::vector<std::string> want = {"G91", "(2)", "X-0.5000Y0.0000", "G1Z-0.1000F8.0",
                                     "X0.5000F15.0", "Y0.2500", "G3X-0.2500Y0.2500I-0.2500J0.0000",
                                     "G2X0.2500Y0.2500I-0.0000J0.2500", "G0Z0.1000",
                                     "X-0.7083Y-0.7500"};
    EXPECT_EQ(r.lines, want);
    EXPECT_EQ(r.lengthText, "0.0000");  // "2" ends where it started
}

TEST(Lettering, DotThenLetter)
{
    auto p = params(".A");
    p.spacing = 0.5;
    auto r = Lettering::compute(p);
    // The spacing appears twice: once under the dot, whose glyph has no advance of its own, and
    // once after the header of A.
    std::vector<std::string> head = {"G91", "(.)", "G1Z-0.1000F8.0", "G0Z0.1000",
                                     "G0X0.5000Y0.0000", "(A)", "G0X0.5000Y0.0000"};
    ASSERT_GE(r.lines.size(), head.size());
    EXPECT_EQ(std::vector<std::string>(r.lines.begin(), r.lines.begin() + head.size()), head);
}

TEST(Lettering, BlankAdvancesScaled)
{
    auto p = params("A A");
    p.height = 2;
    auto r = Lettering::compute(p);
    // A's advance, the blank's advance, A's end position, all times the height.
    EXPECT_EQ(r.lengthText, "3.8332");
    EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), "X1.5416Y0.0000"), r.lines.end());
}

TEST(Lettering, AngleTakenBackOnce)
{
    auto p = params("A");
    p.angle = 360;
    auto r = Lettering::compute(p);
    EXPECT_TRUE(r.angleChanged);
    EXPECT_EQ(r.angle, 0);
    EXPECT_EQ(r.lines, kA);
    p.angle = 720;
    r = Lettering::compute(p);
    // 360 is subtracted a single time, so 720 leaves 360 and not 0.
    EXPECT_EQ(r.angle, 360);
    // The rotation is still carried out at 360 degrees. The crossbar of A, a pure X move in kA,
    // therefore gets a Y word whose tiny negative remainder prints as -0.0000.
    EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), "X-0.3750Y-0.0000F15.0"), r.lines.end());
    EXPECT_NE(std::find(r.lines.begin(), r.lines.end(), "G0Z0.1000"), r.lines.end());
}

TEST(Lettering, FeedDecimals)
{
    // The larger number of decimals in the two feed texts counts, with at least 1 even for whole
    // numbers. Blanks around the text are not counted.
    EXPECT_EQ(Lettering::feedDecimals("15", "8", '.'), 1);
    EXPECT_EQ(Lettering::feedDecimals("15.25", "8", '.'), 2);
    EXPECT_EQ(Lettering::feedDecimals(" 8,125 ", "15", ','), 3);
    auto p = params("A");
    p.cutFeed = 15.25;
    p.feedDecimals = 2;
    auto r = Lettering::compute(p);
    // Both feeds share the setting, so the plunge feed of 8 is padded to 8.00.
    EXPECT_EQ(r.lines[2], "G1Z-0.1000F8.00");
    EXPECT_EQ(r.lines[3], "X0.3750Y1.0000F15.25");
}

TEST(Lettering, RefusesNonPositiveValues)
{
    auto p = params("A");
    p.depth = 0;
    EXPECT_FALSE(Lettering::compute(p).computed);
    EXPECT_TRUE(Lettering::compute(p).lines.empty());
    p = params("A");
    p.height = -1;
    EXPECT_FALSE(Lettering::compute(p).computed);
    p = params("A");
    p.plungeFeed = 0;
    EXPECT_FALSE(Lettering::compute(p).computed);
}

TEST(Lettering, SkipsCharactersWithoutGlyph)
{
    EXPECT_EQ(Lettering::compute(params("a*A(")).lines, kA);
    auto r = Lettering::compute(params(""));
    // Without characters the program still switches to relative moves, and nothing else follows.
    EXPECT_EQ(r.lines, std::vector<std::string>{"G91"});
    EXPECT_EQ(r.lengthText, "0.0000");
}

TEST(Lettering, RandomTextReturns)
{
    unsigned seed = 12345;
    for (int round = 0; round < 200; ++round) {
        std::string text;
        for (int i = 0; i < 40; ++i) {
            // A fixed seed makes a failure repeatable, and unsigned arithmetic wraps without
            // undefined behaviour. The bits from 16 up are used because the low bits of such a
            // generator repeat quickly. Characters can take any byte value, including ones that
            // are negative where char is signed.
            seed = seed * 1103515245u + 12345u;
            text += static_cast<char>((seed >> 16) & 0xFF);
        }
        auto p = params(text);
        p.angle = round;
        p.mirror = round % 2;
        auto r = Lettering::compute(p);
        EXPECT_TRUE(r.computed);
        EXPECT_EQ(r.lines.front(), "G91");
    }
}

TEST(Lettering, WholeFontEndsWhereItsAdvancesSay)
{
    auto r = Lettering::compute(params(kFontChars));
    ASSERT_TRUE(r.computed);
    EXPECT_GT(r.lines.size(), 300u);
    // A loose lower bound: the 39 characters other than the dot and the final '-' advance by at
    // least 0.7083 each, which is more than 27 in total.
    EXPECT_GT(r.length, 20.0);
}

}  // namespace
