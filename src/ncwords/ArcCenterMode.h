#pragma once
// Decides how a G-code program gives the centres of its G2/G3 arcs, from the
// votes of its first 16 arcs. Used by the converter, the ISO program reader,
// the General Analysis and the rotate worker.

#include <functional>
#include <string_view>

#include "ncwords/NcWordContext.h"

inline constexpr int kArcCentersNone = 0;      // no arc with I, J or K words (R arcs or no arcs)
inline constexpr int kArcCentersRelative = 1;  // I, J, K relative to the arc's start point
inline constexpr int kArcCentersAbsolute = 2;  // I, J, K are the centre's coordinates
// Said after the relative reading where it is a guess.
inline constexpr const char* kArcCentresGuessNote = " (guessed: the arcs do not decide)";

struct BlockWordRecord;

// The vote itself, fed one tokenized block at a time: each of the first 16
// arcs votes with CheckArcRadius whether its centre words fit as an absolute
// centre. A tie counts as relative. No vote comes from a full circle, from an
// arc given by its radius (R, or L, on its block; a drilling cycle's R is its
// level), or from an arc that is an arc either way (its end as far from the
// words taken as a centre as its start, and as far from the start point plus
// them). lathe: X and I are diameters (halved) and the plane starts as G18.
class ArcCentreVote {
 public:
  explicit ArcCentreVote(bool lathe);
  // Blocks after the 16th arc change nothing.
  void Block(const BlockWordRecord& r);
  bool Settled() const;
  // kArcCentersNone while no arc carried I, J or K, else the vote's answer.
  int Mode() const;
  // Arcs carried centre words and nothing decided (the votes came out even,
  // or no arc voted): the answer, relative, is a guess.
  bool Guessed() const { return centreWords_ && votes_ == 0; }

 private:
  bool lathe_;
  int plane_;
  int motion_ = -1;  // unset
  bool incremental_ = false;
  bool centreWords_ = false;
  int votes_ = 0;  // relative minus absolute
  int arcs_ = 0;
  double current_[3] = {0, 0, 0};
  double start_[3] = {0, 0, 0};
  double centre_[3] = {0, 0, 0};  // the centre words read as the centre's coordinates
  double offset_[3] = {0, 0, 0};  // the same words as written (a lathe's I is a radius)
};

// program: the whole text; lines end at CR LF (LF or CR alone also end a line);
// text after the last line end is not examined. lathe: X and I are diameters
// (halved) and the plane starts as G18. Blocks are split with the comment
// starters of context, and vote as ArcCentreVote has them. Reads at most up
// to the block that follows the 16th arc. guessed, when given, tells whether
// the answer is a guess (ArcCentreVote::Guessed).
int DetectArcCenterMode(std::string_view program, bool lathe, const NcWordContext& context,
                        bool* guessed = nullptr);

// The same over a program given as lines (each without its line end; every
// line is read, the last one too). A program without any I, J or K letter is
// not read word by word.
int DetectArcCenterMode(int lineCount, const std::function<std::string_view(int)>& lineAt, bool lathe,
                        const NcWordContext& context);

// Centre words need an I, J or K: false when `text` holds none of these
// letters, so that nothing in it needs to be read word by word.
bool MayHaveArcCentreWords(std::string_view text);
