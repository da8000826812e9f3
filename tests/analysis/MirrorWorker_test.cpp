// The Mirror worker: signs turned in place, G2/G3, G41/G42 and the
// conversational direction words swapped.
#include "analysis/MirrorWorker.h"

#include <gtest/gtest.h>

#include <random>

namespace {

std::string Mirrored(int type, int mode, std::string_view text, int* changes = nullptr, adjust::LineRange range = {})
{
    NcWordContext c;
    c.kind = type == 3 ? ProgramKind::Conversational : ProgramKind::GCode;
    c.comments = "(%;"; // brackets are expressions here, not comments
    MirrorRequest r{type, mode, range};
    std::string out;
    int n = 0;
    EXPECT_TRUE(MirrorProgramText(r, text, c, out, n));
    if (changes)
        *changes = n;
    return std::string(mode > 10 ? std::string_view(out) : adjust::FinishedText(out));
}

TEST(MirrorWorker, FlipSignInWord)
{
    bool changed = false;
    EXPECT_EQ(FlipSignInWord("X+10", "X", changed), "X-10");
    EXPECT_TRUE(changed);
    EXPECT_EQ(FlipSignInWord("IX10", "X", changed), "IX-10");
    EXPECT_TRUE(changed);
    EXPECT_EQ(FlipSignInWord("DR-", "", changed), "DR+");
    EXPECT_EQ(FlipSignInWord("DR", "", changed), "DR");
    EXPECT_FALSE(changed);
}

TEST(MirrorWorker, GCodeSignsAndDirectionWords)
{
    struct Case {
        int mode;
        const char* in;
        const char* out;
        int changes;
    } cases[] = {
        {2, "G0 X0 Y0\r\nG2 X10. Y5. I5. J0.", "G0 X0 Y0\r\nG3 X-10. Y5. I-5. J0.", 2},
        {2, "G1 X-5\r\nG02 X1\r\nG002\r\nG 2 X 10.", "G1 X+5\r\nG03 X-1\r\nG003\r\nG 3 X -10.", 3},
        {2, "G1 X-[#1+2] X#5 X[#3]", "G1 X+[#1+2] X-#5 X-[#3]", 3},
        {1, "G1 G41 D1 N41 X42. Y1\r\nG041\r\nG 41\r\nG42", "G1 G42 D1 N41 X42. Y-1\r\nG042\r\nG 42\r\nG41", 1},
        {1, "G18 G1 X1\r\nG2 Z1 X1", "G18 G1 X1\r\nG2 Z1 X1", 0},  // about X in G18 keeps the arc direction
        {2, "G18 G1 X1\r\nG2 Z1 X1", "G18 G1 X-1\r\nG3 Z1 X-1", 2},
        {2, "X10. G2 Y5.", "X10. G3 Y5.", 0},                      // before the first G0-G3: not mirrored
        {2, "G1 X1\r\nX10. G2 Y5.", "G1 X-1\r\nX-10. G3 Y5.", 2}, // the swap at its shifted position
        {2, "G1 X1 (X2) Y1", "G1 X-1 (X2) Y1", 1},
        // A dwell's X and U are a time, wherever its G4 stands.
        {2, "G1 X5.\r\nG4 X1.5\r\nX1.5 G04\r\nG4 U0.5\r\nG4 P1500\r\nU2. X3.",
         "G1 X-5.\r\nG4 X1.5\r\nX1.5 G04\r\nG4 U0.5\r\nG4 P1500\r\nU-2. X-3.", 3},
    };
    for (const Case& c : cases) {
        int changes = -1;
        EXPECT_EQ(Mirrored(0, c.mode, c.in, &changes), c.out) << c.in;
        EXPECT_EQ(changes, c.changes) << c.in;
    }
}

TEST(MirrorWorker, ConversationalWords)
{
    struct Case {
        int mode;
        const char* in;
        const char* out;
    } cases[] = {
        {2, "L X+10 Y+5 RL F200", "L X-10 Y+5 RR F200"},
        {2, "CC X+20 Y+0", "CC X-20 Y+0"},
        {2, "C X+0 Y+10 DR+", "C X+0 Y+10 DR-"},
        {2, "L X +10", "L X-10"},
        {1, "LP PR+10 PA+30", "LP PR-10 PA-30"},
        {2, "LP PR+10 PA+30", "LP PR-10 PA-30"},
        {2, "L IX+10 R+ ; X+5 RL", "L IX-10 R- ; X+5 RL"},
        {2, "L X+5 RL ;NOTE X+5 RL DR+", "L X-5 RR ;NOTE X+5 RL DR+"},
        {2, "TOOL CALL 1 Y S500\r\nC X+1 Y+1 DR+", "TOOL CALL 1 Y S500\r\nC X-1 Y+1 DR-"},
        {1, "TOOL CALL 1 Y S500\r\nC X+1 Y+1 DR+", "TOOL CALL 1 Y S500\r\nC X+1 Y-1 DR+"}, // plane XZ, about X
        {2, "; L X+1", "; L X+1"},
        // Every lone letter of the line takes its number.
        {1, "L Y 3 Y 4", "L Y-3 Y-4"},
        {2, "L X 3 IX 4 X 5", "L X-3 IX-4 X-5"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Mirrored(3, c.mode, c.in), c.out) << c.in;
}

// Generated conversational lines: a line with nothing to mirror comes out as
// it went in, and mirroring three times gives the text of mirroring once.
TEST(MirrorWorker, GeneratedConversationalLinesMirrorAtOnce)
{
    std::mt19937 rng(59);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const char* const words[] = {"L", "CC", "C", "X+1", "Y-2", "X", "Y", "IX", "IY", "5", "+3", "R0", "RL", "RR",
                                 "DR+", "DR-", "F200", "FMAX", "Z-5", "; NOTE", "`A Y 1`", "LBL 1", "0", "PR+4", "PA-30"};
    const char* const gaps[] = {" ", " ", "  ", ",", "\t"};
    for (int round = 0; round < 3000; ++round) {
        std::string text;
        const int lines = 1 + pick(4);
        for (int l = 0; l < lines; ++l) {
            text += std::to_string(l) + " ";
            const int n = pick(8);
            for (int i = 0; i < n; ++i)
                text += std::string(words[pick(25)]) + gaps[pick(5)];
            text += "\r\n";
        }
        for (int mode : {1, 2}) {
            const std::string once = Mirrored(3, mode, text);
            const std::string thrice = Mirrored(3, mode, Mirrored(3, mode, once));
            ASSERT_EQ(thrice, once) << "mode " << mode << "\n" << text;
        }
    }
}

// A line without a word to change stays as it stands, whatever parts its
// words; so a second run changes nothing more.
TEST(MirrorWorker, ConversationalLinesWithNothingToChangeStay)
{
    struct Case {
        int mode;
        std::string in;
    } cases[] = {
        {1, std::string("Y\0&", 3)},
        {1, "L\x01Y\x02&"},
        {2, "L  X+0   Y+5 ,"},
        {2, "L Y+5 F\tMAX"},
        {1, "CC X+0 Y+0"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Mirrored(3, c.mode, c.in), c.in) << c.in;
        // Mirror twice is no mirror: a changed line comes back too.
        const std::string twice = Mirrored(3, c.mode, Mirrored(3, c.mode, c.in + "\r\nL X+1 Y+1 RL"));
        EXPECT_EQ(twice, c.in + "\r\nL X+1 Y+1 RL") << c.in;
    }
}

TEST(MirrorWorker, ClipboardModeGivesOnlyTheRange)
{
    const char* text = "G1 X1\r\nX2\r\nX3\r\nX4\r\nX5\r\n";
    int changes = 0;
    EXPECT_EQ(Mirrored(0, 12, text, &changes, {1, 3}), "X-2\r\nX-3\r\nX-4\r\n");
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(Mirrored(3, 12, "L X+1\r\nL X+2\r\nL X+3", nullptr, {1, 1}), "L X-2\r\n");
    MirrorRequest r{0, 12, {1, 3}};
    std::string clip;
    adjust::WorkResult result = MirrorProgram(r, text, NcWordContext{}, nullptr, &clip);
    EXPECT_TRUE(result.path.empty());
    EXPECT_EQ(clip, "X-2\r\nX-3\r\nX-4\r\n");
}

TEST(MirrorWorker, RangeAndLineEndsKept)
{
    EXPECT_EQ(Mirrored(0, 2, "G1 X1\r\nX2\r\nX3\r\n", nullptr, {1, 1}), "G1 X1\r\nX-2\r\nX3\r\n");
    EXPECT_EQ(Mirrored(3, 2, "L  X+1 ,\r\nL X+2", nullptr, {1, 1}), "L  X+1 ,\r\nL X-2");
}

}  // namespace
