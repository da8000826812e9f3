// Block resolution of the G-code reader: what a block does as a whole once
// its words are decoded (move, end point, arc centre, lathe cycle words).
#include <cmath>

#include "interp/IsoReader.h"
#include "interp/LatheCorner.h"
#include "ncwords/Geometry.h"
#include "ncwords/NcNumber.h"

namespace interp {

namespace {

bool Has(uint32_t letters, char c) { return (letters & lt::Bit(c)) != 0; }

}  // namespace

// Returns false when the block's own record is not to be written (its
// expansion records took its place).
bool IsoReader::ResolveBlock(int& line) {
  const uint32_t L = rec_.letters;
  bool moved = IsMotionRecord(rec_, motion_);
  if ((flags_ & rf::UvwIncremental) && (Has(L, 'U') || Has(L, 'V') || Has(L, 'W'))) moved = true;
  if (Lathe() && (motion_ == 90 || motion_ == 92) &&
      (Has(L, 'X') || Has(L, 'Z') || Has(L, 'U') || Has(L, 'W') || Has(L, 'I') || Has(L, 'R')))
    moved = true;
  if (polarInterp_ && (Has(L, 'H') || Has(L, 'C'))) moved = true;
  if (CAxisLathe() && Has(L, 'C')) moved = true;

  if (moved) {
    if (Lathe() && !CAxisLathe() && motion_ == 1 && ExpandCorner(line)) return false;
    if (polarCoords_) {
      const double a = polarAngle_ * 0.017453293;
      const double p1 = std::cos(a) * polarRadius_ + polarCentre1_;
      const double p2 = std::sin(a) * polarRadius_ + polarCentre2_;
      if (plane_ == 18) rec_.Z = p1, rec_.X = p2;
      else if (plane_ == 19) rec_.Y = p1, rec_.Z = p2;
      else rec_.X = p1, rec_.Y = p2;
    }
    if (!incremental_) {
      if (Has(L, 'X')) curX_ = rec_.X;
      if (Has(L, 'Y')) curY_ = rec_.Y;
      if (polarInterp_ && (Has(L, 'C') || Has(L, 'H'))) curY_ = rec_.C;
      if (!drilling_ && Has(L, 'Z')) curZ_ = rec_.Z;
      if ((flags_ & rf::UvwIncremental) && (Has(L, 'U') || Has(L, 'V') || Has(L, 'W')) &&
          (!(rec_.gCodes & (gc::G70_79 | gc::G81_89)) || (rec_.cycleCodes & (cc::G74 | cc::G75)))) {
        if (Has(L, 'U') && rec_.U != kVacant) curX_ += (flags_ & rf::Diameter) ? rec_.U * 0.5 : rec_.U;
        if (Has(L, 'V') && rec_.V != kVacant) curY_ += rec_.V;
        rec_.X = curX_;
        rec_.Y = curY_;
        if (Has(L, 'W') && rec_.W != kVacant) curZ_ += rec_.W;
        rec_.Z = curZ_;
      }
    } else if (!(rec_.gCodes & gc::G28) && !(rec_.gCodes2 & gc2::G68)) {
      if (Has(L, 'X')) curX_ += rec_.X;
      if (Has(L, 'Y')) curY_ += rec_.Y;
      rec_.X = curX_;
      rec_.Y = curY_;
      if (!drilling_) {
        if (Has(L, 'Z')) curZ_ += rec_.Z;
        rec_.Z = curZ_;
      }
    }
    if (Has(L, 'I')) lastI_ = rec_.I;
    if (Has(L, 'J')) lastJ_ = rec_.J;
    if (Has(L, 'K')) lastK_ = rec_.K;

    if (motion_ == 2 || motion_ == 3) ResolveArcCentre();
  }

  if ((motion_ == 90 || motion_ == 92) && moved && Lathe() && !polarInterp_) {
    BoxCycleInput box;
    box.motion = motion_;
    box.diameter = (flags_ & rf::Diameter) != 0;
    box.words = &w_;
    box.startX = boxStartX_;
    box.startZ = boxStartZ_;
    box.blockNo = OwnBlockNo(line);
    SetCallStatus(rec_);
    ExpandTurningBoxCycle(box, out_, rec_, curX_, curZ_, box_);
  }

  if (Lathe() && !polarInterp_) TakeLatheCycleWords(line);

  if (cAxisDrilling_) {
    if (motion_ == 83) rec_.status |= st::ByCycle | st::FaceDrill;
    if (motion_ == 87) rec_.status |= st::ByCycle | st::SideDrill;
  }
  // A lathe's G92 is its threading cycle.
  if (!moved && (rec_.gCodes & gc::G92) && !Lathe()) TakePosition();
  // The records of a cycle's holes carry the initial level; under G99 each
  // hole leaves the tool at its R level (L0 drills none).
  if (drilling_ && moved && rec_.repeatMark != 0)
    holeExitZ_ = returnToR_ && !IsVacant(rec_.R) ? rec_.R : kVacant;
  startX_ = curX_;
  startY_ = curY_;
  startZ_ = curZ_;
  return true;
}

// G80 or a G0-G3 ends a drilling cycle where its last hole left the tool: at
// the R level under G99, which the records after it carry (and the blocks
// after it build on), else at the initial level the cycle's records carry.
void IsoReader::EndDrillingCycle() {
  if (drilling_ && !IsVacant(holeExitZ_)) curZ_ = startZ_ = rec_.Z = holeExitZ_;
  holeExitZ_ = kVacant;
  cAxisDrilling_ = false;
  drilling_ = false;
}

// G92 says where the tool is: the blocks after build on that place (their
// increments too), which the records after it carry on an axis they do not
// name.
void IsoReader::TakePosition() {
  const uint32_t L = rec_.letters;
  double* cur[3] = {&curX_, &curY_, &curZ_};
  const double v[3] = {rec_.X, rec_.Y, rec_.Z};
  for (int k = 0; k < 3; ++k)
    if (Has(L, static_cast<char>('X' + k)) && v[k] != kVacant) *cur[k] = v[k];
}

// Chamfer and radius at the end of a lathe G01 block: the expansion's
// records are written in place of the block's own record.
bool IsoReader::ExpandCorner(int line) {
  const uint32_t L = rec_.letters;
  const bool xu = Has(L, 'X') || Has(L, 'U'), zw = Has(L, 'Z') || Has(L, 'W');
  const bool chamfer = (xu && (Has(L, 'K') || Has(L, 'C'))) || (zw && (Has(L, 'I') || Has(L, 'C')));
  const bool radius = (xu || zw) && Has(L, 'R');
  if (!chamfer && !radius) return false;
  // The corner is read from the block's first characters only.
  if (LineAt(line).size() > blockText_.size())
    Message("The corner block is longer than " + std::to_string(kLatheCornerChars) + " characters: only its first " +
                std::to_string(kLatheCornerChars) + " were read",
            line);
  LatheCornerInput in;
  in.blockText = blockText_;
  in.block = &rec_;
  in.incremental = incremental_;
  in.impliedDecimals = in_.axisDecimals;
  in.flags = flags_;
  in.line = line;
  in.evaluator = &eval_;
  in.messages = in_.messages;
  in.words = &set_.words;
  cornerRecords_.clear();
  double finalPos[3] = {kVacant, kVacant, kVacant};
  for (int mode : {1, 2}) {
    if ((mode == 1 && !chamfer) || (mode == 2 && !radius)) continue;
    double pos[3] = {curX_, curY_, curZ_};
    in.mode = mode;
    if (ExpandLatheCorner(in, cornerRecords_, pos))
      for (int k = 0; k < 3; ++k) finalPos[k] = pos[k];
  }
  if (cornerRecords_.empty()) return false;
  for (neutralformatRec r : cornerRecords_) {
    r.recNo = rec_.recNo;
    r.blockNo = OwnBlockNo(line);
    SetCallStatus(r);
    const int next = rec_.recNo + 1;
    rec_ = r;
    WriteRecord(rec_);
    rec_.recNo = next;
  }
  cornerRecords_.clear();
  if (finalPos[0] != kVacant) curX_ = finalPos[0];
  if (finalPos[1] != kVacant) curY_ = finalPos[1];
  if (finalPos[2] != kVacant) curZ_ = finalPos[2];
  startX_ = curX_;
  startY_ = curY_;
  startZ_ = curZ_;
  return true;
}

void IsoReader::ResolveArcCentre() {
  const uint32_t L = rec_.letters;
  const int line = lineIndex_;
  // R holds for its own block: an arc block with centre words and no radius
  // is a centre arc, whatever the arc before it was.
  if ((Has(L, 'I') || Has(L, 'J') || Has(L, 'K')) && !Has(L, 'R') && !Has(L, 'L')) radiusMode_ = false;
  if (flags_ & rf::IjkNotModal) {
    if (!Has(L, 'I')) lastI_ = 0;
    if (!Has(L, 'J')) lastJ_ = 0;
    if (!Has(L, 'K')) lastK_ = 0;
  }
  if (radiusMode_) {
    double r = arcRadius_;
    if ((motion_ == 3 && plane_ == 17) || (motion_ == 2 && plane_ == 18) ||
        (motion_ == 3 && plane_ == 19))
      r = -r;
    double s1, s2, e1, e2;
    if (plane_ == 18) s1 = startX_, s2 = startZ_, e1 = curX_, e2 = curZ_;
    else if (plane_ == 19) s1 = startY_, s2 = startZ_, e1 = curY_, e2 = curZ_;
    else s1 = startX_, s2 = startY_, e1 = curX_, e2 = curY_;
    double c1 = 0, c2 = 0;
    const bool found = ArcCentreFromRadius(s1, s2, e1, e2, r, c1, c2);
    const bool fullCircle = s1 == e1 && s2 == e2;
    if (r == 0) rec_.errors |= er::ZeroRadius;
    if (fullCircle) rec_.errors |= er::FullCircleByRadius;
    if (!found && r != 0 && !fullCircle)
      Message(Text(0, "Arc radius too small for its end point"), line);
    if (plane_ == 18) rec_.I = c1, rec_.K = c2;
    else if (plane_ == 19) rec_.J = c1, rec_.K = c2;
    else rec_.I = c1, rec_.J = c2;
    OutOfPlaneCentre();
    // A conversion gives such an arc no centre at all (not the origin the
    // search leaves): the writers mark the block as not converted.
    if (OnePass() && (!found || r == 0 || fullCircle)) {
      rec_.I = rec_.J = rec_.K = kVacant;
      rec_.errors |= er::NotConverted;
    }
    return;
  }
  bool relative;
  if ((flags_ & (rf::IjkRelative | rf::IjkInverted)) || incremental_) {
    relative = true;
  } else if (flags_ & rf::IjkAbsolute) {
    relative = false;
  } else {
    const double s[3] = {startX_, startY_, startZ_};
    const double e[3] = {curX_, curY_, curZ_};
    const double c[3] = {lastI_, lastJ_, lastK_};
    const int t = CheckArcRadius(s, e, c, plane_);
    if (t == 1) {
      relative = true;
      if (relativeArcs_ >= 3) flags_ |= rf::IjkRelative | rf::IjkNotModal;
      ++relativeArcs_;
    } else {
      relative = (t == 2);
    }
  }
  if (relative) {
    rec_.I = lastI_ + startX_;
    rec_.J = lastJ_ + startY_;
    rec_.K = lastK_ + startZ_;
  } else if (plane_ == 18) {
    rec_.I = lastI_, rec_.K = lastK_;
  } else if (plane_ == 19) {
    rec_.J = lastJ_, rec_.K = lastK_;
  } else {
    rec_.I = lastI_, rec_.J = lastJ_;
  }
  OutOfPlaneCentre();
}

// The centre lies in the arc's plane through its start point: the third
// centre coordinate is the start's, never a word left from an arc of another
// plane.
void IsoReader::OutOfPlaneCentre() {
  if (plane_ == 18) rec_.J = startY_;
  else if (plane_ == 19) rec_.I = startX_;
  else rec_.K = startZ_;
}

// Lathe cycle parameters into the record; a two-block cycle consumes the
// next line, whose number the record then carries.
void IsoReader::TakeLatheCycleWords(int& line) {
  const uint32_t cyc = rec_.cycleCodes;
  const int ad = in_.axisDecimals;
  const double scale = PowerOfTen(ad);
  const bool dia = (flags_ & rf::Diameter) != 0;
  auto nextHolds = [&](int code, parseBlockEx& next) {
    if (line + 1 >= lineCount_) return false;
    TokenizeLine(next, LineAt(line + 1), set_.words);
    for (int j = 1; j <= next.count; ++j)
      if (next.letter[j] == 'G' && next.value[j] == code) return true;
    return false;
  };
  auto hasG = [&](double code) {
    for (int j = 1; j <= w_.count; ++j)
      if (w_.letter[j] == 'G' && w_.value[j] == code) return true;
    return false;
  };

  if (cyc & cc::G70) {
    rec_.cycle1 = kVacant;
    rec_.P = kVacant;
    for (int j = 1; j <= w_.count; ++j) {
      if (w_.letter[j] == 'P') rec_.P = w_.value[j];
      if (w_.letter[j] == 'Q') rec_.cycle1 = w_.value[j];
    }
  }
  if (cyc & (cc::G71 | cc::G72 | cc::G73)) {
    const int code = hasG(72) ? 72 : hasG(73) ? 73 : 71;
    parseBlockEx next;
    if (nextHolds(code, next)) {
      for (int j = 1; j <= w_.count; ++j) {
        const int c = w_.letter[j];
        const double v = w_.value[j];
        if (c == 'U' && (code == 71 || code == 73)) rec_.cycle2 = v;
        if (c == 'W' && code == 72) rec_.cycle2 = v;
        if (c == 'W' && code == 73) rec_.cycle5 = v;
      }
      for (int j = 1; j <= next.count; ++j) {
        const int c = next.letter[j];
        const double v = next.value[j];
        if (c == 'P') rec_.P = v;
        if (c == 'Q') rec_.cycle1 = v;
        if (c == 'U') rec_.cycle3 = v;
        if (c == 'W') rec_.cycle4 = v;
        if (c == 'F') rec_.F = v;
        if (c == 'S') rec_.S = v;
      }
      ++line;
    } else {
      for (int j = 1; j <= w_.count; ++j) {
        const int c = w_.letter[j];
        const double v = w_.value[j];
        if (c == 'D') (code == 73 ? rec_.cycle6 : rec_.cycle2) = v;
        if (c == 'P') rec_.P = v;
        if (c == 'Q') rec_.cycle1 = v;
        if (c == 'U') rec_.cycle3 = v;
        if (c == 'W') rec_.cycle4 = v;
        if (c == 'F') rec_.F = v;
        if (c == 'S') rec_.S = v;
        if (code == 73 && c == 'I') rec_.cycle2 = v;
        if (code == 73 && c == 'K') rec_.cycle5 = v;
      }
    }
    wantTurningPass_ = true;
  }
  if (cyc & (cc::G74 | cc::G75 | cc::G76)) {
    const int code = hasG(75) ? 75 : hasG(76) ? 76 : 74;
    rec_.cycle4 = rec_.cycle3 = rec_.cycle1 = kVacant;
    const double thread = threadChamfer_ ? 23.0 : 24.0;
    parseBlockEx next;
    if (nextHolds(code, next)) {
      if (code == 76) {
        rec_.cycle4 = 0.0;
        rec_.cycle6 = thread;
      }
      for (int j = 1; j <= next.count; ++j) {
        const int c = next.letter[j];
        const double v = next.value[j];
        const bool point = (next.flags[j] & kWordPoint) != 0;
        if (code == 76) {
          if (c == 'P') rec_.cycle1 = point ? v : v / scale;
          if (c == 'Q') rec_.cycle3 = point ? v : v / scale;
          if (c == 'R') rec_.cycle4 = v;
        } else {
          if (c == 'P') rec_.cycle4 = v;
          if (c == 'Q') rec_.cycle1 = v;
          if (c == 'R') rec_.cycle3 = v;
          if (c == 'S') rec_.S = v;
        }
        if (c == 'F') rec_.F = v;
        if (c == 'X') rec_.X = dia ? v * 0.5 : v;
        if (c == 'U') rec_.X += dia ? v * 0.5 : v;
        if (c == 'Z') rec_.Z = v;
        if (c == 'W') rec_.Z += v;
        if (c == 'X' || c == 'U') rec_.letters |= lt::Bit('X');
        if (c == 'Z' || c == 'W') rec_.letters |= lt::Bit('Z');
      }
      ++line;
    } else {
      for (int j = 1; j <= w_.count; ++j) {
        const int c = w_.letter[j];
        const double v = w_.value[j];
        if (c == 'I') rec_.cycle4 = v;
        if (c == 'K') rec_.cycle1 = v;
        if (c == 'D') {
          rec_.cycle3 = (code == 76 && !(w_.flags[j] & kWordPoint)) ? v / scale : v;
          if (code == 76) rec_.cycle6 = thread;
        }
        if (c == 'F') rec_.F = v;
        if (c == 'S') rec_.S = v;
      }
    }
    wantGroovePass_ = true;
  }
}

}  // namespace interp
