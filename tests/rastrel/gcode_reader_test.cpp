/*
 * Runs small G-code programs through GCodeReader and checks the record made for each line.
 * Positions are expected as absolute end points and arc centres as absolute I, J, K, whatever form
 * the program used, so the tests can compare plain coordinates. Modal state carries from line to
 * line within one Read call, which is why many cases open with a line that only sets the start
 * point. The last test ties the reader's Y flag to IsDrawableRecord.
 */
#include "rastrel/GCodeReader.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

using namespace rastrel;

namespace {

// The reader takes its Y flag by reference; callers that do not pass one get a local that is
// thrown away.
RecordList Read(const std::string& text, uint32_t flags = 0, bool* ySeen = nullptr)
{
    bool seen = false;
    RecordList list;
    GCodeReader(ySeen ? *ySeen : seen).ReadGCodeProgram(text, list, flags);
    return list;
}

const tessikExportRecMemory& Last(const RecordList& l) { return l.back(); }

}  // namespace

TEST(GCodeReader, OneRecordPerLineWithAnyLineEnd)
{
    EXPECT_EQ(Read("").size(), 1u);
    EXPECT_EQ(Read("").front().letters, 0u);
    const std::string crlf = "G1 X1\r\nY2\r\n\r\nZ3";
    const RecordList a = Read(crlf), b = Read("G1 X1\nY2\n\nZ3"), c = Read("G1 X1\rY2\r\rZ3");
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(b.size(), 4u);
    ASSERT_EQ(c.size(), 4u);
    for (std::size_t k = 0; k < a.size(); ++k) {
        // Compared byte by byte, so the line-end style may not change any field of the record.
        EXPECT_EQ(std::memcmp(&a[k], &b[k], sizeof a[k]), 0) << k;
        EXPECT_EQ(std::memcmp(&a[k], &c[k], sizeof a[k]), 0) << k;
        // Blank lines get a record too, which keeps block numbers equal to line numbers counted
        // from 1.
        EXPECT_EQ(a[k].blockNumber, int(k + 1));
    }
    EXPECT_EQ(Last(a).Z, 3);
}

TEST(GCodeReader, WordsOfABlock)
{
    struct Case {
        const char* name;
        const char* block;
        double x, y;
        uint32_t lettersHeld, lettersNot;
    } cases[] = {
        {"no exponent", "G1 X1E5", 1, 0, LBit::of('E'), 0},
        {"lower case", "g1 x10", 10, 0, LBit::G | LBit::X, 0},
        {"paren comment", "G1 X10 (Y20)", 10, 0, LBit::X, LBit::Y},
        {"semicolon is a word", "G1 X10 ;Y20", 10, 20, LBit::Y, 0},
        {"macro value reads 0", "X#1", 0, 0, LBit::X, 0},
        {"blank before number", "X 12.5", 12.5, 0, LBit::X, 0},
    };
    for (const Case& c : cases) {
        const auto r = Read(c.block).front();
        EXPECT_EQ(r.X, c.x) << c.name;
        EXPECT_EQ(r.Y, c.y) << c.name;
        EXPECT_EQ(r.letters & c.lettersHeld, c.lettersHeld) << c.name;
        EXPECT_EQ(r.letters & c.lettersNot, 0u) << c.name;
    }
    std::string many;
    for (int k = 1; k <= 90; ++k)
        many += "X" + std::to_string(k) + " ";
    // Ninety words go in, but the value is that of the 81st: words after it are ignored, and the
    // line is not rejected.
    EXPECT_EQ(Read(many).front().X, 81);
    EXPECT_EQ(Read("N10").front().letters, LBit::N);
    EXPECT_EQ(Read("(COMMENT)").front().letters, 0u);
    EXPECT_EQ(Read("/G1 X1").front().letters & LBit::BlockSkip, LBit::BlockSkip);
}

TEST(GCodeReader, DrillingCycleKeepsTheEndPointZ)
{
    auto r = Read("G1 Z2\nG81 X10 Y10 Z-5 R2");
    EXPECT_EQ(Last(r).X, 10);
    EXPECT_EQ(Last(r).Y, 10);
    // In a cycle block the Z word goes to cycleZ, and Z keeps the 2 of the line before.
    EXPECT_EQ(Last(r).Z, 2);
    EXPECT_EQ(Last(r).cycleZ, -5);
    EXPECT_TRUE(Last(r).letters & LBit::R);
    // Word order matters: a Z read before the G81 is still an ordinary end point.
    EXPECT_EQ(Read("G1 Z2\nZ-5 G81 X10").back().Z, -5);
    EXPECT_EQ(Read("G81 Z-5 L0").front().L, 0);
    // An L read before the cycle code is dropped, whereas L0 after it counts.
    EXPECT_EQ(Read("L0 G81 Z-5").front().L, kUnset);
}

