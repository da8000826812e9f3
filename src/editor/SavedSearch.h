#pragma once
// Saved searches of the find window: a name, a find text and the four option
// flags, kept as the values "SSData0", "SSData1"... either in the extension's
// section of the per-extension option file (when the active document's
// extension has an active option set) or under the settings key in the
// registry.
//
// Stored form of one entry: "name","find text",flags with every double quote
// of the name and the find text doubled.

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

class RegData;
class SettingsWindow;

struct SavedSearchEntry {
  std::string name;  // compared without regard to letter case
  std::string findText;
  int32_t flags = 0;  // SavedSearchFlag bits
  bool operator==(const SavedSearchEntry&) const = default;
};

enum SavedSearchFlag : int32_t {
  kSavedSearchUp = 1,
  kSavedSearchIgnoreComments = 2,
  kSavedSearchNumeric = 4,
  kSavedSearchRegex = 8,
};

std::string FormatSavedSearch(const SavedSearchEntry& entry);
// Splits a stored value by the comma-text rules: item 0 the name, 1 the find
// text, 2 the flags (0 when no integer); missing items are empty.
SavedSearchEntry ParseSavedSearch(std::string_view value);
// "SSData" + index.
std::string SavedSearchValueName(int index);
// True for "SSData" followed by decimal digits, letter case ignored.
bool IsSavedSearchValueName(std::string_view name);

// The store of the saved searches for a document window (nullptr: none), as
// chosen when it is constructed.
class SavedSearchStore {
 public:
  static constexpr int kMaxEntries = 10000;  // reading stops here

  SavedSearchStore(RegData& regData, const SettingsWindow* window);

  // The section of the option file, or nullopt for the registry.
  const std::optional<std::string>& Section() const { return section_; }

  // The entries up to the first missing, empty or unreadable value.
  std::deque<SavedSearchEntry> Read() const;
  // Deletes every stored "SSData" value, then writes the entries. In the
  // registry this is one update of the settings key (which must exist); false
  // with the reason when it could not be written, the store then unchanged.
  bool Write(const std::deque<SavedSearchEntry>& entries, std::string* error = nullptr);

 private:
  RegData& regData_;
  std::optional<std::string> section_;
};
