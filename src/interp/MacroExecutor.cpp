/*
 * Runs a macro program one line at a time and tracks the current line, position, captions and
 * variables for display. Execute tokenizes the line and sends it through phases for IF..THEN,
 * GOTO, END, WHILE and single words, then for modal calls; a phase either ends the step or leaves
 * a jump target for its end. Loops and calls live on two stacks that END and M99 unwind. Jump and
 * call targets are found by scanning the document through LineFactsSource, and RunToBreakpoint
 * repeats the step while sharing those line facts.
 */
#include "interp/MacroExecutor.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "interp/CheckedInt.h"
#include "interp/MacroArguments.h"
#include "interp/WordTable.h"

namespace interp {

namespace {

// Zero is kept apart from the step results 1 (continue at meCurrentLine) and -1 (stop), so a phase
// result can be tested directly as a condition.
constexpr int kGoOn = 0;  // a phase lets the step go on

int UpperLetter(int letter) {
  return (letter >= 'a' && letter <= 'z') ? letter - ('a' - 'A') : letter;
}

bool IsExpression(const parseBlockEx& w, int j) {
  return j >= 1 && j <= w.count && (w.flags[j] & kWordExpression) != 0;
}

// Rounded half away from zero to the decimals and printed with them; values
// too large to scale are printed as they are.
std::string FixedText(double v, int decimals) {
  const double scale = decimals == 4 ? 1e4 : 1e3;
  if (std::isfinite(v) && std::fabs(v) < 1e15) v = std::round(v * scale) / scale;
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return std::isnan(v) ? "nan" : (v < 0 ? "-inf" : "inf");
  return std::string(buf, r.ptr);
}

// The count of an L word: rounded, held to the int range.
int CountOf(double v) {
  // Every odd number ends in a usable count: NaN gives 0, a huge value the largest int, and a
  // value that cannot be rounded to an int gives 0, which the callers treat as no call.
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  int n = 0;
  return RoundToInt(v, n) ? n : 0;
}

std::string TruncatedText(double v) {
  int n = 0;
  return TruncToInt(v, n) ? std::to_string(n) : std::string("0");
}

}  // namespace

// ---------------------------------------------------------------- searches

LineFacts LineFacts::Of(const parseBlockEx& w) {
  LineFacts f;
  f.blockSkip = w.hasSlash;
  for (int j = 1; j <= w.count; ++j) {
    const int L = UpperLetter(w.letter[j]);
    if (L == 'O') f.o.push_back(w.value[j]);
    if (L == 'N') f.n.push_back(w.value[j]);
    if (IsKeyword(w, j, kKeywordEnd)) f.ends.push_back(w.value[j]);
  }
  return f;
}

// Use the reference before the next Get: without keeping, last_ is overwritten, and with keeping,
// a full table is cleared.
const LineFacts& LineFactsSource::Get(int line) {
  if (keep_) {
    const auto it = kept_.find(line);
    if (it != kept_.end()) return it->second;
  }
  TokenizeLine(w_, doc_.Line(line), words_);
  if (!keep_) return last_ = LineFacts::Of(w_);
  if (kept_.size() >= kMaxKept) kept_.clear();
  return kept_.emplace(line, LineFacts::Of(w_)).first->second;
}

namespace {

void ProgramBounds(LineFactsSource& facts, int line, int& first, int& last) {
  const int count = facts.LineCount();
  if (count <= 0) {
    first = 0;
    last = -1;
    return;
  }
  line = std::clamp(line, 0, count - 1);
  first = line;
  while (first > 0 && facts.Get(first).o.empty()) --first;
  last = line;
  while (last < count && facts.Get(last).o.empty()) ++last;
  if (last >= count) last = count - 1;
}

// The first match in the program wins. An END is sought from the calling line on, so an earlier
// loop with the same number is not taken, while an N may lie above. Lines with a block skip are
// passed over, just as Execute passes over them. Numbers compare exactly, so N10.5 does not answer
// GOTO 10.
int JumpTarget(LineFactsSource& facts, int line, int number, char kind, BlockMessageSink* sink,
               const ReaderTexts& texts) {
  int first = 0, last = -1;
  ProgramBounds(facts, line, first, last);
  if (kind == 'E') first = std::max(first, line);
  const double wanted = number;
  for (int i = first; i <= last; ++i) {
    const LineFacts& f = facts.Get(i);
    if (f.blockSkip) continue;
    const std::vector<double>& values = kind == 'N' ? f.n : f.ends;
    if (std::find(values.begin(), values.end(), wanted) != values.end()) return i;
  }
  AddBlockMessage(sink, texts, texts.Get(1525, "Target not found"), line);
  return kNoJumpTarget;
}

}  // namespace

void FindProgramBounds(const LineSource& doc, const NcWordContext& words, int line, int& first,
                       int& last) {
  LineFactsSource facts(doc, words, false);
  ProgramBounds(facts, line, first, last);
}

int FindJumpTarget(const LineSource& doc, const NcWordContext& words, int line, int number,
                   char kind, BlockMessageSink* sink, const ReaderTexts& texts) {
  LineFactsSource facts(doc, words, false);
  return JumpTarget(facts, line, number, kind, sink, texts);
}

// ---------------------------------------------------------------- displays

std::string MacroExecutor::FormatDisplay(double v, bool fourDecimals) {
  std::string t = FixedText(v, fourDecimals ? 4 : 3);
  if (t.empty() || t[0] != '-') t.insert(t.begin(), ' ');
  if (t.size() < 12) t.insert(0, 12 - t.size(), ' ');
  return t;
}

std::string MacroExecutor::VariableKey(int n) {
  std::string key = std::to_string(n);
  key.insert(key.begin(), '#');
  // Gives #1 (A) and #24 (X), but plain #10, whose place in the letter table is a ^.
  if (const char c = ArgumentLetter(n)) {
    key += " (";
    key += c;
    key += ')';
  }
  return key;
}

std::vector<MacroVariableRow> MacroExecutor::VariableRows(const MacroVariables& vars,
                                                          bool fourDecimals) {
  std::vector<MacroVariableRow> rows;
  for (int n = 1; n < MacroVariables::kCount; ++n) {
    const double v = vars[n];
    if (v == kVacant) continue;
    rows.push_back({VariableKey(n), v == kErrorValue ? std::string("?????") : FormatDisplay(v, fourDecimals)});
  }
  return rows;
}

// ---------------------------------------------------------------- the step

struct MacroExecutor::Step {
  const LineSource& doc;
  LineFactsSource& facts;
  BlockMessageSink* memo;
  int line;
  // Refers to the executor's block_, so a phase that retokenizes or marks words changes what the
  // later phases see.
  parseBlockEx& w;
  std::string text;             // the block, shortened by each true IF..THEN
  double q = 0;                 // variable number of the last # word
  int target = kNoJumpTarget;   // jump target of the block
  bool computed = false;        // some address word was computed
  char searchLetter = 'O';      // 'N' once an M97 (or M98 by N) was seen
  std::array<bool, parseBlockEx::kSlots> computedWord{};
};

// The parameter is copied into texts_ before it is moved into eval_, which holds only while texts_
// is declared ahead of eval_ in the class.
MacroExecutor::MacroExecutor(MacroVariables& vars, ReaderTexts texts)
    : vars_(vars), texts_(texts), eval_(&vars, std::move(texts)) {}

void MacroExecutor::Message(BlockMessageSink* memo, int number, const char* english) {
  AddBlockMessage(memo, texts_, texts_.Get(number, english), meCurrentLine);
}

int MacroExecutor::NextLine() {
  ++meCurrentLine;
  return 1;
}

bool MacroExecutor::IsTrue(const std::string& condition, BlockMessageSink* memo) {
  return eval_.Evaluate(condition, meCurrentLine, memo) != 0.0;
}

void MacroExecutor::AppendFalse() {
  blockCaption += texts_.Get(1526, "    (Expression evaluated as false)");
}

int MacroExecutor::ExecuteBlock(const LineSource& doc, BlockMessageSink* memo) {
  LineFactsSource facts(doc, words, false);
  return Execute(doc, facts, memo);
}

int MacroExecutor::Execute(const LineSource& doc, LineFactsSource& facts, BlockMessageSink* memo) {
  if (meCurrentLine < 0 || meCurrentLine >= doc.LineCount()) return -1;
  Step s{doc, facts, memo, meCurrentLine, block_, std::string(doc.Line(meCurrentLine))};
  meArrowLine = meCurrentLine;
  meArrowShown = true;
  blockCaption = s.text;
  TokenizeLine(s.w, s.text, words);
  if (s.w.hasSlash) return NextLine();

  // The order matters: IfThen first cuts satisfied conditions out of the text, so the later phases
  // see a plain block. Gotos only records its target, which lets Words still run the block's other
  // words. ModalCall comes last and replaces an earlier target, because the macro runs after the
  // block's own motion.
  if (int r = IfThen(s)) return r;
  if (int r = Gotos(s)) return r;
  if (int r = Ends(s)) return r;
  if (int r = Whiles(s)) return r;
  if (int r = Words(s)) return r;
  ShowPosition();
  if (s.computed) ShowComputedWords(s);
  if (int r = ModalCall(s)) return r;

  meCurrentLine = s.target != kNoJumpTarget ? s.target : meCurrentLine + 1;
  return meCurrentLine >= doc.LineCount() ? -1 : 1;
}

int MacroExecutor::IfThen(Step& s) {
  parseBlockEx& w = s.w;
  for (;;) {
    bool then = false;
    for (int j = 3; j <= w.count && !then; ++j) then = IsKeyword(w, j, kKeywordThen);
    if (!then) return kGoOn;
    int j = 1;
    while (j + 2 <= w.count &&
           !(IsKeyword(w, j, kKeywordIf) && IsExpression(w, j + 1) && IsKeyword(w, j + 2, kKeywordThen)))
      ++j;
    if (j + 2 > w.count) {
      Message(s.memo, 1527, "Syntax error");
      return NextLine();
    }
    if (!IsTrue(w.text[j + 1], s.memo)) {
      AppendFalse();
      return NextLine();
    }
    // Cuts from IF through THEN and reads the rest as a new block: N5 IF[#1EQ2]THEN G0 X5 leaves
    // N5 and G0 X5. Each pass removes one THEN, so several are resolved from left to right and the
    // loop ends.
    const size_t from = static_cast<size_t>(w.pos[j]);
    const size_t to = std::min(s.text.size(), static_cast<size_t>(w.pos[j + 2] + w.len[j + 2]));
    if (from < to) s.text.erase(from, to - from);
    TokenizeLine(w, s.text, words);
  }
}

// Works left to right: IF stores the condition, GOTO finds the target, and the condition is
// evaluated once, as soon as both are there. A GOTO without IF jumps unconditionally. When the
// target is missing, the condition is not evaluated and the step goes on without a jump.
int MacroExecutor::Gotos(Step& s) {
  parseBlockEx& w = s.w;
  std::string condition;
  bool decided = false;
  for (int i = 1; i <= w.count; ++i) {
    if (IsKeyword(w, i, kKeywordIf)) {
      if (!IsExpression(w, i + 1)) {
        Message(s.memo, 1527, "Syntax error");
        return NextLine();
      }
      condition = w.text[i + 1];
    } else if (IsKeyword(w, i, kKeywordGoto)) {
      bool any = false;
      for (int k = i; k <= w.count; ++k) {
        double number;
        if (w.letter[k] == kLetterBareNumber) {
          number = w.value[k];
        } else if (w.letter[k] == kLetterVariable && (w.flags[k] & kWordVariable)) {
          int var = 0;
          number = TruncToInt(w.value[k], var) && MacroVariables::InRange(var) ? vars_[var] : kVacant;
        } else {
          continue;
        }
        any = true;
        // A vacant variable or a number beyond the int range names no block.
        int n = 0;
        s.target = TruncToInt(number, n)
                       ? JumpTarget(s.facts, s.line, n, 'N', s.memo, texts_)
                       : (Message(s.memo, 1525, "Target not found"), kNoJumpTarget);
      }
      if (!any) {
        Message(s.memo, 1527, "Syntax error");
        return NextLine();
      }
    }
    if (!decided && !condition.empty() && s.target != kNoJumpTarget) {
      decided = true;
      if (!IsTrue(condition, s.memo)) {
        AppendFalse();
        return NextLine();
      }
    }
  }
  return kGoOn;
}

int MacroExecutor::Ends(Step& s) {
  for (int i = 1; i <= s.w.count; ++i) {
    if (!IsKeyword(s.w, i, kKeywordEnd)) continue;
    if (meLoopStack.empty() || meLoopStack.back().endLine != s.line) {
      Message(s.memo, 1528, "END with no corresponding WHILE");
      return NextLine();
    }
    if (IsTrue(meLoopStack.back().condition, s.memo)) {
      meCurrentLine = meLoopStack.back().loopLine;
      return 1;
    }
    meLoopStack.pop_back();
    return NextLine();
  }
  return kGoOn;
}

// Tests the condition only on entry; the later rounds are decided by Ends, which does not go back
// to the WHILE line itself.
int MacroExecutor::Whiles(Step& s) {
  parseBlockEx& w = s.w;
  for (int i = 1; i <= w.count; ++i) {
    if (!IsKeyword(w, i, kKeywordWhile)) continue;
    if (!IsExpression(w, i + 1)) {
      Message(s.memo, 1527, "Syntax error");
      return NextLine();
    }
    WHILEDOENDReturnBlock loop;
    loop.condition = w.text[i + 1];
    loop.loopLine = s.line + 1;
    bool anyDo = false;
    for (int k = i; k <= w.count; ++k) {
      if (!IsKeyword(w, k, kKeywordDo)) continue;
      anyDo = true;
      int m = 0;
      loop.endLine = TruncToInt(w.value[k], m)
                         ? JumpTarget(s.facts, s.line, m, 'E', s.memo, texts_)
                         : (Message(s.memo, 1525, "Target not found"), kNoJumpTarget);
    }
    if (!anyDo) {
      Message(s.memo, 1527, "Syntax error");
      return NextLine();
    }
    if (!IsTrue(loop.condition, s.memo)) {
      AppendFalse();
      // Without its END the loop is left at the line after the WHILE.
      meCurrentLine = loop.endLine != kNoJumpTarget ? loop.endLine + 1 : s.line + 1;
      return 1;
    }
    // Only the innermost loops are ever consulted; a program that leaves
    // loops by GOTO again and again drops its oldest entries.
    if (meLoopStack.size() >= static_cast<size_t>(kMaxOpenLoops)) meLoopStack.erase(meLoopStack.begin());
    meLoopStack.push_back(std::move(loop));
  }
  return kGoOn;
}

// Runs the words left to right, so a word acts with the modes set before it in the same block: G91
// X5 moves by 5, but in X5 G91 the X still follows the old mode.
int MacroExecutor::Words(Step& s) {
  parseBlockEx& w = s.w;
  for (int i = 1; i <= w.count; ++i) {
    const uint32_t f = w.flags[i];
    if (w.letter[i] == 'O') meProgramNumber = w.value[i];
    if (f & kWordAssignment) return Assignment(s, i);
    if (w.letter[i] == kLetterVariable) {
      if (f & kWordVariable) {
        s.q = w.value[i];
      } else if (f & kWordIndirect) {
        const std::string& t = w.text[i];
        // Drops the # so that the bracket behind it is evaluated, giving the variable's number:
        // #[#1+2] with #1 = 5 names variable 7.
        s.q = eval_.Evaluate(std::string_view(t).substr(!t.empty() && t[0] == '#' ? 1 : 0), s.line, s.memo);
        if (s.q == kVacant) w.letter[i] = kLetterPassed;
      }
    }
    // Has to come before letter and value are read, as it replaces the value or turns the word
    // into a passed one.
    if (MacroEvaluator::IsComputedLetter(w.letter[i])) ComputeWord(s, i);
    const int L = UpperLetter(w.letter[i]);
    const double v = w.value[i];
    if (L == 'M' && (v == 2 || v == 30)) return -1;
    if (L == 'G') {
      // The X after a G4 is a dwell time and the axis words after G92 set coordinates, so none of
      // them may move the position.
      if (v == 4 || v == 92) return kGoOn;
      ModeWord(v);
      if (v == 65 || v == 66)
        if (int r = MacroCall(s, i, v == 66)) return r;
    }
    if (L == 'X' || L == 'Y' || L == 'Z') PositionWord(L, v);
    if (L == 'M' && (v == 98 || v == 97))
      if (int r = SubprogramCall(s, i, v == 97)) return r;
    if (L == 'M' && v == 99) Return(s);
  }
  return kGoOn;
}

int MacroExecutor::Assignment(Step& s, int i) {
  const double q = s.q;
  // A number from a vacant or failed #[...] names no variable.
  if (std::isnan(q) || q < 0 || q == kVacant || q == kErrorValue) {
    Message(s.memo, 1531, "Variable needed left of = sign");
    return kGoOn;
  }
  if (q == 0) {
    Message(s.memo, 1530, "Can not assign to variable #0");
    return kGoOn;
  }
  // The tokenizer split the expression into words; they are joined again up to the first comment,
  // whose text is kept for the alarm or warning message.
  std::string expr, comment;
  for (int k = i + 1; k <= s.w.count; ++k) {
    if (s.w.flags[k] & kWordComment) {
      comment = s.w.text[k];
      break;
    }
    expr += s.w.text[k];
  }
  const double v = eval_.Evaluate(expr, s.line, s.memo);
  int n = 0;
  if (!TruncToInt(q, n)) n = MacroVariables::kCount;
  if (n == 3000 || n == 3006) {
    const std::string head = n == 3000 ? texts_.Get(1532, "Alarm: ") : texts_.Get(1533, "Warning: ");
    AddBlockMessage(s.memo, texts_, head + TruncatedText(v) + comment, s.line);
    return n == 3000 ? -1 : kGoOn;
  }
  if (n >= MacroVariables::kCount) {
    Message(s.memo, 1529, "Variable > 999 ignored");
    return kGoOn;
  }
  // Catches numbers between 0 and 1, such as #[0.5], which pass the test on q and truncate to 0.
  if (n == 0) {
    Message(s.memo, 1530, "Can not assign to variable #0");
    return kGoOn;
  }
  vars_[n] = v;
  return kGoOn;
}

void MacroExecutor::ComputeWord(Step& s, int i) {
  double v = 0;
  int taken = 0;
  if (!eval_.EvaluateAddressWord(s.w, i, s.line, s.memo, v, taken)) return;
  // The words used up by the expression must not run again: the #1 of X#1 would otherwise become
  // the target number of a later assignment.
  for (int k = 1; k <= taken; ++k) s.w.letter[i + k] = kLetterPassed;
  s.computed = true;
  s.computedWord[i] = true;
  if (v == kVacant)
    s.w.letter[i] = kLetterPassed;
  else
    s.w.value[i] = v;
}

void MacroExecutor::ModeWord(double g) {
  if (g == 90) meIncremental = false;
  if (g == 91) meIncremental = true;
  if (g >= 0 && g <= 3) {
    meCycleMode = false;
    meMotionMode = true;
  }
  if (g == 20) fourDecimals = true;
  if (g == 21) fourDecimals = false;
  if (g == 73 || g == 74 || (g >= 81 && g <= 89)) meCycleMode = true;
  if (g == 67) meModalCallActive = false;
}

void MacroExecutor::PositionWord(int letter, double v) {
  if (letter == 'Z') {
    // A cycle's Z is its depth and goes to meCycleZ, so mePosZ keeps the height from before the
    // cycle.
    double& z = meCycleMode ? meCycleZ : mePosZ;
    if (meCycleMode || meMotionMode) z = meIncremental ? z + v : v;
    return;
  }
  if (!meMotionMode) return;
  double& p = letter == 'X' ? mePosX : mePosY;
  p = meIncremental ? p + v : v;
}

// ---------------------------------------------------------------- calls

bool MacroExecutor::NestingFull(Step& s) {
  if (meCallStack.size() < static_cast<size_t>(kMaxCalls)) return false;
  Message(s.memo, 1534, "Nesting level exceeded");
  return true;
}

int MacroExecutor::CallWords(Step& s, int i, int kind, bool& repeat, MEReturnBlock& e,
                             double& number) {
  if (NestingFull(s)) return -1;
  // The calling block runs again for a repeat of its own call.
  repeat = !meCallStack.empty() && meCallStack.back().returnLine == s.line + 1;
  e.kind = kind;
  e.returnLine = s.line + 1;
  number = std::nan("");
  for (int k = i; k <= s.w.count; ++k) {
    const int L = UpperLetter(s.w.letter[k]);
    if (L == 'L' && !repeat) e.count = CountOf(s.w.value[k]);
    if (L == 'P') {
      if (s.w.value[k] == meProgramNumber) {
        Message(s.memo, 1535, "Recursive subroutine/macro call");
        return NextLine();
      }
      number = std::trunc(s.w.value[k]);
    }
  }
  return kGoOn;
}

// Does not stop at a match, so of several blocks with the same number the last one wins, unlike in
// JumpTarget.
int MacroExecutor::SearchProgram(LineFactsSource& facts, char letter, double number, int first,
                                 int last) {
  int found = -1;
  if (std::isnan(number)) return found;
  for (int k = std::max(first, 0); k <= last && k < facts.LineCount(); ++k) {
    const LineFacts& f = facts.Get(k);
    if (f.blockSkip) continue;
    const std::vector<double>& values = letter == 'N' ? f.n : f.o;
    if (std::find(values.begin(), values.end(), number) != values.end()) found = k;
  }
  return found;
}

int MacroExecutor::MacroCall(Step& s, int i, bool modal) {
  MEReturnBlock e;
  bool repeat = false;
  double number = 0;
  if (int r = CallWords(s, i, 2, repeat, e, number)) return r;
  if (e.count <= 0) return kGoOn;
  const int macroLine = SearchProgram(s.facts, s.searchLetter, number, 0, s.doc.LineCount() - 1);
  if (macroLine < 0) {
    Message(s.memo, 1525, "Macro call target not found");
    return NextLine();
  }
  if (!repeat) {
    e.programNumber = meProgramNumber;
    // The arguments come from the block as written: computed values and
    // passed words of the word phase so far are dropped.
    TokenizeLine(s.w, s.text, words);
    s.computedWord.fill(false);
    double values[parseBlockEx::kSlots];
    // Arguments are evaluated before the locals change, since A#1 means the caller's #1. With #1 =
    // 7 the order evaluate, save, clear and set gives the macro #1 = 7 and keeps the caller's
    // locals for the return.
    eval_.ResolveVariableWords(values, s.w, s.line, s.memo);
    for (int k = 1; k <= kCallLocals; ++k) e.savedVars[k] = vars_[k];
    SetCallArguments(vars_, s.w, values);
    meCallStack.push_back(e);
  }
  if (modal) {
    meModalCallActive = true;
    ScanModalLines(s, macroLine);
  }
  s.target = macroLine;
  return kGoOn;
}

// Looks ahead from the G66 block to the line of the next G67 and registers each line with one of
// the modal letters outside a comment. Every entry carries the locals as they stand at the scan,
// and ModalCall later loads them for that line.
void MacroExecutor::ScanModalLines(Step& s, int macroLine) {
  MEG66InfoBlock entry;
  entry.macroLine = macroLine;
  for (int k = 1; k <= kCallLocals; ++k) entry.vars[k] = vars_[k];
  static constexpr std::string_view kModalLetters = "XYZIJKABCUVW";
  for (int k = s.line + 1; k < s.doc.LineCount(); ++k) {
    const std::string_view text = s.doc.Line(k);
    TokenizeLine(search_, text, words);
    if (search_.hasSlash) continue;
    // G67 cancels the modal call before anything of its own line moves.
    bool cancel = false;
    for (int j = 1; j <= search_.count && !cancel; ++j)
      cancel = UpperLetter(search_.letter[j]) == 'G' && search_.value[j] == 67;
    if (cancel) break;
    for (int j = 1; j <= search_.count; ++j) {
      const int L = UpperLetter(search_.letter[j]);
      if (L >= 128 || kModalLetters.find(static_cast<char>(L)) == std::string_view::npos) continue;
      if (IsWordInComment(words.comments, text, search_, j)) continue;
      entry.line = k;
      // One entry per line: the latest G66 decides what the line calls.
      auto [it, added] = modalCallOfLine_.try_emplace(k, meModalCalls.size());
      if (added)
        meModalCalls.push_back(entry);
      else
        meModalCalls[it->second] = entry;
      break;
    }
  }
}

// With M97, or with bit 0 of macroOpts set, P names an N block of the current program; otherwise
// it names an O number anywhere in the document. Kind 1 saves no locals, so the subprogram shares
// #1 to #33 with its caller.
int MacroExecutor::SubprogramCall(Step& s, int i, bool m97) {
  MEReturnBlock e;
  bool repeat = false;
  double number = 0;
  if (int r = CallWords(s, i, 1, repeat, e, number)) return r;
  if (m97 || (macroOpts & 1)) s.searchLetter = 'N';
  if (e.count <= 0) return kGoOn;
  int first = 0, last = s.doc.LineCount() - 1;
  if (s.searchLetter == 'N') ProgramBounds(s.facts, s.line, first, last);
  const int target = SearchProgram(s.facts, s.searchLetter, number, first, last);
  if (target < 0) {
    Message(s.memo, 1525, "Subroutine call target not found");
    return NextLine();
  }
  if (!repeat) {
    e.programNumber = meProgramNumber;
    meCallStack.push_back(e);
  }
  s.target = target;
  return kGoOn;
}

// Each M99 uses up one round: with L3 the count goes 3, 2, 1, 0, so the calling line is run again
// twice and the body runs three times. Locals are put back only after the last round. The caller's
// program number comes back every time, as the repeated call compares its P with it.
void MacroExecutor::Return(Step& s) {
  if (meCallStack.empty()) {
    Message(s.memo, 1536, "M99 (Macro/Sub return) has no caller");
    return;
  }
  MEReturnBlock& top = meCallStack.back();
  meProgramNumber = top.programNumber;
  s.target = top.returnLine;
  if (--top.count > 0) {
    s.target = top.returnLine - 1;  // the calling block runs again
    return;
  }
  if (top.kind == 2)
    for (int k = 1; k <= kCallLocals; ++k) vars_[k] = top.savedVars[k];
  meCallStack.pop_back();
}

// Calls the macro for a line registered by the G66 scan: the current locals are saved and replaced
// by the registered ones, and M99 leads to the line after this one.
int MacroExecutor::ModalCall(Step& s) {
  if (!meModalCallActive) return kGoOn;
  const auto it = modalCallOfLine_.find(s.line);
  if (it == modalCallOfLine_.end()) return kGoOn;
  if (NestingFull(s)) return -1;
  const MEG66InfoBlock& m = meModalCalls[it->second];
  MEReturnBlock e;
  e.kind = 2;
  e.returnLine = s.line + 1;
  e.programNumber = meProgramNumber;
  for (int k = 1; k <= kCallLocals; ++k) {
    e.savedVars[k] = vars_[k];
    vars_[k] = m.vars[k];
  }
  meCallStack.push_back(e);
  s.target = m.macroLine;
  return kGoOn;
}

// ---------------------------------------------------------------- displays of a step

void MacroExecutor::ShowPosition() {
  if (!meMotionMode) return;
  posCaption[0] = FormatDisplay(mePosX, fourDecimals);
  posCaption[1] = FormatDisplay(mePosY, fourDecimals);
  posCaption[2] = FormatDisplay(meCycleMode ? meCycleZ : mePosZ, fourDecimals);
}

// Rebuilds the caption from the words, so X#1 with #1 = 12.5 shows as <X12.500> and the passed #1
// is left out.
void MacroExecutor::ShowComputedWords(const Step& s) {
  std::string caption;
  for (int i = 1; i <= s.w.count; ++i) {
    if (s.w.letter[i] == kLetterPassed) continue;
    if (s.computedWord[i]) {
      caption += '<';
      caption += static_cast<char>(s.w.letter[i]);
      caption += FixedText(s.w.value[i], fourDecimals ? 4 : 3);
      caption += '>';
    } else {
      caption += s.w.text[i];
    }
  }
  blockCaption = caption;
}

// ---------------------------------------------------------------- commands

MacroExecutor::RunEnd MacroExecutor::RunToBreakpoint(const LineSource& doc, BlockMessageSink* memo,
                                                     const std::function<bool(int)>& isBreakpoint,
                                                     const std::function<bool()>& letThrough) {
  mePause = false;
  // Between two let-throughs nothing can change the document, so the line
  // searches of those blocks share what they learnt of each line.
  LineFactsSource facts(doc, words, true);
  long long n = 0;
  while (doc.LineCount() > meCurrentLine) {
    if (++n % kRunYieldBlocks == 0 && letThrough) {
      if (!letThrough()) return RunEnd::Abandoned;
      facts.Forget();
    }
    // Remembered because Execute moves meCurrentLine: the breakpoint is tested for the block just
    // run, so that block is done before the run ends.
    const int line = meCurrentLine;
    if (Execute(doc, facts, memo) != 1)
      return meCurrentLine >= doc.LineCount() ? RunEnd::EndOfText : RunEnd::Stopped;
    if (isBreakpoint && isBreakpoint(line)) return RunEnd::Breakpoint;
    if (mePause) return RunEnd::Paused;
  }
  return RunEnd::EndOfText;
}

void MacroExecutor::GoToTop() {
  meCurrentLine = 0;
  posCaption = {};
  mePosX = mePosY = mePosZ = 0;
  meIncremental = meCycleMode = meMotionMode = false;
  meProgramNumber = 0;
  meCycleZ = 0;
  meCallStack.clear();
  // The line map holds indices into meModalCalls, so both have to be cleared together.
  meModalCalls.clear();
  modalCallOfLine_.clear();
  meLoopStack.clear();
  vars_.Clear();
  meArrowLine = 0;
  meArrowShown = false;
}

}  // namespace interp
