#pragma once
// Whether two lines count as equal in a compare of two programs. Without flags
// the texts are compared byte for byte; with flags numeric words whose values
// agree are blanked first (CompareNumeric), then sequence numbers, blanks and
// comments are left out as asked and the normal forms compared.

#include <string>
#include <string_view>

#include "ncwords/NcWordContext.h"

// tolerance: the caller's tolerance (already widened by 1e-8) or 0.
// context: the settings the G-code tokenizer reads (comment starters...).
bool LinesMatch(std::string_view first, std::string_view second, double tolerance, int flags,
                std::string_view commentStarters, const NcWordContext& context = NcWordContext{});

// Removes blanks, tabs, LF, VT, FF and CR from the end of the text.
void TrimTrailingBlanks(std::string& text);
