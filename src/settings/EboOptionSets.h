#pragma once
// The per-extension option sets: one section per file extension in the option
// file ("<program>ebo.ini"), the list of active sections and the switch that
// turns them on.
//
// The rule every per-extension reader and writer follows (SectionFor): with no
// window, with the sets switched off, or when the window's extension is not in
// the active list (letter case ignored), the global value is used; otherwise
// the section named by the window's extension. Writers other than the Set
// Extensions dialog write only into sections of the active list.

#include "platform/IniFile.h"
#include "settings/SettingsWindow.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class EboOptionSets {
 public:
  // Where a settings file of the program lives: the folder "tessik" of the
  // user's settings folder (created when missing), else the program's own
  // folder; the name is the program file's name with its extension (if any)
  // replaced by `suffix` ("ebo.ini", "dnc.ini").
  static std::string LocateFile(const std::string& programPath, const std::string& suffix);

  // Loads the option file (a missing file gives empty sets) and rebuilds the
  // active list. False when the file exists but cannot be read.
  bool Open(const std::string& path);
  // Writes the sets back to the file, replacing it whole.
  bool Write(std::string* error = nullptr) const;

  platform::IniFile& Ini() { return ini_; }
  const platform::IniFile& Ini() const { return ini_; }

  bool On() const { return on_; }
  void SetOn(bool on) { on_ = on; }

  // Every section whose "Inactive" reads false (false when missing).
  void RebuildActiveList();
  // Replaces the active list (sorted, letter case ignored, duplicates dropped).
  void SetActiveList(const std::vector<std::string>& extensions);
  const std::vector<std::string>& ActiveList() const { return active_; }
  bool IsActive(std::string_view extension) const;

  // The section the rule picks for `window`, spelt as the window holds its
  // extension; nullopt when the global value applies.
  std::optional<std::string> SectionFor(const SettingsWindow* window) const;

  // Empties every option set (after a settings reset) and the active list.
  void ClearAll();

 private:
  platform::IniFile ini_;
  std::vector<std::string> active_;
  bool on_ = false;
};
