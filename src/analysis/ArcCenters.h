#pragma once
// How a G-code program gives the centres of its G2/G3 arcs, and its suspicious
// arc blocks. The General Analysis reports the method and the blocks; the
// rotate worker needs the method to know whether I/J move with the centre.

#include <string_view>
#include <vector>

#include "ncwords/ArcCenterMode.h"
#include "ncwords/BlockWordGlobals.h"
#include "ncwords/NcWordContext.h"

namespace analysis {

// Result bits.
inline constexpr int kArcsWithCentreWords = 0x1;  // an arc carried I, J or K
inline constexpr int kArcCentresAbsolute = 0x2;   // the arcs' votes: I/J/K are the centre itself
inline constexpr int kArcCentresRelative = 0x4;   // the arcs' votes: I/J/K are offsets from the start
inline constexpr int kArcsByRadius = 0x8;         // an arc carried an R (or L) word
inline constexpr int kArcCentresGuessed = 0x10;   // with the relative bit: no arc decided, a guess

// Entries each list takes at most.
inline constexpr int kArcListLimit = 21;

// text: the whole program; CR LF, CR or LF end a line, and a last line without
// a line break counts too. Lines are numbered from 1. diameterMode: X and I are
// diameters (halved) and the plane starts as G18. zeroRadius receives the lines
// of arcs whose R comes out 0; longChord those of R arcs whose start and end
// lie further apart than the diameter (by more than 1e-7). Both lists are
// emptied first and may be null. The centre words are judged as the program
// reader judges them (ArcCentreVote): relative, with kArcCentresGuessed, when
// no arc decides. An R arc is checked by its own radius (R is not modal; a
// drilling cycle's R is no radius). Once the long-chord list is full the scan
// ends at the next R arc.
int AnalyseArcCenters(std::string_view text, bool diameterMode, std::vector<int>* zeroRadius,
                      std::vector<int>* longChord, const NcWordContext& context = {});

// Whether AnalyseArcCenters(text, false, nullptr, nullptr, context) gives
// kArcCentresAbsolute; the scan stops once the arcs' vote can no longer change.
bool ArcCentresAbsolute(std::string_view text, const NcWordContext& context = {});

// The same scan fed one tokenized block at a time, for a pass that splits the
// lines anyway. Block returns false once the scan has ended; later blocks are
// ignored.
class ArcCentreScan {
 public:
  ArcCentreScan(bool diameterMode, std::vector<int>* zeroRadius, std::vector<int>* longChord);
  bool Block(const BlockWordRecord& r, int lineNo);
  int Result() const;
  // All votes are taken: the centre bits of Result no longer change.
  bool CentreVoteSettled() const;

 private:
  bool ArcFromRadius(int lineNo);

  bool ended_ = false;
  bool diameter_;
  int plane_;
  std::vector<int>* zero_;
  std::vector<int>* chord_;
  double motion_;
  bool incremental_ = false;
  double pos_[3] = {0, 0, 0};
  double start_[3] = {0, 0, 0};
  double radius_ = 0;
  bool radiusSeen_ = false;
  ArcCentreVote vote_;
};

}  // namespace analysis
