#include "textops/SeqnoRefs.h"

#include <algorithm>
#include <climits>
#include <set>
#include <tuple>
#include <unordered_map>

#include "interp/WordTable.h"

namespace textops {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Cheap test before tokenizing: the line may hold GOTO, an M97/M98/M99 word
// or a G70-G73 word (leading zeros and blanks after the letter allowed).
bool MayHoldReference(std::string_view s) {
  const size_t n = s.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = static_cast<char>(s[i] & ~0x20);
    if (c == 'G' && i + 3 < n && (s[i + 1] & ~0x20) == 'O' && (s[i + 2] & ~0x20) == 'T' &&
        (s[i + 3] & ~0x20) == 'O')
      return true;
    if (c != 'M' && c != 'G') continue;
    size_t k = i + 1;
    while (k < n && IsBlank(s[k])) ++k;
    while (k < n && s[k] == '0') ++k;
    if (k + 1 < n && IsDigit(s[k]) && IsDigit(s[k + 1]) && (k + 2 >= n || !IsDigit(s[k + 2]))) {
      const int v = (s[k] - '0') * 10 + (s[k + 1] - '0');
      if (c == 'M' && v >= 97 && v <= 99) return true;
      if (c == 'G' && v >= 70 && v <= 73) return true;
    }
  }
  return false;
}

bool IsWholeValue(double v, int code) { return v == static_cast<double>(code); }

// Whether word j is a code that reads a P or Q word of its own: a dwell, data
// setting, work offsets (G54 P, G54.1 P), macro calls and subprogram calls.
bool ReadsPOrQ(const parseBlockEx& w, int j) {
  const double v = w.value[j];
  if (w.letter[j] == 'G')
    return v == 4 || v == 10 || v == 65 || v == 66 || v == 66.1 || (v >= 54 && v < 60);
  if (w.letter[j] == 'M') return v == 97 || v == 98 || v == 99 || v == 198;
  return false;
}

// Whether word j is a word that holds the number of a jump or call of its
// own block: a P or H word, or the number right behind GOTO.
bool IsReferenceNumberWord(const parseBlockEx& w, int j) {
  const int L = w.letter[j];
  if (L == 'P' || L == 'H') return true;
  return L == kLetterBareNumber && j > 1 && interp::IsKeyword(w, j - 1, kKeywordGoto);
}

// Whether a line holds the G word of this code.
bool HoldsG(std::string_view line, int code, const NcWordContext& words, parseBlockEx& w) {
  interp::TokenizeLine(w, line, words);
  for (int j = 1; j <= w.count; ++j)
    if (w.letter[j] == 'G' && IsWholeValue(w.value[j], code)) return true;
  return false;
}

}  // namespace

int CallTableFlags(int macroOpts) {
  int flags = 0;
  if (macroOpts & kMacroOptPIsN) flags |= interp::CallTable::kMacroPIsN;
  if (macroOpts & kMacroOptHIsN) flags |= interp::CallTable::kMacroHIsN;
  return flags;
}

int ResolveSeqnoReference(const SeqnoIntegrityBlock& ref, double number, const interp::CallTable& table) {
  if (ref.lookup == SeqnoIntegrityBlock::kNInText) return table.FindNLine(number, 0, INT_MAX);
  int first = 0, last = 0;
  table.FindProgramBounds(ref.boundsLine, first, last);
  if (ref.lookup == SeqnoIntegrityBlock::kNOrLeadInProgram) return table.FindNOrLeadingLine(number, first, last);
  return table.FindNLine(number, first, last);
}

void SeqnoNumberSpan(std::string_view line, const SeqnoIntegrityBlock& ref, int& start, int& end) {
  const int n = static_cast<int>(line.size());
  int i = ref.wordPos + (ref.hasLetter ? 1 : 0);
  while (i < n && IsBlank(line[i])) ++i;
  start = i;
  if (i < n && (line[i] == '+' || line[i] == '-')) ++i;
  while (i < n && (IsDigit(line[i]) || line[i] == '.')) ++i;
  end = i;
}

