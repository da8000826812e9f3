#pragma once
// One point of the plot: everything the scene draws, replay steps through,
// picking reports and printing shows comes from a list of these, built once
// per build by PlotBuilder. The scene draws a line from each point to the next
// unless the next one has the pen-up flag.

#include <cstdint>
#include <limits>

namespace backplot {

// The "not set" value of every double of a point (and of a record).
inline constexpr double kNone = std::numeric_limits<double>::max();
inline constexpr int kNoInt = std::numeric_limits<int>::max();

struct PlotPoint {
  // Position in the plot frame: program position + fixture offset + G92 shift.
  double X = 0, Y = 0, Z = 0;
  // Second point or vector, kNone when none: the Wire EDM upper guide (Marks
  // EdmGuide) or the APT tool-axis vector (Marks AptVector).
  double U = kNone, V = kNone, W = kNone;
  // Rotary angles in degrees, 0 to 360.
  double A = 0, B = 0, C = 0;
  // Current tool (T value), feed, spindle speed; kNone while none was given.
  double Tool = kNone, Feed = kNone, Speed = kNone;
  int32_t BlockNo = 0;  // the record's block number: document line index + 1
  int32_t StepNo = 0;   // replay step (see PlotBuilder)
  uint32_t Flags = 0;   // pf bits
  uint32_t Marks = 0;   // pm bits
  uint32_t RecordMarks = 0;  // rm values

  // Canned-cycle kind of Flags bits 24-27 (CycleDepiction: 1 G74 ... 11 G89).
  int CycleKind() const { return static_cast<int>((Flags >> 24) & 0xF); }
};

// Flags.
namespace pf {
inline constexpr uint32_t Rapid = 0x1;        // motion mode 0; rapid legs of cycle depictions
inline constexpr uint32_t Incremental = 0x2;  // G91 active
inline constexpr uint32_t Arc = 0x4;          // point of an interpolated arc
inline constexpr uint32_t FeedChanged = 0x10;
inline constexpr uint32_t SpeedChanged = 0x20;
inline constexpr uint32_t ToolChanged = 0x40;
inline constexpr uint32_t Fixture = 0x80;     // a fixture offset was selected in this block
inline constexpr uint32_t CompLeft = 0x100;   // G41
inline constexpr uint32_t CompRight = 0x200;  // G42
inline constexpr uint32_t OptionalStop = 0x400;  // M01
inline constexpr uint32_t BlockSkip = 0x800;  // '/' block
inline constexpr uint32_t InCall = 0x1000;    // inside a subprogram or macro call
inline constexpr uint32_t CycleMove = 0x2000;
inline constexpr uint32_t CyclePoint = 0x4000;  // point of a cycle depiction or cycle-made record
inline constexpr uint32_t EndMarker = 0x8000;   // always with PenUp
inline constexpr uint32_t CycleKindMask = 0x0F000000;
inline constexpr uint32_t KeptInCycle = 0x7F000000;  // what a record keeps of the last one in a cycle
inline constexpr uint32_t StateChange = 0xFF0;       // changes that make a pen-up point on their own
inline constexpr uint32_t PenUp = 0x80000000;
}  // namespace pf

// Marks.
namespace pm {
inline constexpr uint32_t AptVector = 0x1;
inline constexpr uint32_t EdmGuide = 0x2;
inline constexpr uint32_t RefReturn = 0x4;    // G28
inline constexpr uint32_t Tilted = 0x40;      // move at a tilted rotary axis (A or B not 0)
inline constexpr uint32_t LatheFaceDepth = 0x80;  // also the marked lathe cycle record
inline constexpr uint32_t LatheSideDepth = 0x100;
inline constexpr uint32_t MillDepth = 0x200;
inline constexpr uint32_t OverplotStart = 0x80000000;
}  // namespace pm

// RecordMarks.
namespace rm {
inline constexpr uint32_t ApproachDeparture = 0x80000001;  // APPR/DEP move of a conversational program
inline constexpr uint32_t LatheCycleMark = 0xa400;          // marked record of an expanded G74-G76
}  // namespace rm

}  // namespace backplot
