/*
 * Checks the rules for single lines as plain string edits, with no view or document. Each table
 * row names a rule, a document type and an input; ApplyRuleCase runs the matching functions on a
 * copy, and the test compares the result with the expected line.
 */
#include "app/BlockEdit.h"

#include <gtest/gtest.h>

namespace {

struct RuleCase {
    const char* name;
    BlockEditRule rule;
    int docType;
    const char* in;
    const char* out;
};

std::string ApplyRuleCase(const RuleCase& c)
{
    std::string line = c.in;
    bool changed = false;
    switch (c.rule) {
    case BlockEditRule::Comment: changed = CommentBlockLine(line, c.docType); break;
    case BlockEditRule::RemoveSkip: changed = RemoveBlockSkip(line, c.docType); break;
    case BlockEditRule::InsertSkip:
        changed = RemoveBlockSkip(line, c.docType);
        // The insert stands left of ||, so it runs even when the removal has already changed the
        // line. "/3 N20" thus goes to "N20" and then to "/N20".
        changed = InsertBlockSkip(line) || changed;
        break;
    }
    // An insert on "/N20" takes the slash off and puts it back, so it reports a change though the
    // line ends as it began. The flag is therefore compared for the other two rules.
    if (c.rule != BlockEditRule::InsertSkip)
        EXPECT_EQ(changed, line != c.in) << c.name;
    return line;
}

class BlockEditRules : public ::testing::TestWithParam<RuleCase> {};

TEST_P(BlockEditRules, Line)
{
    EXPECT_EQ(ApplyRuleCase(GetParam()), GetParam().out);
}

constexpr auto C = BlockEditRule::Comment;
constexpr auto R = BlockEditRule::RemoveSkip;
constexpr auto I = BlockEditRule::InsertSkip;

// Spaces before an existing comment are skipped but a tab is not, so "\t(X)" is wrapped again.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlockEditRules,
    ::testing::Values(RuleCase{"GcodeComment", C, 0, "N10 G1 X5", "(N10 G1 X5)"},
                      RuleCase{"GcodeCommentInnerBrackets", C, 0, "N10 G1 (X)", "(N10 G1 (X))"},
                      RuleCase{"GcodeAlreadyComment", C, 0, "  (OLD)", "  (OLD)"},
                      RuleCase{"GcodeEmpty", C, 0, "", "( )"},
                      RuleCase{"GcodeSpaces", C, 0, "   ", "(   )"},
                      RuleCase{"GcodeEndsInBracketOnly", C, 0, "X1)", "(X1))"},
                      RuleCase{"GcodeTabIsText", C, 0, "\t(X)", "(\t(X))"},
                      RuleCase{"ConvComment", C, 3, "L X+10", ";L X+10"},
                      RuleCase{"ConvAlreadyComment", C, 3, "  ;x", "  ;x"},
                      RuleCase{"ConvEmpty", C, 3, "", ";"},
                      RuleCase{"TextNoComment", C, 1, "N10", "N10"},
                      RuleCase{"AptNoComment", C, 2, "GOTO/1,2", "GOTO/1,2"},
                      RuleCase{"RemoveLevel", R, 0, "/2 N10 G1", "N10 G1"},
                      RuleCase{"RemoveSpace", R, 0, "/ N10", "N10"},
                      RuleCase{"RemoveOnlySlash", R, 0, "/", ""},
                      RuleCase{"RemoveOnlyLevel", R, 0, "/100", ""},
                      RuleCase{"RemoveIndentedStays", R, 0, " /N10", " /N10"},
                      RuleCase{"RemoveConvSlashOnly", R, 3, "/2 L X+10", "2 L X+10"},
                      RuleCase{"InsertPlain", I, 0, "N10", "/N10"},
                      RuleCase{"InsertReplacesLevel", I, 0, "/3 N20", "/N20"},
                      RuleCase{"InsertEmptyStays", I, 0, "", ""},
                      RuleCase{"InsertTextKeepsLevel", I, 1, "/3 N20", "/3 N20"},
                      RuleCase{"InsertText", I, 1, "abc", "/abc"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
