/*
 * Keeps option sets per file extension in an ini file, together with a sorted list of the sections
 * in use. Open loads the file and derives the list from it; SectionFor then combines that list
 * with the on switch to choose between a section and the global value. Insertion and lookup share
 * CompareText, since the binary search depends on one order.
 */
#include "settings/EboOptionSets.h"

#include "platform/Folders.h"

#include <algorithm>

namespace {

// Folds only the letters A to Z and compares other bytes as unsigned values; when one text begins
// with the other, the shorter comes first.
int CompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

}  // namespace

std::string EboOptionSets::LocateFile(const std::string& programPath, const std::string& suffix) {
  std::string name = programPath.substr(programPath.find_last_of('/') + 1);
  // A dot in first place belongs to the name. For /opt/mill.bin and ebo.ini the result is
  // millebo.ini.
  if (auto dot = name.find_last_of('.'); dot != std::string::npos && dot > 0)
    name.erase(dot);
  std::string roaming = platform::roamingAppDataDir();
  if (!roaming.empty()) {
    std::string dir = platform::joinPath(roaming, "tessik");
    // The parent folder is ensured first; if either step fails, the program's own folder is used.
    if (platform::ensureDir(roaming) && platform::ensureDir(dir))
      return platform::joinPath(dir, name + suffix);
  }
  auto slash = programPath.find_last_of('/');
  std::string folder = slash == std::string::npos ? "." : programPath.substr(0, slash);
  return platform::joinPath(folder, name + suffix);
}

bool EboOptionSets::Open(const std::string& path) {
  ini_.SetFileName(path);
  bool ok = ini_.Reload();
  // Rebuilt even after a failed load, so that the list matches what ini_ now holds.
  RebuildActiveList();
  return ok;
}

bool EboOptionSets::Write(std::string* error) const { return ini_.UpdateFile(error); }

void EboOptionSets::RebuildActiveList() {
  std::vector<std::string> names;
  for (const std::string& s : ini_.ReadSections())
    if (!ini_.ReadBool(s, "Inactive", false)) names.push_back(s);
  SetActiveList(names);
}

void EboOptionSets::SetActiveList(const std::vector<std::string>& extensions) {
  active_.clear();
  for (const std::string& e : extensions) {
    auto it = std::lower_bound(active_.begin(), active_.end(), e, [](const auto& a, const auto& b) {
      return CompareText(a, b) < 0;
    });
    // The first spelling stays: NC followed by nc keeps NC.
    if (it == active_.end() || CompareText(*it, e) != 0) active_.insert(it, e);
  }
}

bool EboOptionSets::IsActive(std::string_view extension) const {
  if (extension.empty()) return false;
  auto it = std::lower_bound(active_.begin(), active_.end(), extension,
                             [](const auto& a, std::string_view b) { return CompareText(a, b) < 0; });
  return it != active_.end() && CompareText(*it, extension) == 0;
}

std::optional<std::string> EboOptionSets::SectionFor(const SettingsWindow* window) const {
  if (!window || !on_) return std::nullopt;
  std::string ext = window->FileExt();
  if (!IsActive(ext)) return std::nullopt;
  return ext;
}

// The on switch keeps its value.
void EboOptionSets::ClearAll() {
  ini_.Clear();
  active_.clear();
}
