#include "ncwords/Tokenizer.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>

#include "ncwords/CharClass.h"
#include "ncwords/NcNumber.h"

namespace {

struct PrefixWord {
  const char* text;
  int length;
  uint32_t code;
};

// Tried in this order; the first whose letters begin the source wins.
constexpr PrefixWord kKeywords[] = {
    {"IF", 2, kKeywordIf},     {"DO", 2, kKeywordDo},     {"END", 3, kKeywordEnd},
    {"GOTO", 4, kKeywordGoto}, {"THEN", 4, kKeywordThen}, {"WHILE", 5, kKeywordWhile},
};
constexpr PrefixWord kFunctions[] = {
    {"ABS", 3, kFunctionAbs},     {"SIN", 3, kFunctionSin},     {"COS", 3, kFunctionCos},
    {"TAN", 3, kFunctionTan},     {"ATAN", 4, kFunctionAtan},   {"ASIN", 4, kFunctionAsin},
    {"ACOS", 4, kFunctionAcos},   {"ROUND", 5, kFunctionRound}, {"FIX", 3, kFunctionFix},
    {"FUP", 3, kFunctionFup},     {"SQRT", 4, kFunctionSqrt},   {"BIN", 3, kFunctionBin},
    {"BCD", 3, kFunctionBcd},
};
constexpr PrefixWord kSpecials[] = {
    {"CR", 2, kSpecialCr}, {"MSG", 3, kSpecialMsg}, {"LIMS", 4, kSpecialLims},
};

bool StartsWithNoCase(std::string_view s, std::size_t i, const PrefixWord& w) {
  if (s.size() - i < static_cast<std::size_t>(w.length)) return false;
  for (int k = 0; k < w.length; ++k) {
    unsigned char c = static_cast<unsigned char>(s[i + k]);
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 32);
    if (c != static_cast<unsigned char>(w.text[k])) return false;
  }
  return true;
}

template <std::size_t N>
const PrefixWord* FindPrefix(std::string_view s, int index, const PrefixWord (&table)[N]) {
  if (index < 0 || static_cast<std::size_t>(index) >= s.size()) return nullptr;
  for (const PrefixWord& w : table)
    if (StartsWithNoCase(s, static_cast<std::size_t>(index), w)) return &w;
  return nullptr;
}

inline bool IsBlockEnd(unsigned char c) { return c == '\r' || c == '\n' || c == '\0'; }

// The index of the first CR, LF or NUL in p[from, size), else size; looks
// at 16 bytes at a time where they lie inside the range.
int BlockEnd(const char* p, int from, int size) {
  int i = from;
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), nul = _mm_setzero_si128();
  for (; i + 16 <= size; i += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const unsigned ends = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf)), _mm_cmpeq_epi8(v, nul))));
    if (ends) return i + __builtin_ctz(ends);
  }
#endif
  while (i < size && !IsBlockEnd(static_cast<unsigned char>(p[i]))) ++i;
  return i;
}

// One call's scan of one block.
class BlockScanner {
 public:
  BlockScanner(parseBlockEx& t, std::string_view src, int start, int end,
               const NcWordContext& ctx)
      : t_(t), src_(src), start_(start), end_(end), nulSub_(ctx.nulSubstitute) {
    for (unsigned char c : ctx.comments) starter_[c >> 6] |= uint64_t{1} << (c & 63);
  }

  void Run();

 private:
  unsigned char At(int i) const { return static_cast<unsigned char>(src_[i]); }
  // The character at i inside the block, 0 past its end.
  unsigned char In(int i) const { return i < end_ ? At(i) : 0; }
  bool IsStarter(unsigned char c) const { return (starter_[c >> 6] >> (c & 63)) & 1; }

  // Stores a new word; -1 when the table is full (the scan then ends).
  int NewWord(int i, int32_t letter, uint32_t flags, int textBegin, int textEnd);
  void AppendRange(int slot, int b, int e);
  // Tail of address words, functions, CR=, tabs and other words: last is the
  // index of the word's last character. Returns where the scan goes on.
  int Tail(int slot, int first, int last);
  // The block skip or sequence number that the word's first character makes.
  void MarkSkipOrSequence(int slot, int first);
  int BracketEnd(int i) const;  // index after the bracket group that starts at i
  int ThroughParen(int i) const;

  // A slash here is the block skip: it is the block's first word, or its
  // second right behind a sequence number (an N with digits). Anywhere else
  // it is a number character.
  bool BlockSkipHere() const {
    if (t_.count == 0) return true;
    return t_.count == 1 && t_.letter[1] == 'N' && t_.len[1] >= 2 && IsDigitByte(static_cast<unsigned char>(t_.text[1][1]));
  }

