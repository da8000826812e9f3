#pragma once
// What the macro engine needs of its surroundings: the host's line routine, the
// value-entry dialog, the message pump, the language texts and the clock. The
// macro window implements it; tests answer it from a script. Message boxes go
// through the platform Prompter.

#include <optional>
#include <string>

namespace plexa {

struct LocalDate {
  int year = 2000;
  int dayOfYear = 1;  // 1 for 1 January
};

class MacroHost {
 public:
  virtual ~MacroHost() = default;
  // One output line (8-bit text, no line end); the host copies it.
  virtual void OutputLine(const std::string& line) = 0;
  // The value-entry dialog: the prompt; freeText false admits a number only.
  // Empty optional when the dialog was closed without OK.
  virtual std::optional<std::string> AskValue(const std::string& prompt, bool freeText) = 0;
  // Called before every token of a running macro, so the window stays usable
  // (its Interrupt button calls MacroEngine::RequestInterrupt).
  virtual void ProcessPendingMessages() {}
  // Text n of the language file, or null when the file has none.
  virtual const std::string* LanguageText(int number) const { return nullptr; }
  // The current date in the user's short date form and time in the long form.
  virtual std::string DateText() const;
  virtual std::string TimeText() const;
  virtual LocalDate Today() const;
};

}  // namespace plexa
