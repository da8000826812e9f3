#include "rastrel/ConversationalReader.h"
#include "rastrel/LabelCalls.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace rastrel;

namespace {

RecordList Read(const std::string& text)
{
    RecordList list;
    ConversationalReader().ReadHeidenhainProgram(text, list, 0);
    return list;
}

// X of every straight move (G1 or G0 record), in order.
std::vector<double> MoveXs(const RecordList& r)
{
    std::vector<double> xs;
    for (const auto& rec : r)
        if (rec.gCodes & (GBit::G0 | GBit::G1))
            xs.push_back(rec.X);
    return xs;
}

}  // namespace

TEST(ConversationalReader, FirstLineRecord)
{
    const auto r = Read("10 L X+10 Y+5 R0 F200 M3");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].blockNumber, 1);
    EXPECT_EQ(r[0].gCodes, GBit::G1 | GBit::G17 | GBit::G40 | GBit::G90);
    EXPECT_EQ(r[0].mCodes, MBit::M3);
    EXPECT_EQ(r[0].letters, LBit::F | LBit::G | LBit::M | LBit::N | LBit::X | LBit::Y);
    EXPECT_EQ(r[0].X, 10);
    EXPECT_EQ(r[0].Y, 5);
    EXPECT_EQ(r[0].F, 200);
}

TEST(ConversationalReader, LinesAndLineEnds)
{
    EXPECT_TRUE(Read("").empty());
    EXPECT_TRUE(Read("\r\n   \r\n; comment\r\n").empty());
    const auto a = Read("L X+1\r\nL X+2\r\n"), b = Read("L X+1\nL X+2"), c = Read("L X+1\rL X+2\r");
    ASSERT_EQ(a.size(), 2u);
    ASSERT_EQ(b.size(), 2u);
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(b[1].blockNumber, 2);
    EXPECT_EQ(c[1].X, 2);
}

TEST(ConversationalReader, AddressWords)
{
    EXPECT_EQ(Read("L X 10").back().X, 10);
    // " IPA " is never joined, so no polar angle is set.
    EXPECT_NEAR(Read("CC X+0 Y+0\nL IPA 30\nLP PR+10").back().Y, 0, 1e-9);
    EXPECT_NEAR(Read("CC X+0 Y+0\nLP PR+10 PA+90").back().Y, 10, 1e-6);
    auto r = Read("L IX+5");
    EXPECT_EQ(r[0].X, 5);
    EXPECT_TRUE(r[0].gCodes & GBit::G90);
    EXPECT_TRUE(r[0].letters & LBit::IncX);
    r = Read("L X+10\nL IX+5");
    EXPECT_EQ(r[1].X, 15);
    EXPECT_TRUE(r[1].gCodes & GBit::G91);
    r = Read("L X+20 FMAX");
    EXPECT_EQ(r[0].gCodes & (GBit::G0 | GBit::G1), GBit::G0);
    r = Read("L X+1 F100\nL X+2 F9999\nL X+3 F999\nCYCL DEF 1.0 F50\nL X+4");
    EXPECT_EQ(r[2].F, 100);
    EXPECT_FALSE(r[2].letters & LBit::F);
    EXPECT_EQ(r.back().F, 100);
}

TEST(ConversationalReader, QParametersDriveCycleCalls)
{
    const std::string setup = "Q200=2\nQ201 = -10\nQ203=0\nQ204=50\nQ500 = 1\nQ-1 = 1\n";
    auto r = Read(setup + "CYCL DEF 200 DRILLING\nL X+10 Y+20 Z+100 FMAX\nCYCL CALL");
    ASSERT_EQ(r.size(), 1u + 3u + 1u);
    EXPECT_EQ(r[1].Z, 50);
    EXPECT_EQ(r[2].cycleZ, -10);
    EXPECT_EQ(r[2].X, 10);
    EXPECT_EQ(r[3].gCodes, GBit::G80);
    r = Read(setup + "Q201 = Q2\nCYCL DEF 200\nL X+10 Y+20 Z+100\nCYCL CALL");
    EXPECT_EQ(r[2].cycleZ, -10);  // Q201 = Q2 changed nothing
    // Unknown cycle numbers call nothing.
    EXPECT_EQ(Read("CYCL DEF 17\nCYCL CALL").size(), 0u);
}

