#include "ncwords/ArcCenterMode.h"

#include <cmath>

#include "ncwords/BlockWordGlobals.h"
#include "ncwords/Geometry.h"

namespace {

constexpr int kArcsVoting = 16;

struct ArcVote {
  explicit ArcVote(bool lathe) : lathe(lathe), plane(lathe ? 18 : 17) {}

  void Block(const BlockWordRecord& r);

  bool lathe;
  int plane;
  int motion = -1;  // unset
  bool incremental = false;
  bool centreWords = false;
  int votes = 0;
  int arcs = 0;
  double current[3] = {0, 0, 0};
  double start[3] = {0, 0, 0};
  double centre[3] = {0, 0, 0};  // the centre words read as the centre's coordinates
  double offset[3] = {0, 0, 0};  // the same words as written (a lathe's I is a radius)
};

void ArcVote::Block(const BlockWordRecord& r) {
  bool relevant = false;
  for (int k = 1; k <= r.count; ++k) {
    const double v = r.value[k];
    switch (r.letter[k]) {
      case 'G': case 'g': {
        const long code = std::lround(v * 10);  // G17.1 would be 171
        if (code >= 0 && code <= 30) {
          motion = static_cast<int>(code / 10);
          relevant = true;
        } else if (code == 900) {
          incremental = false;
        } else if (code == 910) {
          incremental = true;
        } else if (code == 170 || code == 180 || code == 190) {
          plane = static_cast<int>(code / 10);
        }
        break;
      }
      case 'X': case 'x': case 'Y': case 'y': case 'Z': case 'z': {
        const int axis = (r.letter[k] | 0x20) - 'x';
        const double value = axis == 0 && lathe ? v / 2 : v;
        current[axis] = incremental ? current[axis] + value : value;
        relevant = true;
        break;
      }
      case 'I': case 'i': case 'J': case 'j': case 'K': case 'k':
        if (motion == 2 || motion == 3) {
          const int axis = (r.letter[k] | 0x20) - 'i';
          centre[axis] = axis == 0 && lathe ? v / 2 : v;
          offset[axis] = v;
          centreWords = true;
          relevant = true;
        }
        break;
      default:
        break;
    }
  }
  if (!relevant) return;
  if (motion < 0) motion = 1;
  if (motion == 0 || motion == 1) {
    for (int a = 0; a < 3; ++a) start[a] = current[a];
  } else if (motion == 2 || motion == 3) {
    ++arcs;
    // An arc whose words fit both as its centre and as offsets from its
    // start (both centres on the perpendicular bisector of its chord, as
    // when it starts at the origin) tells nothing and does not vote.
    double fromStart[3];
    for (int a = 0; a < 3; ++a) fromStart[a] = start[a] + offset[a];
    const int fit = CheckArcRadius(start, current, centre, plane);
    if (fit == 1) ++votes;
    else if (fit == 0 && CheckArcRadius(start, current, fromStart, plane) != 0) --votes;
    for (int a = 0; a < 3; ++a) start[a] = current[a];
  }
}

}  // namespace

namespace {

// Votes block by block; next(block) gives the next block's text (false at the
// end).
template <typename Next>
int Decide(Next next, bool lathe, const NcWordContext& context, bool* guessed) {
  ArcVote vote(lathe);
  BlockWordRecord record;
  std::string_view block;
  while (vote.arcs < kArcsVoting && next(block)) {
    TokenizeBlockToRecord(record, block, 0, context);
    vote.Block(record);
  }
  if (guessed) *guessed = vote.centreWords && vote.votes == 0;
  if (!vote.centreWords) return kArcCentersNone;
  return vote.votes < 0 ? kArcCentersAbsolute : kArcCentersRelative;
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
