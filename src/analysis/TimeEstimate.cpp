#include "analysis/TimeEstimate.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "analysis/ArcCenters.h"
#include "analysis/NumberText.h"
#include "ncwords/Geometry.h"
#include "ncwords/Tokenizer.h"

namespace analysis {

using interp::IsVacant;
using interp::kVacant;
using interp::neutralformatRec;

namespace {

constexpr double kPi = 3.1415926;
constexpr double kDegToRad = 0.01745329;
constexpr double kLowest = -std::numeric_limits<double>::max();
constexpr double kNoneYet = std::numeric_limits<double>::min();  // running maximum without a value

// A feed or rapid rate that times a move: above 0 (a negative one would give
// negative time).
bool Usable(double rate) { return std::isfinite(rate) && rate > 0 && !IsVacant(rate); }

}  // namespace

void PathExtents::Reset() {
  for (int a = 0; a < 3; ++a) {
    min[a] = kVacant;
    max[a] = kLowest;
  }
}

double Distance3D(double x1, double y1, double z1, double x2, double y2, double z2) {
  for (double v : {x1, y1, z1, x2, y2, z2})
    if (IsVacant(v)) return 0;
  const double d = std::sqrt((x2 - x1) * (x2 - x1) + (y2 - y1) * (y2 - y1) + (z2 - z1) * (z2 - z1));
  return std::isfinite(d) ? d : 0;
}

double CycleTime(const neutralformatRec& rec, double rapid, double z0, double cycle, bool perRev) {
  const double feed = perRev ? rec.F * rec.S : rec.F;
  if (!Usable(feed)) return -2;
  if (!Usable(rapid)) return -1;
  if (IsVacant(rec.cycleZ)) return -3;
  double repeat = 1;
  if ((rec.letters & interp::lt::Bit('L')) && !IsVacant(rec.repeatMark)) repeat = rec.repeatMark;
  if (!(repeat >= 0)) return -4;
  const double zc = rec.cycleZ;
  const bool haveR = !IsVacant(rec.R);
  const double r = haveR ? rec.R : z0;
  double t = haveR && !IsVacant(z0) ? std::fabs(r - z0) / rapid : 0;
  const int n = static_cast<int>(std::lround(cycle));
  const double depth = std::fabs(zc - r);
  switch (n) {
    case 74: case 84: case 85: case 89:
      t += 2 * depth / feed;
      break;
    case 76: case 81: case 82: case 86: case 87: case 88:
      t += depth / feed;
      break;
    case 73: case 83: {
      t += depth / feed;
      if (n == 83 && depth > 0) {
        // Each peck k rapids out to R and back in (2 k peck), less one way
        // out: n pecks of depth / n add n * n * peck = n * depth.
        const double q = IsVacant(rec.Q) || rec.Q == 0 ? depth : std::fabs(rec.Q);
        const double pecks = std::ceil(depth / q);
        t += pecks * depth / rapid;
      }
      break;
    }
    default:
      break;
  }
  // G82 and G89 wait at the bottom for P seconds.
  if ((n == 82 || n == 89) && (rec.letters & interp::lt::Bit('P')) && rec.P > 0 && std::isfinite(rec.P))
    t += rec.P / 60;
  if (!IsVacant(z0)) t += std::fabs(zc - z0) / rapid;
  return t * repeat;
}

double LatheMoveTime(const neutralformatRec& rec, double sx, double sz, double ex, double ez, double maxRpm,
                     double rpmRange[2], bool perRev, int& errors, bool metric) {
  rpmRange[0] = rpmRange[1] = -1;
  if (IsVacant(maxRpm)) {
    errors |= te::NoMaxRpm;
    return 0;
  }
  // rpm = 318.31 (3.8197 inch) x surface speed / diameter; the records hold
  // X as a radius, whether the program was written in diameters or radii.
  const double k = (metric ? 318.31 : 3.8197) * 0.5;
  const double s = rec.S;
  const double xa = std::max(sx, ex), xb = std::min(sx, ex);
  const double length = std::hypot(xa - xb, ez - sz);
  if (length == 0 || !std::isfinite(length)) return 0;
  const double xLow = xb == 0 ? 0.00001 : xb;
  double rpmLow = k * s / xLow;
  double c = rpmLow < 0 ? -maxRpm : maxRpm;
  if (std::fabs(rpmLow) > std::fabs(c)) rpmLow = c;
  double dLim = k * s / rpmLow;
  if (std::fabs(xb - dLim) < 0.00001) dLim = xb;
  double f = 0;
  if (xa >= dLim && xb >= dLim) f = 1;
  else if (xa > dLim || xb > dLim) f = (xa - dLim) / xa;
  const double partA = length * f, partB = length - partA;
  const bool feedGiven = !IsVacant(rec.F);
  double t = 0;
  if (partA != 0) {
    double rpm = k * s / ((xa + dLim) * 0.5);
    if (std::fabs(rpm) > std::fabs(c)) rpm = c;
    const double feed = perRev ? std::fabs(rec.F * rpm) : rec.F;
    if (feedGiven && feed > 0 && std::isfinite(feed)) t += partA / feed;
    else errors |= te::BadFeed;
  }
  if (partB != 0) {
    const double feed = perRev ? std::fabs(rec.F * c) : rec.F;
    if (feedGiven && feed > 0 && std::isfinite(feed)) t += partB / feed;
    else errors |= te::BadFeed;
  }
  c = std::fabs(c);
  double lo = kVacant, hi = -1;
  for (double x : {xa, xb}) {
    if (x == 0) continue;
    const double rpm = std::min(std::fabs(k * s / x), c);
    lo = std::min(lo, rpm);
    hi = std::max(hi, rpm);
  }
  if (lo > 0 && !IsVacant(lo)) rpmRange[0] = lo;
  if (hi > 0) rpmRange[1] = hi;
  return t;
}

namespace {

class Estimator {
 public:
  Estimator(const EstimateInput& in, ToolList& tools, PathExtents* extents,
            const std::function<std::string_view(int)>& lineText, const NcWordContext& words)
      : in_(in), tools_(tools), extents_(extents), lineText_(lineText), words_(words) {
    r_.lathe = in.lathe;
    plane_ = in.lathe ? 18 : 17;
    r_.maxRpm = in.maxRpmOverride ? in.maxRpm : kVacant;
    r_.metric = in.metric;
    rapid_ = in.rapidRate.value_or(0);
    // A rate of 0 is no rate, a negative one neither: known before the first
    // rapid move is timed. No time is ever negative.
    if (!in.rapidRate || !(rapid_ > 0) || !std::isfinite(rapid_)) r_.errors |= te::BadRapid;
    if (!in.toolChangeSeconds || !(*in.toolChangeSeconds >= 0) || !std::isfinite(*in.toolChangeSeconds))
      r_.errors |= te::BadToolChangeTime;
    if (extents_) extents_->Reset();
  }