TEST(ConversationalReader, ToolCallAndToolDef)
{
    auto r = Read("3 TOOL CALL 12 Z S2500");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].mCodes, MBit::M6 | MBit::M3);
    EXPECT_EQ(r[0].letters, LBit::M | LBit::T | LBit::S | LBit::N);
    EXPECT_EQ(r[0].T, 12);
    EXPECT_TRUE(r[0].gCodes & GBit::G17);
    EXPECT_TRUE(Read("TOOL CALL 1 Y").back().gCodes & GBit::G18);
    EXPECT_TRUE(Read("TOOL CALL 1 X").back().gCodes & GBit::G19);
    // TOOL DEF writes nothing but sets the radius a later CR uses.
    r = Read("TOOL DEF 1 L+0 R+5\nL X+0 Y+0\nCR X+10 Y+0 DR-");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NEAR(r[1].I, 5, 1e-9);
    EXPECT_NEAR(r[1].J, 0, 1e-9);
}

TEST(ConversationalReader, CircleCentreAndCircles)
{
    auto r = Read("CC X+10 Y+10\nC X+20 Y+10 DR+");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].gCodes & GBit::G3);
    EXPECT_EQ(r[0].I, 10);
    EXPECT_EQ(r[0].J, 10);
    EXPECT_EQ(r[0].K, 0);
    r = Read("L X+10 Y+0\nCC IX+5 IY+0\nC X+20 DR-");
    EXPECT_EQ(r.back().I, 15);
    EXPECT_TRUE(r.back().gCodes & GBit::G2);

    struct Case {
        const char* line;
        double j;
    } cr[] = {{"CR X+10 Y+0 R+10 DR-", -8.660254}, {"CR X+10 Y+0 R+10 DR+", 8.660254}};
    for (const Case& c : cr) {
        r = Read(std::string("L X+0 Y+0\n") + c.line);
        EXPECT_NEAR(r.back().I, 5, 1e-6) << c.line;
        EXPECT_NEAR(r.back().J, c.j, 1e-6) << c.line;
    }
    r = Read("L X+0 Y+0\nCR X+10 Y+0 R+10 DR-\nCR X+20 Y+0 R0 DR-");
    EXPECT_TRUE(r.back().gCodes & GBit::G40);
    EXPECT_NEAR(r.back().J, -8.660254, 1e-6);  // the radius stayed 10
    // A radius too small for the chord: a straight move.
    r = Read("L X+0 Y+0\nCR X+10 Y+0 R+2 DR-");
    EXPECT_EQ(r.back().gCodes & (GBit::G1 | GBit::G2 | GBit::G3), GBit::G1);
    // CP: a raw polar angle above 360 gives no end point.
    EXPECT_EQ(Read("CC X+0 Y+0\nL X+10 Y+0\nCP IPA+720 DR+").size(), 1u);
    r = Read("CC X+0 Y+0\nL X+10 Y+0\nCP IPA+90 IZ-5 DR+");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_NEAR(r[1].X, 0, 1e-6);
    EXPECT_NEAR(r[1].Y, 10, 1e-6);
}

TEST(ConversationalReader, BeginDwellDatumShiftAndModalCycle)
{
    auto r = Read("BEGIN PGM 1 MM");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_EQ(r[0].letters, LBit::G);
    EXPECT_TRUE(Read("BEGIN PGM 1 mm").empty());

    r = Read("CYCL DEF 9.1 DWELL 1.5");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_TRUE(r[0].gCodes & GBit::G4);
    EXPECT_EQ(r[0].P, 1500);

    // The origin moves to the shift's values (G52); an increment is added to
    // the shift in force, and the records after carry the tool's position in
    // the shifted frame on the axes they do not name.
    r = Read("CYCL DEF 7.0 DATUM SHIFT\nCYCL DEF 7.1 X+10\nCYCL DEF 7.2 IY+5\nL X+0\n"
             "CYCL DEF 7.0 DATUM SHIFT\nCYCL DEF 7.2 IY+5\nL X+1");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].gCodes, GBit::G52);
    EXPECT_EQ(r[0].X, 10);
    EXPECT_EQ(r[0].Y, 5);
    EXPECT_EQ(r[0].letters, LBit::X | LBit::Y | LBit::IncY);
    EXPECT_EQ(r[0].blockNumber, 1);
    EXPECT_TRUE(r[1].gCodes & GBit::G1);
    EXPECT_EQ(r[1].Y, -5);
    EXPECT_EQ(r[2].Y, 10);
    EXPECT_EQ(r[2].letters, LBit::X | LBit::Y | LBit::IncY);
    EXPECT_EQ(r[3].X, 1);
    EXPECT_EQ(r[3].Y, -10);

    const std::string q = "Q200=2\nQ201=-5\nQ203=0\nQ204=5\nCYCL DEF 200\n";
    r = Read(q + "M89\nL X+10 Y+10");
    // M89's own record, then approach, cycle, cancel and the L line's record.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[2].X, 10);
    EXPECT_EQ(r[2].Y, 10);
    EXPECT_FALSE(r[4].gCodes & GBit::G1);
    EXPECT_EQ(Read(q + "M89\nCYCL DEF 200\nL X+10 Y+10").back().gCodes & GBit::G1, GBit::G1);
    EXPECT_EQ(Read(q + "M89\nM99\nL X+10 Y+10").back().gCodes & GBit::G1, GBit::G1);
}

