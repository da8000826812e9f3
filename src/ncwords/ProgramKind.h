#pragma once
// Program kinds and the guess of a program's kind from its first lines.

#include <functional>
#include <string>
#include <string_view>

// A document's type: decides which reader, colouring and comment rules apply.
// The integer values are stored (per-extension "FContents", document type).
enum class ProgramKind : int {
  GCode = 0,           // ISO words with custom-macro statements
  Text = 1,            // plain text
  AptCl = 2,           // APT CL data
  Conversational = 3,  // plain-language (conversational) program
};

// Guesses the kind from at most the first 300 lines. lineAt(i) returns line i
// (0-based, without its line end) for i < lineCount. A document without lines
// is Text. Reads nothing else and never fails.
ProgramKind DetectProgramKind(int lineCount, const std::function<std::string(int)>& lineAt);

// The same over a whole text; lines end at CR LF, LF or CR, and the line count
// is that of an editor holding the text (the line breaks plus one).
ProgramKind DetectProgramKind(std::string_view text);