  // A number character that a word's run takes on: a slash, a NUL substitute
  // or a comment starter is none, as Run looks at those first.
  bool RunChar(unsigned char d) const {
    return (IsDigitByte(d) || d == '.' || d == '+' || d == '-' || d == '*') && d != nulSub_ && !IsStarter(d);
  }
  // Where the run of number characters from j ends; point tells whether a
  // '.' is among them.
  int RunEnd(int j, bool& point) const;
  // The character right after an address letter begins such a run (a slash
  // there is a number character too).
  bool StartsRun(unsigned char d) const { return RunChar(d) || (d == '/' && d != nulSub_ && !IsStarter(d)); }

  bool Number(int& i, unsigned char c, bool first);
  bool LetterWord(int& i, unsigned char c);

  parseBlockEx& t_;
  std::string_view src_;
  int start_;
  int end_;
  unsigned char nulSub_;
  uint64_t starter_[4] = {};
  bool blankBefore_ = false;
  bool inWord_ = false;
  bool seenHash_ = false;
};

int BlockScanner::NewWord(int i, int32_t letter, uint32_t flags, int textBegin, int textEnd) {
  if (t_.count >= parseBlockEx::kMaxWords) {
    t_.cut = true;
    return -1;
  }
  int slot = ++t_.count;
  t_.writtenSlots = std::max(t_.writtenSlots, slot);
  t_.pos[slot] = i - start_;
  t_.letter[slot] = letter;
  t_.flags[slot] = flags;
  t_.value[slot] = 0.0;
  t_.text[slot].assign(src_.data() + textBegin, static_cast<std::size_t>(textEnd - textBegin));
  t_.len[slot] = textEnd - textBegin;
  return slot;
}

void BlockScanner::AppendRange(int slot, int b, int e) {
  t_.text[slot].append(src_.data() + b, static_cast<std::size_t>(e - b));
  t_.len[slot] += e - b;
}

void BlockScanner::MarkSkipOrSequence(int slot, int first) {
  const unsigned char c = At(first);
  if (c == '/') t_.hasSlash = true;
  if (c == 'N' || c == 'n') {
    t_.hasN = true;
    t_.flags[slot] |= kWordSequence;
  }
}

int BlockScanner::Tail(int slot, int first, int last) {
  MarkSkipOrSequence(slot, first);
  int next = std::min(last + 1, end_);
  t_.value[slot] = ReadAddressNumberAt(src_.substr(0, end_), static_cast<std::size_t>(next));
  return next;
}

int BlockScanner::BracketEnd(int i) const {
  int depth = 0;
  for (int j = i; j < end_; ++j) {
    unsigned char c = At(j);
    if (c == '[') {
      ++depth;
    } else if (c == ']') {
      if (--depth == 0) return j + 1;
    }
  }
  return end_;
}

int BlockScanner::ThroughParen(int i) const {
  for (int j = i; j < end_; ++j)
    if (At(j) == ')') return j + 1;
  return end_;
}

int BlockScanner::RunEnd(int j, bool& point) const {
  while (j < end_) {
    const unsigned char d = At(j);
    if (!RunChar(d)) break;
    point |= d == '.';
    ++j;
  }
  return j;
}

bool BlockScanner::Number(int& i, unsigned char c, bool first) {
  if (inWord_) {
    // The word takes the whole run of number characters at once: each of
    // them would come here in turn.
    bool point = c == '.';
    const int j = RunEnd(i + 1, point);
    AppendRange(t_.count, i, j);
    if (point) t_.flags[t_.count] |= kWordPoint;
    blankBefore_ = false;
    i = j;
    return true;
  }
  if (first) {
    int slot = NewWord(i, kLetterLeadingNumber, kWordSequence, i, i + 1);
    if (slot < 0) return false;
    if (c == '.') t_.flags[slot] |= kWordPoint;
    t_.hasN = true;
    ++i;
    return true;
  }
  int j = i + 1;
  bool point = c == '.';
  while (j < end_) {
    unsigned char d = At(j);
    if (!(IsDigitByte(d) || d == '.' || d == '-' || d == '+' || d == '/' || d == '*')) break;
    point |= d == '.';
    ++j;
  }
  uint32_t flags = kWordBareNumber | (point ? kWordPoint : 0) | (blankBefore_ ? kWordBlankBefore : 0);
  int slot = NewWord(i, kLetterBareNumber, flags, i, j);
  if (slot < 0) return false;
  t_.value[slot] = ReadNumberAt(src_.substr(0, end_), static_cast<std::size_t>(i));
  blankBefore_ = false;
  i = j;
  return true;
}

