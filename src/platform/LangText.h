#pragma once
// The program's UI text table and the lookup every form and message uses:
//
//   LangTextOr(n, "English")  the table's text n when it has one, else the
//                             built-in English text (both UTF-8).
//
// LoadLangTable reads the language file once at start-up: the program file's
// name with ".lan" in place of its extension, beside the program.
#include "platform/LangTable.h"

#include <string>

namespace platform {

// The program's table (one per process).
LangTable& langTable();
// The language file's path for the running program.
std::string langFilePath();

} // namespace platform

// Loads the program's language file (or the given one); true when it was read.
bool LoadLangTable();
bool LoadLangTable(const std::string& path);
// True after a language file was read; forms translate themselves only then.
bool LangLoaded();
// n < 0 loads the language file and answers "OK" or "NO"; n 0..1999 gives the
// entry (UTF-8, possibly empty); n >= 2000 gives "".
std::string GetLangText(int n);
// True when the table has a non-empty text for n.
bool HasLangText(int n);
std::string LangTextOr(int n, const std::string& english);
std::string LangTextOr(const std::string& english, int n);
