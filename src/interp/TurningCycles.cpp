/*
 * Replaces the turning cycle records G70 to G73 in a stream by the moves they stand for. The pass
 * takes the held records out of the stream and appends them again one by one, renumbered from 1,
 * with a cycle's moves in the place of its record. A cycle looks up its contour P..Q in the
 * records taken out, turns it into points (G70 copies the records instead) and derives its moves
 * from them. Contour records that come after the cycle are passed on marked as hidden. The moves
 * build on the last record written, so the order of writing matters.
 */
#include "interp/TurningCycles.h"

#include <algorithm>
#include <climits>
#include <limits>
#include <cmath>
#include <vector>

#include "ncwords/Geometry.h"
#include "ncwords/NcNumber.h"

namespace interp {

namespace {

// Upper bound on the passes of one cycle, so that a tiny depth of cut still ends.
constexpr int kMaxPasses = 1501;
constexpr uint32_t kXZ = 0x2800000, kZOnly = 0x2000000;
constexpr uint32_t kG0 = 1, kG1 = 2;

struct CPoint {
  double x = 0, z = 0, dir = 0;
};

bool HasAny(uint32_t letters, const char* set) {
  for (const char* c = set; *c; ++c)
    if (letters & lt::Bit(*c)) return true;
  return false;
}

class TurningPass {
 public:
  TurningPass(RecordStream& stream, BlockMessageSink* messages, const ReaderTexts& texts,
              int axisDecimals, bool diameter, size_t maxRecords)
      : stream_(stream),
        messages_(messages),
        texts_(texts),
        axisDecimals_(axisDecimals),
        diameter_(diameter),
        maxRecords_(maxRecords) {}

  void Run() {
    // The records held are written anew; the swap leaves the stream without them.
    all_.swap(stream_.Records());
    stream_.Reserve(all_.size());
    // all_ does not change during this loop, so the indices and record numbers that Contour finds
    // in it stay valid.
    for (const neutralformatRec& r : all_) {
      if (r.cycleCodes & (cc::G71 | cc::G72)) Roughing(r);
      else if (r.cycleCodes & cc::G73) Pattern(r);
      else if (r.cycleCodes & cc::G70) Finishing(r);
      else Plain(r);
    }
    // Swapping with an empty temporary frees the memory at once; clear() would keep the capacity.
    RecordVector().swap(all_);
  }

 private:
  void Message(const neutralformatRec& cyc, int number, const char* english) {
    AddBlockMessage(messages_, texts_, texts_.Get(number, english), cyc.blockNo - 1);
  }

  // Every record goes out through here: it gets the next number, and last_ keeps it as written for
  // the moves that start from the previous position.
  void Write(neutralformatRec r) {
    r.recNo = ++counter_;
    stream_.Append(r);
    last_ = r;
  }

  void Plain(neutralformatRec r) {
    // The range holds record numbers of the input, so the test has to come before Write renumbers
    // the record. Only the range of the latest contour is kept.
    if (r.recNo >= hideFrom_ && r.recNo <= hideTo_) r.status |= st::Hidden;
    Write(r);
  }

  // A move made by the cycle: the cycle block's record with the move's fields.
  void Move(const neutralformatRec& cyc, uint32_t g, double x, double z, uint32_t letters = kXZ) {
    // The limit counts the whole stream, not one cycle. Past it, moves are dropped and last_ stays
    // as it was, with one message for the whole run; plain records and the copies made by G70 are
    // still written.
    if (stream_.Count() >= maxRecords_) {
      if (!full_) Message(cyc, 0, "Cycle stopped: more moves than a cycle can make");
      full_ = true;
      return;
    }
    // Fields not set below, such as the block number, feed and tool, come from the cycle's block.
    neutralformatRec r = cyc;
    r.gCodes = g;
    r.gCodes2 = r.mCodes = r.errors = 0;
    r.letters = letters;
    r.status = st::ByCycle | st::LatheCycle;
    r.offsetNo = 0.0;
    r.X = x;
    r.Z = z;
    Write(r);
  }

  bool PQ(const neutralformatRec& cyc, double& p, double& q) {
    p = cyc.P;
    q = cyc.cycle1;
    // A Q of 0 counts as missing, a P of 0 does not.
    if (p == kVacant || q == kVacant || q == 0) {
      Message(cyc, 1614, "P and/or Q values are missing");
      return false;
    }
    return true;
  }

