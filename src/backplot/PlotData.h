#pragma once
// Everything a plot build leaves for the backplotter window: the point list,
// the replay step list, extents, offsets, tool list and stops, messages and
// the findings the window uses to choose the machine type. The window keeps
// one PlotData for its life; each build starts its lists afresh, while the
// "seen" findings (yWordSeen, uvWordsSeen, extents.haveSize) only ever get set.

#include <string>
#include <vector>

#include "backplot/ChunkedList.h"
#include "backplot/PlotExtents.h"
#include "backplot/PlotPoint.h"
#include "backplot/PointList.h"
#include "backplot/PlotSettings.h"
#include "backplot/PlotToolList.h"

namespace backplot {

struct PlotData {
  PointList points;  // drawing order; a completed build ends with the end marker
  // Element 0 is 0; element k (from 1) is the index of the last point of the
  // k-th run of consecutive points with equal StepNo.
  ChunkedList<int, size_t{1} << 18> stepEnds;
  int lastStepNo = 0;  // StepNo of the end marker

  PlotExtents extents;
  Offset3 fixtureOffset;  // offset selected last
  Offset3 g92Offset;      // accumulated G92 shift
  double aRange = 0, bRange = 0;  // spread of the A and B angles met

  int docType = 0;  // document type of the plotted window
  bool missingDecimalSeen = false;  // an axis word without decimal point
  bool yWordSeen = false;           // a drawn record named Y (never cleared)
  bool uvWordsSeen = false;         // a record named U and V (never cleared)
  int multiaxisEvidence = 0;        // count of mill-turn features
  // BlockNo of the first point (the 0-based line after the one that made it),
  // where a new tool-image block goes; kNoInt until a build completes.
  int toolImageInsertLine = kNoInt;

  PlotToolList tools;
  // The message panel's lines: the reader's own, the records' error lines,
  // the document window's macro messages.
  std::vector<std::string> messages;
  bool showMessages = false;  // show the panel (CNC programs with messages)
  bool blockSkipInfo = false;  // the opskip switch is on and block skip was met

  // Element k of the step list, limited to the list: a step number past its
  // end gives the last element (the end marker's index), below 1 element 0.
  int StepEndAt(long long k) const {
    if (stepEnds.empty()) return 0;
    if (k < 0) k = 0;
    if (k >= static_cast<long long>(stepEnds.size())) k = static_cast<long long>(stepEnds.size()) - 1;
    return stepEnds[static_cast<size_t>(k)];
  }
};

}  // namespace backplot
