/*
 * Moves the backplot options between BackplotSettings and their two stores, and holds small rules
 * for fixture texts, machine type and window placement. Loading works in layers: defaults, then
 * registry values, then the EBO section, with most section reads falling back to what the registry
 * gave. Saving sends a few options to the registry and the rest to either the section or the
 * registry. The close state is written by a separate function, since loading reads it but the main
 * save leaves it out. Both directions share the key names, the byte order of doubles and the mask
 * on the start conditions, so a change to one needs the same change in the other.
 */
#include "backplot/BackplotSettings.h"

#include <charconv>
#include <cstring>

#include "platform/IniFile.h"
#include "platform/LangText.h"
#include "platform/Registry.h"

namespace backplot {

namespace {

// Bits masked out of the start conditions on both load and save, so they neither enter nor leave a
// store: a stored 12 (0xC) loads as 8. The cast gives the mask the signed type of startCond.
constexpr int kStartCondRuntimeBits = 0x4 | static_cast<int>(0xF0000000u);

// Builds numbered key names: prefix "WCSCoord" with 12 gives "WCSCoord12".
std::string Num(std::string_view prefix, int n) { return std::string(prefix) + std::to_string(n); }

// Reads of the registry key: a value of another kind or size counts as missing.
struct RegReader {
  // Both members are references into the BackplotStore, so a reader must not outlive it.
  const platform::Registry& reg;
  const std::string& key;
  int Int(std::string_view name, int def) const {
    auto v = reg.ReadDword(key, name);
    return v ? *v : def;
  }
  bool Bool(std::string_view name, bool def) const { return Int(name, def ? 1 : 0) != 0; }
  // Expects exactly 8 bytes, lowest byte first, as DoubleBytes writes them. Shifting from b[7]
  // down to b[0] rebuilds the bit pattern whatever the byte order of the machine.
  double Double(std::string_view name, double def) const {
    auto v = reg.ReadBinary(key, name);
    if (!v || v->size() != sizeof(double)) return def;
    unsigned char b[8];
    std::memcpy(b, v->data(), 8);
    uint64_t bits = 0;
    for (int i = 7; i >= 0; --i) bits = (bits << 8) | b[i];
    double d;
    std::memcpy(&d, &bits, 8);
    return d;
  }
  std::string Text(std::string_view name, std::string_view def) const {
    auto v = reg.ReadString(key, name);
    return v ? *v : std::string(def);
  }
};

// Counterpart of RegReader::Double: 1.0 becomes the bytes 00 00 00 00 00 00 F0 3F.
std::string DoubleBytes(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, 8);
  std::string out(8, '\0');
  for (int i = 0; i < 8; ++i) out[i] = static_cast<char>((bits >> (8 * i)) & 0xFF);
  return out;
}

// Uses to_chars because it ignores the locale: a decimal comma would collide with the commas
// between the items of a fixture text. The largest double has 309 digits before the point, so 400
// characters hold it with the 5 or 6 decimals used here.
std::string FixedText(double v, int decimals) {
  char buf[400];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  if (r.ec != std::errc()) return "0";
  return std::string(buf, r.ptr);
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// n is the 1-based number in the key name, from 1 to 306. An empty or unreadable text leaves the
// entry as it was, which lets the EBO section override single fixtures on top of the registry.
void LoadFixtureText(std::array<Offset3, 306>& fixtures, int n, const std::string& text) {
  if (text.empty()) return;
  Offset3 o;
  if (ParseFixture(text, o)) fixtures[n - 1] = o;
}

}  // namespace

// Wire EDM copies the mill view, so the mill angles have to be set before that assignment.
std::array<UserView, 4> BackplotSettings::DefaultViews() {
  std::array<UserView, 4> v;
  v[kMill].rot[0] = -45, v[kMill].rot[1] = -0.0, v[kMill].rot[2] = -135;
  v[kLathe].rot[0] = 90, v[kLathe].rot[1] = 90, v[kLathe].rot[2] = 0;
  v[kMultiaxisLathe].rot[0] = 30, v[kMultiaxisLathe].rot[1] = 60, v[kMultiaxisLathe].rot[2] = 0;
  v[kWireEdm] = v[kMill];
  return v;
}

// The opskip switch comes from the caller because it is not among the stored options.
PlotSettings BackplotSettings::ToPlotSettings(bool opskipSwitch) const {
  PlotSettings p;
  p.startCond = startCond;
  p.arcOverride = arcOverride;
  p.numDec = numDec;
  p.edmZ = edmZ;
  p.ignoreRapidsZoom = ignoreRapidsZoom;
  p.aAxis = aAxisYN;
  p.aAxisZ = aAxisZ;
  p.bAxis = bAxisYN;
  p.bAxisZ = bAxisZ;
  p.fixtures = fixtures;
  p.opskipSwitch = opskipSwitch;
  p.toolImageStart = toolImageStart;
  p.toolImageEnd = toolImageEnd;
  p.toolImageSkeleton = toolImageSkeleton;
  return p;
}

// With xDecimals 5, the offset 1.5, 0, -2 becomes "1.50000,0.00000,-2.00000".
std::string FormatFixture(const Offset3& o, int xDecimals) {
  return FixedText(o.X, xDecimals) + "," + FixedText(o.Y, 5) + "," + FixedText(o.Z, 5);
}

// Cuts one item off the front per round and writes out only after all three have parsed. "1,2"
// fails in the second round for lack of a comma, while text after a third comma is ignored.
bool ParseFixture(std::string_view text, Offset3& out) {
  double v[3];
  for (int i = 0; i < 3; ++i) {
    size_t comma = text.find(',');
    std::string_view item = Trim(text.substr(0, comma));
    // from_chars does not accept a leading plus sign, so it is removed first.
    if (!item.empty() && item.front() == '+') item.remove_prefix(1);
    auto r = std::from_chars(item.data(), item.data() + item.size(), v[i]);
    // The end pointer must reach the end of the item, so "1.5mm" is refused rather than read as
    // 1.5.
    if (item.empty() || r.ec != std::errc() || r.ptr != item.data() + item.size()) return false;
    if (comma == std::string_view::npos) {
      if (i < 2) return false;
      text = {};
    } else {
      text.remove_prefix(comma + 1);
    }
  }
  out = {v[0], v[1], v[2]};
  return true;
}

void LoadBackplotSettings(BackplotSettings& s, const BackplotStore& store) {
  const bool haveKey = store.registry && store.registry->KeyExists(store.keyPath);
  if (!haveKey) {
    // Everything is reset except the fixtures and the force flags, which keep the values the
    // caller had in s.
    BackplotSettings d;  // the first-run defaults, English texts
    d.fixtures = s.fixtures;
    d.forceLatheMode = s.forceLatheMode;
    d.forceEDMMode = s.forceEDMMode;
    s = d;
    return;
  }
  RegReader r{*store.registry, store.keyPath};
  s.colorBG = static_cast<uint32_t>(r.Int("ColorBG", 16777215));
  s.colorFeed = static_cast<uint32_t>(r.Int("ColorFeed", 16711680));
  s.colorRapid = static_cast<uint32_t>(r.Int("ColorRapid", 255));
  s.colorHighlight = static_cast<uint32_t>(r.Int("ColorHighlight", 32768));
  s.colorCycle = static_cast<uint32_t>(r.Int("ColorCycle", 8421504));
  s.userViews = BackplotSettings::DefaultViews();
  // ViewR0 to ViewR2 hold whole degrees for the first view. They are read before the View doubles
  // so that they serve as the fallback for View00 to View02.
  for (int a = 0; a < 3; ++a)
    if (auto deg = store.registry->ReadDword(store.keyPath, Num("ViewR", a))) s.userViews[0].rot[a] = *deg;
  // The first digit of the name is the machine type and the second the axis: View21 is the Y
  // rotation of the multiaxis lathe.
  for (int v = 0; v < 4; ++v) {
    for (int a = 0; a < 3; ++a)
      s.userViews[v].rot[a] = r.Double("View" + std::to_string(v) + std::to_string(a), s.userViews[v].rot[a]);
    s.userViews[v].useAtOpen = r.Bool(Num("UseAtOpen", v), false);
  }
  s.ignoreRapidsZoom = r.Bool("IgnoreRapidsZoom", false);
  s.reverseZoom = r.Bool("ReverseZoom", false);
  s.arcOverride = r.Int("ArcOverride", 0);
  // Entries without a stored text are not cleared; they keep what s held before the call.
  for (int n = 1; n <= PlotSettings::kFixtureCount; ++n) LoadFixtureText(s.fixtures, n, r.Text(Num("WCSCoord", n), ""));
  s.startCond = r.Int("StartCond", 8) & ~kStartCondRuntimeBits;
  s.edmZ = r.Double("EDMZ", 1.0);
  s.numDec = r.Int("NumDec", 4);
  s.bAxisYN = r.Bool("BAxisYN", false);
  s.bAxisZ = r.Double("BAxisZ", -5.0);
  s.bAxisX = r.Double("BAxisX", 0.0);
  s.aAxisYN = r.Bool("AAxisYN", false);
  s.aAxisZ = r.Double("AAxisZ", -5.0);
  s.aAxisY = r.Double("AAxisY", 0.0);
  s.mainCC = r.Int("MainCC", kColorNone);
  // Stored form with bits 0-7 inverted: 464 (0x1D0) turns into switches 0x12F, which are rapids,
  // cycle symbols, opskip, axis, coordinates and tool axis.
  s.hideStartCond = r.Int("HideStartCond", 464);
  s.currPrinter = r.Int("CurrPrinter", 1);
  s.plotFName = r.Bool("PlotFName", false);
  s.plotDate = r.Bool("PlotDate", false);
  s.landscape = r.Bool("Landscape", false);
  s.toolbarSwB = r.Int("ToolbarSwB", 0);
  s.toolImageDisplay = r.Bool("ToolImageDisplay", false);
  // An empty stored text counts as missing and is replaced by language text n, with the English
  // wording passed along as the fallback.
  auto text = [&](const char* name, int n, const char* english) {
    std::string t = r.Text(name, "");
    return t.empty() ? ::LangTextOr(n, english) : t;
  };
  s.toolImageStart = text("ToolImageSaveStart", 1631, "(*TOOL INFORMATION*)");
  s.toolImageEnd = text("ToolImageSaveEnd", 1632, "(**)");
  s.toolImageSkeleton = text("ToolImageSaveSkeleton", 1633, "( Tool number %T  Diameter %D  Type %C )");

  if (!store.EboApplies()) return;
  const platform::IniFile& e = *store.ebo;
  const std::string& sec = store.section;
  // Colours pass through a signed integer on the way in and out; the casts keep all 32 bits.
  auto col = [&](const char* name, uint32_t& c) { c = static_cast<uint32_t>(e.ReadInteger(sec, name, static_cast<int32_t>(c))); };
  col("ColorBG", s.colorBG);
  col("ColorFeed", s.colorFeed);
  col("ColorRapid", s.colorRapid);
  col("ColorHighlight", s.colorHighlight);
  col("ColorCycle", s.colorCycle);
  s.ignoreRapidsZoom = e.ReadBool(sec, "IgnoreRapidsZoom", s.ignoreRapidsZoom);
  // The section calls this key BPArcOverride, the registry ArcOverride.
  s.arcOverride = e.ReadInteger(sec, "BPArcOverride", s.arcOverride);
  for (int n = 1; n <= PlotSettings::kFixtureCount; ++n)
    LoadFixtureText(s.fixtures, n, e.ReadString(sec, Num("WCSCoord", n), ""));
  s.startCond = e.ReadInteger(sec, "StartCond", s.startCond) & ~kStartCondRuntimeBits;
  s.edmZ = e.ReadFloat(sec, "EDMZ", s.edmZ);
  s.numDec = e.ReadInteger(sec, "NumDec", s.numDec);
  s.forceLatheMode = e.ReadBool(sec, "ForceLatheMode", false);
  s.forceEDMMode = e.ReadBool(sec, "ForceEDMMode", false);
  // The rotary axis keys fall back to fixed defaults, not to the registry values: a section
  // without BAxisYN gives false even where the registry holds 1.
  s.bAxisYN = e.ReadBool(sec, "BAxisYN", false);
  s.bAxisZ = e.ReadFloat(sec, "BAxisZ", -5.0);
  s.bAxisX = e.ReadFloat(sec, "BAxisX", 0.0);
  s.aAxisYN = e.ReadBool(sec, "AAxisYN", false);
  s.aAxisZ = e.ReadFloat(sec, "AAxisZ", -5.0);
  s.aAxisY = e.ReadFloat(sec, "AAxisY", 0.0);
  s.mainCC = e.ReadInteger(sec, "MainCC", s.mainCC);
  s.hideStartCond = e.ReadInteger(sec, "HideStartCond", s.hideStartCond);
  s.toolbarSwB = e.ReadInteger(sec, "ToolbarSwB", s.toolbarSwB);
}

// Without a registry nothing is written, not even to the EBO section.
void SaveBackplotSettings(const BackplotSettings& s, const BackplotStore& store) {
  if (!store.registry) return;
  platform::Registry::Batch b(*store.registry);
  const std::string& k = store.keyPath;
  b.CreateKey(k);
  auto dw = [&](std::string_view name, int v) { b.WriteDword(k, name, v); };
  auto dbl = [&](std::string_view name, double v) { b.WriteBinary(k, name, DoubleBytes(v)); };
  // These go to the registry even when the EBO section applies, because loading does not look for
  // them in the section.
  dw("CurrPrinter", s.currPrinter);
  dw("PlotFName", s.plotFName);
  dw("PlotDate", s.plotDate);
  dw("Landscape", s.landscape);
  dw("ToolImageDisplay", s.toolImageDisplay);
  b.WriteString(k, "ToolImageSaveStart", s.toolImageStart);
  b.WriteString(k, "ToolImageSaveEnd", s.toolImageEnd);
  b.WriteString(k, "ToolImageSaveSkeleton", s.toolImageSkeleton);
  const int startCond = s.startCond & ~kStartCondRuntimeBits;
  if (store.EboApplies()) {
    platform::IniFile& e = *store.ebo;
    const std::string& sec = store.section;
    e.WriteInteger(sec, "ColorBG", static_cast<int32_t>(s.colorBG));
    e.WriteInteger(sec, "ColorFeed", static_cast<int32_t>(s.colorFeed));
    e.WriteInteger(sec, "ColorRapid", static_cast<int32_t>(s.colorRapid));
    e.WriteInteger(sec, "ColorHighlight", static_cast<int32_t>(s.colorHighlight));
    e.WriteInteger(sec, "ColorCycle", static_cast<int32_t>(s.colorCycle));
    for (int n = 1; n <= PlotSettings::kFixtureCount; ++n) {
      const Offset3& o = s.fixtures[n - 1];
      // The old key is deleted first, so an offset that has become zero leaves no entry behind.
      e.DeleteKey(sec, Num("WCSCoord", n));
      if (o.X != 0 || o.Y != 0 || o.Z != 0) e.WriteString(sec, Num("WCSCoord", n), FormatFixture(o, 6));
    }
    e.WriteInteger(sec, "StartCond", startCond);
    e.WriteInteger(sec, "BPArcOverride", s.arcOverride);
    e.WriteFloat(sec, "EDMZ", s.edmZ);
    e.WriteInteger(sec, "NumDec", s.numDec);
    e.WriteBool(sec, "BAxisYN", s.bAxisYN);
    e.WriteFloat(sec, "BAxisZ", s.bAxisZ);
    e.WriteFloat(sec, "BAxisX", s.bAxisX);
    e.WriteBool(sec, "AAxisYN", s.aAxisYN);
    e.WriteFloat(sec, "AAxisZ", s.aAxisZ);
    e.WriteFloat(sec, "AAxisY", s.aAxisY);
    // Has to follow the last section write so that the file receives them all.
    e.UpdateFile();
  } else {
    dw("ColorBG", static_cast<int>(s.colorBG));
    dw("ColorFeed", static_cast<int>(s.colorFeed));
    dw("ColorRapid", static_cast<int>(s.colorRapid));
    dw("ColorHighlight", static_cast<int>(s.colorHighlight));
    dw("ColorCycle", static_cast<int>(s.colorCycle));
    for (int v = 0; v < 4; ++v) {
      for (int a = 0; a < 3; ++a) dbl("View" + std::to_string(v) + std::to_string(a), s.userViews[v].rot[a]);
      dw(Num("UseAtOpen", v), s.userViews[v].useAtOpen);
    }
    dw("IgnoreRapidsZoom", s.ignoreRapidsZoom);
    dw("ReverseZoom", s.reverseZoom);
    for (int n = 1; n <= PlotSettings::kFixtureCount; ++n) {
      const Offset3& o = s.fixtures[n - 1];
      // Zero offsets are not stored. A value left from an earlier save is deleted, or it would
      // come back at the next load; the existence check skips the delete for fixtures that have
      // none.
      if (o.X != 0 || o.Y != 0 || o.Z != 0)
        b.WriteString(k, Num("WCSCoord", n), FormatFixture(o, 5));
      else if (store.registry->ValueExists(k, Num("WCSCoord", n)))
        b.DeleteValue(k, Num("WCSCoord", n));
    }
    dw("StartCond", startCond);
    dw("ArcOverride", s.arcOverride);
    dbl("EDMZ", s.edmZ);
    dw("NumDec", s.numDec);
    dw("BAxisYN", s.bAxisYN);
    dbl("BAxisZ", s.bAxisZ);
    dbl("BAxisX", s.bAxisX);
    dw("AAxisYN", s.aAxisYN);
    dbl("AAxisZ", s.aAxisZ);
    dbl("AAxisY", s.aAxisY);
  }
  b.Commit();
}

// With an active EBO section the registry is left untouched. Otherwise the force flags are
// dropped, as they have no registry value.
void SaveBackplotCloseState(const BackplotSettings& s, const BackplotStore& store) {
  const int mainCC = s.mainCC == kColorBox ? kColorNone : s.mainCC;
  if (store.EboApplies()) {
    platform::IniFile& e = *store.ebo;
    e.WriteInteger(store.section, "MainCC", mainCC);
    e.WriteInteger(store.section, "HideStartCond", s.hideStartCond);
    e.WriteBool(store.section, "ForceLatheMode", s.forceLatheMode);
    e.WriteBool(store.section, "ForceEDMMode", s.forceEDMMode);
    e.UpdateFile();
    return;
  }
  if (!store.registry) return;
  platform::Registry::Batch b(*store.registry);
  b.CreateKey(store.keyPath);
  b.WriteDword(store.keyPath, "MainCC", mainCC);
  b.WriteDword(store.keyPath, "HideStartCond", s.hideStartCond);
  b.Commit();
}

// The order of the tests decides: a successful build with no Y word but with U and V gives Lathe,
// not Wire EDM. Forcing the lathe takes effect only after a successful build, while forcing EDM
// does not need one.
int AutomaticMachineType(bool built, bool multiaxis, bool yWordSeen, bool uvWordsSeen, bool forceLathe,
                         bool forceEdm, int current) {
  if (multiaxis && built) return kMultiaxisLathe;
  if (built && (!yWordSeen || forceLathe)) return kLathe;
  if (uvWordsSeen || forceEdm) return kWireEdm;
  return current;
}

}  // namespace backplot