  // Finds the contour P..Q (the last record of each number), sets the hidden
  // range and collects the contour records.
  bool Contour(const neutralformatRec& cyc, double p, double q) {
    // Indices into all_; -1 means not found. Later matches overwrite earlier ones, and P must come
    // before Q, so a contour of a single record is refused.
    long pi = -1, qi = -1;
    for (size_t i = 0; i < all_.size(); ++i) {
      if (all_[i].seqNo == kVacant) continue;
      if (std::fabs(p - all_[i].seqNo) < 0.0001) pi = static_cast<long>(i);
      if (std::fabs(q - all_[i].seqNo) < 0.0001) qi = static_cast<long>(i);
    }
    if (pi < 0 || qi < 0 || pi >= qi) {
      Message(cyc, 1610, "Could not locate contour");
      return false;
    }
    // Set as soon as the contour is found: a cycle that later stops with a message still hides the
    // contour records that follow it.
    hideFrom_ = all_[pi].recNo;
    hideTo_ = all_[qi].recNo;
    p_ = pi;
    q_ = qi;
    recs_.clear();
    points_.clear();
    approach_ = kVacant;
    typeII_ = false;
    bool fixed = false;
    for (long i = pi; i <= qi; ++i) {
      const neutralformatRec& r = all_[i];
      const bool motion = (r.gCodes & (gc::G0 | gc::G1 | gc::G2 | gc::G3)) != 0;
      // Records with neither a motion code nor an X, Z, U or W word add nothing to the shape.
      if (!motion && !HasAny(r.letters, "XZUW")) continue;
      recs_.push_back(r);
      // The first G0 or G1 record alone decides how passes approach and which type the cycle is:
      // with only an X word it is type I, with X and Z words type II.
      if (!fixed && (r.gCodes & (gc::G0 | gc::G1))) {
        fixed = true;
        approach_ = (r.gCodes & gc::G0) ? 0.0 : 1.0;
        typeII_ = HasAny(r.letters, "XU") && HasAny(r.letters, "ZW");
      }
    }
    return true;
  }

  // Turns recs_ into points_. The motion code is modal, so a record without one goes on with the
  // last; arcs become a run of points and anything else one straight move.
  void ContourPoints(double startX, double startZ) {
    int motion = approach_ == kVacant ? 0 : static_cast<int>(approach_);
    double cx = startX, cz = startZ;
    for (const neutralformatRec& r : recs_) {
      if (r.gCodes & gc::G0) motion = 0;
      else if (r.gCodes & gc::G1) motion = 1;
      else if (r.gCodes & gc::G2) motion = 2;
      else if (r.gCodes & gc::G3) motion = 3;
      if (motion == 2 || motion == 3) {
        const double arc[6] = {r.X, r.Y, r.Z, r.I, r.J, r.K};
        const double start[3] = {cx, 0.0, cz};
        std::vector<LathePoint> pts;
        // An arc that yields no points is left out, and the next record starts from the position
        // before it.
        if (ArcToPoints(arc, start, motion, pts) > 0) {
          for (const LathePoint& p : pts) points_.push_back({p.x, p.z, 0.0});
          cx = pts.back().x;
          cz = pts.back().z;
        }
      } else {
        points_.push_back({r.X, r.Z, 0.0});
        cx = r.X;
        cz = r.Z;
      }
    }
  }

  // A contour without any G0 or G1 leaves the approach move without a motion code.
  uint32_t ApproachCode() const {
    return approach_ == kVacant ? 0 : approach_ == 0.0 ? kG0 : kG1;
  }

  // The finishing allowance in X: a diameter program gives it as a diameter.
  double AllowanceX(double u) const { return u != kVacant && diameter_ ? u * 0.5 : u; }

  enum class Reach {
    Contour,  // the pass meets the contour ahead of its start
    Nothing,  // its line meets no part of the contour
    NoCut,    // its start lies on the contour or behind it: no pass
  };

