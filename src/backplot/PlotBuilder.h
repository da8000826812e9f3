#pragma once
// The plot builder: walks a program's neutral records once, first to last,
// keeping the machine's modal state, and turns them into the plot's points
// (one per straight move or state change, several per arc or canned cycle),
// the replay step list, the tool list and stops, the extents and the
// messages of the records' errors.
//
// Step numbers: every record that makes points takes the step counter's value
// (the counter starts at 1 and moves on when a record of a new block makes
// points), so all points of one record share a step; the end marker takes the
// counter plus one. Steps can be skipped; the step list is indexed through
// PlotData::StepEndAt.
//
// The records are read where they lie (the reader's stream): no copy is made.
// They can come all at once (Walk) or a run at a time while the program is
// still being read (Start, Take, End).

#include <cstddef>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "backplot/PlotData.h"
#include "backplot/PlotSettings.h"
#include "backplot/PlotWalkState.h"
#include "backplot/ToolImageComment.h"
#include "interp/BlockWarmer.h"
#include "interp/LineSource.h"
#include "interp/ReaderTexts.h"
#include "interp/neutralformatRec.h"
#include "ncwords/NcWordContext.h"
#include "platform/Progress.h"

namespace backplot {

struct PlotWalkInput {
  std::span<const interp::neutralformatRec> records;  // Walk's records
  // About how many records Start's walk will be given (the program's lines).
  size_t expectedRecords = 0;
  // Records of the plotted program; the rest are the overplotted second program.
  size_t firstProgramCount = static_cast<size_t>(-1);
  bool overplotLoaded = false;  // M2 and M30 then never end the walk
  int readerFlags = 0;          // the flag word the reader got (0x10: U, V, W move)
  int docType = 0;              // 0 CNC, 2 APT/CL, 3 conversational
  // The plotted text (line = block number - 1) for the tool-image scan of
  // comment records; none skips the scan.
  const interp::LineSource* lines = nullptr;
  // Comment starters and the tool change letter (0 none) and number (-1 any).
  NcWordContext words;
  // Stores a tool image read from the tool-image block (the document's
  // SetToolInfo); none drops them.
  std::function<void(const ToolImage&)> storeToolImage;
};

class PlotBuilder {
 public:
  // machine.multiaxis may be set by the walk (C words, mill-turn evidence).
  PlotBuilder(const PlotSettings& settings, PlotMachine& machine, const interp::ReaderTexts& texts,
              PlotData& data);

  // Start of a build, before the program is read: tool list "Show All" alone,
  // no stops, insert line none, rotary ranges 0, messages cleared.
  void Begin();

  // The walk and its end: clears the points, walks the records, appends the
  // end marker, builds the step list, the cursor entries and the extents'
  // rotary widening, and counts the multiaxis evidence. Messages of the
  // records' errors are appended to data.messages.
  void Walk(const PlotWalkInput& in);

  // The same walk given the records a run at a time, in order: Start, Take
  // for each run, then End. With keepLast, the last build's points and
  // findings are kept aside until End, so that Abandon can put them back
  // when the read that feeds the walk ends without a plot (an alarm, a stop).
  void Start(const PlotWalkInput& in, bool keepLast);
  // The next records, from stream index `first` on; every 8192 records a
  // progress sink is told how far into `records` the walk got, and a false
  // answer ends the walk. Answers whether the walk takes more records (it
  // ends at the program's end code, at the point limit or when stopped).
  bool Take(std::span<const interp::neutralformatRec> records, size_t first,
            platform::ProgressSink* progress = nullptr);
  void End();
  // The walk since Start counts for nothing: the points and findings kept
  // aside come back, the tool list is as Begin left it, and the walk's
  // messages and tool images are dropped.
  void Abandon();

 private:
  void Init(const PlotWalkInput& in);
  struct Kept;
  // The last build's findings beside the points go aside into k, or come back from it.
  void CopyFindings(Kept& k, bool aside);
  void Record(const interp::neutralformatRec& rec, size_t index);
  void ErrorLines(const interp::neutralformatRec& rec);
  void Rotaries(const interp::neutralformatRec& rec);
  void MakePoints(const interp::neutralformatRec& rec, bool drawable);
  void StraightPoint(const interp::neutralformatRec& rec);
  void ToolImageScan(const interp::neutralformatRec& rec);
  void Finish();
  void AppendPlain() { data_.points.push_back(s_.pt); }
  void DatumShift(const interp::neutralformatRec& rec);
  void PlaceInPlotFrame();
  std::string Text(int number, const char* english) const { return texts_.Get(number, english); }

  const PlotSettings& set_;
  PlotMachine& machine_;
  const interp::ReaderTexts& texts_;
  PlotData& data_;
  const PlotWalkInput* in_ = nullptr;
  PlotWalkState s_;
  bool taking_ = false;  // the walk takes more records
  // The walk's messages and tool images, given on when it ends.
  std::vector<std::string> messages_;
  std::vector<ToolImage> toolImages_;
  // What the walk replaces of the last build's results (Start with keepLast).
  struct Kept {
    PointList points;
    decltype(PlotData::stepEnds) stepEnds;
    int lastStepNo = 0;
    PlotExtents extents;
    Offset3 fixtureOffset, g92Offset;
    double aRange = 0, bRange = 0;
    int docType = 0;
    bool missingDecimalSeen = false, yWordSeen = false, uvWordsSeen = false;
    int multiaxisEvidence = 0;
    PlotToolList tools;
  };
  std::optional<Kept> kept_;
  std::optional<interp::BlockWarmer> warmer_;
};

}  // namespace backplot
