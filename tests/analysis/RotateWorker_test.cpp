// The Rotate XY worker on G-code and conversational text.
#include "analysis/RotateWorker.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

RotateRequest Turn(double angle, double cx = 0, double cy = 0, int minDecimals = 3, int type = 0)
{
    RotateRequest r;
    r.documentType = type;
    r.angle = angle;
    r.centreX = cx;
    r.centreY = cy;
    r.minimumDecimals = minDecimals;
    return r;
}

std::string Rotated(const RotateRequest& r, std::string_view text, int* changes = nullptr, int* warning = nullptr,
                bool absoluteCentres = false)
{
    NcWordContext c;
    c.kind = r.documentType == 3 ? ProgramKind::Conversational : ProgramKind::GCode;
    std::string out;
    int n = 0, w = 0;
    EXPECT_TRUE(RotateProgramText(r, text, c, absoluteCentres, out, n, w));
    if (changes)
        *changes = n;
    if (warning)
        *warning = w;
    return std::string(adjust::FinishedText(out));
}

TEST(RotateWorker, GCodeMoves)
{
    struct Case {
        RotateRequest r;
        const char* in;
        const char* out;
    } cases[] = {
        {Turn(90), "G1 X10. Y0.", "G1 X0.000 Y10.000"},
        {Turn(180, 5, 5), "G1 X10. Y5.", "G1 X0.000 Y5.000"},
        {Turn(90), "G91 G1 X10. Y0.", "G91 G1 Y10.000"},
        {Turn(0), "G1 X10. Y0.\r\nG1 X10. Y5.", "G1 X10.000 Y0.000\r\nG1 X10.000 Y5.000"},
        {Turn(0), "G01 X1.\r\nG54.1 P1 G01 X2.", "G1 X1.000 Y0.000\r\nG54.1 P1 G1 X2.000 Y0.000"},
        {Turn(90), "G28 X0 Y0\r\nG0 X1. Y0.", "G28 X0 Y0\r\nG0 X0.000 Y1.000"},
        {Turn(90), "G0 X1. Y0.\r\nG28 X0 Y0\r\nG0 X1. Y0.", "G0 X0.000 Y1.000\r\nG28 X0 Y0\r\nG0 X0.000 Y1.000"},
        {Turn(90), "G0X1.Y0.\r\nX2.", "G0X0.000Y1.000\r\nX0.000Y2.000"},
        {Turn(90), "G0 X1. Y0. (X9)\r\nT2 M6\r\nG0 X1. Y0.", "G0 X0.000 Y1.000 (X9)\r\nT2 M6\r\nG0 X0.000 Y1.000"},
        {Turn(90), "G0 X0 Y0\r\nG2 X10. Y0. R5.", "G0 X0.000 Y0.000\r\nG2 X0.000 Y10.000 R5."},
        // A called program may leave another mode and another position: the
        // repeated motion word and the unchanged axis stay.
        {Turn(90), "G1 X10. Y0. F100.\r\nM98 P100\r\nG1 X10. Y5.",
         "G1 X0.000 Y10.000 F100.\r\nM98 P100\r\nG1 X-5.000 Y10.000"},
        // A dwell's X is a time, wherever its G4 stands.
        {Turn(90), "G1 X10. Y0.\r\nG4 X1.5\r\nX1.5 G04\r\nG1 X5.", "G1 X0.000 Y10.000\r\nG4 X1.5\r\nX1.5 G04\r\nG1 X0.000 Y5.000"},
        // A line with nothing to turn is copied as it stands.
        {Turn(90), "O1700 (ROT2)\r\nG01  F100.\r\nG1 X1. Y0.", "O1700 (ROT2)\r\nG01  F100.\r\nG1 X0.000 Y1.000"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Rotated(c.r, c.in), c.out) << c.in;
}

TEST(RotateWorker, ArcCentres)
{
    // Relative centres turn as vectors; every arc gets both centre words,
    // also when they repeat the last arc's (most controls read a missing one
    // as 0).
    EXPECT_EQ(Rotated(Turn(90), "G0 X0. Y0.\r\nG2 X10. Y0. I5. J0.\r\nX20. Y0. I5. J0.\r\nG2 I-5. J0."),
              "G0 X0.000 Y0.000\r\nG2 X0.000 Y10.000 I0.000 J5.000\r\nX0.000 Y20.000 I0.000 J5.000\r\n"
              "G2 I0.000 J-5.000");
    // I and J not modal: a missing J is 0.
    RotateRequest r = Turn(90);
    r.options = kRotateIJNotModal;
    EXPECT_EQ(Rotated(r, "G0 X0. Y0.\r\nG2 X10. Y0. I5. J3.\r\nG2 X0. Y0. I-5."),
              "G0 X0.000 Y0.000\r\nG2 X0.000 Y10.000 I-3.000 J5.000\r\nG2 X0.000 Y0.000 I0.000 J-5.000");
    // Absolute centres move with a shifted centre.
    EXPECT_EQ(Rotated(Turn(180, 5, 0), "G0 X0. Y0.\r\nG2 X10. Y0. I5. J0.", nullptr, nullptr, true),
              "G0 X10.000 Y0.000\r\nG2 X0.000 Y0.000 I5.000 J0.000");
}

// The worker reads the centres as the program reader does: a half circle
// whose I0 J10 reads either way decides nothing and turns as offsets; an arc
// that fits only as an absolute centre makes them move with the shifted
// centre (180 degrees about X5 Y0).
TEST(RotateWorker, ArcCentreReadingIsTheReaders)
{
    const std::string half = "G0 X30. Y0.\r\nG3 Y20. I0. J10.";
    const struct {
        std::string in;
        const char* centre;
    } cases[] = {{half, "I0.000 J-10.000"}, {half + "\r\nG0 X10. Y0.\r\nG2 X0. Y-10. I0. J0.", "I10.000 J-10.000"}};
    for (const auto& c : cases) {
        const RotateResult r = RotateProgramXY(Turn(180, 5, 0), c.in, NcWordContext{});
        ASSERT_FALSE(r.path.empty()) << r.error;
        std::ifstream in(r.path, std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::remove(r.path.c_str());
        EXPECT_NE(text.find("G3 X-20.000 Y-20.000 " + std::string(c.centre)), std::string::npos) << text;
    }
}

TEST(RotateWorker, CountsPlaneWarningAndRange)
{
    int changes = 0, warning = 0;
    EXPECT_EQ(Rotated(Turn(90), "G18 G0 X1. Y0.", &changes, &warning), "G18 G0 X0.000 Y1.000");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(warning, 1);
    RotateRequest r = Turn(90);
    r.range = {1, 1};
    EXPECT_EQ(Rotated(r, "G01  X1. Y0.\r\nX2.\r\nG01  X3.", &changes, &warning),
              "G01  X1. Y0.\r\nX0.000 Y2.000\r\nG01  X3.");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(warning, 0);
}

TEST(RotateWorker, AssumedDecimalsAndOutputDecimals)
{
    RotateRequest r = Turn(90, 0, 0, 0);
    r.assumedDecimals = 3;
    EXPECT_EQ(Rotated(r, "G1 X10000 Y0"), "G1 X0.000 Y10.000");
    EXPECT_EQ(Rotated(Turn(90, 0, 0, 2), "G1 X1.2345 Y0."), "G1 X0.0000 Y1.2345");
}

TEST(RotateWorker, Conversational)
{
    EXPECT_EQ(Rotated(Turn(90, 0, 0, 3, 3), "L X+10 Y+0 R0 FMAX"), "L X+0.000 Y+10.000 R0 FMAX ");
    EXPECT_EQ(Rotated(Turn(90, 0, 0, 3, 3), "L IX+10 IY+0"), "L IY+10.000 ");
    EXPECT_EQ(Rotated(Turn(90, 0, 0, 3, 3), "CC X+10 Y+0\r\nC X+0 Y+10 DR+\r\n; L X+1"),
              "CC X+0.000 Y+10.000 \r\nC X-10.000 Y+0.000 DR+ \r\n; L X+1");
    // A called label may end elsewhere: both axes of a line stay.
    EXPECT_EQ(Rotated(Turn(90, 0, 0, 3, 3), "L X+10 Y+0\r\nCALL LBL 1\r\nL X+10 Y+5"),
              "L X+0.000 Y+10.000 \r\nCALL LBL 1\r\nL X-5.000 Y+10.000 ");
    // A range starts from the position of the lines before it.
    RotateRequest r = Turn(90, 0, 0, 3, 3);
    r.range = {1, 1};
    EXPECT_EQ(Rotated(r, "L X+10 Y+0\r\nL X+20"), "L X+10 Y+0\r\nL X+0.000 Y+20.000 ");
    // A line with nothing to turn stays as it stands.
    EXPECT_EQ(Rotated(Turn(90, 0, 0, 3, 3), "6 L Z-5 R0 F200"), "6 L Z-5 R0 F200");
}

// Generated conversational lines: a line without an X or Y word comes out as
// it went in, and turning by no angle twice gives the text of turning once.
TEST(RotateWorker, GeneratedConversationalLines)
{
    std::mt19937 rng(59);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    // One path word at the head of a line (a line is one move), then words.
    const char* const heads[] = {"L ", "CC ", "C ", "LBL 1 ", "CALL ", ""};
    const char* const words[] = {"X+1", "Y-2.5", "IX+3", "IY-1", "R0", "RL", "DR+", "F200", "FMAX",
                                 "Z-5", "; X+1", "`A`", "`A X+1`", "M3", "5", "X+2", "IY+.5", ""};
    const char* const gaps[] = {" ", "  ", ",", "\t"};
    for (int round = 0; round < 3000; ++round) {
        std::vector<std::string> lines;
        std::string text;
        const int count = 1 + pick(5);
        for (int l = 0; l < count; ++l) {
            std::string line = std::to_string(l) + " " + heads[pick(6)];
            const int n = pick(7);
            for (int i = 0; i < n; ++i)
                line += std::string(words[pick(18)]) + gaps[pick(4)];
            lines.push_back(line);
            text += line + "\r\n";
        }
        const std::string turned = Rotated(Turn(90, 0, 0, 3, 3), text) + "\r\n";
        std::size_t from = 0;
        for (const std::string& line : lines) {
            const std::size_t end = turned.find("\r\n", from);
            ASSERT_NE(end, std::string::npos) << text;
            const std::size_t comment = line.find(';');
            if (line.substr(0, comment).find_first_of("XY") == std::string::npos)
                EXPECT_EQ(turned.substr(from, end - from), line) << text;
            from = end + 2;
        }
        const std::string once = Rotated(Turn(0, 0, 0, 3, 3), text);
        ASSERT_EQ(Rotated(Turn(0, 0, 0, 3, 3), once), once) << text;
    }
}

}  // namespace
