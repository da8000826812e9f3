#include "rastrel/ToolpathBuilder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>

using namespace rastrel;

namespace {

struct Built {
    PreviewState state;
    ToolpathBuilder builder{state};
    const std::vector<CoordVal>& Build(const std::string& text, int pass = 0, int kind = 0)
    {
        builder.BuildToolpath(text, kind, pass);
        return builder.Points();
    }
};

int CountFlag(const std::vector<CoordVal>& pts, uint32_t flag)
{
    int n = 0;
    for (const auto& p : pts)
        n += (p.flags & flag) != 0;
    return n;
}

}  // namespace

TEST(ToolpathBuilder, QuarterArcGives29StepsAndTheEnd)
{
    Built b;
    const auto& p = b.Build("G0 X10 Y0\nG3 X0 Y10 I0 J0");
    // first point (pen up), 29 intermediate + end, end marker
    ASSERT_EQ(p.size(), 1u + 30u + 1u);
    EXPECT_EQ(CountFlag(p, PointFlag::ArcPoint), 30);
    EXPECT_NEAR(std::atan2(p[1].Y, p[1].X) * 180 / M_PI, 3.0, 1e-4);
    EXPECT_NEAR(std::atan2(p[29].Y, p[29].X) * 180 / M_PI, 87.0, 1e-4);
    EXPECT_EQ(p[30].X, 0);
    EXPECT_EQ(p[30].Y, 10);
    EXPECT_EQ(p.back().flags, PointFlag::PenUp | PointFlag::ProgramEnd);
}

TEST(ToolpathBuilder, ShortArcFullCircleAndHelix)
{
    Built b;
    // 2 degrees: steps of 0.4 degrees, 4 intermediate points.
    const double a = 2 * M_PI / 180;
    const std::string twoDeg =
        "G0 X10 Y0\nG3 X" + std::to_string(10 * std::cos(a)) + " Y" + std::to_string(10 * std::sin(a)) + " I0 J0";
    EXPECT_EQ(CountFlag(b.Build(twoDeg), PointFlag::ArcPoint), 5);
    // Start equals end: a whole circle, 119 intermediate points.
    EXPECT_EQ(CountFlag(b.Build("G0 X10 Y0\nG2 X10 Y0 I-10 J0"), PointFlag::ArcPoint), 120);
    // Helix: Z rises in equal parts and reaches the end on the last step.
    const auto& h = b.Build("G0 X10 Y0 Z0\nG3 X0 Y10 Z-29 I0 J0");
    EXPECT_NEAR(h[1].Z, -1, 1e-9);
    EXPECT_NEAR(h[29].Z, -29, 1e-9);
}

TEST(ToolpathBuilder, ArcWithStartOrEndOnItsCentreReducesToALineToItsEnd)
{
    struct Case {
        const char* text;
        double x, y, z;
    };
    const Case cases[] = {
        {"G0 X0 Y0\nG3 X10 Y0 I0 J0", 10, 0, 0},          // start on the centre
        {"G0 X10 Y0\nG2 X0 Y0 I-10 J0", 0, 0, 0},         // end on the centre
        {"G0 X5 Y5\nG3 X5 Y5 I0 J0", 5, 5, 0},            // both: a point
        {"G0 X10 Y0 Z0\nG3 X0 Y0 Z-4 I-10 J0", 0, 0, -4}, // end on the centre with a helix rise
        {"G0 X0 Y0 Z0\nG18 G2 X0 Z8 I0 K0", 0, 0, 8},      // start on the centre in the XZ plane
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Built b;
        const auto& p = b.Build(c.text);
        // first point (pen up), the arc's end, end marker
        ASSERT_EQ(p.size(), 3u);
        EXPECT_TRUE(p[1].flags & PointFlag::ArcPoint);
        EXPECT_EQ(p[1].X, c.x);
        EXPECT_EQ(p[1].Y, c.y);
        EXPECT_EQ(p[1].Z, c.z);
        EXPECT_EQ(p[2].X, c.x);
        EXPECT_EQ(p[2].Y, c.y);
    }
    // The path goes on from the arc's end.
    Built b;
    const auto& p = b.Build("G0 X10 Y0\nG2 X0 Y0 I-10 J0\nG1 X-5");
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[2].X, -5);
    EXPECT_EQ(p[2].Y, 0);
}

TEST(ToolpathBuilder, G92ShiftsLaterPoints)
{
    Built b;
    const auto& p = b.Build("G0 X100 Y0\nG92 X0\nG1 X10");
    EXPECT_EQ(p[p.size() - 2].X, 110);
}

// A datum shift (a conversational CYCL DEF 7, a G52) moves the origin to its
// values, an incremental one adds to it, X+0 takes it back; the tool stays
// where a shift finds it, so a move that leaves X out keeps it there.
TEST(ToolpathBuilder, DatumShiftsMoveTheOrigin)
{
    const struct {
        int kind;
        const char* text;
    } programs[] = {
        {3, "L X+0 Y+0 Z+0 FMAX\nCYCL DEF 7.0 DATUM SHIFT\nCYCL DEF 7.1 X+100\nL X+1 FMAX\nL Y+5 FMAX\n"
            "CYCL DEF 7.0 DATUM SHIFT\nCYCL DEF 7.1 IX+10\nL X+1 FMAX\nCYCL DEF 7.0 DATUM SHIFT\n"
            "CYCL DEF 7.1 X+0\nL X+1 FMAX"},
        {0, "G0 X0 Y0 Z0\nG52 X100\nX1\nY5\nG52 X110\nX1\nG52 X0\nX1"},
    };
    const double want[][2] = {{0, 0}, {101, 0}, {101, 5}, {111, 5}, {1, 5}, {1, 5}};
    for (const auto& program : programs) {
        SCOPED_TRACE(program.text);
        Built b;
        const auto& p = b.Build(program.text, 0, program.kind);
        ASSERT_EQ(p.size(), std::size(want));
        for (std::size_t i = 0; i < p.size(); ++i) {
            EXPECT_EQ(p[i].X, want[i][0]) << i;
            EXPECT_EQ(p[i].Y, want[i][1]) << i;
        }
    }
}

