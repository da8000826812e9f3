/*
 * Converts saved searches to and from their stored text and reads or replaces the whole list. The
 * section chosen at construction decides for both Read and Write whether the option file or the
 * registry is used. Entries are numbered from 0 without gaps, because Read takes the first empty
 * value as the end of the list.
 */
#include "editor/SavedSearch.h"

#include <charconv>

#include "platform/Registry.h"
#include "settings/CommaText.h"
#include "settings/RegData.h"

namespace {

// Doubles each quote inside the text, so that a"b becomes "a""b" and a comma or quote in a name
// cannot end the item early.
void AppendQuoted(std::string& out, std::string_view text)
{
  out += '"';
  for (char c : text) {
    out += c;
    if (c == '"')
      out += '"';
  }
  out += '"';
}

}  // namespace

std::string FormatSavedSearch(const SavedSearchEntry& entry)
{
  std::string out;
  AppendQuoted(out, entry.name);
  out += ',';
  AppendQuoted(out, entry.findText);
  out += ',';
  // Negative flags are stored as 0.
  out += std::to_string(entry.flags < 0 ? 0 : entry.flags);
  return out;
}

SavedSearchEntry ParseSavedSearch(std::string_view value)
{
  const std::vector<std::string> items = CommaText::Split(value);
  SavedSearchEntry entry;
  if (items.size() > 0)
    entry.name = items[0];
  if (items.size() > 1)
    entry.findText = items[1];
  if (items.size() > 2) {
    const std::string& f = items[2];
    int32_t flags = 0;
    auto [end, ec] = std::from_chars(f.data(), f.data() + f.size(), flags);
    // The whole item must be a number that fits: 12 is taken, while 12x, an empty item and an
    // overflowing number all give 0.
    entry.flags = (ec == std::errc() && end == f.data() + f.size() && !f.empty()) ? flags : 0;
  }
  return entry;
}

std::string SavedSearchValueName(int index) { return "SSData" + std::to_string(index); }

bool IsSavedSearchValueName(std::string_view name)
{
  static constexpr std::string_view kPrefix = "ssdata";
  // The bare prefix without a digit is not a value name.
  if (name.size() <= kPrefix.size())
    return false;
  for (size_t i = 0; i < kPrefix.size(); ++i) {
    char c = name[i];
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
    if (c != kPrefix[i])
      return false;
  }
  for (size_t i = kPrefix.size(); i < name.size(); ++i)
    if (name[i] < '0' || name[i] > '9')
      return false;
  return true;
}

SavedSearchStore::SavedSearchStore(RegData& regData, const SettingsWindow* window)
    : regData_(regData), section_(regData.Ebo().SectionFor(window))
{
}

std::deque<SavedSearchEntry> SavedSearchStore::Read() const
{
  std::deque<SavedSearchEntry> entries;
  // Reading stops at the first gap, so with SSData0 and SSData2 stored only the first is returned.
  for (int n = 0; n < kMaxEntries; ++n) {
    const std::string name = SavedSearchValueName(n);
    std::string value;
    if (section_) {
      value = regData_.Ebo().Ini().ReadString(*section_, name, "");
    } else {
      const auto stored = regData_.GetRegistry().ReadString(regData_.GetKeyPath(), name);
      if (stored)
        value = *stored;
    }
    // A written entry is never empty, since even a blank one is stored as "","",0.
    if (value.empty())
      break;
    entries.push_back(ParseSavedSearch(value));
  }
  return entries;
}

bool SavedSearchStore::Write(const std::deque<SavedSearchEntry>& entries, std::string* error)
{
  if (section_) {
    platform::IniFile& ini = regData_.Ebo().Ini();
    // Old values go first: if the list shrinks from five entries to three, SSData3 and SSData4
    // would otherwise be read back as entries.
    for (const std::string& key : ini.ReadSection(*section_))
      if (IsSavedSearchValueName(key))
        ini.DeleteKey(*section_, key);
    for (size_t n = 0; n < entries.size(); ++n)
      ini.WriteString(*section_, SavedSearchValueName(static_cast<int>(n)), FormatSavedSearch(entries[n]));
    return true;
  }
  platform::Registry& registry = regData_.GetRegistry();
  const std::string& key = regData_.GetKeyPath();
  if (!registry.KeyExists(key)) {
    if (error)
      *error = "The settings key " + key + " does not exist.";
    return false;
  }
  // The deletions are queued ahead of the writes because both use the same names; the other way
  // round, the new entries would be removed again.
  platform::Registry::Batch batch(registry);
  for (const std::string& name : registry.ValueNames(key))
    if (IsSavedSearchValueName(name))
      batch.DeleteValue(key, name);
  for (size_t n = 0; n < entries.size(); ++n)
    batch.WriteString(key, SavedSearchValueName(static_cast<int>(n)), FormatSavedSearch(entries[n]));
  // A skipped change counts as failure too, even when the commit itself reports success.
  if (!batch.Commit() || batch.Skipped() > 0) {
    if (error)
      *error = registry.LastError().empty() ? "The settings key " + key + " could not be written."
                                            : registry.LastError();
    return false;
  }
  return true;
}
