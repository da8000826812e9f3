// Received bytes into document text: line ends, the receive filters, EIA.
#include "dnc/ReceiveProcess.h"
#include "dnc/TapeCode.h"

#include <gtest/gtest.h>

using namespace dnc;

namespace {

// Runs received bytes through ProcessReceivedData with the settings of a machine entry and
// compares the resulting text. Eia turns ASCII into tape code through the same table builder the
// program offers, so the EIA test needs no hand-written codes. The rows show that lines come out
// with CR LF whatever ended them.
std::string Eia(const std::string& ascii) {
  TapeTable t{};
  BuildTapeCodeTable(t, 0);
  std::string out;
  for (char c : ascii) out.push_back(static_cast<char>(t[static_cast<unsigned char>(c)]));
  return out;
}

}  // namespace

TEST(ReceiveProcess, LinesAndFilters) {
  struct Case {
    const char* what;
    // A std::string, because the NUL row needs an explicit length; a plain literal would end at
    // the NUL.
    std::string data;
    void (*set)(MEntry&);
    std::string text;
  };
  // CR LF counts as one line end, but LF CR as two with an empty line between. Where a comment
  // leaves only the block number, as in N10, the whole line goes.
  const Case cases[] = {
      {"two CR LF lines", "G1\r\nG2\r\n", [](MEntry&) {}, "G1\r\nG2\r\n"},
      {"last line unended", "G1\r\nG2", [](MEntry&) {}, "G1\r\nG2\r\n"},
      {"LF CR is two ends", "A\n\rB\n", [](MEntry&) {}, "A\r\n\r\nB\r\n"},
      {"blank line dropped", "A\n\rB\n", [](MEntry& m) { m.remBlankLines = true; }, "A\r\nB\r\n"},
      {"comments", "N10 (TOOL 1)\r\nN20 X1 (MOVE)\r\n", [](MEntry& m) { m.noReceiveComments = true; },
       "N20 X1 \r\n"},
      {"spaces outside comments", "G1 X1 (A B)\r\n", [](MEntry& m) { m.noReceiveSpaces = true; }, "G1X1(A B)\r\n"},
      {"TAB kept", "G1\tX\r\n", [](MEntry&) {}, "G1\tX\r\n"},
      {"TAB below 32", "G1\tX\r\n", [](MEntry& m) { m.noReceiveLT32 = true; }, "G1X\r\n"},
      {"byte 200 kept", "G1\xC8\r\n", [](MEntry&) {}, "G1\xC8\r\n"},
      {"byte 200 above 127", "G1\xC8\r\n", [](MEntry& m) { m.noReceiveGT127 = true; }, "G1\r\n"},
      {"NULs", std::string("G1\0X\r\n", 6), [](MEntry& m) { m.noReceiveNulls = true; }, "G1X\r\n"},
      {"filter list", "%G1\r\n", [](MEntry& m) { m.filterUp = "%"; }, "G1\r\n"},
      {"open comment ends at the line end", "G1 (OPEN\r\nG2\r\n", [](MEntry& m) { m.noReceiveComments = true; },
       "G1 \r\nG2\r\n"},
      {"empty file", "", [](MEntry&) {}, "\r\n"},
      {"empty file, blank lines off", "", [](MEntry& m) { m.remBlankLines = true; }, ""},
  };
  for (const Case& c : cases) {
    // A fresh entry for each row, so that no filter carries over to the next.
    MEntry m;
    c.set(m);
    EXPECT_EQ(ProcessReceivedData(c.data, m), c.text) << c.what;
  }
}

TEST(ReceiveProcess, EiaIsTranslatedBeforeTheFilters) {
  MEntry m;
  m.charCode = 1;
  std::string data = Eia("N30 G0 X30.0");
  data.push_back(static_cast<char>(kEiaEndOfBlock));
  data += Eia("N40 X3");
  data.push_back(static_cast<char>(kEiaEndOfBlock));
  EXPECT_EQ(ProcessReceivedData(data, m), "N30 G0 X30.0\r\nN40 X3\r\n");
  // EIA codes 0 as byte 0x20 and 3 as 0x13. Filtering the raw bytes would drop them as a space and
  // a control character, so the translation has to come first.
  m.noReceiveNulls = m.noReceiveSpaces = m.noReceiveComments = m.remBlankLines = true;
  m.noReceiveLT32 = m.noReceiveGT127 = true;
  EXPECT_EQ(ProcessReceivedData(data, m), "N30G0X30.0\r\nN40X3\r\n") << "every 0 and 3 kept";
}
