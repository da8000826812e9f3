// The Transform and Feeds & Speeds worker on G-code and conversational text.
#include "analysis/TransformWorker.h"

#include "platform/Progress.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace {

// Checks the worker that rewrites the numbers behind chosen letters in program text, comparing
// whole output strings so that blanks, comments and line ends count as much as the values. Row
// builds a request, Context tells the worker how the text splits into words, and Transformed runs
// both through TransformProgramText and hands back the finished text. Tests that need the tallies
// of held or kept words call the worker directly. The last test goes through
// TransformProgramWords, which puts its result in a file, and uses StopAt to record the progress
// reports and to break off a run.
NcWordContext Context(ProgramKind kind = ProgramKind::GCode)
{
    NcWordContext c;
    c.kind = kind;
    c.comments = "(%;"; // brackets are expressions here, not comments
    return c;
}

// One transform row: letters, operation, amount, decimals code.
TransformRequest Row(std::string letters, int op, double amount, int code = 0, int assumed = 0)
{
    // Only slot 0 of the row arrays is filled. A test that needs a second letter sets slot 1 on
    // the returned request itself.
    TransformRequest r;
    r.letters[0] = std::move(letters);
    r.operations[0] = op;
    r.amounts[0] = amount;
    r.decimalsCodes[0] = code;
    r.assumedDecimals = assumed;
    return r;
}

std::string Transformed(const TransformRequest& r, std::string_view text, int* changes = nullptr)
{
    std::string out;
    int n = 0;
    // The program kind follows the request's documentType, 3 being conversational, so a test
    // switches both by setting that one field.
    EXPECT_TRUE(TransformProgramText(r, text, Context(r.documentType == 3 ? ProgramKind::Conversational : ProgramKind::GCode),
                                     out, n));
    if (changes)
        *changes = n;
    // The result is a string of its own and does not depend on the local out, which ends here.
    return std::string(adjust::FinishedText(out));
}

struct Case {
    const char* in;
    TransformRequest request;
    const char* out;
};

TEST(TransformWorker, RewritesTheNumbersOfTheRowsLetters)
{
    // The decimals code is 0 to follow the word, 1 for an amount given with one decimal, and the
    // wanted count minus 10 for a fixed number: 2 - 10 = -8 turns 1.123456 + 1 into 2.12, and -10
    // turns 1.5 * 2 into 3. With 3 assumed decimals X1000 means 1.0, so an amount of 1.0 gives
    // X2.0, while a plain 1 is itself one thousandth and gives X1001. A changed block also has its
    // runs of blanks cut to one and loses the blank before a comment.
    const Case cases[] = {
        {"X10.", Row("X", kOpAdd, 5), "X15."},
        {"X1.250", Row("X", kOpAdd, 1), "X2.250"},
        {"X1000", Row("X", kOpAdd, 1, 0, 3), "X1001"},        // word and amount in thousandths
        {"X1000", Row("X", kOpAdd, 1.0, 1, 3), "X2.0"},       // an amount with a decimal is used as it is
        {"X1", Row("X", kOpAdd, 0.5, 2 - 10), "X1.50"},       // fixed 2 decimals
        {"X1.5", Row("X", kOpMultiply, 2, -10), "X3"},        // fixed 0 decimals
        {"X5.", Row("X", kOpDivide, 0), "X5."},               // dividing by 0 keeps the value
        {"X1.123456", Row("X", kOpAdd, 1, 2 - 10), "X2.12"},  // fixed decimals win over the word's
        {"x10 Y10", Row("X", kOpSubtract, 15), "x-5 Y10"},    // lower case matches, keeps its case
        {"G1 X10 (CUT)", Row("X", kOpAdd, 5), "G1 X15(CUT)"},
        {"G1   X10    Y1", Row("XY", kOpAdd, 1), "G1 X11 Y2"},
        {"X#101 #101=5", Row("X#", kOpAdd, 1), "X#101 #101=5"},
        {"X[#1+2] X-[#3]", Row("X", kOpAdd, 1), "X[#1+2] X-[#3]"}, // expressions stay
        {"N10G1X1.Y2.", Row("XY", kOpMultiply, 2), "N10G1X2.Y4."},
        {"X0.5", Row("X", kOpSubtract, 1), "X-0.5"},
    };
    // The input is streamed into the message because one loop runs the whole table and a failure
    // would not otherwise name its row.
    for (const Case& c : cases)
        EXPECT_EQ(Transformed(c.request, c.in), c.out) << c.in;
}