TEST(ConversationalReader, Rounding)
{
    auto r = Read("L X+0 Y+0\nL X+10 Y+0\nRND R2\nL X+10 Y+10");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_NEAR(r[1].X, 8, 1e-6);
    EXPECT_NEAR(r[1].Y, 0, 1e-6);
    EXPECT_NEAR(r[2].X, 10, 1e-6);
    EXPECT_NEAR(r[2].Y, 2, 1e-6);
    EXPECT_NEAR(r[2].I, 8, 1e-6);
    EXPECT_NEAR(r[2].J, 2, 1e-6);
    EXPECT_EQ(r[2].gCodes, 0x48u);
    EXPECT_EQ(r[2].letters, LBit::G);
    EXPECT_EQ(r[3].Y, 10);

    // Collinear lines, or another statement before the next L: that L is dropped.
    EXPECT_EQ(Read("L X+0 Y+0\nL X+5 Y+0\nRND R1\nL X+10 Y+0").size(), 3u);
    EXPECT_EQ(Read("L X+0 Y+0\nL X+5 Y+0\nRND R1\nCC X+0 Y+0\nL X+5 Y+5").size(), 3u);
    // After a circle nothing is pending and the RND line writes nothing.
    EXPECT_EQ(Read("L X+0 Y+0\nCC X+0 Y+5\nC X+5 Y+5 DR-\nRND R1\nL X+9 Y+9").size(), 3u);
    // No centre for the radius: the corner stays sharp, the line is recorded.
    r = Read("L X+0 Y+0\nL X+10 Y+0\nRND R50\nL X+10 Y+10");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[1].X, 10);
    EXPECT_EQ(r[3].Y, 10);

    // In the XZ plane the centre goes into I and K.
    r = Read("L X+0 Z+0\nL X+10 Z+0\nRND R2\nL X+10 Z+10");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_NEAR(r[2].I, 8, 1e-6);
    EXPECT_NEAR(r[2].K, 2, 1e-6);
    EXPECT_EQ(r[2].gCodes, GBit::G18 | GBit::G2);
}

TEST(ConversationalReader, Chamfer)
{
    auto r = Read("L X+0 Y+0\nL X+10 Y+0\nCHF 2\nL X+10 Y+10");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_NEAR(r[1].X, 8, 1e-9);
    EXPECT_NEAR(r[2].X, 10, 1e-9);
    EXPECT_NEAR(r[2].Y, 2, 1e-9);
    EXPECT_TRUE(r[2].gCodes & GBit::G1);
    EXPECT_EQ(r[2].letters, LBit::G);
    EXPECT_EQ(Read("L X+0 Y+0\nL X+10 Y+0\nCHF X\nL X+10 Y+10").size(), 3u);
    EXPECT_EQ(Read("L X+0 Y+0\nL X+10 Y+0\nCHF2\nL X+10 Y+10").size(), 3u);
    // A zero-length side makes no chamfer; the line is recorded.
    r = Read("L X+0 Y+0\nL X+0 Y+0\nCHF 2\nL X+10 Y+10");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[1].X, 0);
    EXPECT_EQ(r[3].X, 10);
}

TEST(ConversationalReader, TangentialCircle)
{
    auto r = Read("CT X+5 Y+5");
    ASSERT_EQ(r.size(), 1u);
    EXPECT_FALSE(r[0].gCodes & (GBit::G2 | GBit::G3));
    r = Read("L X+0 Y+0\nL X+10 Y+0\nCT X+20 Y+10");
    EXPECT_NEAR(r.back().I, 10, 1e-6);
    EXPECT_NEAR(r.back().J, 10, 1e-6);
    EXPECT_TRUE(r.back().gCodes & GBit::G3);
    // A short chord to the left of the tangent still turns counter-clockwise.
    EXPECT_TRUE(Read("L X+0 Y+0\nL X+10 Y+0\nCT X+10.5 Y+0.5").back().gCodes & GBit::G3);
    EXPECT_TRUE(Read("L X+0 Y+0\nL X+10 Y+0\nCT X+10.5 Y-0.5").back().gCodes & GBit::G2);
    // An end on the tangent line: a straight move.
    EXPECT_EQ(Read("L X+0 Y+0\nL X+10 Y+0\nCT X+20 Y+0").back().gCodes &
                  (GBit::G1 | GBit::G2 | GBit::G3),
              GBit::G1);
}

