// The APT/CL statements that carry state from one statement to the next or
// decide a geometry: drilling cycles, MOVARC and CIRCLE arcs completed by the
// next GOTO, and TLON,GOFWD arcs whose direction follows the INDIRV vector.
#include <cmath>

#include "interp/AptReader.h"
#include "interp/ReaderGeometry.h"
#include "interp/StatementText.h"
#include "ncwords/NcNumber.h"

namespace interp {

namespace {

struct CycleWord {
  const char* word;
  int code;
  uint32_t bit;
};

constexpr CycleWord kCycleWords[] = {
    {"DRILL", 81, 0x400},   {"CBORE", 82, 0x800},   {"DEEP", 83, 0x1000},   {"TAP", 84, 0x2000},
    {"BORE", 85, 0x4000},   {"BORE6", 86, 0x8000},  {"BRKCHP", 87, 0x10000}, {"FINBOR", 88, 0x20000},
    {"BORE9", 89, 0x40000}, {"PULBOR", 79, 0x200},
};

}  // namespace

void AptReader::IndirV() {
  double v[3];
  if (!Direct(1, v[0]) || !Direct(2, v[1]) || !Direct(3, v[2])) return;
  for (int i = 0; i < 3; ++i) direction_[i] = v[i];
}

void AptReader::Cycle() {
  returnLevel_ = 98;
  lastFeedOut_ = kVacant;
  if (N() < 1) {
    rec_.errors |= 0x200;
    pending_ = true;
    return;
  }
  bool known = false;
  for (const CycleWord& c : kCycleWords) {
    if (fields_[1] == c.word) {
      cycleCode_ = c.code;
      cycleBit_ = c.bit;
      known = true;
    }
  }
  if (fields_[1] == "OFF") {
    CycleCancel();
  } else if (!known) {
    rec_.errors |= 0x200;
    pending_ = true;
  }
  static const struct {
    const char* word;
    double AptReader::*setting;
  } kSettings[] = {{"DEPTH", &AptReader::depth_},     {"FEDTO", &AptReader::depth_},
                   {"CLEAR", &AptReader::clearance_}, {"FEEDR", &AptReader::cycleFeed_},
                   {"PITCH", &AptReader::cycleFeed_}, {"STEP", &AptReader::peck_},
                   {"REPEAT", &AptReader::repeat_},   {"DWELL", &AptReader::dwell_}};
  for (int k = 2; k <= N(); ++k) {
    if (fields_[k] == "RETURN") {
      returnLevel_ = 99;
      continue;
    }
    for (const auto& s : kSettings) {
      if (fields_[k] != s.word) continue;
      double v;
      if (NumberAfter(k, v) == 1)
        this->*s.setting = v;
      else
        rec_.errors |= 0x200;
    }
  }
}

// CYCLE/OFF: the cancel record goes out at once; the next record names the
// feed of the last FEDRAT again.
void AptReader::CycleCancel() {
  cycleCode_ = depth_ = clearance_ = cycleFeed_ = peck_ = dwell_ = kVacant;
  cycleBit_ = 0;
  lastFeedOut_ = lastClearanceOut_ = lastDepthOut_ = lastReturnOut_ = kVacant;
  repeat_ = 1.0;
  motion_ = kVacant;
  feedMark_ = true;
  rec_.letters = lt::Bit('G');
  rec_.gCodes = gc::G80;
  MarkCursor();
  out_.Append(rec_);
  rec_.F = lastFeed_;
  pending_ = false;
  if (static_cast<long long>(out_.Count()) >= in_.maxRecords) {
    result_.status = AptReadStatus::RecordLimit;
    result_.line = line_;
    stopped_ = true;
  }
}

// A GOTO while a drilling cycle is active: a hole. Feed, clearance and return
// level are named only when they changed; peck, repeat and dwell on every hole.
void AptReader::CycleGoto() {
  rec_.cycleCodes |= cycleBit_;
  Letters("G");
  rec_.gCodes |= gc::G81_89;
  if (!IsVacant(cycleFeed_) && cycleFeed_ != lastFeedOut_) {
    rec_.F = cycleFeed_;
    feedMark_ = true;
    lastFeedOut_ = cycleFeed_;
  }
  if (!IsVacant(clearance_) && clearance_ != lastClearanceOut_) {
    rec_.R = clearance_;
    Letters("R");
    lastClearanceOut_ = clearance_;
  }
  if (!IsVacant(depth_)) {
    double z;
    if (!Direct(3, z)) return;
    rec_.cycleZ = z - depth_;
    if (rec_.cycleZ != lastDepthOut_) lastDepthOut_ = rec_.cycleZ;
  }
  if (returnLevel_ != lastReturnOut_) {
    lastReturnOut_ = returnLevel_;
    Letters("G");
    rec_.gCodes |= returnLevel_ == 98 ? gc::G98 : gc::G99;
  }
  if (!IsVacant(peck_)) {
    rec_.Q = peck_;
    Letters("Q");
  }
  if (repeat_ != 1.0) {
    rec_.repeatMark = repeat_;
    Letters("L");
  }
  if (!IsVacant(dwell_)) {
    rec_.P = dwell_;
    Letters("P");
  }
}

void AptReader::ArcCodes(bool clockwise) {
  rec_.gCodes |= clockwise ? gc::G2 : gc::G3;
  motion_ = clockwise ? 2 : 3;
}

void AptReader::MovArc() {
  if (N() < 5 || UpperText(fields_[1]) != "CENTER" || UpperText(fields_[5]) != "AXIS") return;
  double c[3], a[3];
  if (!Direct(2, c[0]) || !Direct(3, c[1]) || !Direct(4, c[2])) return;
  if (!Direct(6, a[0]) || !Direct(7, a[1]) || !Direct(8, a[2])) return;
  rec_.I = c[0], rec_.J = c[1], rec_.K = c[2];
  Letters("GXYZIJ");
  ArcCodes(a[0] == 0 && a[1] == 0 && a[2] == -1);
  keptArc_ = true;
}

void AptReader::Circle() {
  double c[3], a[3];
  if (!Direct(1, c[0]) || !Direct(2, c[1]) || !Direct(3, c[2])) return;
  if (!Direct(4, a[0]) || !Direct(5, a[1]) || !Direct(6, a[2])) return;
  rec_.I = c[0], rec_.J = c[1], rec_.K = c[2];
  static const struct {
    double x, y, z;
    bool clockwise;
    int plane;
  } kAxes[] = {{0, 0, -1, true, 17}, {0, 0, 1, false, 17}, {0, -1, 0, true, 18},
               {0, 1, 0, false, 18}, {-1, 0, 0, true, 19}, {1, 0, 0, false, 19}};
  for (const auto& ax : kAxes) {
    if (a[0] == ax.x && a[1] == ax.y && a[2] == ax.z) {
      clockwise_ = ax.clockwise;
      plane_ = ax.plane;
    }
  }
  Letters("GXYZIJ");
  if (plane_ == 17) {
    rec_.gCodes |= gc::G17;
  } else {
    rec_.gCodes |= plane_ == 18 ? gc::G18 : gc::G19;
    Letters("K");
  }
  ArcCodes(clockwise_);
  keptArc_ = true;
}

// TLON,GOFWD/(CIRCLE/x,y,z,r),ON,2,INTOF,(LINE/...) or ...,ON,(LINE/...): an
// arc about the circle's centre to the second point of the line.
void AptReader::Tlon() {
  if (fields_.size() < 7) return;
  auto up = [&](int k) { return k <= N() ? UpperText(fields_[k]) : std::string(); };
  if (up(1) != "GOFWD" || up(2) != "CIRCLE" || up(7) != "ON") return;
  int end;
  if (up(8) == "2" && up(9) == "INTOF")
    end = 14;
  else if (up(8) == "LINE")
    end = 12;
  else
    return;
  const double start[2] = {rec_.X, rec_.Y};
  double c[3], e[3];
  if (!Direct(3, c[0]) || !Direct(4, c[1]) || !Direct(5, c[2])) return;
  if (!Direct(end, e[0]) || !Direct(end + 1, e[1]) || !Direct(end + 2, e[2])) return;
  rec_.I = c[0], rec_.J = c[1], rec_.K = c[2];
  rec_.X = e[0], rec_.Y = e[1], rec_.Z = e[2];
  // The arc leaves the start along the INDIRV direction: counter-clockwise when
  // that direction points to the left of the radius from the centre to the
  // start. Without a direction (or a radial one) the arc takes the shorter way.
  const double turn = (start[0] - c[0]) * direction_[1] - (start[1] - c[1]) * direction_[0];
  const double none[2] = {0, 0};
  const bool clockwise = turn != 0.0 ? turn < 0.0 : SideOfLine(none, rec_, start) < 0.0;
  Letters("GXYZIJK");
  ArcCodes(clockwise);
  pending_ = true;
}

}  // namespace interp
