#include "analysis/ArcCenters.h"

#include <cmath>

#include "ncwords/BlockWordGlobals.h"
#include "ncwords/Geometry.h"

namespace analysis {
namespace {

constexpr double kVacantMotion = -1e300;

bool IsArcMode(double m) { return m == 2 || m == 3; }

// Drilling, boring and tapping cycles (G73-G89 but G80).
bool IsCycle(double g) { return g >= 73 && g <= 89 && g != 80; }

}  // namespace

ArcCentreScan::ArcCentreScan(bool diameterMode, std::vector<int>* zeroRadius, std::vector<int>* longChord)
    : diameter_(diameterMode), plane_(diameterMode ? 18 : 17), zero_(zeroRadius), chord_(longChord),
      motion_(kVacantMotion), vote_(diameterMode) {
  if (zero_) zero_->clear();
  if (chord_) chord_->clear();
}

bool ArcCentreScan::Block(const BlockWordRecord& r, int lineNo) {
  if (ended_) return false;
  vote_.Block(r);
  bool motionBlock = false;
  bool radiusHere = false;  // the block gives its arc by radius: R is not modal
  for (int k = 1; k <= r.count; ++k) {
    const double v = r.value[k];
    const int letter = r.letter[k] >= 'a' && r.letter[k] <= 'z' ? r.letter[k] - 32 : r.letter[k];
    switch (letter) {
      case 'G':
        if (v <= 3) {
          motion_ = v;
          motionBlock = true;
        } else if (IsCycle(v)) {
          motion_ = v;  // a drilling cycle's R is its level, not a radius
        } else if (v == 90) {
          incremental_ = false;
        } else if (v == 91) {
          incremental_ = true;
        } else if (v >= 17 && v <= 19) {
          plane_ = static_cast<int>(v);
        }
        break;
      case 'X': case 'Y': case 'Z': {
        const int axis = letter - 'X';
        const double value = axis == 0 && diameter_ ? v / 2 : v;
        pos_[axis] = incremental_ ? pos_[axis] + value : value;
        motionBlock = true;
        break;
      }
      case 'I': case 'J': case 'K':
        if (IsArcMode(motion_)) motionBlock = true;
        break;
      case 'R': case 'L':
        if (IsArcMode(motion_)) {
          radius_ = v;
          radiusSeen_ = true;
          radiusHere = true;
          // CR=value: the radius is the '=' word's number.
          if (radius_ == 0 && k > 1 && k < r.count && (r.letter[k - 1] | 0x20) == 'c' &&
              r.letter[k + 1] == '=')
            radius_ = r.value[k + 1];
          if (radius_ == 0 && zero_) {
            if (static_cast<int>(zero_->size()) >= kArcListLimit) k = r.count;  // list full: rest of block skipped
            else zero_->push_back(lineNo);
          }
        }
        break;
      default:
        break;
    }
  }
  if (!motionBlock) return true;
  if (motion_ == kVacantMotion) motion_ = 1;
  // An R arc is checked by its own radius.
  if (IsArcMode(motion_) && radiusHere && !ArcFromRadius(lineNo)) {
    ended_ = true;
    return false;
  }
  for (int a = 0; a < 3; ++a) start_[a] = pos_[a];
  return true;
}

// Checks the arc's chord against its R; false when the long-chord list is
// full and the scan ends.
bool ArcCentreScan::ArcFromRadius(int lineNo) {
  // The plane's two axes: XY below 18, XZ for 18, YZ above.
  const int a = plane_ <= 18 ? 0 : 1;
  const int b = plane_ < 18 ? 1 : 2;
  const double r = radius_;
  if (r != 0 && chord_) {
    if (static_cast<int>(chord_->size()) >= kArcListLimit) return false;
    const double chord = std::hypot(pos_[a] - start_[a], pos_[b] - start_[b]);
    if (chord - 2 * std::fabs(r) > 1e-7) chord_->push_back(lineNo);
  }
  return true;
}

int ArcCentreScan::Result() const {
  int bits = 0;
  const int mode = vote_.Mode();
  if (mode != kArcCentersNone) {
    bits |= kArcsWithCentreWords;
    bits |= mode == kArcCentersAbsolute ? kArcCentresAbsolute : kArcCentresRelative;
    if (vote_.Guessed()) bits |= kArcCentresGuessed;
  }
  if (radiusSeen_) bits |= kArcsByRadius;
  return bits;
}

bool ArcCentreScan::CentreVoteSettled() const { return vote_.Settled(); }

namespace {

// Feeds the lines of text to the scan until it ends or settled() says the
// caller has what it needs.
template <class Settled>
void FeedLines(ArcCentreScan& scan, std::string_view text, const NcWordContext& context, Settled settled) {
  BlockWordRecord record;
  const size_t n = text.size();
  size_t lineStart = 0;
  int lineNo = 0;
  while (lineStart < n) {
    size_t end = lineStart;
    while (end < n && text[end] != '\r' && text[end] != '\n') ++end;
    ++lineNo;
    TokenizeBlockToRecord(record, text, static_cast<int>(lineStart), context);
    if (!scan.Block(record, lineNo) || settled()) break;
    if (end < n && text[end] == '\r' && end + 1 < n && text[end + 1] == '\n') ++end;
    lineStart = end + 1;
  }
}

}  // namespace

int AnalyseArcCenters(std::string_view text, bool diameterMode, std::vector<int>* zeroRadius,
                      std::vector<int>* longChord, const NcWordContext& context) {
  ArcCentreScan scan(diameterMode, zeroRadius, longChord);
  FeedLines(scan, text, context, [] { return false; });
  return scan.Result();
}

bool ArcCentresAbsolute(std::string_view text, const NcWordContext& context) {
  ArcCentreScan scan(false, nullptr, nullptr);
  FeedLines(scan, text, context, [&scan] { return scan.CentreVoteSettled(); });
  return (scan.Result() & kArcCentresAbsolute) != 0;
}

}  // namespace analysis