TEST(ToolpathBuilder, SubprogramCallsAreFollowed)
{
    Built b;
    const std::string prog = "O1\nG0 X0 Y0\nM98 P1000\nG1 X50\nM30\nO1000\nG1 Y7\nM99\n";
    const auto& p = b.Build(prog);
    std::vector<double> ys;
    for (const auto& q : p)
        ys.push_back(q.Y);
    // X0Y0, then the call's Y7, then back after the call to X50 (the reader
    // does not follow calls, so that record still holds Y0), end marker.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[1].Y, 7);
    EXPECT_EQ(p[2].X, 50);
    EXPECT_EQ(p[2].Y, 0);
    EXPECT_EQ(p.back().flags & PointFlag::ProgramEnd, PointFlag::ProgramEnd);
    // A call of the program that contains it, and endless mutual calls, end.
    EXPECT_LT(b.Build("O1\nG0 X0 Y0\nM98 P1\nG1 X1\nM30").size(), 10u);
    EXPECT_LT(b.Build("O1\nG0 X0 Y0\nG1 X1\nM98 P2\nM99\nO2\nG1 Y1\nM98 P1\nM99").size(), 200u);
}

TEST(ToolpathBuilder, ProgramEndStopsTheWalk)
{
    Built b;
    const auto& p = b.Build("G0 X0 Y0\nG1 X1\nM30\nG1 X99");
    for (const auto& q : p)
        EXPECT_NE(q.X, 99);
}

TEST(ToolpathBuilder, FeedChangeAfterAnArcGivesAPenUpPointAtItsEnd)
{
    Built b;
    const auto& p = b.Build("G0 X10 Y0\nG3 X0 Y10 I0 J0\nF200\nG1 X-5");
    const CoordVal& pen = p[p.size() - 3];
    EXPECT_TRUE(pen.flags & PointFlag::PenUp);
    EXPECT_TRUE(pen.flags & PointFlag::FeedChange);
    EXPECT_NEAR(pen.X, 0, 1e-9);
    EXPECT_NEAR(pen.Y, 10, 1e-9);
    EXPECT_FALSE(p[p.size() - 2].flags & PointFlag::PenUp);
}

TEST(ToolpathBuilder, RapidsEnterTheExtentsOnlyInPass1)
{
    Built b;
    b.Build("G0 X0 Y0\nG0 X10 Y5", 0);
    EXPECT_FALSE(b.state.extentsSet);
    EXPECT_FALSE(b.builder.GetExtents().Valid());
    b.Build("G0 X0 Y0\nG0 X10 Y5", 1);
    EXPECT_TRUE(b.state.extentsSet);
    EXPECT_EQ(b.builder.GetExtents().max[0], 10);
    EXPECT_EQ(b.builder.GetExtents().max[1], 5);
}

TEST(ToolpathBuilder, CyclesWithL0AreNotDrilledOutsideLatheMode)
{
    Built b;
    const std::string prog = "G0 X0 Y0\nG81 X10 Y10 Z-5 L0\nG80";
    const auto n = b.Build(prog).size();
    b.state.lathe = true;
    EXPECT_EQ(b.Build(prog).size(), n + 1);
}

TEST(ToolpathBuilder, OtherKindsChangeNothing)
{
    Built b;
    b.Build("G0 X0 Y0\nG1 X5");
    const auto n = b.builder.Points().size();
    EXPECT_EQ(b.Build("G1 X99", 0, 1).size(), n);
    EXPECT_EQ(b.Build("G1 X99", 0, 5).size(), n);
}

TEST(ToolpathBuilder, BlockOrdinalsCountBlocksThatMadePoints)
{
    Built b;
    const auto& p = b.Build("G0 X0 Y0\nG1 X1\nG1 X2");
    EXPECT_EQ(p[0].blockOrdinal, 1);
    EXPECT_EQ(p[1].blockOrdinal, 2);
    EXPECT_EQ(p[2].blockOrdinal, 3);
    EXPECT_EQ(p[3].blockOrdinal, 5);
    EXPECT_EQ(p[3].blockNumber, 4);
}

TEST(ToolpathBuilder, RaisedStopFlagEndsReadingAndWalking)
{
    const struct {
        int kind;
        const char* text;
    } cases[] = {{kKindGCode, "G0 X10 Y0\nG1 X20\nG1 Y20\n"},
                 {kKindApt, "GOTO/10,0,0\nGOTO/20,0,0\nGOTO/20,20,0\n"},
                 {kKindConversational, "L X+10 Y+0 FMAX\nL X+20\nL Y+20\n"}};
    for (const auto& c : cases) {
        int32_t flag = 0;
        Built go;
        go.state.stop = StopFlag(&flag);
        EXPECT_GT(go.Build(c.text, 0, c.kind).size(), 2u) << c.kind;
        flag = 1;
        Built stopped;
        stopped.state.stop = StopFlag(&flag);
        // Nothing read, nothing walked: only the end marker.
        EXPECT_EQ(stopped.Build(c.text, 0, c.kind).size(), 1u) << c.kind;
        EXPECT_FALSE(stopped.state.readStopped) << "not the work limit";
    }
}
