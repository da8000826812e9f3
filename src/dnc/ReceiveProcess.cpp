/*
 * Splits received bytes into lines, passes each through the machine's filters and joins the kept
 * ones with CR LF. For each line the order is fixed: EIA translation, adding CR LF, byte filter,
 * then the tests that drop the whole line, which therefore judge what the filter left over.
 */
#include "dnc/ReceiveProcess.h"

#include "dnc/SendPrep.h"
#include "dnc/TapeCode.h"

namespace dnc {

namespace {

// One line (its CR LF included) through the receive filters.
void FilterLine(std::string& line, const MEntry& m) {
  // The comment flag starts false for each line, so an unclosed "(" cannot swallow the next line.
  // With noReceiveSpaces alone, "(A B) C" becomes "(A B)C".
  std::string out;
  out.reserve(line.size());
  bool comment = false;
  for (const char ch : line) {
    const auto b = static_cast<unsigned char>(ch);
    if (b == 0 && m.noReceiveNulls) continue;
    if (b == ' ' && m.noReceiveSpaces && !comment) continue;
    if (b < 32 && b != '\n' && b != '\r' && m.noReceiveLT32) continue;
    if (b >= 128 && m.noReceiveGT127) continue;
    if (b == '(') comment = true;
    // Worked out before the next line clears the flag; otherwise the ")" of a removed comment
    // would stay in the text.
    const bool closing = b == ')' && comment && m.noReceiveComments;
    if (b == ')' || b == '\r' || b == '\n') comment = false;
    if (comment && m.noReceiveComments) continue;
    if (b != 0 && m.filterUp.find(ch) != std::string::npos) continue;
    if (closing) continue;
    out.push_back(ch);
  }
  line.swap(out);
}

}  // namespace

std::string ProcessReceivedData(std::string_view data, const MEntry& m) {
  const bool eia = m.charCode == 1;
  const bool filtering = m.noReceiveNulls || m.noReceiveSpaces || m.noReceiveComments || m.noReceiveLT32 ||
                         m.noReceiveGT127 || !m.filterUp.empty();
  TapeTable table{};
  if (eia) BuildTapeCodeTable(table, 1);
  auto isEnd = [eia](unsigned char b) { return eia ? b == kEiaEndOfBlock : (b == '\r' || b == '\n'); };

  std::string text;
  text.reserve(data.size() + data.size() / 16 + 2);
  std::string line;
  size_t start = 0;
  const size_t n = data.size();
  auto emit = [&](size_t from, size_t to) {
    line.assign(data.data() + from, to - from);
    // EIA is translated first, so the filters see ASCII.
    if (eia)
      for (char& c : line) c = static_cast<char>(table[static_cast<unsigned char>(c)]);
    line += "\r\n";
    if (filtering) FilterLine(line, m);
    if (m.noReceiveComments && IsEmptyBlock(line.data(), line.size(), false)) return;
    if (m.remBlankLines && IsEmptyBlock(line.data(), line.size(), true)) return;
    text += line;
  };
  for (size_t i = 0; i < n; ++i) {
    const auto b = static_cast<unsigned char>(data[i]);
    if (!isEnd(b)) continue;
    emit(start, i);
    // Skips the LF of a CR LF pair. "A\r\n\nB" thus gives three lines: "A", an empty one and "B".
    if (!eia && b == '\r' && i + 1 < n && data[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // The last line is ended even when the data are not (an empty file: one empty line).
  if (n == 0 || start < n) emit(start, n);
  return text;
}

}  // namespace dnc