TEST(ConversationalReader, LabelCallsAndRepeats)
{
    EXPECT_EQ(MoveXs(Read("CALL LBL 5\nL X+1\nM30\nLBL 5\nL X+9\nLBL 0")),
              (std::vector<double>{9, 1, 9}));
    auto r = Read("CALL LBL 5\nL X+1\nM30\nLBL 5\nL X+9\nLBL 0");
    EXPECT_EQ(r[2].mCodes, MBit::M30);
    EXPECT_EQ(MoveXs(Read("LBL 1\nL X+10\nCALL LBL 1 REP 2\nL X+20")),
              (std::vector<double>{10, 10, 10, 10, 20}));
    EXPECT_EQ(MoveXs(Read("LBL 1\nL X+10\nCALL LBL 1 REP 2\nL X+20\nLBL 0")),
              (std::vector<double>{10, 10, 10, 10, 20, 20}));
    EXPECT_EQ(MoveXs(Read("LBL 1\nL X+10\nCALL LBL 1 REP 2/2\nL X+20")),
              (std::vector<double>{10, 10, 10, 10, 20}));
    // A count below 1 repeats nothing.
    EXPECT_EQ(MoveXs(Read("LBL 1\nL X+10\nCALL LBL 1 REP 0\nL X+20")),
              (std::vector<double>{10, 10, 20}));
    // Calls that cannot be followed record their line without a move.
    for (const char* call : {"CALL LBL 7", "CALL LBL 0", "CALL LBL NAME", "CALL LBL"}) {
        r = Read(std::string(call) + "\nL X+1");
        ASSERT_EQ(r.size(), 2u) << call;
        EXPECT_EQ(r[0].gCodes & GBit::Motion, 0u) << call;
        EXPECT_EQ(r[0].blockNumber, 1) << call;
    }
    EXPECT_TRUE(Read("LBL 3\nCALL LBL 3").empty());
}

TEST(ConversationalReader, NestedCallsStopAtEight)
{
    // Label k calls label k + 1; the ninth call is not followed.
    std::string prog = "CALL LBL 1\nM30\n";
    for (int k = 1; k <= 10; ++k)
        prog += "LBL " + std::to_string(k) + "\nL X+" + std::to_string(k) + "\nCALL LBL " +
                std::to_string(k + 1) + "\nLBL 0\n";
    const auto xs = MoveXs(Read(prog));
    ASSERT_GE(xs.size(), 8u);
    EXPECT_EQ(std::vector<double>(xs.begin(), xs.begin() + 8),
              (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_NE(xs[8], 9);  // label 9 was not entered from label 8
}

TEST(ConversationalReader, EndlessRepeatsAreBounded)
{
    // Two sections repeating each other forever still end.
    const auto r = Read("LBL 1\nL X+1\nCALL LBL 2 REP 5\nCALL LBL 1 REP 5\nLBL 2\nL X+2\nCALL LBL 1\nCALL LBL 2 REP 3\nLBL 0");
    EXPECT_LE(r.size(), kMaxRecords);
}

TEST(ConversationalReader, LabelCallsEndOnHostilePrograms)
{
    // Each program ran for seconds or minutes before: two calls on one line,
    // nested sections calling their parent (a return forgot the caller, so a
    // REP became a new call), and a repeat count in the millions. The last two
    // stop at the work limit.
    struct Case {
        const char* name;
        const char* text;
        bool completes;
    } cases[] = {
        {"two calls on a line", "CALL LBL 1\nM30\nLBL 1\nL X+1\n3 CALL LBL 1 LBL 1 REP 1\nLBL 0\n", true},
        {"nested sections calling their parent",
         "LBL 1\nLBL 2\nCALL LBL 2\nCALL LBL 1\nCALL LBL 1 REP 3\nLBL 0\nL X+1\n", false},
        {"huge repeat count", "LBL 1\nL X+1\nCALL LBL 1 REP 5000000\nM30\n", false},
    };
    for (const Case& c : cases) {
        RecordList list;
        EXPECT_EQ(ConversationalReader().ReadHeidenhainProgram(c.text, list, 0), c.completes)
            << c.name;
        EXPECT_LE(list.size(), 10 * std::size_t(LabelCalls::kMaxBackwardJumps)) << c.name;
    }
    // The call line repeats once, as asked: the section runs twice per call
    // (the program runs on past M30 into the section, which calls again).
    EXPECT_EQ(MoveXs(Read(cases[0].text)), (std::vector<double>{1, 1, 1, 1, 1}));
    // Back from a nested call the REP repeats the section it stands in.
    EXPECT_EQ(MoveXs(Read("0 CALL LBL 1\n1 M30\n2 LBL 1\n3 L X+1\n4 CALL LBL 2\n5 CALL LBL 1 REP 2\n"
                          "6 LBL 0\n7 LBL 2\n8 L X+2\n9 LBL 0\n")),
              (std::vector<double>{1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 2}));
}
