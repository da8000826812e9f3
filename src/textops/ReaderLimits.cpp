#include "textops/ReaderLimits.h"

#include "interp/LatheCorner.h"
#include "textops/Reseq.h"

namespace textops {

namespace {

// Whether the words just tokenized hold a lathe corner: a chamfer (I, K, C)
// or radius (R) word with an axis word. Only such a block is read no further
// than its 80th character.
bool MayBeCorner(const parseBlockEx& w) {
  bool xu = false, zw = false, i = false, k = false, c = false, r = false;
  for (int j = 1; j <= w.count; ++j) {
    const int L = w.letter[j];
    if (L <= 0 || L >= 128) continue;
    switch (static_cast<char>(L) & ~0x20) {
      case 'X': case 'U': xu = true; break;
      case 'Z': case 'W': zw = true; break;
      case 'I': i = true; break;
      case 'K': k = true; break;
      case 'C': c = true; break;
      case 'R': r = true; break;
      default: break;
    }
  }
  return (xu && (k || c || r)) || (zw && (i || c || r));
}

// Whether the line is past a limit of the reader (read into w).
bool PastLimit(std::string_view line, const NcWordContext& words, parseBlockEx& w) {
  TokenizeBlock(w, line, 0, words);
  return w.cut || (line.size() > interp::kLatheCornerChars && MayBeCorner(w));
}

}  // namespace

bool ChangedPastReaderLimit(std::string_view before, std::string_view after, const NcWordContext& words,
                            parseBlockEx& scratch) {
  if (before == after) return false;
  // A block that holds more words than the table has at least as many
  // characters as a corner block is read to.
  if (before.size() < interp::kLatheCornerChars && after.size() < interp::kLatheCornerChars) return false;
  if (after.size() > interp::kLatheCornerChars && before.size() <= interp::kLatheCornerChars) return true;
  return PastLimit(after, words, scratch) || PastLimit(before, words, scratch);
}

std::string PastReaderLimitMessage(const std::vector<int>& lines) {
  return "These blocks changed, and before or after the change they are longer than the program reader reads them (" +
         std::to_string(interp::kLatheCornerChars) + " characters of a lathe corner block, " +
         std::to_string(parseBlockEx::kMaxWords) + " words of any block), so they may read otherwise than before:\n\n" +
         UnkeptBlockList(lines);
}

}  // namespace textops
