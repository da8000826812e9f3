#pragma once
// What a plot build reads of the backplot settings and of the window's
// machine type. The window fills it from its settings store; tests set it
// directly. Plain values, no behaviour.

#include <array>
#include <string>

namespace backplot {

struct Offset3 {
  double X = 0, Y = 0, Z = 0;
};

// Machine type of the window. The flags may combine as the window sets them
// (Multiaxis Lathe with Lathe too); the build itself may set multiaxis.
struct PlotMachine {
  bool lathe = false;      // Lathe
  bool multiaxis = false;  // Multiaxis Lathe
  bool wireEdm = false;    // Wire EDM
};

struct PlotSettings {
  // "StartCond": 0x1 start in G91, 0x2 missing I, J, K are 0, 0x4 start in
  // G18, 0x8 X is a diameter, 0x10 use G90/G91 for absolute/incremental on a
  // lathe, 0x40 and 0x80 passed on (0x80 also: ignore macro and subprogram
  // errors, the reader then writes no messages of its own).
  int startCond = 0;
  int arcOverride = 0;  // "ArcOverride" 0 reader decides, 1 relative, 2 absolute, 3 inverted
  int numDec = 0;       // "NumDec": implied decimals of axis words
  double edmZ = 0;      // "EDMZ": Wire EDM upper guide height
  bool ignoreRapidsZoom = false;  // "IgnoreRapidsZoom": rapids do not widen the extents
  bool aAxis = false;   // "AAxisYN"
  double aAxisZ = 0;    // "AAxisZ"
  bool bAxis = false;   // "BAxisYN"
  double bAxisZ = 0;    // "BAxisZ"
  // "WCSCoord1".."WCSCoord306" at [0]..[305]: 1-300 G54.1 P1-P300, 301-306 G54-G59.
  std::array<Offset3, 306> fixtures{};
  bool opskipSwitch = false;  // "Opskip switch = ON": block skip honoured
  std::string toolImageStart = "(*TOOL INFORMATION*)";
  std::string toolImageEnd = "(**)";
  std::string toolImageSkeleton = "( Tool number %T  Diameter %D  Type %C )";

  // Hard limit of a build: the walk stops (with a message) once the plot
  // holds this many points, so that no program can exhaust the memory.
  long long maxPoints = 50'000'000;

  static constexpr int kFixtureCount = 306;
  static bool FixtureInTable(int index) { return index >= 1 && index <= kFixtureCount; }
  // The offset of a record's fixture index (1-306); any other index (G154
  // without P, P above 300) selects no offset, never an entry outside the table.
  Offset3 Fixture(int index) const { return FixtureInTable(index) ? fixtures[index - 1] : Offset3{}; }
};

}  // namespace backplot
