/*
 * Carries the macro processor's settings and persistent variables between the registry and a
 * MacroEngine. Load reads straight into the engine's own slots through references, while Save
 * collects its writes in one batch and returns the result of the Commit. PersistentValueText and
 * ParsePersistentValue are the two ends of one text format, so a change to one needs a matching
 * change to the other.
 */
#include "plexa/MacroSettings.h"

#include <charconv>
#include <cmath>

#include "platform/Registry.h"
#include "plexa/engine/MacroEngine.h"
#include "plexa/engine/MacroTokens.h"

namespace plexa {

namespace {

// Both ranges end at the engine's last slots (kNumVarCount - 1 and kAlphaVarCount - 1). The
// engine's accessors index their arrays unchecked, so neither range may grow without those counts.
constexpr int kFirstNum = 1001, kLastNum = 1100;
constexpr int kFirstAlpha = 101, kLastAlpha = 125;

std::string NumName(int n) { return "V" + std::to_string(n); }
std::string AlphaName(int n) { return "A" + std::to_string(n); }

}  // namespace

std::string MacroSettings::PersistentValueText(double value, int decimals) {
  std::string number;
  if (std::isfinite(value) && std::fabs(value) < 1e44) {
    number = MacroEngine::FormatFixed(value, 6);
    // 2.5 with 3 decimals becomes five blanks, "2.500000" and ",3"; a longer number is not cut.
    if (number.size() < 13) number.insert(0, 13 - number.size(), ' ');
  } else {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    number.assign(buf, r.ptr);
  }
  return number + "," + std::to_string(decimals);
}

void MacroSettings::ParsePersistentValue(const std::string& text, double& value, int& decimals) {
  std::string number = text;
  decimals = 4;
  const size_t comma = text.find(',');
  if (comma != std::string::npos) {
    // At most two characters are taken as the decimals, and what follows them is joined back to
    // the number part. "12" gives 12, while "x" or "3 " leaves the default 4, because the whole
    // piece must be digits.
    const std::string d = text.substr(comma + 1, 2);
    int v = 0;
    auto r = std::from_chars(d.data(), d.data() + d.size(), v);
    if (r.ec == std::errc() && r.ptr == d.data() + d.size() && !d.empty()) decimals = v;
    number = text.substr(0, comma) + (comma + 1 + d.size() < text.size() ? text.substr(comma + 1 + d.size()) : "");
  }
  if (!ParseMacroNumber(number, value)) value = 0;
}

void MacroSettings::Load(const platform::Registry& registry, MacroEngine& engine) {
  if (!registry.KeyExists(kKey)) return;
  directory = registry.ReadString(kKey, "Directory").value_or("");
  posLeft = registry.ReadDword(kKey, "DialogposL").value_or(kNeverPlaced);
  posTop = registry.ReadDword(kKey, "DialogposT").value_or(kNeverPlaced);
  showVars = registry.ReadDword(kKey, "ShowVars").value_or(0) != 0;
  if (auto key = registry.ReadString(kKey, "MacroKey")) macroKey = *key;
  for (int n = kFirstNum; n <= kLastNum; ++n) {
    const std::string text = registry.ReadString(kKey, NumName(n)).value_or("");
    // A number without a stored text resets its slot, as Save writes no zeros; a missing $ text
    // further down leaves the engine's value alone.
    if (text.empty()) {
      engine.NumVar(n) = 0;
      engine.NumDecimals(n) = 4;
    } else {
      ParsePersistentValue(text, engine.NumVar(n), engine.NumDecimals(n));
    }
  }
  for (int n = kFirstAlpha; n <= kLastAlpha; ++n) {
    std::string text = registry.ReadString(kKey, AlphaName(n)).value_or("");
    if (!text.empty()) engine.AlphaVar(n) = std::move(text);
  }
}

bool MacroSettings::Save(platform::Registry& registry, const MacroEngine* engine) const {
  platform::Registry::Batch batch(registry);
  batch.CreateKey(kKey);
  if (!directory.empty()) batch.WriteString(kKey, "Directory", directory);
  batch.WriteDword(kKey, "DialogposL", posLeft);
  batch.WriteDword(kKey, "DialogposT", posTop);
  batch.WriteDword(kKey, "ShowVars", showVars ? 1 : 0);
  if (engine) {
    const MacroEngine& e = *engine;
    for (int n = kFirstNum; n <= kLastNum; ++n) {
      // The delete removes the old text of a variable that is now 0. Its decimals go with it, so
      // it comes back with 4.
      batch.DeleteValue(kKey, NumName(n));
      if (e.NumVar(n) != 0) batch.WriteString(kKey, NumName(n), PersistentValueText(e.NumVar(n), e.NumDecimals(n)));
    }
    for (int n = kFirstAlpha; n <= kLastAlpha; ++n) {
      batch.DeleteValue(kKey, AlphaName(n));
      if (!e.AlphaVar(n).empty()) batch.WriteString(kKey, AlphaName(n), e.AlphaVar(n));
    }
  }
  return batch.Commit();
}

}  // namespace plexa