bool BlockScanner::LetterWord(int& i, unsigned char c) {
  const unsigned char next = In(i + 1);
  uint32_t flags = (c == '/' ? kWordSlash : 0) | (blankBefore_ ? kWordBlankBefore : 0) |
                   (next == '-' ? kWordMinusAfter : 0);
  const int32_t upper = UpperByte(c);

  if (IsAddressLetter(src_, i)) {
    if (next == '#' || ((next == '+' || next == '-') && In(i + 2) == '#')) flags |= kWordHashAfter;
    // The run of number characters after the letter, which the scan would
    // add to the word next, goes into its text at once.
    const bool run = i + 1 < end_ && StartsRun(next);
    bool point = run && next == '.';
    const int e = run ? RunEnd(i + 2, point) : i + 1;
    int slot = NewWord(i, upper, flags | (point ? kWordPoint : 0), i, e);
    if (slot < 0) return false;
    inWord_ = true;
    // A run that is a plain decimal is the number Tail would read.
    if (run && (e == end_ || !(IsDigitByte(At(e)) || At(e) == '.')) &&
        PlainDecimalValue(src_.data() + i + 1, src_.data() + e, t_.value[slot]))
      MarkSkipOrSequence(slot, i);
    else
      Tail(slot, i, i);
    if (run) blankBefore_ = false;
    i = e;
    return true;
  }

  std::string_view block = src_.substr(0, end_);
  if (const PrefixWord* k = FindPrefix(block, i, kKeywords)) {
    int slot = NewWord(i, kLetterKeyword, flags | kWordKeyword | k->code, 0, 0);
    if (slot < 0) return false;
    t_.text[slot].assign(k->text, static_cast<std::size_t>(k->length));
    t_.len[slot] = k->length;
    inWord_ = false;
    int after = i + k->length;
    if (k->code == kKeywordDo || k->code == kKeywordEnd) {
      t_.value[slot] = ReadNumberAt(block, static_cast<std::size_t>(after));
      int j = after;
      while (j < end_ && (IsDigitByte(At(j)) || (k->code == kKeywordDo && At(j) == ' '))) ++j;
      AppendRange(slot, after, j);
      blankBefore_ = false;
      i = j;
    } else {
      i = after;
    }
    return true;
  }

  if (const PrefixWord* f = FindPrefix(block, i, kFunctions)) {
    int slot = NewWord(i, kLetterFunction, flags | kWordFunction | f->code, 0, 0);
    if (slot < 0) return false;
    t_.text[slot].assign(f->text, static_cast<std::size_t>(f->length));
    t_.len[slot] = f->length;
    i = Tail(slot, i, i + f->length - 1);
    return true;
  }

  if (const PrefixWord* s = FindPrefix(block, i, kSpecials)) {
    if (s->code == kSpecialCr) {
      int slot = NewWord(i, kLetterRadius, flags, 0, 0);
      if (slot < 0) return false;
      t_.text[slot].assign("CR=", 3);
      t_.len[slot] = 3;
      inWord_ = true;
      i = Tail(slot, i, i + 2);
      return true;
    }
    int e;
    if (s->code == kSpecialMsg) {
      e = ThroughParen(i);
    } else {
      e = i;
      while (e < end_ && At(e) != ' ') ++e;
      if (e < end_) ++e;
    }
    int slot = NewWord(i, kLetterMessage, flags | kWordComment, i, e);
    if (slot < 0) return false;
    inWord_ = false;
    blankBefore_ = false;
    i = e;
    return true;
  }

  if (c == '\t') {
    int slot = NewWord(i, kLetterTab, flags, i, i + 1);
    if (slot < 0) return false;
    i = Tail(slot, i, i);
    return true;
  }

  int j = i + 1;
  while (j < end_) {
    unsigned char d = At(j);
    if (IsDigitByte(d) || d == '-' || d == '.' || d == '+') break;
    ++j;
  }
  int slot = NewWord(i, kLetterOther, flags | kWordOther, i, j);
  if (slot < 0) return false;
  i = Tail(slot, i, j - 1);
  return true;
}