TEST(TransformWorker, CountsEveryRewrittenWordAndKeepsTheRest)
{
    int changes = 0;
    // Adding 0 leaves X1 and X4 as they read, yet both are counted. With Y2 doubled to Y4 that
    // makes 3 changes.
    TransformRequest r = Row("X", kOpAdd, 0);
    r.letters[1] = "Y";
    r.operations[1] = kOpMultiply;
    r.amounts[1] = 2;
    EXPECT_EQ(Transformed(r, "G0 X1 Y2 Z3\r\nX4", &changes), "G0 X1 Y4 Z3\r\nX4");
    EXPECT_EQ(changes, 3); // operation 0 still counts
}

TEST(TransformWorker, FeedsAndSpeedsClampWithNoBoundForMinus999)
{
    // Takes a percentage as the Feeds & Speeds page does and turns it into a factor, so 150
    // becomes 1.5. Mode 1 is what brings the two bounds into play.
    auto feeds = [](double pct, double min, double max) {
        TransformRequest r = Row("F", kOpMultiply, pct * 0.01);
        r.mode = 1;
        r.minimum = min;
        r.maximum = max;
        return r;
    };
    EXPECT_EQ(Transformed(feeds(150, 1, 99999), "G1 X1 F100"), "G1 X1 F150");
    EXPECT_EQ(Transformed(feeds(150, 1, kNoBound), "G1 X1 F100"), "G1 X1 F150");
    // 100 * 0.5 = 50 lies under the minimum and is raised to 80; the next case is cut from 200 to
    // 150 by the maximum.
    EXPECT_EQ(Transformed(feeds(50, 80, 99999), "G1 X1 F100"), "G1 X1 F80");
    EXPECT_EQ(Transformed(feeds(200, kNoBound, 150), "F100"), "F150");
    EXPECT_EQ(Transformed(feeds(10, kNoBound, kNoBound), "F100"), "F10");
    // A scaled value gets the decimals it needs, up to four (or the word's own).
    EXPECT_EQ(Transformed(feeds(125, 1, 99999), "F10."), "F12.5");
    EXPECT_EQ(Transformed(feeds(133.3, 1, 99999), "F7."), "F9.331");
    EXPECT_EQ(Transformed(feeds(101, kNoBound, kNoBound), "F0.15"), "F0.1515");
    // 0.0015 * 1.25 = 0.001875 is rounded to four decimals, 0.0019. The word in the next case
    // already has five, so 0.0001875 keeps five and becomes 0.00019.
    EXPECT_EQ(Transformed(feeds(125, kNoBound, kNoBound), "F.0015"), "F0.0019");
    EXPECT_EQ(Transformed(feeds(125, kNoBound, kNoBound), "F.00015"), "F0.00019");
    EXPECT_EQ(Transformed(feeds(125, kNoBound, kNoBound), "F12.000"), "F15.000");
    EXPECT_EQ(Transformed(feeds(125, kNoBound, kNoBound), "F101"), "F126"); // a whole-number word stays whole
}

TEST(TransformWorker, FeedsAndSpeedsCountTheResultsHeldAtABound)
{
    // The factor gives 125, 250, 12.5, 50 and 123.75. Three are held at 99 and one at 20; F40
    // lands between the bounds. The last F99 ends with its old text but still counts as changed
    // and as held.
    TransformRequest r = Row("F", kOpMultiply, 1.25);
    r.mode = 1;
    r.minimum = 20;
    r.maximum = 99;
    std::string out;
    int changes = 0;
    HeldAtLimits held;
    ASSERT_TRUE(TransformProgramText(r, "F100\r\nF200 X1\r\nF10\r\nF40\r\nF99\r\n", Context(), out, changes, nullptr,
                                     &held));
    EXPECT_EQ(std::string(adjust::FinishedText(out)), "F99\r\nF99 X1\r\nF20\r\nF50\r\nF99\r\n");
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(held.maximum, 3);
    EXPECT_EQ(held.minimum, 1);
}

TEST(TransformWorker, LinesWithNothingToChangeStayByteIdentical)
{
    TransformRequest r = Row("XY", kOpAdd, 1.5, 1);
    // Mixes the line ends \n, \r\n and a lone \r, and each must come back as it was. The double
    // blank survives in the N1 line, which has no X or Y, but not in the N2 line, which is
    // rewritten.
    const char* text = "%\nO1001 (POCKET AND BOSS)\n(0.25 DIA EM)\nN1 G90  G17\r\nN2 G1 X1. Y2.  (A)\rM30";
    EXPECT_EQ(Transformed(r, text), "%\nO1001 (POCKET AND BOSS)\n(0.25 DIA EM)\nN1 G90  G17\r\nN2 G1 X2.5 Y3.5(A)\rM30");
}