struct ArcCase {
    // Becomes part of the test's name, so it is limited to letters, digits and underscores; hence
    // Rminus10 for R-10.
    const char* name;
    const char* text;
    double i, j;
};

class GCodeArcCentre : public ::testing::TestWithParam<ArcCase> {};

TEST_P(GCodeArcCentre, Centre)
{
    const auto r = Read(GetParam().text).back();
    EXPECT_NEAR(r.I, GetParam().i, 1e-6);
    EXPECT_NEAR(r.J, GetParam().j, 1e-6);
}

// With a chord of 10 and R10 the centre lies sqrt(100 - 25) = 8.660254 off the chord's middle, on
// a side set by direction and the sign of R. In relative_offsets only an offset from the start
// fits: (10 - 10, 0) is 10 away from both ends. In incremental_offsets the arc runs from (10, 0)
// to (5, 5) around (5, 0).
INSTANTIATE_TEST_SUITE_P(
    Cases, GCodeArcCentre,
    ::testing::Values(ArcCase{"G2_R5", "G2 X10 Y0 R5", 5, 0}, ArcCase{"G3_R5", "G3 X10 Y0 R5", 5, 0},
                      ArcCase{"G2_R10", "G2 X10 Y0 R10", 5, -8.660254},
                      ArcCase{"G3_R10", "G3 X10 Y0 R10", 5, 8.660254},
                      ArcCase{"G2_Rminus10", "G2 X10 Y0 R-10", 5, 8.660254},
                      ArcCase{"absolute_centre", "G2 X10 Y0 I5 J0", 5, 0},
                      ArcCase{"relative_offsets", "G0 X10\nG2 X0 Y10 I-10 J0", 0, 0},
                      ArcCase{"full_circle", "G0 X5\nG3 X5 Y0 I-5", 0, 0},
                      ArcCase{"incremental_offsets", "G91 G0 X10\nG2 X-5 Y5 I-5", 5, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GCodeReader, IncrementalMovesAddUp)
{
    const auto r = Read("G91 G1 X1\nX1");
    EXPECT_EQ(r[0].X, 1);
    EXPECT_EQ(r[1].X, 2);
}

TEST(GCodeReader, LatheOptionStartsInTheXZPlane)
{
    const auto r = Read("G0 X10 Z0\nG2 X0 Z-10 R10", kReaderStartG18).back();
    // Both ends must lie 10 from the centre in X and Z; this holds for either of the two possible
    // centres, so the side is not tested.
    EXPECT_NEAR(std::hypot(10 - r.I, 0 - r.K), 10, 1e-6);
    EXPECT_NEAR(std::hypot(0 - r.I, -10 - r.K), 10, 1e-6);
    EXPECT_EQ(r.J, 0);
}

TEST(GCodeReader, RadiusArcWithoutCentreBecomesAStraightMove)
{
    // R2 cannot span a chord of 10, which needs at least 5. The next arc starts where the straight
    // move ended, at X10, so its centre is at 15.
    const auto r = Read("G0 X0 Y0\nG2 X10 Y0 R2\nX20 Y0 R5\nX30 Y0 R5");
    EXPECT_EQ(r[1].gCodes & GBit::Motion, GBit::G1);
    // The next arc block carries its motion bit again, so the arc stays modal.
    EXPECT_EQ(r[2].gCodes & GBit::Motion, GBit::G2);
    EXPECT_NEAR(r[2].I, 15, 1e-6);
    // Unchanged motion is not repeated in the record; the bit is missing although the arc is still
    // in force.
    EXPECT_EQ(r[3].gCodes & GBit::Motion, 0u);
}

TEST(GCodeReader, DrawableRecordsAndTheYSeenFlag)
{
    bool seen = false;
    const auto r = Read("G17 X10\nG90 X10\nG1 Y5\nG4 P1", 0, &seen);
    bool flag = false;
    // A block with G17 is not drawable even with an X word, and neither is the dwell below; G90
    // does not prevent drawing.
    EXPECT_FALSE(IsDrawableRecord(r[0], flag));
    EXPECT_TRUE(IsDrawableRecord(r[1], flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(IsDrawableRecord(r[2], flag));
    EXPECT_TRUE(flag);
    EXPECT_FALSE(IsDrawableRecord(r[3], flag));
    EXPECT_TRUE(seen);
    bool none = false;
    // The only Y stands in a G17 block, which is not drawable, so it must not raise the flag.
    Read("G1 X1 Z2\nG17 Y3", 0, &none);
    EXPECT_FALSE(none);
}