  // Where a roughing pass first meets the contour with its allowances. The
  // pass runs on the line where one coordinate is `at` (X for G71, Z for
  // G72), from `from` in the other one, in the direction dir (+1 or -1). A
  // contour segment lying on that line is met at its point nearest the start.
  Reach FirstContact(bool alongX, double at, double from, int dir, double& met) const {
    constexpr double kTouch = 1e-7;  // what the pass arithmetic may miss a point by
    bool found = false, behind = false;
    double best = 0;  // how far ahead of the start
    for (size_t k = 0; k + 1 < points_.size(); ++k) {
      const CPoint &a = points_[k], &b = points_[k + 1];
      const double ca = alongX ? a.z : a.x, cb = alongX ? b.z : b.x;
      // Segments that do not reach the line of the pass are skipped.
      if (at < std::min(ca, cb) - kTouch || at > std::max(ca, cb) + kTouch) continue;
      // Distances ahead of the start, positive in the direction of the pass: from 5 with dir -1, a
      // point at -20 is 25 ahead.
      const double ta = ((alongX ? a.x : a.z) - from) * dir, tb = ((alongX ? b.x : b.z) - from) * dir;
      double t;
      // A segment along the pass has no single crossing, and the interpolation below would divide
      // by nearly zero.
      if (std::fabs(cb - ca) <= kTouch) {
        if (std::max(ta, tb) < -kTouch) {
          behind = true;
          continue;
        }
        t = std::min(ta, tb);
      } else {
        // Linear interpolation along the segment. For a G71 pass at X 24 from Z 5, a segment from
        // X20 Z0 to X30 Z-10 has ta 5 and tb 15, so t is 5 + 10 * 4 / 10 = 9 and the contact lies
        // at Z -4.
        t = ta + (tb - ta) * (at - ca) / (cb - ca);
        if (t < -kTouch) {
          behind = true;
          continue;
        }
      }
      // A segment along the pass may begin behind the start and end ahead of it; it then counts as
      // touching the start, which gives no pass.
      t = std::max(t, 0.0);
      if (!found || t < best) best = t;
      found = true;
    }
    // Segments behind the start matter only when nothing lies ahead. met is set for Reach::Contour
    // alone; callers choose their own end point otherwise.
    if (!found) return behind ? Reach::NoCut : Reach::Nothing;
    if (best <= kTouch) return Reach::NoCut;
    met = from + best * dir;
    return Reach::Contour;
  }

  void Roughing(const neutralformatRec& cyc) {
    double p, q;
    if (!PQ(cyc, p, q) || !Contour(cyc, p, q)) return;
    const double X0 = cyc.X, Z0 = cyc.Z;
    double depth = cyc.cycle2;
    const double U = AllowanceX(cyc.cycle3), W = cyc.cycle4;
    double retract = (cyc.letters & lt::Bit('R')) && cyc.R != kVacant ? cyc.R : kVacant;
    if (depth == kVacant || depth == 0) return Message(cyc, 1611, "No depth of cut specified");
    if (U == kVacant) return Message(cyc, 1645, "No U value found");
    if (W == kVacant) return Message(cyc, 1646, "No W value found");
    if (retract == kVacant) retract = depth * 0.5;
    if (recs_.size() < 2) return Message(cyc, 1610, "Could not locate contour");
    // If a record carries both codes, G71 wins.
    const bool g72 = (cyc.cycleCodes & cc::G72) && !(cyc.cycleCodes & cc::G71);
    const int kind = (typeII_ ? 2 : 1) + (g72 ? 2 : 0);
    ContourPoints(X0, Z0);
    if (points_.empty()) return Message(cyc, 1610, "Could not locate contour");
    // TypeTwo shifts the points itself, as its Z allowance depends on the direction of the
    // contour.
    if (kind != 2)
      for (CPoint& pt : points_) pt.x += U, pt.z += W;
    if (kind == 1) TypeOne(cyc, X0, Z0, depth, retract, U);
    else if (kind == 2) TypeTwo(cyc, X0, Z0, depth, retract, U, W);
    else Facing(cyc, X0, Z0, depth, retract, W, kind);
    // After the passes the tool follows the contour once with its allowances, removing the steps
    // they left, then returns to the start.
    for (const CPoint& pt : points_) Move(cyc, kG1, pt.x, pt.z);
    Move(cyc, kG0, X0, Z0);
  }

