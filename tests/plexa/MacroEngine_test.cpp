/*
 * Runs small macros through MacroEngine and compares the lines delivered to a recording host. Load
 * wraps a body in the section keywords and passes it on as file bytes; Run does the same, clears
 * what loading put out and then runs. Errors arrive as output lines among the macro's own, so
 * whole line lists are compared, while message boxes go to a scripted prompter and must have an
 * answer queued beforehand. Other tests call the expression evaluator, the text substitution or
 * the label table directly after loading a trivial macro.
 */
#include "plexa/engine/MacroEngine.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <random>

#include "platform/ScriptedPrompter.h"

namespace {

using namespace plexa;

// Records output lines and prompts, and supplies answers, language texts and a fixed date and
// time, so that expected texts do not depend on the day of the run.
class TestHost : public MacroHost {
 public:
  void OutputLine(const std::string& line) override { lines.push_back(line); }
  std::optional<std::string> AskValue(const std::string& prompt, bool freeText) override {
    prompts.push_back(prompt + (freeText ? " [text]" : " [number]"));
    // An exhausted queue gives no value, just like a queued nullopt.
    if (answers.empty()) return std::nullopt;
    auto a = answers.front();
    answers.pop_front();
    return a;
  }
  void ProcessPendingMessages() override {
    // Counts down once per call and requests the interrupt on the call that reaches zero: 50 means
    // the 50th call. Zero leaves it off.
    if (interruptAfter > 0 && --interruptAfter == 0 && engine) engine->RequestInterrupt();
  }
  const std::string* LanguageText(int n) const override {
    auto it = texts.find(n);
    // Null means that there is no replacement text and the engine uses its own message.
    return it == texts.end() ? nullptr : &it->second;
  }
  std::string DateText() const override { return "16/12/2025"; }
  std::string TimeText() const override { return "14:30:05"; }
  // Year 2025 and day number 349 appear as the day code 25349 in the tests below.
  LocalDate Today() const override { return {2025, 349}; }

  std::vector<std::string> lines;
  std::vector<std::string> prompts;
  std::deque<std::optional<std::string>> answers;
  std::map<int, std::string> texts;
  int interruptAfter = 0;
  MacroEngine* engine = nullptr;
};

// The engine holds the host's address and the host gets the engine's in return, which it needs for
// interrupts. The scope is declared after prompts, so it ends before the prompter it refers to is
// destroyed.
struct Engine : ::testing::Test {
  Engine() : engine(&host), scope(prompts) { host.engine = &engine; }

  // Loads a plain macro: title, optional parameters, body.
  void Load(const std::string& body, const std::string& params = "", const std::string& extra = "") {
    // The parameter section is left out when params is empty; extra follows the macro section, for
    // descriptions and keywords placed there.
    std::string text = "Test macro\r\n";
    if (!params.empty()) text += "STARTPARMS\r\n" + params + "ENDPARMS\r\n";
    text += "STARTMACRO\r\n" + body + "ENDMACRO\r\n" + extra;
    engine.LoadMacroBytes(text, "/macros/test.macro");
  }
  std::vector<std::string> Run(const std::string& body, const std::string& params = "") {
    Load(body, params);
    host.lines.clear();
    engine.Run();
    return host.lines;
  }

