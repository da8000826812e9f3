// Random and truncated programs through every reader and the builder: each
// pass must return, within its bounds.
#include "rastrel/ToolpathBuilder.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

using namespace rastrel;

namespace {

const char* kPrograms[] = {
    "O1\nG90 G17 G0 X0 Y0\nG1 Z-1 F100\nG2 X10 Y0 R5\nG3 X0 Y0 I-5 J0\nM98 P2\nG81 X5 Y5 Z-3 "
    "R1 L2\nG80\nG92 X0\nM30\nO2\nG91 G1 X1 Y1\nM99\n",
    "LOADTL/1\nSPINDL/1200,CLW\nFEDRAT/MMPM,300\nRAPID\nGOTO/0,0,5\nGOTO/1,2,$\n3\nINDIRV/0,1,0\n"
    "CIRCLE/0,0,0,0,0,1,5\nGOTO/5,0,0\nTLON,GOFWD/(CIRCLE/0,0,0,10),ON,(LINE/0,0,0,0,10,0)\n"
    "MOVARC/CENTER,0,0,0,AXIS,0,0,-1\nGOTO/1,1,1\nEND\n",
    "0 BEGIN PGM 1 MM\n1 TOOL CALL 1 Z S2000\n2 L X+0 Y+0 R0 FMAX\n3 L X+10 Y+0 F200\n4 RND R2\n"
    "5 L X+10 Y+10\n6 CHF 2\n7 L X+0 Y+10\n8 CC X+5 Y+5\n9 C X+0 Y+0 DR+\n10 CT X+5 Y-5\n"
    "11 CYCL DEF 200 Q200=2 Q201=-5\n12 CYCL CALL\n13 LBL 1\n14 L IX+1\n15 CALL LBL 1 REP 3\n"
    "16 LBL 0\n17 CALL LBL 1\n18 END PGM 1 MM\n",
    // Label calls that once ran away: two calls on a line, sections calling
    // their parent, repeats of a section that calls itself.
    "0 CALL LBL 1\n1 M30\n2 LBL 1\n3 L X+1\n4 CALL LBL 1 LBL 1 REP 1\n5 LBL 0\n6 LBL 2\n"
    "7 CALL LBL 2\n8 CALL LBL 1\n9 CALL LBL 1 REP 3\n10 LBL 0\n11 CALL LBL 2 REP 500\n",
};
const int kKinds[] = {0, 2, 3, 3};
constexpr int kProgramCount = 4;

// Small bounds keep the random rounds quick; the default bounds have a test
// of their own below.
constexpr BuildLimits kSmall{200'000, 100'000};

void BuildAllPasses(const std::string& text, int kind)
{
    PreviewState state;
    ToolpathBuilder b(state, kSmall);
    b.BuildToolpath(text, kind, 0);
    b.BuildToolpath(text, kind, 1);
    state.lathe = true;
    state.readerOptions = 4;
    b.BuildToolpath(text, kind, 0);
    EXPECT_LE(b.Points().size(), kSmall.maxPoints + 1);
}

}  // namespace

TEST(ReaderFuzz, TruncatedProgramsReturn)
{
    for (int k = 0; k < kProgramCount; ++k) {
        const std::string full = kPrograms[k];
        for (std::size_t cut = 0; cut <= full.size(); ++cut)
            BuildAllPasses(full.substr(0, cut), kKinds[k]);
    }
}

TEST(ReaderFuzz, RandomProgramsReturn)
{
    std::mt19937 rng(42);
    for (int round = 0; round < 600; ++round) {
        const std::string base = kPrograms[round % kProgramCount];
        std::string text;
        const int n = rng() % 600;
        for (int i = 0; i < n; ++i) {
            switch (rng() % 4) {
            case 0: text += char(rng() % 256); break;
            case 1: text += base[rng() % base.size()]; break;
            default: {
                const std::size_t at = rng() % base.size();
                text += base.substr(at, rng() % 12);
            }
            }
        }
        BuildAllPasses(text, kKinds[round % kProgramCount]);
    }
}

TEST(ReaderFuzz, DeepAndRepeatedCallsStayBounded)
{
    // Each program calls the next one twice: 2^20 expansions without the bound.
    std::string text = "G0 X0 Y0\n";
    for (int k = 1; k <= 24; ++k)
        text += "O" + std::to_string(k) + "\nG1 X" + std::to_string(k) + "\nM98 P" +
                std::to_string(k + 1) + "\nM98 P" + std::to_string(k + 1) + "\nM99\n";
    text = "M98 P1\nM30\n" + text;
    PreviewState state;
    ToolpathBuilder b(state);
    b.BuildToolpath(text, 0, 0);
    EXPECT_GT(b.Points().size(), 1000u);
    EXPECT_LE(b.Points().size(), BuildLimits{}.maxPoints + 1);
}