  void TypeOne(const neutralformatRec& cyc, double X0, double Z0, double depth, double retract,
               double U) {
    // +1 when the contour lies at or above the start in X, so passes step outward, else -1.
    // Roughing has made sure of at least two records. Depth and retract take their signs from it,
    // so that retracting leads away from the cut.
    const int sign = recs_[1].X >= X0 ? 1 : -1;
    depth *= sign;
    if (sign == 1) retract = -retract;
    const double Xp = recs_[0].X;
    for (int n = 0; n < kMaxPasses; ++n) {
      // With X0 50, U 0.5 and a depth of 2 stepping down, the passes lie at 50.5, 48.5, 46.5 and
      // so on, until one reaches the X of the contour's first record.
      const double x = X0 + U + n * depth;
      if ((sign == -1 && x <= Xp) || (sign == 1 && x >= Xp)) break;
      const double hx = x;
      double hz;
      const Reach reach = FirstContact(false, x, Z0, -1, hz);
      // Goes on instead of ending, since a deeper pass may still cut.
      if (reach == Reach::NoCut) continue;
      if (reach == Reach::Nothing) {
        // Beside the contour's start the line runs through the part; beyond
        // its end the pass goes to the Z of its last block.
        if (sign == -1 ? x < points_.front().x : x > points_.front().x) continue;
        hz = recs_.back().Z;
      }
      // retract is negative when stepping outward, but the Z part has to lead back towards the
      // start in both cases.
      const double rx = hx + retract, rz = hz + std::fabs(retract);
      Move(cyc, ApproachCode(), x, Z0);
      Move(cyc, kG1, hx, hz);
      Move(cyc, kG0, rx, rz);
      Move(cyc, kG0, rx, Z0);
    }
  }

  void Facing(const neutralformatRec& cyc, double X0, double Z0, double depth, double retract,
              double W, int kind) {
    const int sign = recs_.back().X >= recs_.front().X ? 1 : -1;
    for (int n = 0; n < kMaxPasses; ++n) {
      // Passes step towards smaller Z whatever the sign, which here only gives the direction in X.
      // With Z0 2, W 0.1 and a depth of 1.5 they lie at 1.9, 0.4, -1.1.
      const double z = Z0 - W - n * depth;
      if ((sign == -1 && z <= recs_.front().Z) || (sign == 1 && z <= recs_.back().Z)) break;
      double hx;
      const double hz = z;
      const Reach reach = FirstContact(true, z, X0, sign, hx);
      if (reach == Reach::NoCut) continue;
      if (reach == Reach::Nothing) {
        // Behind the contour's first point the line runs through the part;
        // in front of its end the pass goes to the X of its last block.
        if (z < points_.front().z) continue;
        hx = recs_.back().X;
      }
      const double rx = sign == -1 ? hx + retract : hx - retract;
      const double rz = hz + std::fabs(retract);
      Move(cyc, ApproachCode(), X0, z);
      Move(cyc, kG1, hx, hz);
      if (kind == 3) {
        Move(cyc, kG0, rx, rz);
        Move(cyc, kG0, X0, rz);
      } else {
        Move(cyc, kG1, X0, z);
      }
    }
  }

