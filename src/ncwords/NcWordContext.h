#pragma once
// The settings of the active document window that the NC word routines read.
// Callers fill it from the settings store; the routines keep no state of their own.

#include <string>

#include "ncwords/ProgramKind.h"

struct NcWordContext {
  ProgramKind kind = ProgramKind::GCode;  // document type of the window
  std::string comments = "(%;:@[";        // comment starter characters
  char toolLetter = 'T';                  // tool-change letter, 0 = none configured
  int toolNumber = -1;                    // tool-change number, -1 = any number
  unsigned char nulSubstitute = 172;      // stands in the editor for NUL bytes
  int caretColumn = 0;                    // caret column of the window's view (from 0)
};
