#pragma once
// The texts the Editor Options dialog turns controls into and back: the open
// and save dialog filter and its ten extension rows, the extensions named by
// a filter's masks, the text of a change word, and the characters the
// dialog's boxes refuse.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct ExtensionRow {
  std::string extensions;   // "nc;tap" (no dots)
  std::string description;  // "NC Files"
  bool operator==(const ExtensionRow&) const = default;
};

inline constexpr int kExtensionRows = 10;

// The rows a stored filter shows (at most ten): bracketed groups are dropped,
// then each "description|masks" pair gives a row whose extension text is the
// mask list without its "*." parts. "All Files (*.*)|*.*" gives "*" / "All Files".
std::vector<ExtensionRow> FilterToExtensionRows(const std::string& filter);

// The filter of the rows that have both texts: per row
// "Description(*.a;*.b)|*.a;*.b", joined by "|". An extension text is cut at
// its ";" separators (a ";" at its very end is part of the last extension),
// at most ten extensions. Empty when no row qualifies.
std::string ExtensionRowsToFilter(const std::vector<ExtensionRow>& rows);

// The text without leading and trailing blanks and control characters.
std::string TrimBlanks(std::string_view text);

// The extensions named by the mask lists of a filter (the parts after each
// "|"), in filter order, duplicates kept: the text after a mask's last "."
// (no "\" or ":" after it) when it has at least one character.
std::vector<std::string> FilterMaskExtensions(std::string_view filter);

// The change-word box text of a stored letter and number: "" for no letter
// (0 or the marker 188), else the letter with the number when it is 0 or
// more (T, M6, S0).
std::string ChangeWordText(unsigned char letter, int32_t number);

// A change-word box text read back: false when the text names no word (the
// stored word stays). A blank box gives the marker 188 with -1; a single
// letter gives -1 (any number); else the first word's number truncated.
bool ParseChangeWord(const std::string& text, unsigned char& letter, int32_t& number);

// The text without any of the refused characters.
std::string RemoveChars(std::string_view text, std::string_view refused);

// Characters each kind of box refuses.
inline constexpr std::string_view kExtensionBoxRefused = "().|";
inline constexpr std::string_view kDescriptionBoxRefused = "()|";
inline constexpr std::string_view kAddExtensionRefused = "*?.\"\\/:<>|";
inline constexpr std::string_view kRelatedExtensionsRefused = "()*.|";
inline constexpr std::string_view kCommentStartersRefused = " \t\n\v\f\r+-\\^[].)";
inline constexpr std::string_view kChangeWordRefused = " \t\n\v\f\r";
