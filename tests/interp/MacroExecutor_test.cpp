/*
 * Steps short NC programs through the macro executor and checks where each block leads and what it
 * leaves in variables, position, stacks, captions and messages. A fixture joins a document, a
 * variable table, a message list and an executor working on that same table, so a test can set
 * variables or the current line before the first step. A step returns 1 to go on and -1 to stop;
 * lines count from 0, but messages number blocks from 1. Later tests cover the search functions,
 * the displays, whole runs with breakpoints and pauses, and random programs that must stay within
 * the limits.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "interp/MacroExecutor.h"
#include "interp/TextLineSource.h"

using namespace interp;

namespace {

// A document, its variables and an executor stepping it.
class Exec {
 public:
  explicit Exec(const std::string& text) : doc(text), ex(vars) {}

  int Step() { return ex.ExecuteBlock(doc, &memo); }
  // Steps until the current line is `line` (at most `limit` steps); the
  // results of the steps in order.
  std::vector<int> StepTo(int line, int limit = 1000) {
    std::vector<int> results;
    // A result of -1 does not end this loop. A block that stops without moving on, such as M30, is
    // stepped again until the limit is reached, which is why the limit is needed.
    while (ex.meCurrentLine != line && static_cast<int>(results.size()) < limit &&
           ex.meCurrentLine < doc.LineCount())
      results.push_back(Step());
    return results;
  }
  // Lines processed by n steps.
  std::vector<int> Trace(int n) {
    std::vector<int> lines;
    for (int i = 0; i < n && ex.meCurrentLine < doc.LineCount(); ++i) {
      // Recorded before the step, so the block that stops the program is still the last entry.
      lines.push_back(ex.meCurrentLine);
      if (Step() != 1) break;
    }
    return lines;
  }

  TextLineSource doc;
  MacroVariables vars;
  MessageList memo;
  // Declared after vars because members are built in order of declaration and the constructor
  // hands vars to it.
  MacroExecutor ex;
};

// Appended to the caption of a block whose condition came out false.
const std::string kFalse = "    (Expression evaluated as false)";

// The memo holds exactly the message for the 1-based block, or nothing.
void ExpectMessage(const MessageList& memo, int block, const char* message) {
  if (*message) {
    ASSERT_EQ(memo.lines.size(), 1u);
    EXPECT_EQ(memo.lines[0], "Block " + std::to_string(block) + ": " + message);
  } else {
    EXPECT_TRUE(memo.lines.empty()) << memo.lines[0];
  }
}

// ---------------------------------------------------------------- IF..THEN

struct IfThenCase {
  const char* name;
  const char* block;
  double v1, v2;
  double expect3;          // #3 afterwards
  bool falseShown;
  const char* message;     // "" for none
};

class IfThenTest : public ::testing::TestWithParam<IfThenCase> {};

TEST_P(IfThenTest, DecidesEachConditionInTurn) {
  const IfThenCase& c = GetParam();
  Exec e(std::string(c.block) + "\nM30\n");
  e.vars[1] = c.v1;
  e.vars[2] = c.v2;
  EXPECT_EQ(e.Step(), 1);
  EXPECT_EQ(e.ex.meCurrentLine, 1);
  EXPECT_EQ(e.vars[3], c.expect3);
  EXPECT_EQ(e.ex.blockCaption, std::string(c.block) + (c.falseShown ? kFalse : ""));
  ExpectMessage(e.memo, 1, c.message);
}

// A vacant condition counts as true, which differs from a comparison that fails. In a chain each
// IF must hold: with #2=3 the second one fails, #3 stays vacant and the caption gets the false
// text once.
INSTANTIATE_TEST_SUITE_P(
    Executor, IfThenTest,
    ::testing::Values(
        IfThenCase{"True", "IF [#1 EQ 1] THEN #3=5", 1, 0, 5, false, ""},
        IfThenCase{"False", "IF [#1 EQ 1] THEN #3=5", 0, 0, kVacant, true, ""},
        IfThenCase{"ChainBothTrue", "IF [#1 EQ 1] THEN IF [#2 EQ 2] THEN #3=7", 1, 2, 7, false, ""},
        IfThenCase{"ChainSecondFalse", "IF [#1 EQ 1] THEN IF [#2 EQ 2] THEN #3=7", 1, 3, kVacant, true, ""},
        IfThenCase{"VacantIsTrue", "IF [#9] THEN #3=1", 0, 0, 1, false, ""},
        IfThenCase{"ThenWithoutIf", "#4=1 THEN #3=5", 0, 0, kVacant, false, "Syntax error"},
        IfThenCase{"IfWithoutBracket", "IF #1 THEN #3=5", 1, 0, kVacant, false, "Syntax error"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- GOTO

struct GotoCase {
  const char* name;
  const char* block;  // line 1 of the program below
  double v7;
  int nextLine;
  bool falseShown;
  const char* message;
};

class GotoTest : public ::testing::TestWithParam<GotoCase> {};

TEST_P(GotoTest, JumpsToTheFirstMatchOfTheProgram) {
  const GotoCase& c = GetParam();
  Exec e(std::string("O100\n") + c.block +
         "\nN20 #1=1\nN50 #1=2\nN50 #1=3\n/N60 #1=4\nM30\nO200\nN70\nM99\n");
  e.vars[7] = c.v7;
  e.ex.meCurrentLine = 1;
  EXPECT_EQ(e.Step(), 1);
  EXPECT_EQ(e.ex.meCurrentLine, c.nextLine);
  EXPECT_EQ(e.ex.blockCaption, std::string(c.block) + (c.falseShown ? kFalse : ""));
  ExpectMessage(e.memo, 2, c.message);
}

INSTANTIATE_TEST_SUITE_P(
    Executor, GotoTest,
    ::testing::Values(
        GotoCase{"FirstOfTwo", "GOTO 50", 0, 3, false, ""},
        GotoCase{"NoBlank", "GOTO50", 0, 3, false, ""},
        GotoCase{"ByVariable", "GOTO #7", 20, 2, false, ""},
        GotoCase{"VariableTruncated", "GOTO #7", 50.9, 3, false, ""},
        GotoCase{"VacantVariable", "GOTO #7", kVacant, 2, false, "Target not found"},
        GotoCase{"NotInProgram", "GOTO 70", 0, 2, false, "Target not found"},
        GotoCase{"BlockSkipIsNoTarget", "GOTO 60", 0, 2, false, "Target not found"},
        GotoCase{"IfTrue", "IF [#7 EQ 1] GOTO 20", 1, 2, false, ""},
        GotoCase{"IfFalse", "IF [#7 EQ 1] GOTO 50", 0, 2, true, ""},
        GotoCase{"IfVacantIsTrue", "IF [#9] GOTO 50", 0, 3, false, ""},
        GotoCase{"IfWithoutCondition", "IF GOTO 50", 0, 2, false, "Syntax error"},
        GotoCase{"NoNumber", "GOTO", 0, 2, false, "Syntax error"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- WHILE

TEST(MacroExecutorLoops, WhileRunsItsBodyAndEndDecidesAgain) {
  Exec e("#1=0\nWHILE [#1 LT 3] DO1\n#1=#1+1\nEND1\nM30\n");
  // The WHILE block once, END1 three times.
  EXPECT_EQ(e.Trace(100), (std::vector<int>{0, 1, 2, 3, 2, 3, 2, 3, 4}));
  EXPECT_EQ(e.ex.meCurrentLine, 4);
  EXPECT_EQ(e.vars[1], 3);
  EXPECT_TRUE(e.ex.meLoopStack.empty());
}

TEST(MacroExecutorLoops, NestedLoops) {
  // Two outer passes of three inner ones make #3 = 6. The inner WHILE is entered afresh on each
  // outer pass, so END2 must have removed its own entry each time for the stack to end up empty.
  Exec e(
      "#1=0\n#3=0\nWHILE [#1 LT 2] DO1\n#2=0\nWHILE [#2 LT 3] DO2\n#3=#3+1\n#2=#2+1\nEND2\n"
      "#1=#1+1\nEND1\nM30\n");
  e.StepTo(10);
  EXPECT_EQ(e.vars[3], 6);
  EXPECT_TRUE(e.ex.meLoopStack.empty());
  EXPECT_TRUE(e.memo.lines.empty());
  // M30 returns -1 and leaves the current line on itself.
  EXPECT_EQ(e.Step(), -1);
  EXPECT_EQ(e.ex.meCurrentLine, 10);
}

TEST(MacroExecutorLoops, FalseWhileGoesPastItsEnd) {
  Exec e("WHILE [1 EQ 2] DO1\n#1=1\nEND1\n#2=2\n");
  EXPECT_EQ(e.Step(), 1);
  EXPECT_EQ(e.ex.meCurrentLine, 3);
  EXPECT_EQ(e.ex.blockCaption, "WHILE [1 EQ 2] DO1" + kFalse);
}

TEST(MacroExecutorLoops, FalseWhileWithoutEndGoesToTheNextLine) {
  // The search for END2 runs downwards from the WHILE. When it finds none, the step reports it and
  // goes on to the next line, although the condition was false.
  Exec e("O1\n#1=5\nEND2\nWHILE [1 EQ 2] DO2\n#1=1\nM30\n");
  e.ex.meCurrentLine = 3;
  EXPECT_EQ(e.Step(), 1);
  EXPECT_EQ(e.ex.meCurrentLine, 4);  // the END2 above the WHILE does not count
  EXPECT_EQ(e.memo.lines, (std::vector<std::string>{"Block 4: Target not found"}));
}

TEST(MacroExecutorLoops, EndOfAnotherLoopIsReported) {
  // Loop 1 stays open after the stray END2, so the END1 further down can still decide it.
  Exec e("#1=0\nWHILE [#1 LT 1] DO1\nEND2\n#1=1\nEND1\n");
  e.StepTo(2);
  EXPECT_EQ(e.Step(), 1);
  EXPECT_EQ(e.ex.meCurrentLine, 3);
  EXPECT_EQ(e.ex.meLoopStack.size(), 1u);
  EXPECT_EQ(e.memo.lines, (std::vector<std::string>{"Block 3: END with no corresponding WHILE"}));
}

TEST(MacroExecutorLoops, SyntaxErrors) {
  // One block lacks the condition, the other the DO number. Neither may open a loop, since the
  // END1 below would then act on it.
  for (const char* block : {"WHILE DO1", "WHILE [1 EQ 1]"}) {
    Exec e(std::string(block) + "\nEND1\n");
    EXPECT_EQ(e.Step(), 1) << block;
    EXPECT_EQ(e.ex.meCurrentLine, 1) << block;
    EXPECT_EQ(e.memo.lines, (std::vector<std::string>{"Block 1: Syntax error"})) << block;
    EXPECT_TRUE(e.ex.meLoopStack.empty());
  }
}

TEST(MacroExecutorLoops, LoopsLeftByGotoAreBounded) {
  // GOTO 1 returns to the WHILE without passing END1, so each round of two steps opens one more
  // loop. The step count allows five more openings than kMaxOpenLoops, and the stack must stop
  // growing at that limit.
  Exec e("O1\nN1 WHILE [1 EQ 1] DO1\nGOTO 1\nEND1\n");
  e.ex.meCurrentLine = 1;
  for (int i = 0; i < 2 * MacroExecutor::kMaxOpenLoops + 10; ++i) e.Step();
  EXPECT_EQ(e.ex.meLoopStack.size(), static_cast<size_t>(MacroExecutor::kMaxOpenLoops));
  e.ex.GoToTop();
  EXPECT_TRUE(e.ex.meLoopStack.empty());
}

// ---------------------------------------------------------------- assignments

struct AssignCase {
  const char* name;
  const char* block;
  int var;           // variable to check, 0 for none
  double expected;
  int result;
  int nextLine;
  const char* message;
};

class AssignTest : public ::testing::TestWithParam<AssignCase> {};

TEST_P(AssignTest, Assigns) {
  const AssignCase& c = GetParam();
  Exec e(std::string("G0\n") + c.block + "\nM30\n");
  e.vars[5] = 5;
  e.ex.meCurrentLine = 1;
  EXPECT_EQ(e.Step(), c.result);
  EXPECT_EQ(e.ex.meCurrentLine, c.nextLine);
  if (c.var) {
    EXPECT_EQ(e.vars[c.var], c.expected);
  }
  ExpectMessage(e.memo, 2, c.message);
}

// A direct number loses its fraction (#2.7 sets #2), and an index is computed first: #[#5+1] with
// #5=5 sets #6. Rejected targets are reported and the program goes on. #3006 also goes on after
// its message, but #3000 returns -1 and stays on its line. Both show the comment text, which in a
// plain assignment just ends the expression.
INSTANTIATE_TEST_SUITE_P(
    Executor, AssignTest,
    ::testing::Values(
        AssignCase{"Bracket", "#1=[2+3]", 1, 5, 1, 2, ""},
        AssignCase{"Expression", "#1=#5*2+1", 1, 11, 1, 2, ""},
        AssignCase{"TruncatedNumber", "#2.7=1", 2, 1, 1, 2, ""},
        AssignCase{"Indirect", "#[#5+1]=4", 6, 4, 1, 2, ""},
        AssignCase{"VacantValueStored", "#1=#9", 1, kVacant, 1, 2, ""},
        AssignCase{"Zero", "#0=1", 0, 0, 1, 2, "Can not assign to variable #0"},
        AssignCase{"Above999", "#1000=1", 0, 0, 1, 2, "Variable > 999 ignored"},
        AssignCase{"IndirectVacant", "#[#9]=1", 0, 0, 1, 2, "Variable needed left of = sign"},
        AssignCase{"IndirectNegative", "#[0-3]=1", 0, 0, 1, 2, "Variable needed left of = sign"},
        AssignCase{"Warning", "#3006=3(CHECK)", 0, 0, 1, 2, "Warning: 3(CHECK)"},
        AssignCase{"Alarm", "#3000=12(SPINDLE STOPPED)", 0, 0, -1, 1, "Alarm: 12(SPINDLE STOPPED)"},
        AssignCase{"CommentEndsExpression", "#1=2(X)", 1, 2, 1, 2, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------- words, modes, position

TEST(MacroExecutorWords, PositionFollowsModesInWordOrder) {
  // Modes take effect at the word where they stand: in the second block X10. is absolute, then G91
  // makes X5. a step, so X ends at 10 + 5 = 15.
  Exec e("X5.\nG1 X10. G91 X5.\nG90 Y2. Z-1.\nG4 X2.\nG92 X0\nG81 Z-5.\nG0 Z10.\nM30\n");
  e.Step();  // no motion mode yet: nothing moves, the labels keep their text
  EXPECT_EQ(e.ex.mePosX, 0);
  EXPECT_EQ(e.ex.posCaption[0], "");
  e.Step();
  EXPECT_EQ(e.ex.mePosX, 15);
  EXPECT_EQ(e.ex.posCaption[0], "     15.0000");
  e.Step();
  EXPECT_EQ(e.ex.posCaption[1], "      2.0000");
  EXPECT_EQ(e.ex.posCaption[2], "     -1.0000");
  e.Step();
  e.Step();
  // The X words of G4 and G92 are not moves, so both blocks leave X at 15.
  EXPECT_EQ(e.ex.mePosX, 15);
  e.Step();
  EXPECT_EQ(e.ex.posCaption[2], "     -5.0000");
  // The Z of the G81 block shows in the label only; the stored position keeps the -1 reached
  // before it.
  EXPECT_EQ(e.ex.mePosZ, -1);
  e.Step();
  EXPECT_EQ(e.ex.posCaption[2], "     10.0000");
  EXPECT_EQ(e.Step(), -1);
  EXPECT_EQ(e.ex.meCurrentLine, 7);
}

TEST(MacroExecutorWords, ComputedWordsAreShownWithTheirValues) {
  // A computed word is shown in angle brackets with its value, a literal one as written, and the
  // blanks between words are dropped.
  Exec e("G01 X#1 Y[#2*2]\nG1 X#3 Y2.\nG0 X-[#4+1]\nX#4+2\nG21 X#2\n");
  e.vars[1] = 10;
  e.vars[2] = 2.5;
  e.vars[4] = 1;
  e.Step();
  EXPECT_EQ(e.ex.blockCaption, "G01<X10.0000><Y5.0000>");
  EXPECT_EQ(e.ex.mePosY, 5);
  e.Step();  // #3 vacant: the X word drops out
  EXPECT_EQ(e.ex.blockCaption, "G1Y2.");
  EXPECT_EQ(e.ex.mePosX, 10);
  e.Step();
  EXPECT_EQ(e.ex.mePosX, -2);
  EXPECT_EQ(e.ex.blockCaption, "G0<X-2.0000>");
  e.Step();
  // The value takes in the whole expression up to the end of the word: #4+2 is 1 + 2 = 3. The
  // block has no G code, so the G0 of the block before still applies.
  EXPECT_EQ(e.ex.mePosX, 3);
  e.Step();  // G21: three decimals from here on
  // G21 already applies to the words after it in its own block, hence <X2.500> in the caption.
  EXPECT_FALSE(e.ex.fourDecimals);
  EXPECT_EQ(e.ex.blockCaption, "G21<X2.500>");
  EXPECT_EQ(e.ex.posCaption[0], "       2.500");
}

TEST(MacroExecutorWords, StopsAtM30AndComputedM30) {
  // The stop is recognised in the middle of a block, as M02, and when the number comes from a
  // variable. The current line stays on the stopping block in all three.
  for (const char* block : {"G0 X1. M30 X2.", "M02", "M#9"}) {
    Exec e(std::string("G0\n") + block + "\nX1.\n");
    e.vars[9] = 30;
    e.ex.meCurrentLine = 1;
    EXPECT_EQ(e.Step(), -1) << block;
    EXPECT_EQ(e.ex.meCurrentLine, 1) << block;
  }
}

TEST(MacroExecutorWords, BlockSkipAndLastLine) {
  // The slash skips the whole block: #1 is not set and the M30 behind it does not stop the
  // program.
  Exec e("/#1=1 M30\n#2=2\n");
  EXPECT_EQ(e.Step(), 1);
  EXPECT_EQ(e.vars[1], kVacant);
  EXPECT_EQ(e.Step(), -1);  // the last line: the next line is past the end
  EXPECT_EQ(e.ex.meCurrentLine, 2);
  // The arrow stays on the block processed last, while meCurrentLine has already moved past it.
  EXPECT_EQ(e.ex.meArrowLine, 1);
  EXPECT_TRUE(e.ex.meArrowShown);
  EXPECT_EQ(e.Step(), -1);  // nothing left
}

TEST(MacroExecutorWords, ProgramNumberAndModalCancel) {
  Exec e("O1234\nG67\n");
  // Set by hand, so that G67 has something to cancel without a G66 before it.
  e.ex.meModalCallActive = true;
  e.Step();
  EXPECT_EQ(e.ex.meProgramNumber, 1234);
  e.Step();
  EXPECT_FALSE(e.ex.meModalCallActive);
}

// ---------------------------------------------------------------- calls

TEST(MacroExecutorCalls, MacroRunsLTimesWithoutNewArguments) {
  // The argument is loaded once, not for each repeat. A2. gives #1=2 and the macro raises it
  // itself, so the three runs add 2, 3 and 4. #100 keeps the sum after the return, while #1 goes
  // back to the caller's vacant state.
  Exec e("O1\n#100=0\nG65 P100 L3 A2.\nM30\nO100\n#100=#100+#1\n#1=#1+1\nM99\n");
  e.StepTo(3, 100);
  EXPECT_EQ(e.ex.meCurrentLine, 3);
  EXPECT_EQ(e.vars[100], 2 + 3 + 4);
  EXPECT_TRUE(e.ex.meCallStack.empty());
  EXPECT_EQ(e.vars[1], kVacant);  // the caller's #1 is back
  EXPECT_EQ(e.ex.meProgramNumber, 1);
  EXPECT_TRUE(e.memo.lines.empty());
}

TEST(MacroExecutorCalls, ArgumentsAndRestore) {
  // A fills #1, B fills #2 and X fills #24. B#1 must be worked out with the caller's #1, so #52
  // gets 11 and not the 1 that A has just supplied.
  Exec e("O1\nG0 X7.\n#1=11\nG65 P9010 A1. X2. B#1\nM30\nO9010\n#50=#1\n#51=#24\n#52=#2\nM99\n");
  e.StepTo(4);
  EXPECT_EQ(e.vars[50], 1);
  EXPECT_EQ(e.vars[51], 2);
  EXPECT_EQ(e.vars[52], 11);
  EXPECT_EQ(e.ex.mePosX, 7);  // X2. is an argument, not a move
  EXPECT_EQ(e.vars[1], 11);
  EXPECT_EQ(e.vars[24], kVacant);
  EXPECT_EQ(e.ex.meProgramNumber, 1);
}

TEST(MacroExecutorCalls, SubprogramTargets) {
  const std::string text = "O1\nM98 P100\nM30\nN100 #1=1\nM99\nO100\n#1=2\nM99\nO100\n#1=3\nM99\n";
  {
    Exec e(text);  // the last line holding O100
    e.ex.meCurrentLine = 1;
    e.Step();
    EXPECT_EQ(e.ex.meCurrentLine, 8);
  }
  {
    Exec e(text);  // by sequence number within the program
    // With this option M98 looks for the sequence number N100 in the calling program, not for an O
    // number.
    e.ex.macroOpts = 1;
    e.ex.meCurrentLine = 1;
    e.Step();
    EXPECT_EQ(e.ex.meCurrentLine, 3);
  }
  {
    // M97 goes to the sequence number without the option being set.
    Exec e("O1\nM97 P100\nM30\nN100 #1=1\nM99\n");
    e.ex.meCurrentLine = 1;
    e.Step();
    EXPECT_EQ(e.ex.meCurrentLine, 3);
  }
}

TEST(MacroExecutorCalls, SubprogramReturnKeepsVariablesAndRestoresProgramNumber) {
  // Unlike a G65 call, M98 shares the caller's variables, so the 2 set in O100 is still there
  // after M99. The program number does go back, from 100 to 1.
  Exec e("O1\n#1=1\nM98 P100\nM30\nO100\n#1=2\nM99\n");
  e.StepTo(3);
  EXPECT_EQ(e.vars[1], 2);
  EXPECT_EQ(e.ex.meProgramNumber, 1);
  EXPECT_TRUE(e.ex.meCallStack.empty());
}

TEST(MacroExecutorCalls, CallFailures) {
  struct Case {
    const char* block;
    const char* message;
  };
  for (const Case& c : {Case{"G65 P1", "Recursive subroutine/macro call"},
                        Case{"G65 P500", "Macro call target not found"},
                        Case{"M98 P500", "Subroutine call target not found"},
                        Case{"M97 P500", "Subroutine call target not found"}}) {
    Exec e(std::string("O1\n") + c.block + "\nM30\n");
    // Passes the O1 line first, so that G65 P1 then names the program already running.
    e.Step();
    EXPECT_EQ(e.Step(), 1) << c.block;
    EXPECT_EQ(e.ex.meCurrentLine, 2) << c.block;
    EXPECT_TRUE(e.ex.meCallStack.empty());
    // Must hold before back() is called below, which is undefined on an empty list.
    ASSERT_FALSE(e.memo.lines.empty()) << c.block;
    EXPECT_EQ(e.memo.lines.back(), std::string("Block 2: ") + c.message);
  }
  // A count of 0 or less calls nothing and says nothing.
  Exec e("G65 P100 L0\nM30\nO100\nM99\n");
  e.Step();
  EXPECT_EQ(e.ex.meCurrentLine, 1);
  EXPECT_TRUE(e.memo.lines.empty());
}

TEST(MacroExecutorCalls, M99WithoutCallerGoesOn) {
  // The rest of the block still counts: X3. moves the position even though the M99 before it had
  // nowhere to return to. The second line is there so that the step does not end at the last line,
  // which would return -1.
  Exec e("G1 M99 X3.\n#2=2\n");
  EXPECT_EQ(e.Step(), 1);
  EXPECT_EQ(e.ex.meCurrentLine, 1);
  EXPECT_EQ(e.ex.mePosX, 3);
  EXPECT_EQ(e.memo.lines, (std::vector<std::string>{"Block 1: M99 (Macro/Sub return) has no caller"}));
}

TEST(MacroExecutorCalls, NestingOfFive) {
  // O1 calls O2 calls ... O6: the sixth call is refused and stops the step.
  std::string text = "O1\nM98 P2\nM30\n";
  for (int p = 2; p <= 6; ++p)
    text += "O" + std::to_string(p) + "\nM98 P" + std::to_string(p + 1) + "\nM99\n";
  text += "O7\n#1=7\nM99\n";
  Exec e(text);
  // No line is ever -1, so the stepping goes on to its limit of 50. The refused call stays on its
  // line and gives -1 each time it is tried.
  const std::vector<int> results = e.StepTo(-1, 50);
  EXPECT_EQ(results.back(), -1);
  EXPECT_EQ(e.ex.meCallStack.size(), 5u);
  EXPECT_EQ(e.ex.meCurrentLine, 16);  // the M98 P7 line of O6
  EXPECT_EQ(e.memo.lines.back(), "Block 17: Nesting level exceeded");
  // O7 would have set #1 to 7, so a vacant #1 shows that it was not entered.
  EXPECT_EQ(e.vars[1], kVacant);
}

TEST(MacroExecutorCalls, NestingFiveMacrosReturns) {
  std::string text = "O1\nG65 P2 A1.\nM30\n";
  // Each level passes its own #1 plus one, so O2 to O6 see 1 to 5 and add up to 15 in #100. O6 is
  // reached by the fifth nested call, the deepest that is allowed, and each return has to bring
  // back the #1 of its level.
  for (int p = 2; p <= 5; ++p)
    text += "O" + std::to_string(p) + "\n#100=#100+#1\nG65 P" + std::to_string(p + 1) + " A[#1+1]\nM99\n";
  text += "O6\n#100=#100+#1\nM99\n";
  Exec e(text);
  e.vars[100] = 0;
  e.StepTo(2, 200);
  EXPECT_EQ(e.ex.meCurrentLine, 2);
  EXPECT_EQ(e.vars[100], 1 + 2 + 3 + 4 + 5);
  EXPECT_TRUE(e.ex.meCallStack.empty());
  EXPECT_TRUE(e.memo.lines.empty()) << e.memo.lines[0];
}

TEST(MacroExecutorCalls, ModalCallOnEachMotionLine) {
  Exec e("O1\nG66 P9000 A1.\nX10.\n(X5.)\nX20.\nG67\nX30.\nM30\nO9000\n#100=#100+#1\nM99\n");
  e.vars[100] = 0;
  const std::vector<int> lines = e.Trace(100);
  EXPECT_EQ(lines, (std::vector<int>{0, 1, 8, 9, 10, 2, 8, 9, 10, 3, 4, 8, 9, 10, 5, 6, 7}));
  EXPECT_EQ(e.vars[100], 3);
  // G67 clears the flag but does not empty this list; GoToTop does.
  EXPECT_EQ(e.ex.meModalCalls.size(), 2u);
  EXPECT_FALSE(e.ex.meModalCallActive);
  EXPECT_EQ(e.vars[1], kVacant);
}

TEST(MacroExecutorCalls, LatestModalCallDecides) {
  // Both G66 blocks also call the macro at once, leaving #100 at 1 and then 2. X10. calls it
  // again, and would bring back the 1 if the older entry were used.
  Exec e("O1\nG66 P9000 A1.\nG66 P9000 A2.\nX10.\nG67\nM30\nO9000\n#100=#1\nM99\n");
  e.StepTo(5, 100);
  EXPECT_EQ(e.vars[100], 2);
}

// ---------------------------------------------------------------- searches

struct TargetCase {
  const char* name;
  int line;
  int number;
  // 'N' looks for a sequence number, 'E' for the END with that loop number.
  char kind;
  int expected;  // -1 for kNoJumpTarget
};

class TargetTest : public ::testing::TestWithParam<TargetCase> {};

const char* const kTargetProgram =
    "%\n"             // 0
    "O10\n"           // 1
    "N50 X1\n"        // 2
    "END1\n"          // 3
    "WHILE [1] DO1\n" // 4
    "N50 X2\n"        // 5
    "/N60\n"          // 6
    "N50.5\n"         // 7
    "END1\n"          // 8
    "O20\n"           // 9
    "N70\n"           // 10
    "M30\n";          // 11

// A failed search returns kNoJumpTarget and names the block it started from, not the number it
// looked for.
TEST_P(TargetTest, Finds) {
  const TargetCase& c = GetParam();
  TextLineSource doc(kTargetProgram);
  MessageList memo;
  const int r = FindJumpTarget(doc, NcWordContext{}, c.line, c.number, c.kind, &memo, {});
  if (c.expected < 0) {
    EXPECT_EQ(r, kNoJumpTarget);
    EXPECT_EQ(memo.lines, (std::vector<std::string>{"Block " + std::to_string(c.line + 1) + ": Target not found"}));
  } else {
    EXPECT_EQ(r, c.expected);
    EXPECT_TRUE(memo.lines.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Executor, TargetTest,
    ::testing::Values(TargetCase{"UpperOfTwo", 8, 50, 'N', 2},
                      TargetCase{"OtherProgram", 4, 70, 'N', -1},
                      TargetCase{"BlockSkip", 4, 60, 'N', -1},
                      TargetCase{"FractionDoesNotMatch", 4, 51, 'N', -1},
                      TargetCase{"EndBelowWhile", 4, 1, 'E', 8},
                      TargetCase{"EndAbove", 9, 1, 'E', -1},
                      TargetCase{"OLineAlone", 9, 70, 'N', -1},
                      TargetCase{"SecondProgram", 11, 70, 'N', 10},
                      TargetCase{"BeforeFirstO", 0, 50, 'N', -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MacroExecutorSearch, ProgramBounds) {
  struct Case {
    const char* text;
    int line, first, last;
  };
  for (const Case& c : {Case{"X1\nX2\nX3\n", 1, 0, 2}, Case{"O1\nX1\nO2\nX2\n", 1, 0, 2},
                        Case{"O1\nX1\nO2\nX2\n", 2, 2, 2}, Case{"O1\nX1\nO2\nX2\n", 3, 2, 3},
                        Case{"X0\nO1\nX1\n", 0, 0, 1}, Case{"X0\n/O1\nX1\n", 2, 1, 2}}) {
    TextLineSource doc(c.text);
    // No case expects -9, so a bound that was left unset shows up.
    int first = -9, last = -9;
    FindProgramBounds(doc, NcWordContext{}, c.line, first, last);
    EXPECT_EQ(first, c.first) << c.text << c.line;
    EXPECT_EQ(last, c.last) << c.text << c.line;
  }
}

// ---------------------------------------------------------------- displays

TEST(MacroExecutorDisplay, VariableRows) {
  // Vacant variables get no row, and neither does #0, although it is set here. kErrorValue is
  // shown as question marks. Values are rounded to four places, 0.00005 to 0.0001, and a small
  // negative value keeps its sign as -0.0000.
  MacroVariables vars;
  vars[0] = 1;
  vars[7] = 0.00005;
  vars[10] = -3;
  vars[12] = kErrorValue;
  vars[13] = 1;
  vars[24] = 12.5;
  vars[26] = -0.00004;
  vars[999] = 123456789.12345;
  const auto rows = MacroExecutor::VariableRows(vars, true);
  std::vector<std::string> got;
  for (const auto& r : rows) got.push_back(r.key + "=" + r.value);
  EXPECT_EQ(got, (std::vector<std::string>{"#7 (D)=      0.0001", "#10=     -3.0000", "#12=?????",
                                           "#13 (M)=      1.0000", "#24 (X)=     12.5000",
                                           "#26 (Z)=     -0.0000", "#999= 123456789.1235"}));
  // Row 1 is #10, because the list holds only the variables shown, not one row per number.
  EXPECT_EQ(MacroExecutor::VariableRows(vars, false)[1].value, "      -3.000");
  EXPECT_EQ(MacroExecutor::FormatDisplay(2.0005, false), "       2.001");
  EXPECT_EQ(MacroExecutor::FormatDisplay(-2.0005, false), "      -2.001");
  EXPECT_EQ(MacroExecutor::VariableKey(11), "#11 (H)");
  EXPECT_EQ(MacroExecutor::VariableKey(27), "#27");
}

// ---------------------------------------------------------------- run and top

TEST(MacroExecutorRun, StopsAfterTheBreakpointBlock) {
  Exec e("#1=1\n#2=2\n#3=3\nM30\n");
  // A breakpoint ends the run after its block has been processed, so each call moves on by at
  // least that block and a new run does not get stuck on the same line.
  auto bp = [](int line) { return line == 1 || line == 0; };
  EXPECT_EQ(e.ex.RunToBreakpoint(e.doc, &e.memo, bp, {}), MacroExecutor::RunEnd::Breakpoint);
  EXPECT_EQ(e.ex.meCurrentLine, 1);  // the breakpoint block on the current line is processed
  EXPECT_EQ(e.ex.RunToBreakpoint(e.doc, &e.memo, bp, {}), MacroExecutor::RunEnd::Breakpoint);
  EXPECT_EQ(e.ex.meArrowLine, 1);
  EXPECT_EQ(e.ex.meCurrentLine, 2);
  EXPECT_EQ(e.ex.RunToBreakpoint(e.doc, &e.memo, bp, {}), MacroExecutor::RunEnd::Stopped);
  EXPECT_EQ(e.ex.meCurrentLine, 3);
  EXPECT_EQ(e.Step(), -1);  // the M30 again
  EXPECT_EQ(e.ex.meCurrentLine, 3);
}

TEST(MacroExecutorRun, LetsMessagesThroughEveryHundredBlocksAndPauses) {
  // The loop takes over 2000 blocks, far more than the two runs below use, so neither of them can
  // end at the M30.
  Exec e("#1=0\nWHILE [#1 LT 1000] DO1\n#1=#1+1\nEND1\nM30\n");
  std::vector<int> before;  // the block count at each let-through
  int blocks = 0;
  auto bp = [&](int) {
    ++blocks;
    return false;
  };
  auto through = [&] {
    before.push_back(blocks);
    if (before.size() == 2) e.ex.mePause = true;
    return true;
  };
  EXPECT_EQ(e.ex.RunToBreakpoint(e.doc, &e.memo, bp, through), MacroExecutor::RunEnd::Paused);
  // The breakpoint function is asked once per block, which makes it the counter. The let-through
  // comes ahead of that question for every hundredth block, hence 99 and 199.
  EXPECT_EQ(before, (std::vector<int>{99, 199}));
  EXPECT_EQ(blocks, 200);  // the block after the pause still runs
  // An owner that went away ends the run at once.
  EXPECT_EQ(e.ex.RunToBreakpoint(e.doc, &e.memo, bp, [] { return false; }),
            MacroExecutor::RunEnd::Abandoned);
  // The new run counts its hundred from the start: 200 + 99 = 299. The block due after the
  // let-through is not run any more.
  EXPECT_EQ(blocks, 299);
}

TEST(MacroExecutorRun, GoToTopClearsState) {
  Exec e("O1\nG1 X5.\nWHILE [1] DO1\nG66 P2\nM98 P2\nEND1\nO2\n#1=1\nM99\n");
  e.vars[500] = 4;
  e.ex.RunToBreakpoint(e.doc, &e.memo, [](int line) { return line == 7; }, {});
  ASSERT_FALSE(e.ex.meCallStack.empty());
  e.ex.GoToTop();
  EXPECT_EQ(e.ex.meCurrentLine, 0);
  EXPECT_FALSE(e.ex.meArrowShown);
  EXPECT_TRUE(e.ex.meCallStack.empty());
  EXPECT_TRUE(e.ex.meModalCalls.empty());
  EXPECT_TRUE(e.ex.meLoopStack.empty());
  EXPECT_FALSE(e.ex.meMotionMode);
  EXPECT_EQ(e.ex.mePosX, 0);
  EXPECT_EQ(e.ex.posCaption[0], "");
  // The variables are cleared as well, including #500, which was set from outside the program.
  EXPECT_TRUE(MacroExecutor::VariableRows(e.vars, true).empty());
}

TEST(MacroExecutorRun, RunFindsWhatSingleStepsFind) {
  // A run keeps what it learnt of each line between let-throughs; the
  // results must be those of single steps.
  const char* const programs[] = {
      "O1\n#1=0\nN10 #1=#1+1\n/N20 #2=1\nIF[#1LT250]GOTO10\nGOTO20\nN20 M98 P2 L2\nM97 P30\nM30\n"
      "N30 #3=#3+1\nM99\nO2\n#4=#4+1\nG65 P3 A#4\nM99\nO3\n#5=#1\nM99\n",
      "O1\n#1=0\nWHILE[#1LT300]DO1\nG66 P9 A#1\nX1.\nG67\n#1=#1+1\nEND1\nM30\nO9\n#7=#7+#1\nM99\n"};
  // The first program repeats a jump 250 times and then mixes GOTO, M98, M97 and G65; the second
  // enters and cancels a modal call in each of its 300 passes.
  for (const char* text : programs) {
    Exec stepped(text), run(text);
    while (stepped.ex.meCurrentLine < stepped.doc.LineCount() && stepped.Step() == 1) {
    }
    int throughs = 0;
    // The function always returns true, so it only counts and does not end the run.
    run.ex.RunToBreakpoint(run.doc, &run.memo, {}, [&] { return ++throughs > 0; });
    // Makes sure the run was long enough to pass several let-throughs; the first loop alone takes
    // 250 passes of three blocks.
    EXPECT_GT(throughs, 2);
    EXPECT_GE(run.vars[1], 250);
    EXPECT_EQ(run.ex.meCurrentLine, stepped.ex.meCurrentLine);
    EXPECT_EQ(run.vars.values, stepped.vars.values);
    EXPECT_EQ(run.memo.lines, stepped.memo.lines);
  }
}

// ---------------------------------------------------------------- bounded work

TEST(MacroExecutorFuzz, RandomAndTruncatedProgramsReturn) {
  // The program, sequence and loop numbers are kept to a few small values, so that random jumps,
  // calls and ENDs often find a target.
  const char* const kWords[] = {"IF", "THEN", "GOTO", "WHILE", "DO1", "DO2", "END1", "END2", "[#1 LT 5]",
                                "[#1+1]", "#1", "=", "#[#2]", "#3000", "#3006", "G65", "G66", "G67",
                                "M98", "M97", "M99", "P1", "P2", "L3", "N1", "N2", "O1", "O2", "X#1",
                                "Y[#2]", "Z-1.", "G91", "G81", "M30", "/", "(C)", "1", "2", "[", "]",
                                "#", "G20", "G21", "X-[", "A1.", "#2=#2+1", "#1=#1+1"};
  // The fixed seed gives the same programs on each run, so a failure can be repeated.
  std::mt19937 rng(12345);
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const int lines = 1 + static_cast<int>(rng() % 20);
    for (int l = 0; l < lines; ++l) {
      const int n = static_cast<int>(rng() % 8);
      for (int k = 0; k < n; ++k) {
        if (rng() % 10 == 0) {
          text += static_cast<char>(rng() % 256 ? rng() % 256 : 1);
        } else {
          text += kWords[rng() % (sizeof kWords / sizeof kWords[0])];
          if (rng() % 2) text += ' ';
        }
      }
      text += '\n';
    }
    // Every third text is cut at a random length, possibly to nothing, so that it can end inside a
    // word or bracket.
    if (round % 3 == 0) text.resize(rng() % (text.size() + 1));
    Exec e(text);
    // Random programs may loop for ever, so the number of steps is limited.
    for (int step = 0; step < 2000 && e.ex.meCurrentLine < e.doc.LineCount(); ++step) {
      // A stopping block keeps the current line on itself. Moving past it by hand lets the rest of
      // the program be tried as well.
      if (e.Step() == -1 && e.ex.meCurrentLine < e.doc.LineCount()) e.ex.meCurrentLine++;
      ASSERT_GE(e.ex.meCurrentLine, 0);
      ASSERT_LE(e.ex.meCallStack.size(), static_cast<size_t>(MacroExecutor::kMaxCalls));
      ASSERT_LE(e.ex.meLoopStack.size(), static_cast<size_t>(MacroExecutor::kMaxOpenLoops));
      // Repeating the same G66 in a loop must not make this list grow without end; the number of
      // lines is its bound.
      ASSERT_LE(e.ex.meModalCalls.size(), static_cast<size_t>(e.doc.LineCount()));
    }
  }
}

}  // namespace