namespace backplot {

// The special first values are tested before the size, since a maximised placement is stored with
// width and height 0 and would otherwise count as none.
Placement DecodePlotPos(const std::array<int32_t, 4>& v) {
  Placement p;
  if (v[0] == kPlotPosNone) return p;
  if (v[0] == kPlotPosMaximised) {
    p.kind = PlacementKind::Maximised;
    return p;
  }
  // A placement without size is as good as none.
  if (v[2] <= 0 || v[3] <= 0) return p;
  p.kind = PlacementKind::Normal;
  p.left = v[0], p.top = v[1], p.width = v[2], p.height = v[3];
  return p;
}

// On a screen 1920 wide, left 1909 stays and 1910 becomes 1. Size and negative positions are not
// changed.
Placement FitPlacementToScreen(Placement p, int screenWidth, int screenHeight) {
  if (p.kind != PlacementKind::Normal) return p;
  if (p.left >= screenWidth - 10) p.left = 1;
  if (p.top >= screenHeight - 10) p.top = 1;
  return p;
}

// Inverse of DecodePlotPos; a placement of kind None is written with its marker value, so it
// decodes to None again.
std::array<int32_t, 4> EncodePlotPos(const Placement& p) {
  switch (p.kind) {
    case PlacementKind::Maximised: return {kPlotPosMaximised, 0, 0, 0};
    case PlacementKind::Normal: return {p.left, p.top, p.width, p.height};
    default: return {kPlotPosNone, 0, 0, 0};
  }
}

}  // namespace backplot
