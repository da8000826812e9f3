/*
 * Splits one block of NC text into word slots in a single pass. A call first empties the slots the
 * previous call filled, then finds the end of the block and walks its bytes: a letter opens the
 * next slot, number characters are added to the slot opened last, and a comment starter ends the
 * walk. The record's count is thus both the result and the measure of what the next call has to
 * clear.
 */
#include "ncwords/BlockWordGlobals.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "ncwords/CharClass.h"
#include "ncwords/NcNumber.h"

BlockWordRecord BlockWordGlobals;

namespace {

inline bool IsNumberChar(unsigned char c) { return IsDigitByte(c) || c == '.' || c == '-' || c == '+'; }

// Appends a run of n number characters to a word's text (as far as its room
// goes); a point among them marks the word, kept or not.
void AppendRun(BlockWordRecord& r, int slot, int& length, const char* run, int n) {
  // Room leaves out the terminator, for which the array has one extra byte. A longer run is cut
  // here, while the caller still steps over all of it.
  const int room = BlockWordRecord::kTextChars - length;
  const int kept = n < room ? n : room;
  if (kept > 0) {
    std::memcpy(r.text[slot] + length, run, static_cast<std::size_t>(kept));
    length += kept;
    r.text[slot][length] = '\0';
  }
  if (std::memchr(run, '.', static_cast<std::size_t>(n))) r.flags[slot] |= kGlobalWordPoint;
}

}  // namespace

void TokenizeBlockToRecord(BlockWordRecord& r, std::string_view source, int start,
                           const NcWordContext& context) {
  // Slots above count still hold their blank state, so count must not be lowered between calls.
  // Slot 0 is cleared as well: in the block " 10" no word is open yet, and the digits land there.
  const int used = std::clamp(r.count, 0, BlockWordRecord::kSlots - 1);
  for (int k = 0; k <= used; ++k) {
    r.pos[k] = 0;
    r.text[k][0] = '\0';
    r.letter[k] = 32;
    r.value[k] = 0.0;
    r.flags[k] = 0;
  }
  r.count = 0;
  r.lineLength = 0;
  r.hasN = r.hasSlash = r.hasComment = false;
  r.comment[0] = '\0';

  if (start < 0 || static_cast<std::size_t>(start) >= source.size()) return;
  const int size = static_cast<int>(std::min<std::size_t>(source.size(), INT32_MAX));
  int end = start;
  while (end < size && source[end] != '\r' && source[end] != '\n' && source[end] != '\0') ++end;
  r.lineLength = end - start;
  // The view begins at source[0], so indices into source stay valid in it, and it ends with the
  // block, so the number reader sees nothing of the next one.
  const std::string_view block = source.substr(0, static_cast<std::size_t>(end));

  bool starter[256] = {};
  for (unsigned char c : context.comments) starter[c] = true;

  bool blankBefore = false;
  int textLength = 0;  // of the last word's text
  for (int i = start; i < end; ++i) {
    const unsigned char c = static_cast<unsigned char>(source[i]);
    const bool first = i == start;
    if (c == ' ') {
      blankBefore = true;
      continue;
    }
    if (c == context.nulSubstitute) continue;
    if (starter[c]) {
      if (r.count >= BlockWordRecord::kMaxWords) return;
      const int slot = ++r.count;
      r.letter[slot] = c;
      r.pos[slot] = i - start;
      r.hasComment = true;
      const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(end - i - 1),
                                                  BlockWordRecord::kCommentChars);
      std::memcpy(r.comment, source.data() + i + 1, n);
      r.comment[n] = '\0';
      return;
    }
    if (IsNumberChar(c)) {
      int from = i;
      if (first) {
        // A number at the very start has no letter, so it opens a slot of its own. Only its text
        // is filled; its value stays 0.
        const int slot = ++r.count;
        r.letter[slot] = 1;
        r.pos[slot] = 0;
        r.text[slot][0] = static_cast<char>(c);
        r.text[slot][1] = '\0';
        textLength = 1;
        if (c == '.') r.flags[slot] |= kGlobalWordPoint;
        r.hasN = true;
        ++from;
      }
      // The rest of the run of number characters at once.
      int to = from;
      while (to < end && IsNumberChar(static_cast<unsigned char>(source[to]))) ++to;
      if (to > from) AppendRun(r, r.count, textLength, source.data() + from, to - from);
      i = to - 1;
      blankBefore = false;
      continue;
    }
    if (r.count >= BlockWordRecord::kMaxWords) return;
    const int slot = ++r.count;
    textLength = 0;
    const unsigned char next = i + 1 < end ? static_cast<unsigned char>(source[i + 1]) : 0;
    r.letter[slot] = c;
    r.pos[slot] = i - start;
    uint32_t flags = 0;
    if (c == '#') flags |= kGlobalWordHash;
    if (blankBefore) flags |= kGlobalWordBlankBefore;
    // Only the next byte counts: "X 10" gets this flag although 10 still goes into the text of X.
    if (!IsNumberChar(next)) flags |= kGlobalWordNoNumber;
    if (next == '#') flags |= kGlobalWordHashAfter;
    r.flags[slot] = flags;
    if (c == '/') r.hasSlash = true;
    if (c == 'N' || c == 'n') r.hasN = true;
    r.value[slot] = ReadAddressNumberAt(block, static_cast<std::size_t>(i) + 1);
  }
}

void TokenizeBlockToGlobals(std::string_view source, int start, const NcWordContext& context) {
  TokenizeBlockToRecord(BlockWordGlobals, source, start, context);
}