  // False when the scan ends after this record.
  bool Record(const neutralformatRec& rec);
  EstimateResult Finish();

 private:
  void ToolEntry(const neutralformatRec& rec);
  void OffsetWords(const neutralformatRec& rec);
  void AddOffset(char letter, int number);
  void LinearMove(const neutralformatRec& rec, bool moving);
  void Arc(const neutralformatRec& rec);
  void ArcExtremes(const double c[2], double r, double sweep, const double s[2], const double e[2], bool cw,
                   int block);
  void Widen(const double range[2]);
  void DatumShift(const neutralformatRec& rec);
  // A block that adds nothing: listed with its fault.
  void Faulty(const neutralformatRec& rec, Fault fault) {
    if (static_cast<int>(r_.faultyBlocks.size()) < kArcListLimit) r_.faultyBlocks.push_back({rec.blockNo, fault});
  }
  // A milling drilling cycle is active: a moving block positions at rapid,
  // then runs the cycle, whatever motion code was in force before it (an arc
  // too). A turning program's cycles come as the reader's own moves.
  bool Drilling() const { return cycle_ != 0 && !in_.lathe; }
  std::optional<Fault> RadiusFault(const neutralformatRec& rec, const double s[2], const double e[2]) const;
  void FeedError(const neutralformatRec& rec) {
    r_.errors |= te::BadFeed;
    r_.errorBlock = rec.blockNo;
  }
  void ToolTime(double minutes) { AddToolTime(tools_, tool_, minutes); }
  // A later hole's record with the P of the cycle's block that gave one.
  const neutralformatRec& WithCycleDwell(const neutralformatRec& rec) {
    if (IsVacant(cycleDwell_) || (rec.letters & interp::lt::Bit('P'))) return rec;
    dwellCopy_ = rec;
    dwellCopy_.P = cycleDwell_;
    dwellCopy_.letters |= interp::lt::Bit('P');
    return dwellCopy_;
  }
  // The record with the spindle speed in force: a G50 S is the spindle's
  // limit, not its speed, though the records carry it on as their S.
  const neutralformatRec& WithSpindle(const neutralformatRec& rec) {
    if (IsVacant(spindle_) || rec.S == spindle_) return rec;
    spindleCopy_ = rec;
    spindleCopy_.S = spindle_;
    return spindleCopy_;
  }
  // A move of the given length at the record's feed (per minute, or per
  // revolution times S): its time goes to total and to the current tool.
  void FeedMove(const neutralformatRec& rec, double length, double& total) {
    const double feed = perRev_ ? rec.F * rec.S : rec.F;
    if (IsVacant(rec.F) || !Usable(feed)) {
      FeedError(rec);
      return;
    }
    total += length / feed;
    ToolTime(length / feed);
  }

