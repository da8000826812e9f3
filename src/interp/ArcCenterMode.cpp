/*
 * Feeds a program's lines in order to an ArcVote, which follows the modal motion, plane, G90/G91
 * mode and position and has CheckArcRadius judge the G2/G3 moves. Both overloads share that path
 * and differ only in how they obtain lines; a refused block ends the scan. Order matters, since
 * each block starts from the state its predecessors left.
 */
#include "interp/ArcCenterMode.h"

#include <cctype>
#include <vector>

#include "ncwords/BlockWordGlobals.h"
#include "ncwords/Geometry.h"

namespace interp {

namespace {

class ArcVote {
 public:
  ArcVote(bool lathe, const NcWordContext& context)
      : lathe_(lathe), context_(context), plane_(lathe ? 18 : 17) {}

  // False once 16 arcs have been evaluated.
  bool Block(std::string_view block) {
    if (arcs_ >= 16) return false;
    TokenizeBlockToRecord(words_, block, 0, context_);
    bool relevant = false;
    for (int j = 1; j <= words_.count; ++j) {
      const int L = std::toupper(words_.letter[j] & 0xFF);
      if (words_.letter[j] < 32) continue;
      double v = words_.value[j];
      switch (L) {
        case 'G':
          if (v <= 3) motion_ = static_cast<int>(v), relevant = true;
          if (v == 90) incremental_ = false;
          if (v == 91) incremental_ = true;
          if (v == 17 || v == 18 || v == 19) plane_ = static_cast<int>(v);
          break;
        case 'X':
        case 'Y':
        case 'Z': {
          if (L == 'X' && lathe_) v *= 0.5;
          double& c = point_[L - 'X'];
          c = incremental_ ? c + v : v;
          relevant = true;
          break;
        }
        case 'I':
        case 'J':
        case 'K':
          // Words are taken left to right, so the motion in force when I, J or K is reached
          // decides: after G1, "G2 X10 I5" stores the centre, "I5 G2 X10" does not.
          if (motion_ == 2 || motion_ == 3) {
            if (L == 'I' && lathe_) v *= 0.5;
            centre_[L - 'I'] = v;
            centreSeen_ = true;
            relevant = true;
          }
          break;
      }
    }
    // A block with only G90, say, has changed the mode but neither votes nor shifts the start
    // point.
    if (!relevant) return true;
    if (motion_ < 0) motion_ = 1;
    if (motion_ == 2 || motion_ == 3) {
      ++arcs_;
      // start_ must still hold the previous block's end here. A result other than 0 or 1 uses up
      // one of the 16 arcs but leaves the tally alone.
      const int t = CheckArcRadius(start_, point_, centre_, plane_);
      if (t == 1) ++votes_;
      else if (t == 0) --votes_;
    }
    for (int k = 0; k < 3; ++k) start_[k] = point_[k];
    return true;
  }

  int Result() const { return !centreSeen_ ? 0 : votes_ < 0 ? 2 : 1; }

 private:
  bool lathe_;
  const NcWordContext& context_;
  BlockWordRecord words_;
  int plane_;
  int motion_ = -1;
  bool incremental_ = false;
  bool centreSeen_ = false;
  int arcs_ = 0;
  int votes_ = 0;
  double point_[3] = {0, 0, 0};
  double start_[3] = {0, 0, 0};
  double centre_[3] = {0, 0, 0};
};

}  // namespace

int DetectArcCenterMode(std::string_view text, bool lathe, const NcWordContext& context) {
  ArcVote vote(lathe, context);
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r' && text[i] != '\n') continue;
    if (!vote.Block(text.substr(start, i - start))) break;
    // Steps over the LF of a CR LF pair, which would otherwise count as an empty block.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  return vote.Result();
}

int DetectArcCenterMode(int lineCount, const std::function<std::string_view(int)>& lineAt,
                        bool lathe, const NcWordContext& context) {
  ArcVote vote(lathe, context);
  for (int i = 0; i < lineCount && vote.Block(lineAt(i)); ++i) {
  }
  return vote.Result();
}

}  // namespace interp
