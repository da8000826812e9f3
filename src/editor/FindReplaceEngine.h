#pragma once
// What the find window does with a view, without the window: which search a
// command uses for the options set, one quiet search of that kind, the test
// whether the selection still is a hit, and Replace All of every kind as one
// undo step. Messages, buttons and repainting stay with the window.

#include <string>
#include <string_view>

#include "editor/SearchView.h"
#include "ncwords/NcWordContext.h"

// The find window's options at the time of a command.
struct FindSettings {
  std::string findText;      // bytes as in the document
  bool up = false;           // Search Up
  bool ignoreComments = false;
  bool numeric = false;      // Ignore Numeric Format Differences not unchecked
  bool regex = false;        // Regular Expression
  int documentType = 0;      // 0 G-code, 1 text, 2 APT CL, 3 conversational
  std::string starters;      // comment starters of the document window
  NcWordContext context;     // word settings of the document window
};

// PlainSkipComments differs from Plain only in how Replace All runs.
enum class SearchKind { Regex, Numeric, PlainSkipComments, Plain };

// The numeric option's enabling test: G-code, one word that is no leading
// number; conversational, a word SplitWordLettersNumber accepts.
bool IsSingleNumericWord(std::string_view text, int documentType, const NcWordContext& context);

SearchKind FindNextKind(const FindSettings& s);     // Find Next
SearchKind ReplaceFindKind(const FindSettings& s);  // Replace then Find
SearchKind ReplaceAllKind(const FindSettings& s);   // Replace All
SearchKind ShowAllKind(const FindSettings& s);      // Show All

inline constexpr int kSearchHit = 1;
inline constexpr int kSearchMiss = 0;
inline constexpr int kSearchNotAccepted = -2;  // numeric kind: the text is no single numeric word

// One quiet search of the kind from the caret in direction s.up; a hit is
// selected. kSearchNotAccepted only for the numeric kind.
int SearchOnce(SearchView& view, const FindSettings& s, SearchKind kind);

// True when the selection is exactly the hit a downward search of the kind
// from its start selects (the numeric kind falls back to the plain search
// for a text it does not accept). The selection, caret and top line stay.
bool SelectionStillMatches(SearchView& view, const FindSettings& s, SearchKind kind);

// Replace All. fromCursor: start at the caret (a selection that still is a hit
// counts as the first one; the plain kind takes the caret line whole), else the
// whole document in either direction. One undo step; searching up never
// finds its own replacement again. Gives the number of replacements.
// Afterwards the regular-expression kind leaves the caret after the last
// replacement, the others put it at column 0 of the line that was the top line.
int ReplaceAllHits(SearchView& view, const FindSettings& s, SearchKind kind, std::string_view replaceText,
                   bool fromCursor);
