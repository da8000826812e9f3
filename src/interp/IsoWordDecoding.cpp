// The word loop of the G-code reader: every word of a block, in block order,
// enters its letter, its G/M code bits and modal state, and its value.
#include <cmath>
#include <cstdint>
#include <string_view>

#include "interp/CheckedInt.h"
#include "interp/IsoReader.h"
#include "ncwords/NcNumber.h"

namespace interp {

namespace {

// A set of ASCII letters, looked up without a search.
class LetterSet {
 public:
  constexpr explicit LetterSet(std::string_view letters) {
    for (const char c : letters) bits_[static_cast<unsigned char>(c) >> 6] |= uint64_t{1} << (c & 63);
  }
  constexpr bool Has(int L) const { return L > 0 && L < 128 && (bits_[L >> 6] >> (L & 63)) & 1; }

 private:
  uint64_t bits_[2] = {0, 0};
};

constexpr LetterSet kScaledLetters("XYZIJKRUVW");
constexpr LetterSet kAxes("XYZIJK");
constexpr LetterSet kDrillingAxes("XY~IJK");  // Z is the drilling depth

bool In(int L, const LetterSet& set) { return set.Has(L); }
bool IsLetter(int L) { return L >= 'A' && L <= 'Z'; }
bool Near(double a, double b) { return std::fabs(a - b) < 0.001; }
bool Whole(double v) { return v == std::trunc(v); }

}  // namespace

double IsoReader::LastPWord() const {
  double p = 0;
  for (int j = 1; j <= w_.count; ++j)
    if (w_.letter[j] == 'P') p = w_.value[j];
  return p;
}

void IsoReader::DecodeG(double v) {
  const bool lathe = Lathe();
  if (v == 0 || v == 1) {
    rec_.gCodes |= v == 0 ? gc::G0 : gc::G1;
    EndDrillingCycle();
  }
  if (v == 2 || v == 3) {
    rec_.gCodes |= v == 2 ? gc::G2 : gc::G3;
    radiusMode_ = false;
    EndDrillingCycle();
  }
  if (v >= 0 && v <= 3) motion_ = v;
  if (v == 4) {
    rec_.gCodes |= gc::G4;
    dwell_ = true;
  }
  if (v == 90) {
    incremental_ = false;
    rec_.gCodes |= gc::G90;
    if (lathe && (flags_ & rf::LatheSystemA)) {
      boxStartX_ = curX_;
      boxStartZ_ = curZ_;
      motion_ = 90;
    }
  }
  if (v == 92) {
    rec_.gCodes |= gc::G92;
    if (lathe) {
      boxStartX_ = curX_;
      boxStartZ_ = curZ_;
      motion_ = 92;
    }
  }
  if (v == 91) {
    if (!(flags_ & rf::LatheSystemA)) incremental_ = true;
    rec_.gCodes |= gc::G91;
  }
  if (v == 17 || v == 18 || v == 19) {
    plane_ = static_cast<int>(v);
    rec_.gCodes |= v == 17 ? gc::G17 : v == 18 ? gc::G18 : gc::G19;
  }
  if (v == 20) rec_.gCodes2 |= gc2::G20;
  if (v == 21) rec_.gCodes2 |= gc2::G21;
  struct Bit { double code; uint32_t bit; };
  static constexpr Bit kPlain[] = {{28, gc::G28}, {40, gc::G40}, {41, gc::G41}, {42, gc::G42},
                                   {43, gc::G43}, {44, gc::G44}, {49, gc::G49}, {52, gc::G52},
                                   {53, gc::G53}, {94, gc::G94}, {95, gc::G95}, {96, gc::G96},
                                   {97, gc::G97}, {98, gc::G98}, {99, gc::G99}};
  for (const Bit& b : kPlain)
    if (v == b.code) rec_.gCodes |= b.bit;
  // On a lathe G98 and G99 are feed modes.
  if ((v == 98 || v == 99) && !lathe) returnToR_ = v == 99;
  if (v == 50) g50_ = true;
  if ((v >= 54 && v <= 59) || v == 154) {
    rec_.gCodes |= gc::G54_59;
    rec_.fixture = 0;
    if (std::trunc(v) == 54 || v == 154) {
      int p = 0;
      if (TruncToInt(LastPWord(), p)) rec_.fixture = p;
    }
    if (rec_.fixture == 0) rec_.fixture = static_cast<int>(std::trunc(v)) + 247;
  }
  if (v == 68 && !lathe) {
    rec_.gCodes2 |= gc2::G68;
    wantRotationPass_ = true;
  }
  if (v == 69 && !lathe) rec_.gCodes2 |= gc2::G69;
  if (v >= 70 && v <= 79) {
    rec_.gCodes |= gc::G70_79;
    if (Whole(v)) rec_.cycleCodes |= 1u << static_cast<int>(v - 70);
  }
  if (v == 80) {
    rec_.gCodes |= gc::G80;
    EndDrillingCycle();
  }
  if (v >= 81 && v <= 89) {
    rec_.gCodes |= gc::G81_89;
    drilling_ = true;
    if (Whole(v)) rec_.cycleCodes |= cc::G81 << static_cast<int>(v - 81);
  }
  if (v == 112 || Near(v, 12.1)) {
    polarInterp_ = true;
    rec_.gCodes2 |= gc2::G12_1;
    savedPlane_ = plane_;
    plane_ = 17;
  }
  if (v == 113 || Near(v, 13.1)) {
    polarInterp_ = false;
    rec_.gCodes2 |= gc2::G13_1;
    plane_ = savedPlane_;
  }
  if (v == 15) {
    polarCoords_ = false;
    rec_.gCodes2 |= gc2::G15;
  }
  if (v == 16) {
    polarCoords_ = true;
    rec_.gCodes2 |= gc2::G16;
    polarRadius_ = polarAngle_ = 0;
    if (CAxisLathe()) {
      polarCentre1_ = polarCentre2_ = 0;
    } else if (plane_ == 18) {
      polarCentre1_ = curZ_, polarCentre2_ = curX_;
    } else if (plane_ == 19) {
      polarCentre1_ = curY_, polarCentre2_ = curZ_;
    } else {
      polarCentre1_ = curX_, polarCentre2_ = curY_;
    }
  }
  if (v >= 241 && v <= 248 && Whole(v)) rec_.gCodes2 |= gc2::G241 << static_cast<int>(v - 241);
  if ((v == 83 || v == 87) && CAxisLathe()) {
    cAxisDrilling_ = true;
    motion_ = v;
  }
  if (lathe) {
    drilling_ = false;
  } else if (rec_.cycleCodes & (cc::G73 | cc::G74 | cc::G76)) {
    drilling_ = true;
  }
}

void IsoReader::DecodeM(double v) {
  struct Bit { double code; uint32_t bit; };
  static constexpr Bit kTable[] = {
      {0, 0x1},       {1, 0x2},       {2, 0x4},        {3, 0x8},        {4, 0x10},
      {5, 0x20},      {6, 0x40},      {7, 0x80},       {8, 0x100},      {9, 0x200},
      {10, 0x1000000}, {11, 0x2000000}, {13, 0x80000},  {14, 0x100000},  {19, 0x400},
      {20, 0x800},    {21, 0x4000000}, {133, 0x8000000}, {154, 0x8000000}, {155, 0x8000000},
      {23, 0x400000}, {24, 0x800000}, {25, 0x1000},    {26, 0x2000},    {30, 0x4000},
      {97, 0x20000},  {98, 0x8000},   {99, 0x10000},   {198, 0x40000}};
  for (const Bit& b : kTable)
    if (v == b.code) rec_.mCodes |= b.bit;
  if (v == 23) threadChamfer_ = true;
  if (v == 24) threadChamfer_ = false;
}

void IsoReader::DecodeWords(int line) {
  const int ad = in_.axisDecimals;
  const double axisScale = PowerOfTen(ad);
  const char toolLetter = set_.words.toolLetter;
  const int toolNumber = set_.words.toolNumber;
  const bool conversion = (flags_ & rf::Conversion) != 0;
  const LetterSet* axisSet = drilling_ || cAxisDrilling_ ? &kDrillingAxes : &kAxes;

  for (int j = 1; j <= w_.count; ++j) {
    int& L = w_.letter[j];
    double& v = w_.value[j];
    const unsigned f = w_.flags[j];
    if ((flags_ & rf::SkipSlash) && (f & kWordSlash)) break;
    if (L == kLetterPassed) continue;

    const bool scaled = ad != 0 && In(L, kScaledLetters) && !(f & (kWordPoint | kWordOther | kWordHashAfter));
    if (scaled) v /= axisScale;
    // A dwell time without a point is in milliseconds, whatever the decimals
    // assumed for positions.
    auto dwellSeconds = [&] { return (f & kWordPoint) ? v : (scaled ? v * axisScale : v) / 1000.0; };
    if (f & kWordComment) rec_.status |= st::Comment;
    const bool ignored = toolLetter != 0 && L == toolLetter && toolNumber == -1 && (f & kWordOther);
    if (f & kWordVariable) assignNumber_ = v;
    if (f & kWordIndirect) {
      const std::string& t = w_.text[j];
      v = eval_.Evaluate(std::string_view(t).substr(t.empty() || t[0] != '#' ? 0 : 1), line,
                         in_.messages);
      if (v == kVacant) L = kLetterPassed;
      assignNumber_ = v;
    }
    if (ignored || L == kLetterPassed) continue;

    // An address written with a variable or an expression takes its value
    // first; a vacant value makes the word absent, letter included.
    bool evaluated = false;
    if (!conversion && MacroEvaluator::IsComputedLetter(L)) {
      if (!EvaluateAddressWord(j, line, evaluated)) continue;
    }

    if (IsLetter(L)) rec_.letters |= lt::Bit(static_cast<char>(L));

    if (f & kWordAssignment) {
      Assignment(j, line);
      return;
    }

    if (L == 'G') DecodeG(v);
    if (L == 'M') DecodeM(v);
    if (L == '%') rec_.mCodes |= mc::Percent;

    if (L == 'R' || L == kLetterRadius) {
      rec_.R = v;
      if (rec_.gCodes2 & gc2::G68) rec_.rotAngle = incremental_ ? rec_.rotAngle + v : v;
      if (rec_.cycleCodes & cc::G73) rec_.cycle6 = v;
      if (!drilling_ && (motion_ == 2 || motion_ == 3)) {
        arcRadius_ = v;
        radiusMode_ = true;
      }
    }
    if (L == 'A') rec_.A = incremental_ ? rec_.A + v : v;
    if (L == 'B') rec_.B = incremental_ ? rec_.B + v : v;
    if (CAxisLathe()) {
      if (L == 'C') {
        rec_.C = v;
        if (polarInterp_) rec_.Y = v;
      }
      if (L == 'H') {
        rec_.letters |= lt::Bit('H');
        if (polarInterp_) {
          rec_.Y += v;
          rec_.C = rec_.Y;
        }
      }
    }
    if (L == 'F' && v != 0) {
      rec_.F = (in_.feedDecimals != 0 && !(f & kWordPoint)) ? v / PowerOfTen(in_.feedDecimals)
                                                                : v;
    }
    if (toolLetter != 0 && L == toolLetter && toolNumber == -1) rec_.T = v;
    else if (L == 'T') rec_.T = v;
    if (conversion) {
      if (L == 'D' && (rec_.gCodes & (gc::G41 | gc::G42))) {
        rec_.status |= st::RadiusOffset;
        rec_.offsetNo = v;
      }
      if (L == 'H' && (rec_.gCodes & gc::G43)) {
        rec_.status |= st::LengthOffset;
        rec_.letters |= lt::Bit('H');
        rec_.offsetNo = v;
      }
    }
    if (L == 'D' && (rec_.cycleCodes & (cc::G71 | cc::G72)) &&
        !(f & (kWordPoint | kWordOther | kWordHashAfter)))
      v /= ad != 0 ? axisScale : 1e4;
    if (L == 'S') rec_.S = v;
    if (L == 'O') rec_.seqNo = rec_.progNo = v;
    if (L == 'N') rec_.seqNo = v;
    // A conversion does not evaluate: a P written with a variable or an
    // expression has no value it could name (the letter stays).
    if (L == 'P') {
      rec_.P = conversion && MacroEvaluator::HasAddressExpression(w_, j) ? kVacant : v;
      pWord_ = true;
    }
    if (L == 'Q') rec_.Q = v;
    if (L == 'U') {
      // A dwell block moves no axis: its U is the time in seconds, as X.
      if (dwell_) {
        rec_.P = dwellSeconds();
        rec_.letters = (rec_.letters & ~lt::Bit('U')) | lt::Bit('P');
        dwell_ = false;
      } else {
        rec_.U = v;
      }
    }
    if (L == 'V') rec_.V = v;
    if (L == 'W') rec_.W = v;
    if (toolLetter != 0 && L == toolLetter) {
      if (toolNumber < 0 || v == toolNumber) rec_.cycleCodes |= cc::ToolChange;
    }
    // A conversion keeps the count of a subprogram call's runs for the writers.
    if (L == 'L' && OnePass() && (!drilling_ || (rec_.mCodes & mc::M98)) && !(rec_.gCodes & (gc::G2 | gc::G3)))
      rec_.repeatMark = v;
    if (L == 'L') {
      if (rec_.gCodes & (gc::G2 | gc::G3)) {
        arcRadius_ = v;
        radiusMode_ = true;
      } else if (drilling_ && OnePass()) {
        // Read once, the block's record stands for all its holes.
        int n = 0;
        if (TruncToInt(v, n)) rec_.repeatMark = n;
      } else if (drilling_ && !repeatTaken_) {
        // The block is read again for each further hole; L0 drills none.
        int n = 0;
        if (v >= 1) {
          if (TruncToInt(v, n)) {
            repeatCount_ = n - 1;
            repeatTaken_ = true;
          }
        } else {
          rec_.repeatMark = 0.0;
        }
      }
    }
    if (L == 'Z' && (drilling_ || cAxisDrilling_)) rec_.cycleZ = v;
    axisSet = drilling_ || cAxisDrilling_ ? &kDrillingAxes : &kAxes;
    // A dwell's X is a time, never a diameter.
    const bool dwellTime = dwell_ && L == 'X';
    if ((flags_ & rf::Diameter) && !dwellTime && (L == 'X' || (L == 'I' && (flags_ & rf::IjkAbsolute))))
      v *= 0.5;

    if (!In(L, *axisSet)) continue;
    bool axisWord = true;
    if (dwell_) {
      if (L == 'X') {
        rec_.P = dwellSeconds();
        rec_.letters = (rec_.letters & ~lt::Bit('X')) | lt::Bit('P');
        axisWord = false;
      }
      dwell_ = false;
    }
    if (!axisWord) continue;
    if ((rec_.gCodes2 & gc2::G68) && !Lathe()) {
      if (L == 'X' && (plane_ == 17 || plane_ == 18)) rec_.cycle1 = v;
      if (L == 'Y' && plane_ == 17) rec_.cycle2 = v;
      if (L == 'Y' && plane_ == 19) rec_.cycle1 = v;
      if (L == 'Z' && (plane_ == 18 || plane_ == 19)) rec_.cycle2 = v;
      continue;
    }
    switch (L) {
      case 'X': rec_.X = v; break;
      case 'Y': rec_.Y = v; break;
      case 'Z': rec_.Z = v; break;
      case 'I': rec_.I = v; break;
      case 'J': rec_.J = v; break;
      case 'K': rec_.K = v; break;
    }
    if (polarCoords_) {
      if (plane_ == 17) {
        if (L == 'X') polarRadius_ = v;
        if (L == 'Y') polarAngle_ = v;
      } else if (plane_ == 18) {
        if (L == 'Z') polarRadius_ = v;
        if (L == 'X') polarAngle_ = 2 * v;
      } else {
        if (L == 'Y') polarRadius_ = v;
        if (L == 'Z') polarAngle_ = v;
      }
    }
    if (flags_ & rf::IjkInverted) {
      if (L == 'I') rec_.I = -rec_.I;
      if (L == 'J') rec_.J = -rec_.J;
      if (L == 'K') rec_.K = -rec_.K;
    }
    // Only a number written without a point counts, not a macro value.
    if (v != 0 && !(f & kWordPoint) && !evaluated) rec_.errors |= er::NoDecimalPoint;
  }
}

// The record holds every dwell in seconds: a P word of a G4 block or of a
// drilling cycle's block is written in milliseconds (X and U of a G4 block
// were taken in seconds above). An S word with G50 (on a lathe also with G92)
// is the spindle's speed limit; any other S is the speed, which the records
// after a limit carry again.
void IsoReader::DwellAndSpeedLimit() {
  if (pWord_ && !IsVacant(rec_.P) && (rec_.gCodes & (gc::G4 | gc::G81_89))) rec_.P /= 1000.0;
  if (!(rec_.letters & lt::Bit('S'))) return;
  if (g50_ || (Lathe() && (rec_.gCodes & gc::G92))) rec_.cycleCodes |= cc::SpeedLimit;
  else speed_ = rec_.S;
}

// Under G91 a drilling cycle's R is the distance from the initial level to
// the R level and its Z the distance from the R level to the hole's bottom;
// the records carry both as levels. The increments stay in force with the
// cycle, so a block that gives only one of them finds the other.
void IsoReader::IncrementalHoleLevels() {
  if (!drilling_) {
    holeRIncrement_ = holeZIncrement_ = kVacant;
    return;
  }
  const bool r = (rec_.letters & lt::Bit('R')) && !IsVacant(rec_.R);
  const bool z = (rec_.letters & lt::Bit('Z')) && !IsVacant(rec_.cycleZ);
  if (!incremental_) {
    if (r) holeRIncrement_ = kVacant;
    if (z) holeZIncrement_ = kVacant;
    return;
  }
  if (!r && !z) return;
  if (r) holeRIncrement_ = rec_.R;
  if (z) holeZIncrement_ = rec_.cycleZ;
  const double level = IsVacant(holeRIncrement_) ? curZ_ : curZ_ + holeRIncrement_;
  if (r) rec_.R = level;
  if (!IsVacant(holeZIncrement_)) rec_.cycleZ = level + holeZIncrement_;
}

}  // namespace interp