  const EstimateInput& in_;
  ToolList& tools_;
  PathExtents* extents_;
  const std::function<std::string_view(int)>& lineText_;
  const NcWordContext& words_;
  EstimateResult r_;
  double rapid_ = 0;
  double pos_[3] = {0, 0, 0};
  double datum_[3] = {0, 0, 0};  // the origin a G52 (conversational datum shift) moved to
  double target_[6] = {0, 0, 0, 0, 0, 0};
  double motion_ = kVacant;
  int plane_ = 17;
  bool incremental_ = false;
  bool perRev_ = false;
  bool css_ = false;
  bool returnToInitial_ = true;
  double cycle_ = 0;
  double initialLevel_ = 0;
  // The level the cycle started from, and the one its last hole left the
  // tool at (its R level under G99), where the cycle's end leaves it.
  double cycleStartZ_ = 0, holeExitZ_ = 0;
  bool newCycle_ = true;
  bool firstMove_ = true;
  int tool_ = kNoTool;
  int lastH_ = 0, lastD_ = 0;
  double spindle_ = kVacant;  // the last S that was no G50 limit
  neutralformatRec spindleCopy_{};
  double cycleDwell_ = kVacant;  // the drilling cycle's P, seconds
  neutralformatRec dwellCopy_{};
  parseBlockEx words_table_;
};

void Estimator::ToolEntry(const neutralformatRec& rec) {
  const int block = rec.blockNo - 1;
  const size_t n = tools_.size();
  // The entries are in the order the tools are changed, not in line order
  // (a called label's tool call lies anywhere): the next entry of the block
  // after the current one, so a line read again takes its next entry. A tool
  // call with no entry of its own (the same tool called again) keeps the
  // current tool, so every feed minute goes to a tool.
  const size_t from = tool_ == kNoTool || static_cast<size_t>(tool_) >= n ? 0 : static_cast<size_t>(tool_) + 1;
  for (size_t k = 0; k < n; ++k) {
    size_t i = (from + k) % n;
    if (tools_[i].Block != block) continue;
    while (i > 0 && tools_[i - 1].Block == block) --i;  // a line of several entries: its first
    tool_ = static_cast<int>(i);
    return;
  }
}

void Estimator::AddOffset(char letter, int number) {
  ToolData& entry = tools_[static_cast<size_t>(tool_)];
  std::string text = entry.Offsets;
  if (!text.empty()) text += ',';
  const std::string word = letter + std::to_string(number);
  if (text.find(word + ',') == std::string::npos) entry.Offsets = text + word;
}

void Estimator::OffsetWords(const neutralformatRec& rec) {
  const bool h = rec.letters & interp::lt::Bit('H'), d = rec.letters & interp::lt::Bit('D');
  if ((!h && !d) || tool_ == kNoTool || static_cast<size_t>(tool_) >= tools_.size() || !lineText_) return;
  const std::string_view line = lineText_(rec.blockNo - 1);
  TokenizeBlock(words_table_, line, 0, words_);
  for (int k = 1; k <= words_table_.count; ++k) {
    const double v = words_table_.value[k];
    if (!std::isfinite(v) || std::fabs(v) > 2e9) continue;
    if (words_table_.letter[k] == 'H') lastH_ = static_cast<int>(v);
    else if (words_table_.letter[k] == 'D') lastD_ = static_cast<int>(v);
  }
  if (h) AddOffset('H', lastH_);
  if (d) AddOffset('D', lastD_);
}

// G52 and a conversational datum shift move the origin to their values; the
// tool stays where it is, so its position in the program's frame moves the
// other way (the readers carry it there for the records that follow).
void Estimator::DatumShift(const neutralformatRec& rec) {
  const double value[3] = {rec.X, rec.Y, rec.Z};
  for (int k = 0; k < 3; ++k) {
    if (!(rec.letters & interp::lt::Bit(static_cast<char>('X' + k))) || IsVacant(value[k])) continue;
    pos_[k] -= value[k] - datum_[k];
    datum_[k] = value[k];
  }
}

void Estimator::Widen(const double range[2]) {
  if (r_.errors & te::BadFeed) return;
  if (range[0] > 0 && range[0] < r_.rpmMin) r_.rpmMin = range[0];
  if (range[1] > 0 && range[1] > r_.rpmMax) r_.rpmMax = range[1];
}

bool Estimator::Record(const neutralformatRec& rec) {
  using namespace interp;
  const uint32_t g = rec.gCodes;
  if (rec.cycleCodes & cc::ToolChange) ToolEntry(rec);
  OffsetWords(rec);
  bool moving = IsMotionRecord(rec, motion_);
  if (in_.lathe && (rec.letters & (lt::Bit('U') | lt::Bit('V') | lt::Bit('W')))) moving = true;
  if (in_.lathe) {
    if (in_.forceIpr) perRev_ = true;
    if (in_.forceCss) css_ = true;
  }
  // The program's own unit wins over the setting for the rpm factor.
  if (rec.gCodes2 & (gc2::G20 | gc2::G21)) {
    r_.metric = (rec.gCodes2 & gc2::G21) != 0;
    r_.programUnit = r_.metric ? 21 : 20;
  }
  if (g & gc::G17) plane_ = 17;
  if (g & gc::G18) plane_ = 18;
  if (g & gc::G19) plane_ = 19;
  if (g & gc::G91) incremental_ = true;
  if (g & gc::G90) incremental_ = false;
  if (!in_.lathe) {
    if (g & gc::G94) perRev_ = false;
    if (g & gc::G95) perRev_ = true;
  } else {
    if (g & gc::G96) css_ = true;
    if (g & gc::G97) css_ = false;
    if (g & gc::G98) perRev_ = false;
    if (g & gc::G99) perRev_ = true;
  }
  if (!in_.lathe) {
    if (g & gc::G98) returnToInitial_ = true;
    if (g & gc::G99) returnToInitial_ = false;
  }
  if (in_.lathe && (rec.cycleCodes & cc::SpeedLimit) && !in_.maxRpmOverride) r_.maxRpm = rec.S;
  if ((rec.letters & lt::Bit('S')) && !(rec.cycleCodes & cc::SpeedLimit)) spindle_ = rec.S;
  if ((g & (gc::G70_79 | gc::G81_89)) && (in_.lathe || !(rec.cycleCodes & (cc::G70 | cc::G71 | cc::G72)))) {
    for (int bit = 0; bit < 19; ++bit)
      if (rec.cycleCodes & (1u << bit)) {
        cycle_ = bit < 10 ? 70 + bit : 81 + (bit - 10);
        break;
      }
    initialLevel_ = cycleStartZ_ = holeExitZ_ = pos_[2];
    cycleDwell_ = kVacant;
  }
  // A cycle's P stays for its later holes.
  if (cycle_ != 0 && (rec.letters & lt::Bit('P')) && !(g & gc::G4)) cycleDwell_ = rec.P;
  if ((g & gc::G4) && (rec.letters & lt::Bit('P')) && !IsVacant(rec.P)) {
    // A negative dwell is no dwell: the block is faulty and adds nothing.
    if (!(rec.P >= 0) || !std::isfinite(rec.P)) {
      Faulty(rec, Fault::NegativeDwell);
    } else {
      const double minutes = rec.P / 60;
      (in_.lathe ? r_.linearTime : r_.cycleTime) += minutes;
      ToolTime(minutes);
    }
  }
  if (g & gc::G52) DatumShift(rec);
  // G92 says where the tool is (a lathe's G92 is its threading cycle).
  if ((g & gc::G92) && !in_.lathe)
    for (int k = 0; k < 3; ++k) {
      const double v = k == 0 ? rec.X : k == 1 ? rec.Y : rec.Z;
      if ((rec.letters & interp::lt::Bit(static_cast<char>('X' + k))) && !IsVacant(v)) pos_[k] = v;
    }
  if ((g & (gc::G80 | gc::G0 | gc::G1 | gc::G2 | gc::G3)) && cycle_ != 0) {
    pos_[2] = holeExitZ_;
    cycle_ = 0;
    newCycle_ = true;
  }
  if (moving) {
    const double t[6] = {rec.X, rec.Y, rec.Z, rec.I, rec.J, rec.K};
    std::copy(t, t + 6, target_);
    if (g & gc::G0) motion_ = 0;
    if (g & gc::G1) motion_ = 1;
    if (g & gc::G2) motion_ = 2;
    if (g & gc::G3) motion_ = 3;
    if (firstMove_) {
      std::copy(target_, target_ + 3, pos_);
      firstMove_ = false;
      return r_.errors == 0;
    }
  }
  if (motion_ == 0 || motion_ == 1 || (moving && Drilling())) {
    if (moving) LinearMove(WithSpindle(rec), moving);
  } else if ((motion_ == 2 || motion_ == 3) && moving) {
    Arc(WithSpindle(rec));
  }
  return r_.errors == 0;
}

void Estimator::LinearMove(const neutralformatRec& rec, bool) {
  const double d = Distance3D(pos_[0], pos_[1], pos_[2], target_[0], target_[1], target_[2]);
  if (motion_ == 0 || Drilling()) {
    r_.rapidDist += d;
    if (!(rapid_ > 0) || !std::isfinite(rapid_)) r_.errors |= te::BadRapid;
    else r_.rapidTime += d / rapid_;
  } else if (!css_) {
    r_.linearDist += d;
    FeedMove(rec, d, r_.linearTime);
  } else {
    r_.linearDist += d;
    double range[2];
    const int before = r_.errors;
    const double t = LatheMoveTime(rec, pos_[0], pos_[2], target_[0], target_[2], r_.maxRpm, range, perRev_,
                                   r_.errors, r_.metric);
    if ((r_.errors & te::BadFeed) && !(before & te::BadFeed)) r_.errorBlock = rec.blockNo;
    r_.linearTime += t;
    ToolTime(t);
    Widen(range);
  }
  if (cycle_ != 0) {
    if (!newCycle_ && !returnToInitial_) initialLevel_ = rec.R;
    newCycle_ = false;
    if (rec.repeatMark != 0) holeExitZ_ = returnToInitial_ || IsVacant(rec.R) ? cycleStartZ_ : rec.R;
    const double t = CycleTime(WithCycleDwell(rec), rapid_, initialLevel_, cycle_, perRev_);
    if (t >= 0) {
      r_.cycleTime += t;
      ToolTime(t);
    } else if (t == -1) {
      r_.errors |= te::BadRapid;
    } else if (t == -2) {
      FeedError(rec);
    } else if (t == -4) {
      Faulty(rec, Fault::NegativeRepeat);
    }
  }
  std::copy(target_, target_ + 3, pos_);
}

void Estimator::Arc(const neutralformatRec& rec) {
  int ia = 0, ib = 1, ic = 0, jc = 1;  // position and centre axes in target_
  if (plane_ == 18) ib = 2, ic = 3, jc = 5;
  else if (plane_ == 19) ia = 1, ib = 2, ic = 4, jc = 5;
  else ic = 3, jc = 4;
  const double c[2] = {target_[ic], target_[jc]};
  const double s[2] = {pos_[ia], pos_[ib]};
  const double e[2] = {target_[ia], target_[ib]};
  const bool cw = motion_ == 2;
  const double r = std::hypot(e[0] - c[0], e[1] - c[1]);
  double a1 = VectorAngle(s[0] - c[0], s[1] - c[1]);
  double a2 = VectorAngle(e[0] - c[0], e[1] - c[1]);
  // A centre on the start or the end point (no centre words) gives the arc
  // no direction, and an R too small for the chord gives it no centre: a
  // faulty block, no length, no time and no extent.
  const std::optional<Fault> radiusFault = RadiusFault(rec, s, e);
  if (radiusFault || a1 == kNoDirection || a2 == kNoDirection) {
    Faulty(rec, radiusFault.value_or(Fault::ArcWithoutCentre));
    std::copy(target_, target_ + 3, pos_);
    return;
  }
  if (plane_ == 18) std::swap(a1, a2);
  if (a1 == 360) a1 = 0;
  if (a2 == 360) a2 = 0;
  double sweep = cw ? a1 - a2 : a2 - a1;
  if (sweep <= 0) sweep += 360;
  if (extents_) ArcExtremes(c, r, sweep, s, e, cw, rec.blockNo);
  const double length = std::isfinite(r) ? sweep * (1.0 / 360) * (2 * r * kPi) : 0;
  r_.arcDist += length;
  if (!css_) {
    FeedMove(rec, length, r_.arcTime);
  } else if (sweep != 0) {
    if (IsVacant(rec.F)) {
      FeedError(rec);
    } else {
      double step = 1;
      if (sweep < step) step = 0.2 * sweep;
      const int n = static_cast<int>(sweep / step - 1);
      // The walk runs counter-clockwise over the arc itself: from the start
      // of a counter-clockwise arc, from the end of a clockwise one.
      double angle = (cw ? a2 : a1) * kDegToRad;
      const double full = 360 * kDegToRad, delta = step * kDegToRad;
      for (int i = 0; i < n; ++i) {
        const double p1[2] = {c[0] + r * std::cos(angle), c[1] + r * std::sin(angle)};
        angle += delta;
        if (angle > full) angle -= full;
        if (angle < 0) angle += full;
        const double p2[2] = {c[0] + r * std::cos(angle), c[1] + r * std::sin(angle)};
        double range[2];
        const int before = r_.errors;
        const double t =
            LatheMoveTime(rec, p1[0], p1[1], p2[0], p2[1], r_.maxRpm, range, perRev_, r_.errors, r_.metric);
        if ((r_.errors & te::BadFeed) && !(before & te::BadFeed)) r_.errorBlock = rec.blockNo;
        r_.arcTime += t;
        ToolTime(t);
        Widen(range);
        if (r_.errors & te::NoMaxRpm) break;
      }
    }
  }
  std::copy(target_, target_ + 3, pos_);
}

// An arc given by a radius of 0, or by one whose diameter is shorter than the
// chord, has no centre: the reader could not place one (it leaves the origin
// there).
std::optional<Fault> Estimator::RadiusFault(const neutralformatRec& rec, const double s[2],
                                            const double e[2]) const {
  if (words_.kind == ProgramKind::Conversational || !(rec.letters & interp::lt::Bit('R')) || IsVacant(rec.R))
    return std::nullopt;
  if (rec.R == 0) return Fault::ArcWithoutCentre;
  if (std::hypot(e[0] - s[0], e[1] - s[1]) - 2 * std::fabs(rec.R) > 1e-7) return Fault::ArcRadiusTooSmall;
  return std::nullopt;
}

void Estimator::ArcExtremes(const double c[2], double r, double sweep, const double s[2], const double e[2],
                            bool cw, int block) {
  bool mark[8];
  std::fill(mark, mark + 8, sweep >= 360);
  int o1 = PointOctant(c, s), o2 = PointOctant(c, e);
  if (o1 == o2 && (o1 & 1)) return;
  if (cw) {
    if (o1 & 1) o1 -= 1;
    if (o2 & 1) o2 += 1;
  } else {
    if (o1 & 1) o1 += 1;
    if (o2 & 1) o2 -= 1;
  }
  o1 &= 7;
  o2 &= 7;
  mark[o1] = mark[o2] = true;
  for (int o = o1; o != o2; o = cw ? (o + 7) & 7 : (o + 1) & 7) mark[o] = true;
  if (incremental_ || !std::isfinite(r)) return;
  int axA = 0, axB = 1;
  if (plane_ == 18) axB = 2;
  else if (plane_ == 19) axA = 1, axB = 2;
  auto lower = [&](int axis, double v) {
    if (v < extents_->min[axis]) extents_->min[axis] = v, r_.extentBlocks[axis * 2] = block;
  };
  auto raise = [&](int axis, double v) {
    if (v > extents_->max[axis]) extents_->max[axis] = v, r_.extentBlocks[axis * 2 + 1] = block;
  };
  if (mark[0]) raise(axA, c[0] + r);
  if (mark[2]) raise(axB, c[1] + r);
  if (mark[4]) lower(axA, c[0] - r);
  if (mark[6]) lower(axB, c[1] - r);
}

EstimateResult Estimator::Finish() {
  if (!(r_.errors & te::BadToolChangeTime))
    r_.toolChangeTime = in_.toolChangeSeconds.value_or(0) * (1.0 / 60) * in_.toolChangeCount;
  return r_;
}

}  // namespace

EstimateResult EstimateTime(const interp::RecordStream& records, const EstimateInput& in, ToolList& tools,
                            PathExtents* extents, const std::function<std::string_view(int)>& lineText,
                            const NcWordContext& words) {
  Estimator e(in, tools, extents, lineText, words);
  for (size_t i = 0; i < records.Count(); ++i)
    if (!e.Record(records[i])) break;
  return e.Finish();
}

TimePageTexts TimeTexts(const EstimateResult& r, int toolChangeCount, char sep, const std::string& caption,
                        const std::string& minText, const std::string& secText) {
  TimePageTexts t;
  t.latheTotal = TotalText(r.LatheTotal(), sep, minText, secText);
  t.latheArcDist = Fixed("%9.3f", r.arcDist, sep);
  t.latheArcTime = Fixed("%9.3f", r.arcTime, sep);
  t.latheRapidDist = Fixed("%9.3f", r.rapidDist, sep);
  t.latheRapidTime = Fixed("%9.3f", r.rapidTime, sep);
  t.latheLinearDist = Fixed("%9.3f", r.linearDist, sep);
  t.latheLinearTime = Fixed("%9.3f", r.linearTime, sep);
  if (!IsVacant(r.rpmMin) && r.rpmMax != kNoneYet)
    t.speedRange = Fixed("%.0f", r.rpmMin, sep) + "-" + Fixed("%.0f", r.rpmMax, sep);
  t.latheUnits = std::string(r.metric ? "Metric" : "English") +
                 (r.programUnit ? (r.programUnit == 21 ? " (G21)" : " (G20)") : " (setting)");
  t.rapidDist = Fixed("%9.3f", r.rapidDist, sep);
  t.linearDist = Fixed("%9.3f", r.linearDist, sep);
  t.arcDist = Fixed("%9.3f", r.arcDist, sep);
  t.rapidTime = Fixed("%9.1f", r.rapidTime, sep);
  t.linearTime = Fixed("%9.1f", r.linearTime, sep);
  t.arcTime = Fixed("%9.1f", r.arcTime, sep);
  t.cycleTime = Fixed("%9.1f", r.cycleTime, sep);
  t.toolChangeTime = Fixed("%0.1f", r.toolChangeTime, sep);
  t.toolChanges = std::to_string(toolChangeCount) + " " + caption;
  t.millTotal = TotalText(r.MillTotal(), sep, minText, secText);
  return t;
}

}  // namespace analysis
