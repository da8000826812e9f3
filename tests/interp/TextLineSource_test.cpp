#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp/TextLineSource.h"

using namespace interp;

namespace {

// Lines as a byte-by-byte reading gives them: CR LF, LF and CR each end a
// line, a final line end starts no further line.
std::vector<std::string_view> Split(std::string_view t) {
  std::vector<std::string_view> lines;
  size_t i = 0;
  while (i < t.size()) {
    size_t j = i;
    while (j < t.size() && t[j] != '\r' && t[j] != '\n') ++j;
    lines.push_back(t.substr(i, j - i));
    if (j < t.size() && t[j] == '\r' && j + 1 < t.size() && t[j + 1] == '\n') ++j;
    i = j + 1;
  }
  return lines;
}

// The first line where the source differs from a byte-by-byte reading of t
// (or the line count past the end); -1 when they agree.
long FirstDifference(const TextLineSource& s, std::string_view t) {
  long k = 0;
  size_t i = 0;
  while (i < t.size()) {
    size_t j = i;
    while (j < t.size() && t[j] != '\r' && t[j] != '\n') ++j;
    if (k >= s.LineCount() || s.Line(static_cast<int>(k)) != t.substr(i, j - i)) return k;
    ++k;
    if (j < t.size() && t[j] == '\r' && j + 1 < t.size() && t[j + 1] == '\n') ++j;
    i = j + 1;
  }
  return k == s.LineCount() ? -1 : k;
}

std::vector<std::string_view> LinesOf(const TextLineSource& s) {
  std::vector<std::string_view> lines;
  for (int i = 0; i < s.LineCount(); ++i) lines.push_back(s.Line(i));
  return lines;
}

}  // namespace

TEST(TextLineSource, LineEndsAnywhereInTheText) {
  // Every kind of line end, and runs of them, at every place within the
  // 16-byte pieces the index reads at a time, with and without a last end.
  const char* ends[] = {"\r\n", "\n", "\r", "\n\r", "\r\r\n", "\r\n\r\n", "\n\n"};
  for (const char* end : ends) {
    for (int lead = 0; lead < 34; ++lead) {
      for (const char* tail : {"", "X", "\r", "\n", "G1 X1.\r\n"}) {
        std::string t = std::string(static_cast<size_t>(lead), 'a') + end + "N1 G1 X10." + end + "b" + tail;
        SCOPED_TRACE(testing::PrintToString(t));
        const std::vector<std::string_view> want = Split(t);
        TextLineSource owned(t);
        EXPECT_EQ(LinesOf(owned), want);
        TextLineSource borrowed;
        borrowed.SetBorrowedText(t);
        EXPECT_EQ(LinesOf(borrowed), want);
        EXPECT_EQ(borrowed.Line(borrowed.LineCount()), "");
      }
    }
  }
  EXPECT_EQ(TextLineSource("").LineCount(), 0);
  EXPECT_EQ(TextLineSource("\r\n").LineCount(), 1);
}

TEST(TextLineSource, BigTextCutIntoPieces) {
  // A text big enough to be indexed in two pieces side by side (when two
  // processors are there); the line ends meet the cut in every way.
  const size_t n = (8u << 20) + 2;
  std::string t;
  t.reserve(n);
  while (t.size() < n) t += (t.size() / 11) % 5 == 0 ? "N1 G1 X1.\n" : "N1 G1 X1.\r\n";
  t.resize(n);
  const size_t cut = n / 2;
  for (const char* around : {"\r\n", "\nX", "\rX", "\n\n", "\r\r", "X\r", "X\n"}) {
    t[cut - 1] = around[0];
    t[cut] = around[1];
    TextLineSource s;
    s.SetBorrowedText(t);
    EXPECT_EQ(FirstDifference(s, t), -1) << testing::PrintToString(std::string(around));
  }
}

// Emptied after use, a source reads as an empty text, and a new text after
// that is read afresh.
TEST(TextLineSource, ClearedSourceIsEmptyAndTakesANewText) {
  TextLineSource source;
  TextLineSource empty;
  empty.SetText(std::string());
  source.SetText(std::string("G1 X1\r\nG1 X2\r\n"));
  source.Clear();
  EXPECT_EQ(source.LineCount(), empty.LineCount());
  source.SetText(std::string("N1\r\nN2"));
  ASSERT_EQ(source.LineCount(), 2);
  EXPECT_EQ(source.Line(1), "N2");
}