void BlockScanner::Run() {
  int i = start_;
  bool first = true;
  while (i < end_) {
    const unsigned char c = At(i);
    const bool wasFirst = first;
    first = false;
    bool stored = true;
    if (c == ' ') {
      blankBefore_ = true;
      ++i;
    } else if (c == nulSub_) {
      ++i;
    } else if (c == '[') {
      int e = BracketEnd(i);
      int slot = NewWord(i, kLetterBlank, kWordExpression | (blankBefore_ ? kWordBlankBefore : 0), i, e);
      stored = slot >= 0;
      inWord_ = blankBefore_ = false;
      i = e;
    } else if (c == '#') {
      uint32_t flags = kWordVariable;
      if (blankBefore_ && i > start_ && At(i - 1) == ' ') flags |= kWordBlankBefore;
      int j = i + 1;
      while (j < end_ && IsDigitByte(At(j))) ++j;
      if (j == i + 1 && In(j) == '[') {
        j = BracketEnd(j);
        flags = (flags & ~kWordVariable) | kWordIndirect;
      }
      int slot = NewWord(i, kLetterVariable, flags, i, j);
      stored = slot >= 0;
      if (stored)
        t_.value[slot] = ReadNumberAt(src_.substr(0, end_), static_cast<std::size_t>(i + 1));
      seenHash_ = true;
      inWord_ = blankBefore_ = false;
      i = j;
    } else if (seenHash_ && c == '=') {
      int slot = NewWord(i, kLetterBlank, kWordAssignment | (blankBefore_ ? kWordBlankBefore : 0), i, i + 1);
      stored = slot >= 0;
      inWord_ = blankBefore_ = false;
      ++i;
    } else if (IsStarter(c)) {
      int e = ThroughParen(i + 1);
      int slot = NewWord(i, c, kWordComment | (blankBefore_ ? kWordBlankBefore : 0), i, e);
      stored = slot >= 0;
      inWord_ = blankBefore_ = false;
      i = e;
    } else if (IsDigitByte(c) || c == '.' || c == '+' || c == '-' || c == '*' ||
               (c == '/' && !BlockSkipHere())) {
      stored = Number(i, c, wasFirst);
    } else {
      stored = LetterWord(i, c);
    }
    if (!stored) break;
  }
}

}  // namespace

namespace {

// Slots first..last back to the reset state.
void ResetSlots(parseBlockEx& table, int first, int last) {
  last = std::min(last, parseBlockEx::kSlots - 1);
  for (int k = std::max(first, 0); k <= last; ++k) {
    table.pos[k] = 0;
    table.len[k] = 0;
    table.text[k].clear();
    table.letter[k] = kLetterBlank;
    table.value[k] = 0.0;
    table.flags[k] = 0;
  }
}

}  // namespace

void ClearWrittenSlots(parseBlockEx& table, int first) {
  ResetSlots(table, first, table.writtenSlots);
  table.writtenSlots = 0;
}

namespace {

// The words of the block at source[start] into slots 1..count, each written
// whole (NewWord sets every field of its slot).
void ScanBlock(parseBlockEx& table, std::string_view source, int start, const NcWordContext& context) {
  if (start < 0 || static_cast<std::size_t>(start) >= source.size()) return;
  const int size = static_cast<int>(std::min<std::size_t>(source.size(), INT32_MAX));
  const int end = BlockEnd(source.data(), start, size);
  table.blockLength = end - start;

  BlockScanner scanner(table, source, start, end, context);
  scanner.Run();
}

}  // namespace

void TokenizeBlock(parseBlockEx& table, std::string_view source, int start,
                   const NcWordContext& context) {
  // The slots this block's words take are written whole: only slot 0 and
  // those the last tokenization wrote past them are reset, afterwards.
  const int before = table.writtenSlots;
  table.writtenSlots = 0;
  table.count = 0;
  table.blockLength = 0;
  table.hasN = false;
  table.hasSlash = false;
  table.cut = false;
  ScanBlock(table, source, start, context);
  ResetSlots(table, 0, 0);
  ResetSlots(table, table.writtenSlots + 1, before);
}

bool IsAddressLetter(std::string_view source, int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= source.size()) return false;
  const unsigned char c = static_cast<unsigned char>(source[index]);
  if (c < 32 || c >= 128) return false;
  const std::size_t ni = static_cast<std::size_t>(index) + 1;
  const unsigned char n = ni < source.size() ? static_cast<unsigned char>(source[ni]) : 0;
  if (IsDigitByte(n) || n == '-' || n == '.' || n == '+' || n == '[' || n == '\r' ||
      n == '\n' || n == ' ' || n == '#' || n == '(')
    return true;
  if (FindPrefix(source, index, kFunctions) || FindPrefix(source, index, kKeywords) ||
      FindPrefix(source, index, kSpecials))
    return false;
  switch (UpperByte(c)) {
    case 'X': case 'Y': case 'Z': case 'I': case 'J': case 'K':
    case 'A': case 'B': case 'C': case 'U': case 'V': case 'W': case '/':
      return true;
    default:
      return false;
  }
}

uint32_t MacroKeywordCode(std::string_view source, int index) {
  const PrefixWord* w = FindPrefix(source, index, kKeywords);
  return w ? w->code : 0;
}

uint32_t MacroFunctionCode(std::string_view source, int index) {
  const PrefixWord* w = FindPrefix(source, index, kFunctions);
  return w ? w->code : 0;
}

uint32_t SpecialWordCode(std::string_view source, int index) {
  const PrefixWord* w = FindPrefix(source, index, kSpecials);
  return w ? w->code : 0;
}