TEST(TransformWorker, RangeLeavesOtherLinesByteIdentical)
{
    const char* text = "G0  X1 (a)\r\nX1\r\nX1\r\nX1\r\nX1\r\nX1\r\nX1\r\nX1  (b)\r\nX1\r\n";
    TransformRequest r = Row("X", kOpAdd, 1);
    // Lines are numbered from 0 and both ends belong to the range: the sixth, seventh and eighth
    // lines change. The first and last lines would change too if the range were ignored.
    r.range = {5, 7};
    EXPECT_EQ(Transformed(r, text), "G0  X1 (a)\r\nX1\r\nX1\r\nX1\r\nX1\r\nX2\r\nX2\r\nX2(b)\r\nX1\r\n");
    r.documentType = 3;
    EXPECT_EQ(Transformed(r, "L X+1\r\nL X+1  \r\nL X+1"), "L X+1\r\nL X+1  \r\nL X+1"); // all out of range
}

TEST(TransformWorker, KeepsLineCountAndFinalLineEnd)
{
    // Covers text with and without a final line end, empty text, and empty lines around a word.
    // Adding 0 must return the same text, and a second run over that result must not add or drop a
    // line end either.
    for (const char* text : {"X1\r\nX2", "X1\r\nX2\r\n", "", "\r\n\r\nX1\r\n\r\n"}) {
        const std::string once = Transformed(Row("X", kOpAdd, 0), text);
        EXPECT_EQ(Transformed(Row("X", kOpAdd, 0), once), once);
        EXPECT_EQ(once, text);
    }
}

TEST(TransformWorker, LongBlocksLoseNoCharacter)
{
    // The hundred A words push X1 beyond what the tokenizer holds, so X1 stays X1 although its
    // letter is in the request. The 700-character comment must come through whole in both blocks.
    std::string block = "G1";
    for (int i = 0; i < 100; ++i)
        block += " A" + std::to_string(i);
    std::string comment(700, 'c');
    block += " X1 (" + comment + ")";
    std::string expected = block;
    // Words past the tokenizer's last slot are carried over as they are.
    EXPECT_EQ(Transformed(Row("X", kOpAdd, 1), block), expected);
    const std::string shortBlock = "X1 (" + comment + ")";
    EXPECT_EQ(Transformed(Row("X", kOpAdd, 1), shortBlock), "X2(" + comment + ")");
}

TEST(TransformWorker, ConversationalWordsAndComments)
{
    TransformRequest r = Row("X", kOpAdd, 5);
    r.documentType = 3;
    int changes = 0;
    // An incremental move is no position: an amount added leaves it, a
    // factor scales it.
    EXPECT_EQ(Transformed(r, "L IX+10 Y+20 R0 FMAX", &changes), "L IX+10 Y+20 R0 FMAX");
    EXPECT_EQ(changes, 0);
    TransformRequest scale = Row("X", kOpMultiply, 2);
    scale.documentType = 3;
    // A rewritten number is written without its plus sign and the rewritten line gains a trailing
    // blank, while Y+20, which is not in the request, keeps its sign.
    EXPECT_EQ(Transformed(scale, "L IX+10 Y+20 R0 FMAX", &changes), "L IX20 Y+20 R0 FMAX ");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Transformed(r, "L X+1.5 ; X+1"), "L X6.5 ; X+1 ");
    EXPECT_EQ(Transformed(r, "5 L X+1.5 ;NOTE X+5 RL"), "5 L X6.5 ;NOTE X+5 RL ");
    EXPECT_EQ(Transformed(r, "; X+1 only a comment"), "; X+1 only a comment"); // nothing to change
    EXPECT_EQ(Transformed(r, "L  Y+1\nL X+1\r\nL\tZ+1"), "L  Y+1\nL X6 \r\nL\tZ+1");
}

// The Feeds & Speeds page's request on one letter: twice as much.
TransformRequest FeedsAndSpeeds(std::string letter)
{
    TransformRequest r = Row(std::move(letter), kOpMultiply, 2);
    r.mode = 1;
    return r;
}

