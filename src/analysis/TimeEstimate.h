#pragma once
// The machining-time estimate: one walk over a program's neutral records that
// sums distance and time of rapid, linear and arc moves, canned cycles,
// dwells and tool changes, adds each feed move's time to the tool making it,
// lists the H and D offsets each tool used, finds the spindle range of a
// turning program and the extreme points that arcs pass through.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/ToolData.h"
#include "interp/RecordStream.h"
#include "interp/neutralformatRec.h"
#include "ncwords/NcWordContext.h"

namespace analysis {

// Error flags of an estimate.
namespace te {
inline constexpr int BadRapid = 0x1, BadToolChangeTime = 0x2, BadFeed = 0x4, NoMaxRpm = 0x8;
}

// X, Y, Z extents that arcs reach; an axis no arc reached keeps min = the
// largest double and max = its negative.
struct PathExtents {
  double min[3];
  double max[3];
  void Reset();
};

// Straight distance of two points; 0 when a coordinate is unset.
double Distance3D(double x1, double y1, double z1, double x2, double y2, double z2);

// Minutes of one canned cycle block from the initial level z0: rapid to R,
// feed to the hole bottom (in and out for 74, 84, 85, 89; pecks for 73 and
// 83), the record's P seconds at the bottom for 82 and 89, rapid back to z0;
// times the repeat of an L word. -1 unusable rapid rate (0, negative or not
// finite), -2 unusable feed, -3 no hole bottom, -4 a negative repeat count.
double CycleTime(const interp::neutralformatRec& rec, double rapid, double z0, double cycle, bool perRev);

// Minutes of one turning feed move from (sx, sz) to (ex, ez) (X a radius, as
// the records hold it) at constant surface speed S, the spindle limited to
// maxRpm. The limit radius comes from the move's smaller X, so a cut takes as
// long outward as inward. rpmRange gets the move's lowest and highest rpm (-1 when none).
// Sets te::NoMaxRpm (and returns 0) without a limit, te::BadFeed for a part
// without a usable feed.
double LatheMoveTime(const interp::neutralformatRec& rec, double sx, double sz, double ex, double ez,
                     double maxRpm, double rpmRange[2], bool perRev, int& errors, bool metric);

// A rapid rate of 0 or less, or a negative tool change time, is unusable as
// much as a missing one: te::BadRapid, te::BadToolChangeTime.
struct EstimateInput {
  bool lathe = false;               // two-axis (turning) model
  std::optional<double> rapidRate;  // units per minute; none: the text did not parse
  std::optional<double> toolChangeSeconds;
  bool forceCss = false;            // turning: constant surface speed by default
  bool forceIpr = false;            // turning: feed per revolution by default
  bool metric = false;
  double maxRpm = interp::kVacant;  // the override's limit, or unset
  bool maxRpmOverride = false;
  int toolChangeCount = 0;
};

// Why a block adds nothing to the estimate.
enum class Fault {
  ArcWithoutCentre,   // the arc's centre lies on its start or end point, or its radius is 0
  ArcRadiusTooSmall,  // an R arc whose radius is less than half its chord
  NegativeDwell,
  NegativeRepeat,     // a canned cycle repeated a negative number of times
};

struct FaultyBlock {
  int block;
  Fault fault;
  bool operator==(const FaultyBlock&) const = default;
};

struct EstimateResult {
  bool lathe = false;
  double rapidDist = 0, linearDist = 0, arcDist = 0;
  double rapidTime = 0, linearTime = 0, arcTime = 0, cycleTime = 0, toolChangeTime = 0;
  double rpmMin = interp::kVacant, rpmMax = interp::kErrorValue;
  double maxRpm = interp::kVacant;  // the limit used (override or G50 S)
  int errors = 0;
  int errorBlock = 2147483647;      // block number of the feed-rate error
  int extentBlocks[6] = {0, 0, 0, 0, 0, 0};  // X min, X max, Y min, Y max, Z min, Z max
  // Blocks that add no length, no time and no extent: arcs without a usable
  // centre, negative dwells and repeats (the first kArcListLimit, as the other
  // block lists of the analysis).
  std::vector<FaultyBlock> faultyBlocks;
  // The unit of the turning rpm factor: the program's G20 or G21 where it gave
  // one (programUnit 20 or 21, the last one read), else the metric setting.
  bool metric = false;
  int programUnit = 0;

  bool operator==(const EstimateResult&) const = default;
  double LatheTotal() const { return rapidTime + linearTime + toolChangeTime + arcTime; }
  double MillTotal() const { return LatheTotal() + cycleTime; }
};

// lineText gives the document line of a record (index = block number - 1),
// for its H and D words; words splits them. extents may be null.
EstimateResult EstimateTime(const interp::RecordStream& records, const EstimateInput& in, ToolList& tools,
                            PathExtents* extents, const std::function<std::string_view(int)>& lineText,
                            const NcWordContext& words);

// The texts of the two time pages.
struct TimePageTexts {
  std::string rapidDist, linearDist, arcDist;        // "%9.3f"
  std::string rapidTime, linearTime, arcTime, cycleTime;  // "%9.1f" (3 axis)
  std::string toolChangeTime;                        // "%0.1f"
  std::string toolChanges;                           // "3 Tool Change(s)"
  std::string millTotal, latheTotal;
  std::string latheArcDist, latheArcTime, latheRapidDist, latheRapidTime, latheLinearDist, latheLinearTime;
  std::string speedRange;                            // "382-764", empty without one
  std::string latheUnits;                            // the unit of the rpm factor and where it came from
};
TimePageTexts TimeTexts(const EstimateResult& r, int toolChangeCount, char separator,
                        const std::string& toolChangesCaption = "Tool Change(s)",
                        const std::string& minText = " min ", const std::string& secText = " sec)");

}  // namespace analysis