  // G71 type II: passes that may meet the contour several times and dip
  // into its pockets.
  void TypeTwo(const neutralformatRec& cyc, double X0, double Z0, double depth, double retract,
               double U, double W) {
    const int sign = recs_[1].X >= X0 ? 1 : -1;
    depth *= sign;
    if (sign == 1) retract = -retract;
    const size_t np = points_.size();
    double extreme = sign == -1 ? kVacant : std::numeric_limits<double>::min();
    bool inward = false, decided = false;
    // inward tells whether the first change of X along the contour goes the way the passes step;
    // it decides below which hits end a cut and which are reached along the contour.
    const double x0 = points_[0].x;
    for (size_t k = 1; k < np; ++k) {
      const double x = points_[k].x;
      extreme = sign == -1 ? std::min(extreme, x) : std::max(extreme, x);
      if (!decided && x != x0) {
        decided = true;
        inward = sign == -1 ? x < x0 : x > x0;
      }
    }
    // dir is the direction of X on the segment that ends at the point; points without one, such as
    // the first, take that of the next point.
    for (size_t k = 1; k < np; ++k) {
      const double d = points_[k].x - points_[k - 1].x;
      points_[k].dir = d > 0 ? 1.0 : d < 0 ? -1.0 : 0.0;
    }
    for (size_t k = 0; k + 1 < np; ++k)
      if (points_[k].dir == 0.0) points_[k].dir = points_[k + 1].dir;
    // The Z allowance changes side with the direction of X, so both walls of a pocket keep stock:
    // when stepping down with W 0.1, points on a falling wall move by -0.1 and on a rising wall by
    // +0.1.
    for (CPoint& pt : points_) {
      pt.x += U;
      pt.z += sign == -1 ? W * pt.dir : -W * pt.dir;
    }
    struct Hit {
      double x, z;
      int segment;
    };
    std::vector<Hit> hits;
    const double lastZ = recs_.back().Z;
    for (int n = 0; n < kMaxPasses; ++n) {
      const double x = X0 + U + n * depth;
      if ((sign == -1 && x <= extreme) || (sign == 1 && x >= extreme)) break;
      hits.clear();
      for (size_t k = 0; k + 1 < np; ++k) {
        double xa = points_[k].x, xb = points_[k + 1].x;
        // Contour points within a millionth of the pass are taken as lying on it, so that rounding
        // does not decide the test below.
        if (std::fabs(x - xa) < 0.000001) xa = x;
        if (std::fabs(x - xb) < 0.000001) xb = x;
        // The lower end counts and the upper one does not, so a corner the contour climbs through
        // gives one hit: at X 30, the segment 20 to 30 is passed over and 30 to 40 is hit.
        // Segments along the pass give none.
        if (!(std::min(xa, xb) <= x && std::max(xa, xb) > x)) continue;
        double out[2];
        if (LineLineIntersection(x, Z0, x, -1000000.0, xa, points_[k].z, xb, points_[k + 1].z, out))
          hits.push_back({out[0], out[1], static_cast<int>(k)});
      }
      // Without a hit the pass runs to the Z of the contour's last record; INT_MAX marks that no
      // segment belongs to it.
      if (hits.empty()) hits.push_back({x, lastZ, INT_MAX});

      Move(cyc, ApproachCode(), x, Z0);
      size_t next = 0;
      // Moves along the contour points from..to and then to the hit, with the motion code of the
      // move before it; right after the approach that is the approach code.
      auto followTo = [&](size_t from, int to, const Hit& h) {
        const uint32_t g = last_.gCodes;
        for (size_t k = from; static_cast<long>(k) <= to && k < np; ++k)
          Move(cyc, g, points_[k].x, points_[k].z);
        Move(cyc, g, h.x, h.z);
      };
      for (size_t m = 0; m < hits.size(); ++m) {
        const Hit& h = hits[m];
        if (!inward) {
          if (m % 2 == 0) {
            Move(cyc, kG1, h.x, h.z);
            next = h.segment == INT_MAX ? np : static_cast<size_t>(h.segment);
          } else {
            followTo(next, h.segment, h);
          }
        } else if (h.segment == INT_MAX || h.z == points_.back().z) {
          Move(cyc, kG1, h.x, h.z);
        } else if (m % 2 == 1) {
          Move(cyc, kG1, h.x, h.z);
          next = static_cast<size_t>(h.segment);
        } else {
          if (m == 0) next = 0;
          followTo(next, h.segment, h);
        }
      }
      const Hit& lastHit = hits.back();
      if (lastHit.segment != INT_MAX)
        for (size_t k = static_cast<size_t>(lastHit.segment); k < np; ++k)
          Move(cyc, kG1, points_[k].x, points_[k].z);
      const double xh = hits.front().x;
      // The way back runs at the X last reached, so a tool still at the depth of the pass or
      // deeper is first lifted by the retract.
      if ((sign == -1 && last_.X <= xh) || (sign == 1 && last_.X >= xh))
        Move(cyc, kG1, xh + retract, last_.Z);
      Move(cyc, kG0, last_.X, Z0);
    }
  }

