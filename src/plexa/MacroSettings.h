#pragma once
// The macro processor's settings and persistent variables, in the per-user
// registry under the program's settings key + "\plexa":
//   "Directory"   string  the macro folder (written only when not empty)
//   "DialogposL"  dword   window left, -12345678 when never placed
//   "DialogposT"  dword   window top, likewise
//   "ShowVars"    dword   variable-name column shown (not 0 = on)
//   "V1001".."V1100" string  #1001-#1100 as "%13.6f,<decimals>"
//   "A101".."A125"   string  $101-$125 unchanged
//   "MacroKey"    string  key of encrypted macro files (read only; a built-in
//                         default stands when it is missing)
// Persistent variables are rewritten only with the variables (end of a
// session): each value is deleted first and written again when not 0 / not
// empty. Values of magnitude 1e44 and above (the vacant value included) are
// stored in their shortest exact form, which reads back to the same double.
#include <string>

namespace platform {
class Registry;
}

namespace plexa {

class MacroEngine;

class MacroSettings {
 public:
  static constexpr const char* kKey = "\\Software\\tessik10\\plexa";
  static constexpr int kNeverPlaced = -12345678;
  static constexpr const char* kDefaultMacroKey = "TESSIK PLEXA FILE KEYS";

  std::string directory;
  // A first run (no key yet) has never placed the window.
  int posLeft = kNeverPlaced;
  int posTop = kNeverPlaced;
  bool showVars = false;
  std::string macroKey = kDefaultMacroKey;

  // Reads the key into these fields and the engine's persistent variables.
  // Without the key nothing is read (the fields keep their values).
  void Load(const platform::Registry& registry, MacroEngine& engine);
  // Writes the key (created when missing); with `engine` also the persistent
  // variables. False when the registry file could not be written.
  bool Save(platform::Registry& registry, const MacroEngine* engine) const;

  // The "V" value text of a number and its decimals, and back. A text whose
  // number part is not a number reads as 0; decimals that are not a number as 4.
  static std::string PersistentValueText(double value, int decimals);
  static void ParsePersistentValue(const std::string& text, double& value, int& decimals);
};

}  // namespace plexa
