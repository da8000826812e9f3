/*
 * Turns toolbar placements into comma-separated texts and back, and moves those texts with the
 * hide words between a BackplotStore and ToolbarLayoutValues. Loading and saving carry the
 * position texts unparsed, so a malformed one shows up only when ParseBarPos reads it. Both
 * directions build their value names with the same two helpers, which keeps what is saved findable
 * by the next load.
 */
#include "backplot/ToolbarLayout.h"

#include <charconv>
#include <vector>

#include "backplot/BackplotSettings.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"

namespace backplot {

namespace {

bool ToInt(std::string_view s, int& v) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  // from_chars accepts a minus sign but no plus, so a leading plus is dropped first.
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The end pointer must reach the end of the text, so "12x" fails, as does a number too large for
  // int.
  return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::string PosName(int bar) { return std::to_string(bar) + "POS"; }
std::string HideName(int bar) { return std::to_string(bar) + "HIDE"; }

}  // namespace

std::string FormatBarPos(const ToolbarPlacement& p) {
  auto n = [](int v) { return std::to_string(v); };
  if (p.dock == kBarFloating)
    return "0," + n(p.left) + "," + n(p.top) + "," + n(p.floatHeight) + "," + n(p.floatWidth);
  return n(p.dock) + "," + n(p.left) + "," + n(p.top) + ",0,0," + n(p.row) + "," + (p.oneOnRow ? "1" : "0");
}

bool ParseBarPos(std::string_view text, ToolbarPlacement& out) {
  if (text.empty()) return false;
  std::vector<int> items;
  while (true) {
    const size_t comma = text.find(',');
    int v = 0;
    // An empty item fails too, so "2,10,0,0,0," with its trailing comma is rejected whole.
    if (!ToInt(text.substr(0, comma), v)) return false;
    items.push_back(v);
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  if (items.size() < 5) return false;
  // "2,10,0,0,0" thus becomes a top-docked bar at left 10 on row 0, not alone there.
  if (items.size() == 5) items.insert(items.end(), {0, 0});
  ToolbarPlacement p;
  if (items[0] == kBarFloating) {
    p.dock = kBarFloating;
    p.left = items[1], p.top = items[2], p.floatHeight = items[3], p.floatWidth = items[4];
  } else {
    if (items[0] < kBarLeft || items[0] > kBarBottom || items.size() < 7) return false;
    p.dock = items[0];
    // Items 3 and 4, the floating size, are ignored for a docked bar.
    p.left = items[1], p.top = items[2], p.row = items[5], p.oneOnRow = items[6] != 0;
  }
  // Assigned only after every check, so a failed parse leaves the caller's placement untouched.
  out = p;
  return true;
}

bool LoadToolbarLayoutValues(const BackplotStore& store, ToolbarLayoutValues& out) {
  out = ToolbarLayoutValues{};
  if (!store.registry || !store.registry->KeyExists(store.keyPath)) return false;
  for (int bar = 0; bar < kLayoutReadBars; ++bar) {
    std::string pos = store.registry->ReadString(store.keyPath, PosName(bar)).value_or("");
    int hide = store.registry->ReadDword(store.keyPath, HideName(bar)).value_or(0);
    // The registry's value goes in as the default, so an entry missing from the EBO section keeps
    // it.
    if (store.EboApplies()) {
      pos = store.ebo->ReadString(store.section, PosName(bar), pos);
      hide = store.ebo->ReadInteger(store.section, HideName(bar), hide);
    }
    out.pos[bar] = pos;
    out.hide[bar] = hide;
  }
  return true;
}

void SaveToolbarLayoutValues(const BackplotStore& store, int toolbarSwB, const ToolbarLayoutValues& values) {
  // The key is made in either case: its existence is what lets the next load
  // read the options, the EBO section's included.
  if (store.registry && !store.registry->KeyExists(store.keyPath)) store.registry->CreateKey(store.keyPath);
  if (store.EboApplies()) {
    platform::IniFile& e = *store.ebo;
    e.WriteInteger(store.section, "ToolbarSwB", toolbarSwB);
    for (int bar : kLayoutBars) {
      e.WriteString(store.section, PosName(bar), values.pos[bar]);
      e.WriteInteger(store.section, HideName(bar), values.hide[bar]);
    }
    e.UpdateFile();
    // With an EBO section in use, the registry gets the key but none of the values.
    return;
  }
  if (!store.registry) return;
  platform::Registry::Batch b(*store.registry);
  b.CreateKey(store.keyPath);
  b.WriteDword(store.keyPath, "ToolbarSwB", toolbarSwB);
  for (int bar : kLayoutBars) {
    b.WriteString(store.keyPath, PosName(bar), values.pos[bar]);
    b.WriteDword(store.keyPath, HideName(bar), values.hide[bar]);
  }
  b.Commit();
}

}  // namespace backplot
