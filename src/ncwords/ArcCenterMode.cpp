#include "ncwords/ArcCenterMode.h"

#include <cmath>

#include "ncwords/BlockWordGlobals.h"
#include "ncwords/Geometry.h"

namespace {

constexpr int kArcsVoting = 16;
constexpr int kCycleMotion = 81;  // a drilling cycle: no arc, and its R is a level

}  // namespace

ArcCentreVote::ArcCentreVote(bool lathe) : lathe_(lathe), plane_(lathe ? 18 : 17) {}

bool ArcCentreVote::Settled() const { return arcs_ >= kArcsVoting; }

void ArcCentreVote::Block(const BlockWordRecord& r) {
  if (Settled()) return;
  bool relevant = false;
  bool radius = false;  // the arc is given by its radius (R is not modal)
  for (int k = 1; k <= r.count; ++k) {
    const double v = r.value[k];
    switch (r.letter[k]) {
      case 'G': case 'g': {
        const long code = std::lround(v * 10);  // G17.1 would be 171
        if (code >= 0 && code <= 30) {
          motion_ = static_cast<int>(code / 10);
          relevant = true;
        } else if (code >= 730 && code <= 890 && code != 800) {
          motion_ = kCycleMotion;
        } else if (code == 900) {
          incremental_ = false;
        } else if (code == 910) {
          incremental_ = true;
        } else if (code == 170 || code == 180 || code == 190) {
          plane_ = static_cast<int>(code / 10);
        }
        break;
      }
      case 'X': case 'x': case 'Y': case 'y': case 'Z': case 'z': {
        const int axis = (r.letter[k] | 0x20) - 'x';
        const double value = axis == 0 && lathe_ ? v / 2 : v;
        current_[axis] = incremental_ ? current_[axis] + value : value;
        relevant = true;
        break;
      }
      case 'I': case 'i': case 'J': case 'j': case 'K': case 'k':
        if (motion_ == 2 || motion_ == 3) {
          const int axis = (r.letter[k] | 0x20) - 'i';
          centre_[axis] = axis == 0 && lathe_ ? v / 2 : v;
          offset_[axis] = v;
          centreWords_ = true;
          relevant = true;
        }
        break;
      case 'R': case 'r': case 'L': case 'l':
        radius = radius || motion_ == 2 || motion_ == 3;
        break;
      default:
        break;
    }
  }
  if (!relevant) return;
  if (motion_ < 0) motion_ = 1;
  if (motion_ == 2 || motion_ == 3) {
    ++arcs_;
    // An arc given by its radius tells nothing about centre words. One
    // whose words fit both as its centre and as offsets from its start
    // (both centres on the perpendicular bisector of its chord, as when it
    // starts at the origin) tells nothing either and does not vote.
    if (!radius) {
      double fromStart[3];
      for (int a = 0; a < 3; ++a) fromStart[a] = start_[a] + offset_[a];
      const int fit = CheckArcRadius(start_, current_, centre_, plane_);
      if (fit == 1) ++votes_;
      else if (fit == 0 && CheckArcRadius(start_, current_, fromStart, plane_) != 0) --votes_;
    }
  }
  for (int a = 0; a < 3; ++a) start_[a] = current_[a];
}

int ArcCentreVote::Mode() const {
  if (!centreWords_) return kArcCentersNone;
  return votes_ < 0 ? kArcCentersAbsolute : kArcCentersRelative;
}

namespace {

// Votes block by block; next(block) gives the next block's text (false at the
// end).
template <typename Next>
int Decide(Next next, bool lathe, const NcWordContext& context, bool* guessed) {
  ArcCentreVote vote(lathe);
  BlockWordRecord record;
  std::string_view block;
  while (!vote.Settled() && next(block)) {
    TokenizeBlockToRecord(record, block, 0, context);
    vote.Block(record);
  }
  if (guessed) *guessed = vote.Guessed();
  return vote.Mode();
}

}  // namespace

bool MayHaveArcCentreWords(std::string_view text) {
  for (const char c : text)
    if ((c | 0x20) >= 'i' && (c | 0x20) <= 'k') return true;
  return false;
}

int DetectArcCenterMode(std::string_view program, bool lathe, const NcWordContext& context, bool* guessed) {
  size_t at = 0;
  auto next = [&](std::string_view& block) {
    size_t e = at;
    while (e < program.size() && program[e] != '\r' && program[e] != '\n') ++e;
    if (e >= program.size()) return false;  // text after the last line end is not read
    block = program.substr(at, e - at);
    if (program[e] == '\r' && e + 1 < program.size() && program[e + 1] == '\n') ++e;
    at = e + 1;
    return true;
  };
  return Decide(next, lathe, context, guessed);
}

int DetectArcCenterMode(int lineCount, const std::function<std::string_view(int)>& lineAt, bool lathe,
                        const NcWordContext& context) {
  bool letters = false;
  for (int i = 0; i < lineCount && !letters; ++i) letters = MayHaveArcCentreWords(lineAt(i));
  if (!letters) return kArcCentersNone;
  int i = 0;
  auto next = [&](std::string_view& block) {
    if (i >= lineCount) return false;
    block = lineAt(i++);
    return true;
  };
  return Decide(next, lathe, context, nullptr);
}