  TestHost host;
  MacroEngine engine;
  platform::ScriptedPrompter prompts;
  platform::ScopedPrompter scope;
};

using Lines = std::vector<std::string>;

TEST_F(Engine, WhileLoopDeliversItsLines) {
  EXPECT_EQ(Run("#1=0\r\nWHILE[#1LT3]DO1\r\nG01X#1\r\n#1=#1+1\r\nEND1\r\nM30\r\n"),
            (Lines{"G01X0.0000", "G01X1.0000", "G01X2.0000", "M30"}));
}

TEST_F(Engine, ParametersDisplayAndBracketValues) {
  // In {12.5,2} the second number is the count of decimals, so DISPLAY shows 12.50, while the
  // bracket value 6.2500 keeps four. "#5 {7.9}" has no equal sign: it presets the variable without
  // a grid row. MOD drops the fraction: 7.9 MOD 3 gives 1, where rounding to 8 would give 2.
  Load("DISPLAY HOLE #1 FOR $2\r\nG01X[#1/2]\r\nG01X[#5MOD3]\r\n",
       "#1 = Hole dia {12.5,2}\r\n$2 = Bolt name {BOLT}\r\n#5 {7.9}\r\n");
  ASSERT_EQ(engine.Grid().size(), 2u);
  EXPECT_EQ(engine.Grid()[0].name, "#1");
  EXPECT_EQ(engine.Grid()[0].description, "Hole dia ");
  EXPECT_EQ(engine.Grid()[0].value, "12.5");
  EXPECT_EQ(engine.Grid()[1].name, "$2");
  EXPECT_EQ(engine.Grid()[1].value, "BOLT");
  EXPECT_EQ(engine.NumDecimals(1), 2);
  host.lines.clear();
  engine.Run();
  EXPECT_EQ(host.lines, (Lines{" HOLE 12.50 FOR BOLT", "G01X6.2500", "G01X1.0000"}));
  // Run variables are reset afterwards, persistent ones are not.
  EXPECT_EQ(engine.NumVar(1), 0);
  EXPECT_EQ(engine.AlphaVar(2), "");
}

TEST_F(Engine, GotoToAMissingLabelStops) {
  EXPECT_EQ(Run("G00X0\r\nG01X1\r\nGOTO99\r\nG01X2\r\n"),
            (Lines{"G00X0", "G01X1", "GOTO99", "ERROR: Line 2 GOTO specifes nonexistant label (99)"}));
}

TEST_F(Engine, GotoWithAFractionalLabelStops) {
  const Lines out = Run("G00X0\r\nGOTO10.5\r\nN10G01X1\r\n");
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(out[1], "GOTO10.5");
  EXPECT_EQ(out[2], "ERROR: Line 1 GOTO label is not a whole number (10.5)");
}

// Each case shows whether an error ends the run or not. A missing END or an invalid variable on
// the left of an assignment stops it, so no M30 follows; a malformed IF or GOTO is reported and
// the next line still runs.
TEST_F(Engine, ControlStatements) {
  // Some results need a second look. A condition that cannot be evaluated counts as true, so
  // IF[#1+]GOTO5 jumps. In TwoLoopsOneNumber the later END1 wins, so the first false WHILE skips
  // G2 and the second loop too. A minus right after the equal sign makes "#1=-5" an output line
  // with #1 replaced by 0.0000; negative values need [-5] or 0-5. Text in front of a GOTO on the
  // same line is not delivered.
  struct {
    const char* name;
    const char* body;
    Lines out;
  } cases[] = {
      {"OutputAndGotoOnOneLine", "G01X1GOTO5\r\nG01X2\r\nN5M30\r\n", {"M30"}},
      {"IfGotoJumps", "#1=1\r\nIF[#1EQ1]GOTO5\r\nG01X2\r\nN5M30\r\n", {"M30"}},
      {"GotoBehindThenIgnored", "#1=1\r\nIF[#1EQ1]THENGOTO5\r\nG01X2\r\nN5M30\r\n", {"G01X2", "M30"}},
      {"ThenAssigns", "#1=1\r\nIF[#1EQ1]THEN#2=5\r\nG01X#2\r\n", {"G01X5.0000"}},
      {"ThenOutputs", "#1=1\r\nIF[#1EQ1]THENG01X5\r\nIF[#1EQ2]THENG01X6\r\n", {"G01X5"}},
      {"FailedConditionIsTrue", "IF[#1+]GOTO5\r\nG01X2\r\nN5M30\r\n", {"M30"}},
      {"LaterDuplicateLabelWins", "GOTO10\r\nN10G01X1\r\nM00\r\nN10G01X2\r\n", {"G01X2"}},
      {"SeqNoSwitch", "N10G01X5\r\nOUTPUTSEQNO\r\nN20G01X6\r\n", {"G01X5", "N20G01X6"}},
      {"LabelOnlyLine", "N10\r\nM30\r\n", {"M30"}},
      {"EndWithoutLoop", "END1\r\nM30\r\n", {"M30"}},
      {"IfWithoutBracket", "IF#1GOTO5\r\nM30\r\n", {"ERROR: IF statement (Expression must follow IF)", "M30"}},
      {"GotoWithoutNumber", "GOTOX\r\nM30\r\n", {"ERROR: GOTO must have a label (N-word) following", "M30"}},
      {"DoWithoutEnd", "DO7\r\nM30\r\n", {"DO7", "ERROR: Line 0 DO specifes nonexistant END (7)"}},
      {"WhileFalseNoEnd", "WHILE[0]DO3\r\nM30\r\n", {"WHILE[0]DO3", "ERROR: Line 0 WHILE/DO specifes nonexistant label (3)"}},
      {"TwoLoopsOneNumber",
       "#1=0\r\nWHILE[#1LT0]DO1\r\nG1\r\nEND1\r\nG2\r\nWHILE[#1LT1]DO1\r\nG3\r\n#1=1\r\nEND1\r\nM30\r\n",
       {"M30"}},
      {"NoVariableLeftOfEquals", "X=5\r\nM30\r\n", {"X=5", "ERROR: Line 0 has no variable to left of = sign", "M30"}},
      {"AssignZeroStops", "#0=5\r\nM30\r\n", {"Error: Numeric variable number is invalid"}},
      {"AssignAbove1100Stops", "#1101=1\r\nM30\r\n", {"Error: Numeric variable number is invalid"}},
      {"AlphaAssignInvalid", "$126=\"A\"\r\nM30\r\n", {"Error: Alphanumeric variable number is invalid"}},
      {"AlphaWithoutValue",
       "$1=\r\nM30\r\n",
       {"Error: Alpha data must follow the equal sign. Check and assure quotes are present.", "M30"}},
      {"MinusAfterEqualsIsOutput", "#1=-5\r\n", {"0.0000=-5"}},
      {"AssignBracketNegative", "#1=[-5]\r\n#2=0-5\r\nG#1G#2\r\n", {"G-5.0000G-5.0000"}},
      {"CommentOnly", "(JUST A NOTE)\r\nM30\r\n", {"M30"}},
      {"NegativeZero", "G01X[0-0.0000004]\r\n", {"G01X0.0000"}},
      {"InvalidVariableInOutput", "G01X#1200\r\nM30\r\n", {"Error: Numeric variable number is invalid", "M30"}},
      {"InvalidVariableInExpression", "G01X[#1200+1]\r\n", {"Error: Numeric variable number is invalid", "G01X0.0000"}},
      {"ModByZeroIsAnErrorLine", "G01X[5MOD0]\r\n", {"Error: Unexpected error in math parser", "G01X0.0000"}},
      {"AlphaCopy", "$1=\"AB\"\r\n$2=$1\r\nDISPLAY $2\r\n", {" AB"}},
      {"DisplayInvalidStops", "DISPLAY #2000\r\nM30\r\n", {"Error: Numeric variable number is invalid"}},
      {"QuotedKeepsBlank", "$1=\"HELLO WORLD\"\r\nDISPLAY#1$1\r\n", {"0.0000HELLO WORLD"}},
  };
  for (auto& c : cases) EXPECT_EQ(Run(c.body), c.out) << c.name;
}

TEST_F(Engine, Expressions) {
  Load("M30\r\n");
  engine.NumVar(1) = 3;
  engine.NumVar(2) = 5;
  // With #1=3 and #2=5, [#1/#2*10] goes from left to right: 0.6 times 10 is 6. FIX[#1/2] cuts 1.5
  // to 1, leading zeros in #01 and #001 do not matter, and lower-case operators, unknown functions
  // and an empty text give the failure value.
  struct {
    const char* text;
    double value;
  } cases[] = {{"[#1GT2AND#2LE5]", 1},   {"[#1EQ#2]", 0},         {"[FUP[2.1]]", 3},  {"[FIX[#1/2]OR0]", 1},
               {"[#01+#001]", 6},         {"[#1MOD2]", 1},          {"[SQRT[16]]", 4}, {"[#1NE3]", 0},
               {"[ROUND[2.5]]", 3},       {"[#1/#2*10]", 6},        {"", kFailedExpressionValue},
               {"[#1eq2]", kFailedExpressionValue},                 {"[RANDOM[2]]", kFailedExpressionValue},
               {"[#]", kFailedExpressionValue}};
  for (auto& c : cases) EXPECT_EQ(engine.EvaluateExpression(c.text), c.value) << c.text;
  // EQ allows a small difference and NE does not, so for 1 and 1.000004 both are true. Neither can
  // stand for the negation of the other.
  engine.NumVar(2) = 1.000004;
  engine.NumVar(1) = 1;
  EXPECT_EQ(engine.EvaluateExpression("[#1EQ#2]"), 1);
  EXPECT_EQ(engine.EvaluateExpression("[#1NE#2]"), 1);
}

TEST_F(Engine, VerboseReportsParserMessages) {
  const Lines out = Run("#2=0\r\n#3=[#1/#2]\r\n", "");
  EXPECT_TRUE(out.empty());
  engine.SetVerboseChecked(true);
  host.lines.clear();
  // Runs the loaded macro a second time, now with messages. #1 is 0, so the division fails, yet #3
  // still receives a value and the run continues.
  engine.Run();
  EXPECT_EQ(host.lines, (Lines{"Processing #2=0", "Var 2 assigned value of 0", "Processing #3=[#1/#2]",
                               "Divide by zero : [#1/#2]", "Var 3 assigned value of 2.2250738585072E-308"}));
}

TEST_F(Engine, VariableTexts) {
  Load("M30\r\n");
  engine.NumVar(1) = 2.25;
  EXPECT_EQ(engine.NumericVarText("1"), "2.2500");
  // A tiny negative value must not come out as "-0.0000".
  engine.NumVar(1) = -0.0000001;
  EXPECT_EQ(engine.NumericVarText("1"), "0.0000");
  engine.NumVar(1) = 0.00004;
  engine.NumDecimals(1) = 2;
  EXPECT_EQ(engine.NumericVarText("1"), "0.00");
  EXPECT_EQ(engine.NumericVarText("1101"), "ERR");
  // Too many digits for a variable number must give ERR as well, not wrap round to a valid one.
  EXPECT_EQ(engine.NumericVarText("99999999999"), "ERR");
  EXPECT_EQ(engine.NumericVarText(""), "0.0000");  // #0
  engine.AlphaVar(0) = "X";
  engine.AlphaVar(3) = "  AB \t";
  // Variable 0 reads as one blank, whatever is stored in it.
  EXPECT_EQ(engine.AlphaVarText("0"), " ");
  EXPECT_EQ(engine.AlphaVarText("3"), "AB");
  // Number 1000 is no stored text but the day code: two digits of the year, then the day number.
  EXPECT_EQ(engine.AlphaVarText("1000"), "25349");
  EXPECT_EQ(engine.DayCode(), "25349");
  // Collects digits from just behind the given position and puts "#" in front, for a "$" too.
  // Without digits only the "#" remains.
  EXPECT_EQ(MacroEngine::ExtractVarNumber("A#12B", 1), "#12");
  EXPECT_EQ(MacroEngine::ExtractVarNumber("A$B", 1), "#");
  EXPECT_EQ(MacroEngine::FormatGeneral(2.5), "2.5");
  EXPECT_EQ(MacroEngine::FormatGeneral(1e20), "1E20");
  EXPECT_EQ(MacroEngine::FormatGeneral(1), "1");
}

TEST_F(Engine, SubstitutionDatesAndSelfReference) {
  Load("M30\r\n");
  engine.NumVar(2) = 4;
  // Would expand without end if inserted text were searched again; it is inserted once and left as
  // it is.
  engine.AlphaVar(1) = "$1$1";  // refers to itself
  engine.AlphaVar(2) = "B";
  // The date words count only in lower case. $DATE is read as "$" without a number, so variable 0
  // puts in its blank and DATE stays, which explains the two blanks. In the same way #X becomes
  // 0.0000 followed by X.
  EXPECT_EQ(engine.SubstituteText("L #2 $2 $date $time $name $DATE #X"),
            "L 4.0000 B 16/12/2025 14:30:05 TEST.MACRO  DATE 0.0000X");
  EXPECT_EQ(engine.SubstituteText("[$1]"), "[$1$1]");
  // An invalid number gives this fixed text and, in addition, an error line to the host.
  EXPECT_EQ(engine.SubstituteText("#1101"), "999999999");
  EXPECT_EQ(host.lines.back(), "Error: Numeric variable number is invalid");
  EXPECT_EQ(Run("$1=\"$1$1\"\r\nDISPLAY $1 $1000\r\n"), (Lines{" $1$1 25349"}));
}

TEST_F(Engine, AlphaComparisons) {
  Load("M30\r\n");
  engine.AlphaVar(1) = "ABC";
  // Comparison respects case and goes by character order, so "ABC" is above its own beginning
  // "AB". Two literals without a variable give 0 even when equal, and so does a variable without
  // an operator.
  struct {
    const char* cond;
    double value;
  } cases[] = {{"($1=\"ABC\")", 1}, {"($1>=\"AB\")", 1}, {"($1=\"abc\")", 0}, {"($1<\"AB\")", 0},
               {"($1<>\"ABC\")", 0}, {"(\"A\"=\"A\")", 0}, {"($1)", 0}};
  for (auto& c : cases) EXPECT_EQ(engine.CompareAlphaValues(c.cond), c.value) << c.cond;
  EXPECT_EQ(engine.EvaluateExpression("[$1EQ\"ABC\"]"), 1);
  EXPECT_EQ(Run("$1=\"ABC\"\r\nIF[$1EQ\"ABC\"]GOTO5\r\nG1\r\nN5M30\r\n"), (Lines{"M30"}));
}

TEST_F(Engine, IndirectReferences) {
  Load("M30\r\n");
  engine.NumVar(2) = 4;
  // #[#2+1] is 4+1, so #5 with 7 is read. An index with a fraction is rounded: 1.6 selects #2,
  // which holds 4; cutting it would have selected #1.
  EXPECT_EQ(Run("#2=4\r\n#5=7\r\nG01X#[#2+1]Y#[1.6]\r\n"), (Lines{"G01X7.0000Y4.0000"}));
  // Resolved afresh in every pass of a loop; the stored line is restored.
  EXPECT_EQ(Run("#1=1\r\n#11=5\r\n#12=6\r\nWHILE[#1LT3]DO1\r\nG#[#1+10]\r\n#1=#1+1\r\nEND1\r\n"),
            (Lines{"G5.0000", "G6.0000"}));
  // The loop must leave the reference itself in the stored line; a resolved #11 left there would
  // give 5 again in the second pass.
  EXPECT_EQ(engine.MacroLines()[4], "G#[#1+10]");
}

TEST_F(Engine, LabelTable) {
  Load("N10G01\r\nn20\r\nNOOUTPUTSEQNO\r\nN\r\nEND 1\r\nend2\r\n(END 3)\r\nDISPLAY THE END\r\n");
  engine.PrepareBodyLines();
  engine.BuildLabels();
  std::vector<std::vector<int>> got;
  for (const auto& e : engine.Labels()) got.push_back({e.labelNumber, e.lineIndex, e.labelKind, e.loopLine});
  // Each row is label number, line index, kind (1 for N, 2 for END) and loop line. Words that only
  // resemble labels are entered with number 0: NOOUTPUTSEQNO at index 2 and DISPLAY THE END at
  // index 7. A lone N and the commented END 3 get no row.
  EXPECT_EQ(got, (std::vector<std::vector<int>>{
                     {10, 0, 1, -1}, {20, 1, 1, -1}, {0, 2, 1, -1}, {1, 4, 2, -1}, {2, 5, 2, -1}, {0, 7, 2, -1}}));
  EXPECT_EQ(engine.MacroLines()[7], "DISPLAY THE END");  // blanks kept from the message word
}

TEST_F(Engine, LoaderRowsPresetsAndGrid) {
  std::string params;
  for (int i = 1; i <= 12; ++i) params += "#" + std::to_string(100 + i) + " = P" + std::to_string(i) + " {1}\r\n";
  params += "X = Start point {0}\r\n#12 {2.5}\r\n$3 = Part name {AB C}\r\n#1200 = x\r\n(comment = no row)\r\n";
  params += "#7 {abc}\r\n$4 {TXT}\r\n";
  // The default {abc} for #7 opens a message box, which takes this answer.
  prompts.answer(platform::Answer::Ok);
  Load("M30\r\n", params, "STARTDESC\r\nA description\r\nENDDESC\r\n");
  EXPECT_EQ(engine.Caption(), "Plexa:   Test macro");
  EXPECT_TRUE(engine.ProcessEnabled());
  ASSERT_EQ(engine.Grid().size(), 15u);
  EXPECT_EQ(engine.GridHeight(20), 20 * 10 + 10);  // ten rows shown, the rest scroll
  EXPECT_EQ(engine.Grid()[12].name, "#24");
  EXPECT_EQ(engine.Grid()[12].value, "0");
  // The default was {AB C}; its blank is lost.
  EXPECT_EQ(engine.Grid()[13].value, "ABC");
  EXPECT_EQ(engine.Grid()[14].name, "???");
  EXPECT_EQ(engine.NumVar(12), 2.5);
  EXPECT_EQ(engine.NumDecimals(12), 4);
  EXPECT_EQ(engine.AlphaVar(4), "TXT");
  EXPECT_EQ(engine.NumVar(7), 0);
  ASSERT_EQ(prompts.shown().size(), 1u);
  EXPECT_EQ(prompts.shown()[0].text, "Error in default value for variable 7");
  EXPECT_EQ(host.lines, (Lines{"Warning: Invalid numeric variable in PARMS section of macro"}));
  EXPECT_EQ(engine.Description(), (Lines{"A description"}));
  EXPECT_FALSE(engine.NullVars());
  EXPECT_TRUE(engine.GridVisible());

  // A small grid, the comma locale, the parameter section left open.
  engine.SetLocaleComma(true);
  // ENDPARMS is missing, so STARTMACRO is taken as part of the parameter section and no macro
  // lines are stored. The comma in {0.5,3} still separates value and decimals; only the value
  // shown changes to 0,5.
  engine.LoadMacroBytes("T\r\nSTARTPARMS\r\n#5 = Depth of cut {0.5,3}\r\nSTARTMACRO\r\nG1\r\nENDMACRO\r\n", "t.macro");
  ASSERT_EQ(engine.Grid().size(), 1u);
  EXPECT_EQ(engine.Grid()[0].value, "0,5");
  EXPECT_EQ(engine.NumDecimals(5), 3);
  EXPECT_TRUE(engine.MacroLines().empty());
  // A single grid row gives the height of two rows plus 2, so 42.
  EXPECT_EQ(engine.GridHeight(20), 20 * 2 + 2);
}

TEST_F(Engine, LoaderSectionsAndNullVars) {
  // ENDMACRO ends the section wherever it stands in a line, even inside a comment, so G1 is not
  // kept either. USENULLVARS is likewise found in the middle of a description, and bare line feeds
  // are accepted as line ends.
  engine.LoadMacroBytes("T\nSTARTMACRO\nG1 (ENDMACRO here)\nG2\nENDMACRO\nSTARTDESC\nuses USENULLVARS\nENDDESC\n", "t.macro");
  EXPECT_TRUE(engine.MacroLines().empty());
  EXPECT_TRUE(engine.NullVars());
  EXPECT_EQ(engine.NumVar(1), kVacantValue);
  EXPECT_FALSE(engine.GridVisible());
  engine.LoadMacroBytes("", "empty.macro");
  EXPECT_FALSE(engine.ProcessEnabled());
  EXPECT_EQ(MacroEngine::PicturePath("/m/drill.macro"), "/m/drill.bmp");
}

TEST_F(Engine, NullVarsAndGridValues) {
  Load("G01X#1Y#2\r\n", "#1 = A {}\r\n#2 = B {}\r\n", "USENULLVARS\r\n");
  engine.Grid()[0].value = "1.5";
  engine.SetVerboseChecked(true);
  host.lines.clear();
  engine.Run();
  // #2 has no grid value and stays vacant, so nothing follows the Y, where a zero would have given
  // Y0.0000.
  EXPECT_EQ(host.lines, (Lines{"(*****USENULLVARS*******)", "Processing G01X#1Y#2", "G01X1.5000Y"}));
  EXPECT_EQ(engine.NumVar(2), kVacantValue);
  // A grid value that is not a number stops the run before it starts.
  engine.Grid()[1].value = "1.5.5";
  prompts.answer(platform::Answer::Ok);
  host.lines.clear();
  engine.Run();
  EXPECT_EQ(host.lines, (Lines{"(*****USENULLVARS*******)"}));
  EXPECT_EQ(prompts.last().text, "Error in format for variable 2");
}

TEST_F(Engine, Prompts) {
  host.answers = {std::string("1,5"), std::string("abc"), std::nullopt};
  engine.NumVar(2) = 0;
  // The prompt has #2 replaced before it is shown, the answer "1,5" is read as 1.5, and the +5
  // behind the prompt has no effect. ACCEPTU asks for text and turns abc into ABC. The missing
  // third answer leaves $2 empty, hence "[]". The last two statements are refused without a
  // prompt, so only three are recorded.
  EXPECT_EQ(Run("#2=3\r\n#1=ACCEPT\"LENGTH #2?\"+5\r\nG#1\r\n$1=ACCEPTU\"NAME #2?\"\r\nDISPLAY $1\r\n"
                "$2=ACCEPT\"AGAIN\"\r\nDISPLAY[$2]\r\n#3=ACCEPT\r\n#4=ACCEPT 5\r\n"),
            (Lines{"G1.5000", " ABC", "[]", "ACCEPT statement has no parameter",
                   "Invalid parameter following ACCEPT statement"}));
  EXPECT_EQ(host.prompts, (Lines{"LENGTH 3.0000? [number]", "NAME #2? [text]", "AGAIN [text]"}));
}

TEST_F(Engine, MessageBoxes) {
  prompts.answer(platform::Answer::Ok).answer(platform::Answer::Ok);
  // USERMSG lets the macro go on to G1, while ERRORMSG ends it, so G2 is not delivered.
  EXPECT_EQ(Run("#1=1\r\nIF[#1GT0]USERMSG HELLO THERE\r\nG1\r\nERRORMSG TOOL MISSING\r\nG2\r\n"), (Lines{"G1"}));
  ASSERT_EQ(prompts.shown().size(), 2u);
  EXPECT_EQ(prompts.shown()[0].caption, "Plexa");
  EXPECT_EQ(prompts.shown()[0].text, " HELLO THERE");
  EXPECT_EQ(prompts.shown()[0].icon, platform::Icon::Information);
  EXPECT_EQ(prompts.shown()[1].text, "Error:  TOOL MISSING");
  EXPECT_EQ(prompts.shown()[1].icon, platform::Icon::Error);
}

TEST_F(Engine, LanguageTextsReplaceMessages) {
  // Number 207 is the message for a GOTO without a label.
  host.texts[207] = "FEHLER: GOTO ohne Marke";
  EXPECT_EQ(Run("GOTOX\r\n"), (Lines{"FEHLER: GOTO ohne Marke"}));
}

TEST_F(Engine, InterruptAndLineLimit) {
  // Five tokens a turn: the interrupt at the 50th ends the tenth turn.
  host.interruptAfter = 50;
  EXPECT_EQ(Run("N1G1\r\nGOTO1\r\n").size(), 10u);
  // DO1 without a condition never ends by itself, so the limit is what stops it. The loop lines
  // deliver nothing, which leaves the error as the only output.
  engine.SetLineLimit(1000);
  host.interruptAfter = 0;
  const Lines out = Run("DO1\r\nEND1\r\n");
  EXPECT_EQ(out, (Lines{"ERROR: Macro stopped after 1000 lines"}));
}

TEST_F(Engine, EncryptedMacros) {
  const std::string builtIn = "TEST KEY FOR THE TESTS";
  const std::string fileKey = "file key 42";
  const Lines plain = {"Secret macro", "STARTMACRO", "G01X[1+2]", "ENDMACRO"};
  // Builds the file in the order the loader expects: the marker line, the file's key scrambled
  // with the built-in key, then the macro lines scrambled with the file's key.
  std::string file = std::string(kEncryptedMarker) + "\r\n";
  size_t k = 0;
  file += MacroEngine::ScrambleLine(fileKey, builtIn, k) + "\r\n";
  // The key position starts again for the macro lines and is not set back between them, so each
  // line depends on the ones before it.
  k = 0;
  for (const auto& l : plain) file += MacroEngine::ScrambleLine(l, fileKey, k) + "\r\n";

  // Switched on first to show that loading a scrambled macro switches it off and disables it; the
  // "Processing" lines would otherwise print the macro's text.
  engine.SetVerboseChecked(true);
  engine.LoadMacroBytes(file, "s.macro");  // no key set: refused
  EXPECT_FALSE(engine.ProcessEnabled());
  ASSERT_EQ(host.lines.size(), 1u);
  EXPECT_NE(host.lines[0].find("no macro key is set"), std::string::npos);

  engine.SetMacroKey(builtIn);
  host.lines.clear();
  engine.LoadMacroBytes(file, "s.macro");
  EXPECT_EQ(engine.Caption(), "Plexa:   Secret macro");
  EXPECT_FALSE(engine.VerboseEnabled());
  EXPECT_FALSE(engine.VerboseChecked());
  engine.Run();
  EXPECT_EQ(host.lines, (Lines{"G01X3.0000"}));

  // A file key that unscrambles to an empty text leaves the lines unchanged.
  std::string same = std::string(kEncryptedMarker) + "\r\n\r\nPlain\r\nSTARTMACRO\r\nM30\r\nENDMACRO\r\n";
  engine.LoadMacroBytes(same, "p.macro");
  EXPECT_EQ(engine.MacroLines(), (Lines{"M30"}));
}

// Random and truncated bodies: every run returns, nothing escapes.
TEST_F(Engine, FuzzRunsReturn) {
  // The fixed seed gives the same bodies on each run, so a failure can be repeated.
  std::mt19937 rng(99);
  const std::string alphabet = "#$[]()\"=+-*/.,0123456789 NGXIFGOTOWHILEDOENDTHENDISPLAYEQLTMODACCEPT\t";
  const std::vector<std::string> seeds = {
      "#1=0", "WHILE[#1LT3]DO1", "G01X#1", "#1=#1+1", "END1", "IF[#1EQ2]GOTO10", "N10G01X#[#1+2]",
      "$1=\"AB$1\"", "DISPLAY #1 $1 $date", "#2=[#1MOD0]", "GOTO10", "#3=ACCEPT\"X\""};
  // Ends the endless loops that random bodies can contain, for example a GOTO10 back to its own
  // label.
  engine.SetLineLimit(2000);
  for (int round = 0; round < 300; ++round) {
    std::string body;
    const int lines = 1 + static_cast<int>(rng() % 8);
    for (int l = 0; l < lines; ++l) {
      std::string line = seeds[rng() % seeds.size()];
      // Cuts half of the lines at a random place, from nothing left to the whole line; the next
      // step replaces about one in three with random characters.
      if (rng() % 2) line = line.substr(0, rng() % (line.size() + 1));
      if (rng() % 3 == 0) {
        line.clear();
        for (int c = static_cast<int>(rng() % 20); c > 0; --c) line += alphabet[rng() % alphabet.size()];
      }
      body += line + "\r\n";
    }
    prompts.clear();
    // Queued afresh for each round, so that message boxes and ACCEPT prompts find answers.
    for (int i = 0; i < 20; ++i) prompts.answer(platform::Answer::Ok);
    host.answers.assign(5, std::string("1"));
    // The output is not checked: the test passes when no run crashes, throws or hangs.
    Run(body);
  }
}

}  // namespace
