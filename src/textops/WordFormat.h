#pragma once
// Word Format: rewrites the numbers of chosen address letters all through a
// G-code or conversational program in one number format (decimal point or
// implied decimals, digit counts, leading and trailing zeros, plus sign).
#include <string>
#include <string_view>

#include "ncwords/NcWordContext.h"
#include "platform/Progress.h"
#include "textops/CncFormat.h"

namespace textops {

struct WordFormatOptions {
  bool withPoint = true;         // the number carries a decimal point
  bool suppressTrailing = false;
  bool suppressLeading = true;   // no zeros filled in front, a single leading 0 goes
  bool oneBefore = false;        // ".5" -> "0.5" (with a point only)
  bool oneAfter = true;          // "1." -> "1.0" (with a point only)
  bool plus = false;
  bool noDecimalOnZero = false;  // a zero value is written "0"
  int digitsBefore = 3;
  int digitsAfter = 4;
  int decimalsAssumed = 0;       // implied decimals of numbers written without a point
};

// Stands for a zero written with a minus sign ("-0", "X-0."); it is written
// as any zero is.
inline constexpr double kNegativeZero = -1e-11;

// The printf conversion of the options, "%#8.4f" for the defaults.
std::string BuildWordFormat(const WordFormatOptions& o);

// One value in the format (no letter). writtenWithPoint: the value was written
// with a decimal point; one without is divided by 10^decimalsAssumed first.
// A value that rounds to zero is written without a sign, in the field's width.
std::string FormatNumber(double value, const std::string& format, bool writtenWithPoint, const WordFormatOptions& o);

// The number text of a word: "0" for zero (also a value that rounds to zero)
// with noDecimalOnZero, else FormatNumber, but "0" where that is empty.
std::string FormatWordNumber(double value, const std::string& format, bool writtenWithPoint,
                             const WordFormatOptions& o);

// Rewrites the words of `letters` (capital letters, "XZ") in a G-code
// (kind GCode) or conversational text; other kinds come back unchanged.
// G-code blocks are rebuilt from their words: one space where there was
// space, none at the ends; '#' variables, words without a number and every
// word of another letter are copied from the text as they stand. An E word
// stays apart from a number written so long that the E would become its
// exponent. Words the block tokenizer does not keep (a very long block, a
// NUL byte) are copied unchanged. Every line keeps its own line end.
// Conversational lines join every " X 10" of a chosen letter to "X10".
// Formatting a text twice gives the text of formatting it once.
FormatResult FormatWords(std::string_view text, const NcWordContext& context, std::string_view letters,
                         const WordFormatOptions& o, platform::ProgressSink* progress = nullptr);

}  // namespace textops
