#pragma once
// The backplotter's persistent options and their stores. Between runs they
// live in the registry key "<settings key>\Backplot" and, for a document whose
// extension has an active EBO section, partly in that section of the EBO ini.
// Qt-free: the window fills its controls from these members and calls the
// operations from its show, setup, close and destroy handlers.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "backplot/PlotSettings.h"

namespace platform {
class Registry;
class IniFile;
}  // namespace platform

namespace backplot {

// The "XYZ view" of one machine type: rotation about X, Y, Z in degrees.
struct UserView {
  double rot[3] = {0, 0, 0};
  bool useAtOpen = false;
};

// Machine types in the order of the window's machine-type box.
enum MachineType { kMill = 0, kLathe = 1, kMultiaxisLathe = 2, kWireEdm = 3 };

// Colour-change modes (item index of the colour-change list, "MainCC").
enum ColorMode {
  kColorTool = 0, kColorFeed = 1, kColorSpeed = 2, kColorG91 = 3, kColorRadiusComp = 4,
  kColorArcs = 5, kColorRotary = 6, kColorBox = 7, kColorNone = 8
};

// Show/hide switch bits of the window (ShowFlags, the applied form).
namespace show {
inline constexpr int Rapids = 0x1, CycleSymbols = 0x2, OpskipOn = 0x4, Axis = 0x8, ToolSymbol = 0x10,
                     Coordinates = 0x20, RefReturn = 0x40, RotaryBlocks = 0x80, ToolAxis = 0x100;
}

struct BackplotSettings {
  // Windows colour values 0x00BBGGRR.
  uint32_t colorBG = 16777215, colorFeed = 16711680, colorRapid = 255, colorHighlight = 32768,
           colorCycle = 8421504;
  std::array<UserView, 4> userViews = DefaultViews();
  bool ignoreRapidsZoom = false;
  bool reverseZoom = false;
  int arcOverride = 0;
  // "WCSCoord1".."WCSCoord306" at [0]..[305].
  std::array<Offset3, 306> fixtures{};
  int startCond = 8;
  double edmZ = 1.0;
  int numDec = 4;
  bool bAxisYN = false;
  double bAxisZ = -5.0, bAxisX = 0.0;
  bool aAxisYN = false;
  double aAxisZ = -5.0, aAxisY = 0.0;
  int mainCC = kColorNone;
  int hideStartCond = 96;  // stored form of the show/hide word
  int currPrinter = 1;
  bool plotFName = false, plotDate = false, landscape = false;
  int toolbarSwB = 0;
  bool toolImageDisplay = false;
  std::string toolImageStart = "(*TOOL INFORMATION*)";
  std::string toolImageEnd = "(**)";
  std::string toolImageSkeleton = "( Tool number %T  Diameter %D  Type %C )";
  bool forceLatheMode = false, forceEDMMode = false;  // EBO section only

  static std::array<UserView, 4> DefaultViews();

  // The stored show/hide word turned into switches (bits 0-7 stored inverted)
  // and back; the same operation both ways.
  static int ShowFlagsFromStored(int stored) { return stored ^ 0xFF; }
  static int StoredFromShowFlags(int flags) { return flags ^ 0xFF; }

  // What a plot build reads of these options.
  PlotSettings ToPlotSettings(bool opskipSwitch) const;
};

// Where the options are kept: the registry key and, when it applies, the EBO
// section (ebo non-null and section non-empty).
struct BackplotStore {
  platform::Registry* registry = nullptr;
  std::string keyPath;  // settings key + "\Backplot"
  platform::IniFile* ebo = nullptr;
  std::string section;  // the document's extension
  bool EboApplies() const { return ebo != nullptr && !section.empty(); }
};

// Loads every option in the stored order. A missing key gives the first-run
// defaults (English tool-image texts) and ignores the EBO section.
void LoadBackplotSettings(BackplotSettings& s, const BackplotStore& store);
// Saves what the setup dialog edits (not "MainCC", "HideStartCond", toolbar).
void SaveBackplotSettings(const BackplotSettings& s, const BackplotStore& store);
// What the window writes when it closes: "MainCC" (Defined Box stored as None),
// "HideStartCond" and, to the EBO section only, the force flags.
void SaveBackplotCloseState(const BackplotSettings& s, const BackplotStore& store);

// Fixture-offset texts: "x,y,z". Format: x with `xDecimals` decimals, y and z
// with 5. Parse: false (entry left alone) unless three numbers.
std::string FormatFixture(const Offset3& o, int xDecimals);
bool ParseFixture(std::string_view text, Offset3& out);

// The machine type chosen when the window is first shown: Multiaxis Lathe when
// the build set multiaxis; else Lathe when the build succeeded and saw no Y word
// (or lathe is forced); else Wire EDM when U and V were seen (or it is forced);
// else `current`.
int AutomaticMachineType(bool built, bool multiaxis, bool yWordSeen, bool uvWordsSeen, bool forceLathe,
                         bool forceEdm, int current);

}  // namespace backplot

namespace backplot {

// The window placement "PlotPos" (left, top, width, height): a first value of
// 12345678 means maximised (the rest 0), -12345678 that none was ever stored.
inline constexpr int kPlotPosMaximised = 12345678;
inline constexpr int kPlotPosNone = -12345678;
enum class PlacementKind { None, Maximised, Normal };
struct Placement {
  PlacementKind kind = PlacementKind::None;
  int left = 0, top = 0, width = 0, height = 0;
};
Placement DecodePlotPos(const std::array<int32_t, 4>& v);
// A normal placement whose left edge lies at or beyond the screen width minus
// 10 pixels opens at left 1; the same for the top edge and the height.
Placement FitPlacementToScreen(Placement p, int screenWidth, int screenHeight);
std::array<int32_t, 4> EncodePlotPos(const Placement& p);

}  // namespace backplot
