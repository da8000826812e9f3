#pragma once
// The macro executor: steps the custom-macro logic of a G-code program one
// block at a time on the live text of a document (IF..THEN, IF..GOTO, GOTO,
// WHILE..DO..END, assignments, #3000 and #3006, address words with variables
// or expressions, G65/G66/M98/M97 calls with M99 returns, modal calls), and
// keeps the modes and the position it shows. It produces no records; its
// variables are the document window's table. The window shows the texts it
// leaves in blockCaption and posCaption and lists the variables with
// VariableRows.
//
// Bounds: a step reads its own line and searches at most the whole document a
// few times; at most kMaxCalls calls are open, at most kMaxOpenLoops loops
// (the oldest is dropped), and the modal-call list holds one entry per line.

#include <array>
#include <functional>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "interp/BlockMessageSink.h"
#include "interp/LineSource.h"
#include "interp/MacroEvaluator.h"
#include "interp/MacroVariables.h"
#include "interp/ReaderTexts.h"
#include "ncwords/NcWordContext.h"
#include "ncwords/Tokenizer.h"

namespace interp {

// What the line searches need of one line: its O, N and END numbers and
// whether it is a block-skip line.
struct LineFacts {
  bool blockSkip = false;
  std::vector<double> o, n, ends;
  static LineFacts Of(const parseBlockEx& w);
};

// The facts of the lines of a document, tokenized on demand. With `keep`
// each line is tokenized once until Forget (the caller guarantees that the
// document does not change meanwhile); without it every Get tokenizes again.
class LineFactsSource {
 public:
  LineFactsSource(const LineSource& doc, const NcWordContext& words, bool keep)
      : doc_(doc), words_(words), keep_(keep) {}
  int LineCount() const { return doc_.LineCount(); }
  const LineFacts& Get(int line);  // line in [0, LineCount())
  void Forget() { kept_.clear(); }
  // Lines kept at most; then it starts afresh.
  static constexpr size_t kMaxKept = 100000;

 private:
  const LineSource& doc_;
  const NcWordContext& words_;
  bool keep_;
  parseBlockEx w_;
  LineFacts last_;
  std::unordered_map<int, LineFacts> kept_;
};

// Result of FindJumpTarget when there is no such line.
inline constexpr int kNoJumpTarget = std::numeric_limits<int>::max();

// First and last line of the program around `line`: from the nearest line at
// or above it holding an O word (else line 0) to the nearest line at or below
// it holding one (else the last line). Block-skip lines count like others.
void FindProgramBounds(const LineSource& doc, const NcWordContext& words, int line, int& first,
                       int& last);

// The line, within the program around `line`, of the first block holding the
// sequence number `number` (kind 'N'), or the first END with that number at or
// after `line` (kind 'E'); block-skip lines are passed over. kNoJumpTarget,
// after the block message "Target not found" for `line`, when there is none.
int FindJumpTarget(const LineSource& doc, const NcWordContext& words, int line, int number,
                   char kind, BlockMessageSink* sink, const ReaderTexts& texts);

// One open WHILE loop.
struct WHILEDOENDReturnBlock {
  int endLine = kNoJumpTarget;  // line of the END that closes the loop
  int loopLine = 0;             // line after the WHILE block
  std::string condition;        // bracketed condition, evaluated again at END
};

// One open subprogram (kind 1) or macro (kind 2) call.
struct MEReturnBlock {
  int kind = 1;
  int returnLine = 0;  // line after the calling block
  int count = 1;       // runs still due (L word)
  std::array<double, 34> savedVars{};  // the caller's #1-#33 (macro calls)
  double programNumber = 0;            // the caller's program number
};

// One line at which a modal (G66) call is due.
struct MEG66InfoBlock {
  int line = 0;
  int macroLine = 0;                // line of the macro's O block
  std::array<double, 34> vars{};    // #1-#33 as set from the G66 arguments
};

// One row of the variable list.
struct MacroVariableRow {
  std::string key;    // "#24 (X)"
  std::string value;  // "     12.5000", or "?????"
};

class MacroExecutor {
 public:
  static constexpr int kMaxCalls = 5;
  static constexpr int kMaxOpenLoops = 1000;
  // A run lets messages through before every this many blocks.
  static constexpr int kRunYieldBlocks = 100;

