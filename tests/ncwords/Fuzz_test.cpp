// Random and truncated input to every entry point of the word routines: each
// must return, keep its limits and read nothing outside the given bytes. Each
// input lives in a heap buffer of exactly its size, so that the AddressSanitizer
// build of this test (ncwords_fuzz_asan) catches any read past the end.

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ncwords/ArcCenterMode.h"
#include "ncwords/BlockWordGlobals.h"
#include "ncwords/ProgramKind.h"
#include "ncwords/Tokenizer.h"
#include "ncwords/WordTests.h"

namespace {

// Valid blocks of several program kinds, which the test cuts at every length. The last one mixes
// CR LF, LF and a lone CR as line ends.
const char* const kSeeds[] = {
    "N10 G01 X-10.5 Y#101 F200 (CUT)",
    "IF[#1GT5]GOTO10",
    "WHILE[#1LT5]DO1",
    "END1(LOOP)",
    "#[#1]=ABS[#2]*SIN[30]",
    "CR=12.5 MSG(DRILL) LIMS=3000 G96",
    "/N10 G01 X10/2 Z-10.E1.5 ; A) B",
    "0 BEGIN PGM 1 MM",
    "3 TOOL CALL 1 Z S5000 F MAX",
    "LOADTL/1 PPRINT $$ REMARK",
    "IX-10.5 IPA+30 PR+5",
    "12.345 7.0 CYCL DEF 200",
    "G1 X0 Y0\r\nG2 X10 Y10 I10 J0\r\nG91 G3 X-1 Y1 I-1\nG18 G2 Z1 K1\r",
};

// The last three bytes lie above 0x7F and so are negative where char is signed, which would show
// up a table lookup or character test that takes them unconverted.
const char kAlphabet[] = "NGXYZIJKFSTM0123456789.+-*/#=[]() ;%:@\t\r\nEeCRMSGLIDOWHABNTQ\xAC\x80\xFF";

// Owns an exact-size copy so any overread is outside the allocation.
struct Exact {
  // An empty string still gets one byte, so the pointer handed on is never null while the view
  // keeps length 0.
  explicit Exact(const std::string& s) : size(s.size()), data(new char[s.size() ? s.size() : 1]) {
    std::memcpy(data.get(), s.data(), s.size());
  }
  // The view points into the buffer and is valid only as long as this object lives.
  std::string_view view() const { return {data.get(), size}; }
  std::size_t size;
  std::unique_ptr<char[]> data;
};

// About a quarter of the bytes can take any value, NUL included. The rest come from the alphabet,
// so that words, brackets and comments turn up often enough to reach the deeper branches; the size
// less one leaves out the literal's closing NUL.
std::string RandomBlock(std::mt19937& rng) {
  std::uniform_int_distribution<int> length(0, 120);
  std::uniform_int_distribution<int> pick(0, 3);
  std::string s;
  const int n = length(rng);
  for (int k = 0; k < n; ++k) {
    if (pick(rng) == 0)
      s.push_back(static_cast<char>(rng() & 0xFF));
    else
      s.push_back(kAlphabet[rng() % (sizeof(kAlphabet) - 1)]);
  }
  return s;
}

// Checks what must hold for any input: the count stays within the table, each length agrees with
// its text, and each position lies within the block, its end included. A failed ASSERT returns
// from this function only, so the caller goes on.
void CheckTable(const parseBlockEx& t, std::string_view block) {
  ASSERT_GE(t.count, 0);
  ASSERT_LE(t.count, parseBlockEx::kMaxWords);
  ASSERT_GE(t.blockLength, 0);
  for (int k = 1; k <= t.count; ++k) {
    ASSERT_EQ(t.len[k], static_cast<int>(t.text[k].size()));
    ASSERT_GE(t.pos[k], 0);
    ASSERT_LE(t.pos[k], t.blockLength);
  }
}

// Calls every routine on one input. Most results are dropped, since returning without a bad read
// is the test; only the two word tables are checked for their limits.
void Exercise(std::string_view s, const NcWordContext& ctx) {
  parseBlockEx t;
  const int n = static_cast<int>(s.size());
  // Start offsets include ones before and past the block. For an empty block n / 2 and n both give
  // 0, and n - 1 gives -1.
  for (int start : {0, n / 2, n - 1, n, n + 3, -1}) {
    TokenizeBlock(t, s, start, ctx);
    CheckTable(t, s);
    BlockWordRecord r;
    TokenizeBlockToRecord(r, s, start, ctx);
    ASSERT_LE(r.count, BlockWordRecord::kMaxWords);
    ASSERT_LE(std::strlen(r.comment), static_cast<std::size_t>(BlockWordRecord::kCommentChars));
  }
  // Runs from one before the first character to one past the last, so each lookup also meets an
  // index with no character behind it.
  for (int i = -1; i <= n; ++i) {
    IsAddressLetter(s, i);
    MacroKeywordCode(s, i);
    MacroFunctionCode(s, i);
    SpecialWordCode(s, i);
  }
  for (ProgramKind kind : {ProgramKind::GCode, ProgramKind::Text, ProgramKind::AptCl,
                           ProgramKind::Conversational}) {
    NcWordContext w = ctx;
    w.kind = kind;
    IsCommentBlock(s, " ", w);
    IsCommentOnlyLine(s, kind, " ");
    IsToolChangeLine(w, s);
    IsToolChangeBlock(s, w);
    BlockHasFeedWord(w, s);
    BlockHasSpeedWord(w, s);
    for (int p : {-5, 0, 1, 2, n / 2, n, n + 1, n + 7}) {
      IsAfterCommentStart(s, p, w);
      IsPosInComment(ctx.comments, s, p, kind);
      IsInsideBrackets(s, p);
      IsToolChangeWordAt(s, p, w);
      FindTextFrom(p, s, "X");
    }
  }
  StartsWithCommentChar(s, "(;");
  HasCycleKeyword(s);
  CountDecimals(s, '.');
  double v = 0;
  int a = 0, b = 0;
  char letter = 0;
  bool p1, p2, p3;
  ParseFloatDot(s, v);
  IsFloatDot(s);
  SplitDottedNumber(s, a, b);
  SplitWordLettersNumber(s, v, letter, p1, p2, p3);
  DetectProgramKind(s);
  DetectArcCenterMode(s, false, ctx);
  DetectArcCenterMode(s, true, ctx);
}

TEST(Fuzz, RandomAndTruncatedBlocksReturn) {
  std::mt19937 rng(20240611);
  NcWordContext ctx;
  NcWordContext odd;
  // The explicit length counts the five characters. Bracket, hash and CR now also start comments,
  // which makes them compete with their usual meaning.
  odd.comments = std::string("[#(\xAC\r", 5);
  odd.nulSubstitute = ' ';
  odd.toolLetter = 'M';
  odd.toolNumber = 6;
  // Lies beyond the end of every block used in this test.
  odd.caretColumn = 1000;
  for (const char* seed : kSeeds) {
    const std::string s = seed;
    // The bounds take in both the empty prefix and the whole seed.
    for (std::size_t cut = 0; cut <= s.size(); ++cut) {
      Exact e(s.substr(0, cut));
      Exercise(e.view(), ctx);
      Exercise(e.view(), odd);
    }
  }
  for (int round = 0; round < 3000; ++round) {
    Exact e(RandomBlock(rng));
    Exercise(e.view(), round % 2 ? ctx : odd);
  }
}

TEST(Fuzz, LongLinesStayBounded) {
  NcWordContext ctx;
  Exact comment(std::string("(") + std::string(100000, 'C'));
  Exact digits(std::string("X") + std::string(100000, '9'));
  Exact words(std::string(100000, 'Q'));
  Exact brackets(std::string(50000, '[') + std::string(50000, ']'));
  // The block length must be that of the whole input even where the word table fills up long
  // before its end.
  for (const Exact* e : {&comment, &digits, &words, &brackets}) {
    parseBlockEx t;
    TokenizeBlock(t, e->view(), 0, ctx);
    CheckTable(t, e->view());
    EXPECT_EQ(t.blockLength, static_cast<int>(e->size));
    TokenizeBlockToGlobals(e->view(), 0, ctx);
    EXPECT_LE(BlockWordGlobals.count, BlockWordRecord::kMaxWords);
  }
  parseBlockEx t;
  TokenizeBlock(t, digits.view(), 0, ctx);
  EXPECT_EQ(t.value[1], HUGE_VAL);  // out of range, like the C conversion
}

// The process locale never changes a number: '.' is always the decimal point.
TEST(Locale, ResultsDoNotDependOnTheProcessLocale) {
  const char* const names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "ru_RU.UTF-8"};
  const char* found = nullptr;
  // Locale names differ between systems, so the first one that can be set is used. A failed
  // setlocale leaves the locale as it was.
  for (const char* name : names)
    if (std::setlocale(LC_ALL, name)) {
      found = name;
      break;
    }
  ASSERT_NE(found, nullptr) << "this test needs a locale with a decimal comma, and none is installed (tried "
                               "de_DE.UTF-8 and others; scripts/setup.sh makes de_DE.UTF-8 with localedef)";
  parseBlockEx t;
  // The comma ends Y's number at 1 and becomes a word of its own in slot 3, which moves F to slot
  // 4. F reads 1.5, because E starts the next word.
  TokenizeBlock(t, "X-10.5 Y1,5 F1.5E1", 0, NcWordContext{});
  double v = 0;
  const bool parsed = ParseFloatDot("2.25", v);
  const bool comma = IsFloatDot("2,25");
  BlockWordRecord r;
  TokenizeBlockToRecord(r, "X-10.5", 0, NcWordContext{});
  // All results are taken before this line and compared after it, so the checks and later tests
  // run in the C locale.
  std::setlocale(LC_ALL, "C");
  EXPECT_EQ(t.value[1], -10.5);
  EXPECT_EQ(t.value[2], 1);
  EXPECT_EQ(t.text[3], ",5");
  EXPECT_EQ(t.value[4], 1.5);
  EXPECT_TRUE(parsed);
  EXPECT_EQ(v, 2.25);
  EXPECT_FALSE(comma);
  EXPECT_EQ(r.value[1], -10.5);
}

}  // namespace