// A dwell's time and an incremental move are no positions: a transform leaves
// them as written and counts them; a factor still scales an incremental move.
// A dwell is no feed or speed either.
TEST(TransformWorker, LeavesDwellTimesAndIncrementalMoves)
{
    // One request run on one program, with the expected text and the expected number of words left
    // alone. In the first row these are the two G4 words and the two X words under G91, the second
    // of which stands on a line without a G code: the mode holds until G90.
    struct Row_ {
        TransformRequest request;
        const char* in;
        const char* out;
        int kept;
    } rows[] = {
        {Row("XP", kOpAdd, 10), "N60 G1 X1.\r\nN70 G4 X1.5\r\nG4 P1500\r\nG91 G1 X5.\r\nX2.\r\nG90 X3.",
         "N60 G1 X11.\r\nN70 G4 X1.5\r\nG4 P1500\r\nG91 G1 X5.\r\nX2.\r\nG90 X13.", 4},
        {Row("U", kOpSubtract, 1), "G4 U2.5\r\nG1 U3.", "G4 U2.5\r\nG1 U2.", 1},
        {Row("X", kOpMultiply, 2), "G91 G1 X5.\r\nG4 X1.5\r\nM30\r\nX1.", "G91 G1 X10.\r\nG4 X1.5\r\nM30\r\nX2.", 1},
        {Row("X", kOpAdd, 1), "G91 X1.\r\nM30\r\nX1.", "G91 X1.\r\nM30\r\nX2.", 1}, // M30 ends in G90
        {FeedsAndSpeeds("P"), "G4 P1500\r\nG82 Z-1. P1500", "G4 P1500\r\nG82 Z-1. P3000", 1},
    };
    for (const Row_& r : rows) {
        std::string out;
        int changes = 0, kept = 0;
        EXPECT_TRUE(TransformProgramText(r.request, r.in, Context(), out, changes, nullptr, nullptr, &kept));
        EXPECT_EQ(adjust::FinishedText(out), r.out) << r.in;
        EXPECT_EQ(kept, r.kept) << r.in;
    }
}

TEST(TransformWorker, OtherDocumentTypesGiveAnEmptyResult)
{
    TransformRequest r = Row("X", kOpAdd, 5);
    r.documentType = 1;
    // Both outputs start with leftovers, so the test shows that the worker resets them and does
    // not merely leave them untouched.
    std::string out = "x";
    int changes = 7;
    EXPECT_TRUE(TransformProgramText(r, "X1\r\n", Context(), out, changes));
    EXPECT_EQ(out, "");
    EXPECT_EQ(changes, 0);
}

// A progress sink that keeps each percentage it is given and asks for a stop, by returning false,
// from the first one that reaches at_.
class StopAt : public platform::ProgressSink {
public:
    explicit StopAt(int at) : at_(at) {}
    bool Report(int percent) override
    {
        reports.push_back(percent);
        return percent < at_;
    }
    std::vector<int> reports;

private:
    int at_;
};

TEST(TransformWorker, ReportsInStepsAndStopsWhenAsked)
{
    std::string text;
    for (int i = 0; i < 1000; ++i)
        text += "G1 X1 Y2\r\n";
    // No percentage gets to 1000, so this sink lets the run finish.
    StopAt never(1000);
    adjust::WorkResult done = TransformProgramWords(Row("X", kOpAdd, 1), text, Context(), &never);
    ASSERT_FALSE(done.path.empty()) << done.error;
    ASSERT_GE(never.reports.size(), 10u);
    EXPECT_EQ(never.reports.front(), 0);
    // Each report must be at least 6 above the one before, which keeps a long program from
    // flooding the sink.
    for (std::size_t k = 1; k < never.reports.size(); ++k)
        EXPECT_GT(never.reports[k], never.reports[k - 1] + 5);
    // Read in binary so that the \r\n pairs are compared as they were written.
    std::ifstream in(done.path, std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(done.changes, 1000);
    EXPECT_EQ(written.substr(0, 10), "G1 X2 Y2\r\n");
    EXPECT_NE(done.path.find("vxk"), std::string::npos);
    std::remove(done.path.c_str());

    // A run stopped midway must say so and hand back no path, so a caller cannot pick up a
    // half-written result.
    StopAt half(50);
    adjust::WorkResult stopped = TransformProgramWords(Row("X", kOpAdd, 1), text, Context(), &half);
    EXPECT_TRUE(stopped.stopped);
    EXPECT_TRUE(stopped.path.empty());
}

}  // namespace