  explicit MacroExecutor(MacroVariables& vars, ReaderTexts texts = {});

  // What the step needs of the window's settings.
  NcWordContext words;  // comment starters of the document
  int macroOpts = 0;    // bit 0: "M98 P" names a sequence number

  // ---- state
  int meCurrentLine = 0;   // line the next step processes
  int meArrowLine = 0;     // line processed last (the gutter arrow)
  bool meArrowShown = false;
  std::vector<WHILEDOENDReturnBlock> meLoopStack;  // innermost last
  std::vector<MEG66InfoBlock> meModalCalls;
  std::vector<MEReturnBlock> meCallStack;          // innermost last
  double mePosX = 0, mePosY = 0, mePosZ = 0;
  bool meMotionMode = false;
  bool meIncremental = false;
  bool meCycleMode = false;
  bool meModalCallActive = false;
  double meProgramNumber = 0;
  double meCycleZ = 0;
  bool mePause = false;

  // ---- displays
  bool fourDecimals = true;  // the decimals choice: 4, else 3 (G20 / G21 set it)
  std::string blockCaption;  // the block processed last, or its computed words
  std::array<std::string, 3> posCaption;  // X, Y, Z

  MacroVariables& Variables() { return vars_; }
  const ReaderTexts& Texts() const { return texts_; }

  // Processes the block on meCurrentLine (which must be below the line count).
  // 1 = go on; -1 = stop: M2, M30, #3000 or a call nested too deep (the
  // current line stays on the block), or the next line is past the end.
  int ExecuteBlock(const LineSource& doc, BlockMessageSink* memo);

  enum class RunEnd { EndOfText, Stopped, Breakpoint, Paused, Abandoned };
  // Steps until a block returns anything but 1, the block processed was on a
  // breakpoint line, mePause is set or the end is reached. letThrough runs
  // before every kRunYieldBlocks-th block; when it returns false the run ends
  // at once without touching the executor again (its owner is gone).
  RunEnd RunToBreakpoint(const LineSource& doc, BlockMessageSink* memo,
                         const std::function<bool(int line)>& isBreakpoint,
                         const std::function<bool()>& letThrough);

  // Go to top: line 0, modes and position cleared, calls, modal calls and
  // loops emptied, every variable vacant, no arrow, position captions empty.
  void GoToTop();

  // The rows of the variable list: #1..#999 that are not vacant.
  static std::vector<MacroVariableRow> VariableRows(const MacroVariables& vars, bool fourDecimals);
  // "#n", with " (L)" for the argument letter of #1..#26.
  static std::string VariableKey(int n);
  // The value as the displays show it: rounded half away from zero and
  // printed like "% 12.4lf" (or "% 12.3lf").
  static std::string FormatDisplay(double v, bool fourDecimals);

 private:
  struct Step;
  int NextLine();
  bool IsTrue(const std::string& condition, BlockMessageSink* memo);
  void Message(BlockMessageSink* memo, int number, const char* english);
  void AppendFalse();
  int IfThen(Step& s);
  int Gotos(Step& s);
  int Ends(Step& s);
  int Whiles(Step& s);
  int Words(Step& s);
  int Assignment(Step& s, int i);
  void ComputeWord(Step& s, int i);
  void ModeWord(double g);
  void PositionWord(int letter, double v);
  int MacroCall(Step& s, int i, bool modal);
  int SubprogramCall(Step& s, int i, bool byN);
  void Return(Step& s);
  int ModalCall(Step& s);
  bool NestingFull(Step& s);
  int CallWords(Step& s, int i, int kind, bool& repeat, MEReturnBlock& e, double& number);
  int SearchProgram(LineFactsSource& facts, char letter, double number, int first, int last);
  int Execute(const LineSource& doc, LineFactsSource& facts, BlockMessageSink* memo);
  void ScanModalLines(Step& s, int macroLine);
  void ShowPosition();
  void ShowComputedWords(const Step& s);

  MacroVariables& vars_;
  ReaderTexts texts_;
  MacroEvaluator eval_;
  parseBlockEx block_;   // word table of the block
  parseBlockEx search_;  // word table of the line searches
  std::unordered_map<int, size_t> modalCallOfLine_;
};

}  // namespace interp