  void Pattern(const neutralformatRec& cyc) {
    double d = cyc.cycle6;
    // A count written without a decimal point arrives scaled down: with three decimals, 0.003
    // becomes 3.
    if (d != kVacant && d < 0.999) d *= PowerOfTen(axisDecimals_);
    const double U = AllowanceX(cyc.cycle3);
    const double W = cyc.cycle4, rx = cyc.cycle2, rz = cyc.cycle5;
    // One division would divide the relief by zero, and a negative count
    // makes no patterns: neither has a cut depth.
    if (d == kVacant || d <= 0 || d == 1 || U == kVacant || W == kVacant || rx == kVacant ||
        rz == kVacant || rx == 0 || rz == 0)
      return Message(cyc, 1612, "Can not determine cut depth");
    if (d > kMaxPasses) d = kMaxPasses;
    double p, q;
    if (!PQ(cyc, p, q) || !Contour(cyc, p, q)) return;
    const double X0 = cyc.X, Z0 = cyc.Z;
    ContourPoints(X0, Z0);
    if (points_.empty()) return Message(cyc, 1610, "Could not locate contour");
    double dx = rx, dz = rz;
    // The relief is spread over the steps between patterns: for 3 patterns and a relief of 4, dx
    // is 2 and the patterns lie 4, 2 and 0 off the contour, the allowances added.
    if (d > 0) dx = rx / (d - 1), dz = rz / (d - 1);
    const uint32_t lead = approach_ == 0.0 ? kG0 : kG1;
    const CPoint &first = points_.front(), &lastPt = points_.back();
    const double leadZ = (d - 1) * dz + first.z + W;
    Move(cyc, lead, (d - 1) * dx + lastPt.x + U, leadZ);
    Move(cyc, lead, (d - 1) * dx + first.x + U, leadZ);
    for (long j = static_cast<long>(std::trunc(d - 1)); j >= 0; --j) {
      for (size_t k = 0; k < points_.size(); ++k)
        Move(cyc, k == 0 ? kG0 : kG1, j * dx + points_[k].x + U, j * dz + points_[k].z + W);
      Move(cyc, kG0, X0 + j * dx, last_.Z + dx);
      // Sets Z for the next pattern while X stays; the letters name Z alone.
      Move(cyc, kG0, last_.X, (j - 1) * dz + first.z + W, kZOnly);
    }
    // The loop's last turn set Z for a pattern -1; adding dz brings it back to the contour's first
    // Z plus W.
    Move(cyc, kG0, last_.X, last_.Z + dz, kZOnly);
    Move(cyc, kG0, X0, Z0);
  }

  void Finishing(const neutralformatRec& cyc) {
    double p, q;
    if (!PQ(cyc, p, q) || !Contour(cyc, p, q)) return;
    // The contour is written again from the input records, with the block and tool of the G70. It
    // goes through Write, not Plain, so the copies are not marked as hidden here.
    for (long i = p_; i <= q_; ++i) {
      neutralformatRec r = all_[i];
      r.blockNo = cyc.blockNo;
      r.T = cyc.T;
      Write(r);
    }
    // The return to the start takes its other fields from the last contour record.
    neutralformatRec r = last_;
    r.gCodes = kG0;
    r.letters = kXZ;
    r.X = cyc.X;
    r.Z = cyc.Z;
    r.blockNo = cyc.blockNo;
    r.T = cyc.T;
    Write(r);
  }

  RecordStream& stream_;
  BlockMessageSink* messages_;
  const ReaderTexts& texts_;
  int axisDecimals_;
  bool diameter_;
  size_t maxRecords_;
  bool full_ = false;
  RecordVector all_;
  int counter_ = 0;
  // INT_MAX keeps the hidden range empty until a contour is found.
  int hideFrom_ = INT_MAX, hideTo_ = INT_MAX;
  long p_ = 0, q_ = 0;
  std::vector<neutralformatRec> recs_;
  std::vector<CPoint> points_;
  double approach_ = kVacant;
  bool typeII_ = false;
  neutralformatRec last_{};
};

}  // namespace

void ExpandTurningCycles(RecordStream& stream, BlockMessageSink* messages,
                         const ReaderTexts& texts, int axisDecimals, bool diameter, size_t maxRecords) {
  TurningPass(stream, messages, texts, axisDecimals, diameter, maxRecords).Run();
}

}  // namespace interp
