#pragma once
// The word compare: for each row whose lines are changed on both sides, decides
// which characters to highlight. Both lines are split into words; a word with
// no equal word on the other side, or one that stands out of order, is marked
// with 'N' in its line's mask. Without word differences the differing blanks
// are marked; a row with nothing to show is taken out.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "ncwords/NcWordContext.h"
#include "ncwords/ProgramKind.h"

// The line number of a row taken out of the colour map.
inline constexpr int32_t kCompareRowSkipped = 2147483647;

// One row of the compare colour map: a line number (the same in both aligned
// documents) and one mask per side (' ' equal, 'N' different).
struct CompColorMapEntry {
  int32_t line = 0;
  std::string mask1, mask2;
};

// One word of a line.
struct pblkstruct {
  std::string text;
  int32_t column = 0;  // 1-based
  int32_t match = -1;  // index of the first equal word of the other line
};

// lineAt(side, line): side 0 the left document, 1 the compare document.
// flags: the compare flags (CompareNumeric plays no part).
void MarkChangedWords(std::vector<CompColorMapEntry>& rows, ProgramKind docType, int flags,
                      const std::function<std::string(int side, int line)>& lineAt,
                      const NcWordContext& context = NcWordContext{});

// The mask holds an 'N' (it is not blank after trimming).
bool MaskHasDifference(const std::string& mask);