std::vector<SeqnoIntegrityBlock> CollectSeqnoReferences(const std::vector<std::string_view>& lines,
                                                        const NcWordContext& words, int macroOpts,
                                                        const interp::CallTable& table, CycleRefs cycles) {
  std::vector<SeqnoIntegrityBlock> refs;
  const bool pIsN = (macroOpts & kMacroOptPIsN) != 0;
  const bool hIsN = (macroOpts & kMacroOptHIsN) != 0;

  // The blocks that call each program, by the program's first line: an M99
  // P goes back into the caller's program.
  std::unordered_map<int, std::vector<int>> callersOf;
  for (const interp::CallReturnBlock& e : table.Entries()) {
    if ((e.kind != interp::callkind::Subprogram && e.kind != interp::callkind::Macro) || e.target < 0) continue;
    int first = 0, last = 0;
    table.FindProgramBounds(e.target, first, last);
    callersOf[first].push_back(e.line);
  }

  parseBlockEx w, next;
  const int count = static_cast<int>(lines.size());
  for (int line = 0; line < count; ++line) {
    if (!MayHoldReference(lines[line])) continue;
    interp::TokenizeLine(w, lines[line], words);

    auto add = [&](int j, int kind, SeqnoIntegrityBlock::Lookup lookup, int boundsLine) {
      SeqnoIntegrityBlock r;
      r.line = line;
      r.kind = kind;
      r.wordPos = w.pos[j];
      r.hasLetter = w.letter[j] != kLetterBareNumber;
      r.lookup = lookup;
      r.boundsLine = boundsLine;
      r.number = w.value[j];
      r.target = ResolveSeqnoReference(r, r.number, table);
      refs.push_back(r);
    };

    // Calls by sequence number, read as the call table reads them: a P word
    // before the M word counts, a later P or H word replaces it.
    bool callFlag = false, byN = false;
    double callValue = 0;
    int callWord = -1, pendingP = -1;
    // 0 none, else the turning-cycle code 70-73 of the block.
    int cycle = 0;
    bool m99 = false, zOrR = false, hasZ = false;
    int lastP = -1;
    for (int j = 1; j <= w.count; ++j) {
      const int L = w.letter[j];
      const double v = w.value[j];
      if (interp::IsKeyword(w, j, kKeywordGoto) && j < w.count) {
        // As the reader: a GOTO to a number of 0 or less jumps nowhere.
        if (w.letter[j + 1] == kLetterBareNumber && w.value[j + 1] > 0) {
          add(j + 1, SeqnoIntegrityBlock::kJump, SeqnoIntegrityBlock::kNInProgram, line);
        } else if (w.flags[j + 1] & kWordVariable) {
          SeqnoIntegrityBlock r;
          r.line = line;
          r.target = -2;
          r.wordPos = w.pos[j + 1];
          r.boundsLine = line;
          refs.push_back(r);
        }
      }
      if (L == 'M' && (IsWholeValue(v, 97) || IsWholeValue(v, 98))) {
        callFlag = true;
        callValue = v;
        if (IsWholeValue(v, 97) || pIsN) byN = true;
        if (pendingP > 0 && w.value[pendingP] > 0) callWord = pendingP;
      } else if ((L == 'M' && IsWholeValue(v, 198)) || (L == 'G' && (IsWholeValue(v, 65) || IsWholeValue(v, 66)))) {
        callFlag = true;
        callValue = v;
      }
      if (L == 'M' && IsWholeValue(v, 99)) m99 = true;
      for (int code = 70; code <= 73; ++code)
        if (L == 'G' && IsWholeValue(v, code)) cycle = code;
      zOrR |= L == 'Z' || L == 'R';
      hasZ |= L == 'Z';
      if (L == 'P') {
        lastP = j;
        if (callFlag) callWord = j;
        else pendingP = j;
      }
      if (L == 'H' && callFlag && callValue == 98 && hIsN) {
        byN = true;
        callWord = j;
      }
    }
    if (byN && callWord > 0 && w.value[callWord] > 0)
      add(callWord, SeqnoIntegrityBlock::kJump, SeqnoIntegrityBlock::kNOrLeadInProgram, line);
    if (m99 && lastP > 0) {
      int first = 0, last = 0;
      table.FindProgramBounds(line, first, last);
      auto it = callersOf.find(first);
      if (it == callersOf.end()) {
        add(lastP, SeqnoIntegrityBlock::kJump, SeqnoIntegrityBlock::kNInProgram, line);
      } else {
        for (int caller : it->second)
          add(lastP, SeqnoIntegrityBlock::kJump, SeqnoIntegrityBlock::kNInProgram, caller + 1);
      }
    }
    // G70-G72 are turning cycles on every control, so their P and Q name
    // blocks even in a lathe program with a Y axis. G73 is also a mill's peck
    // drilling: written with P and Q and without a drilling cycle's Z or R it
    // is the turning cycle, with a Z it drills (unless the document is set up
    // for a lathe); in any other shape it may be either, and its P and Q are
    // told as words the run may not keep when they name a block.
    const bool drilling = cycle == 73 && hasZ && cycles != CycleRefs::kTurning;
    if (cycle != 0 && !drilling) {
      bool hasP = false, hasQ = false, shared = false;
      for (int j = 1; j <= w.count; ++j) {
        hasP |= w.letter[j] == 'P';
        hasQ |= w.letter[j] == 'Q';
        shared |= ReadsPOrQ(w, j);
      }
      const bool turning = cycle != 73 || cycles == CycleRefs::kTurning || (hasP && hasQ && !zOrR);
      // A two-block cycle takes its P and Q from the next line, which holds
      // the same code; a block on its own takes a missing one from the last
      // block that set it, which the check cannot follow.
      const bool fromNextLine = cycle != 70 && line + 1 < count && HoldsG(lines[line + 1], cycle, words, next);
      if (turning && cycle != 70 && !fromNextLine && (!hasP || !hasQ)) {
        SeqnoIntegrityBlock r;
        r.line = line;
        r.target = SeqnoIntegrityBlock::kCarried;
        r.wordPos = 0;
        r.boundsLine = line;
        refs.push_back(r);
      }
      for (int j = 1; j <= w.count; ++j) {
        if (w.letter[j] != 'P' && w.letter[j] != 'Q') continue;
        add(j, w.letter[j] == 'P' ? SeqnoIntegrityBlock::kCycleP : SeqnoIntegrityBlock::kCycleQ,
            SeqnoIntegrityBlock::kNInText, line);
        // A word another code of the block reads too (G54 P, G4 P) stays as it is.
        refs.back().undecided = !turning || shared;
      }
    }
  }

  // The words the reader itself looks up targets by, where the look above
  // missed them: a P word behind a GOTO replaces its number, and a block
  // without a number of its own (an M98 without P, a GOTO followed by no
  // number) looks for the one set last, on an earlier line.
  using Key = std::tuple<int, int, int, int>;  // line, word, lookup, program line
  auto keyOf = [](const SeqnoIntegrityBlock& r) {
    return r.target == -2 ? Key{r.line, r.wordPos, -1, -1} : Key{r.line, r.wordPos, r.lookup, r.boundsLine};
  };
  std::set<Key> known;
  // The words that are sequence-number references of their own line: a
  // block that borrows its number from another line is repaired only
  // through such a word.
  std::set<std::pair<int, int>> ownWords;
  for (const SeqnoIntegrityBlock& r : refs) {
    known.insert(keyOf(r));
    if (r.target != -2 && !r.undecided) ownWords.emplace(r.line, r.wordPos);
  }
  bool added = false;
  for (const interp::CallReturnBlock& e : table.Entries()) {
    const bool jump = e.kind == interp::callkind::Goto && e.target != -99;
    const bool call = (e.kind == interp::callkind::Subprogram || e.kind == interp::callkind::Macro) && e.byN;
    if ((!jump && !call) || e.numberLine < 0 || e.numberLine >= count) continue;
    interp::TokenizeLine(w, lines[e.numberLine], words);
    const int j = e.numberWord;
    if (j < 1 || j > w.count) continue;
    SeqnoIntegrityBlock r;
    r.line = e.numberLine;
    r.wordPos = w.pos[j];
    r.boundsLine = e.line;
    if (e.numberLine != e.line) r.reader = e.line;
    if (jump && e.target == -2) {
      r.target = -2;
    } else {
      r.kind = SeqnoIntegrityBlock::kJump;
      r.hasLetter = w.letter[j] != kLetterBareNumber;
      r.lookup = jump ? SeqnoIntegrityBlock::kNInProgram : SeqnoIntegrityBlock::kNOrLeadInProgram;
      r.number = w.value[j];
      r.target = ResolveSeqnoReference(r, r.number, table);
      // The number may come from a word that names no block by itself: the
      // DO of a WHILE before an M98 without P, the program number of an
      // earlier call. Such a word stays as it is.
      const bool numberWord = e.numberLine == e.line ? IsReferenceNumberWord(w, j)
                                                     : ownWords.count({r.line, r.wordPos}) != 0;
      r.undecided = !numberWord;
    }
    if (!known.insert(keyOf(r)).second) continue;
    refs.push_back(r);
    added = true;
  }
  if (added)
    std::stable_sort(refs.begin(), refs.end(), [](const SeqnoIntegrityBlock& a, const SeqnoIntegrityBlock& b) {
      return a.line != b.line ? a.line < b.line : a.wordPos < b.wordPos;
    });
  return refs;
}

}  // namespace textops
