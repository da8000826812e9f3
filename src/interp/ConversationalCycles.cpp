// Cycles of the conversational reader: Q parameter assignments, the older
// numbered cycle definitions (1.x pecking, 2.x tapping, 7.x datum shift, 9.1
// dwell) mapped onto the Q parameters of the parameter cycles 200 to 208, and
// the cycle call expansion into a feed-in move, a drilling-cycle record and a
// cancel record, or a datum-shift record.
#include <cmath>

#include "interp/CheckedInt.h"
#include "interp/ConversationalReader.h"
#include "interp/ReaderGeometry.h"
#include "interp/StatementText.h"
#include "ncwords/WordTests.h"

namespace interp {

namespace {

bool Known(double v) { return !IsVacant(v); }

bool IsDatumShift(double c) { return c == 7 || c == 7.1 || c == 7.2 || c == 7.3; }

uint32_t DrillingKind(double c) {
  if (c == 201) return 0x400;
  if (c == 200 || c == 203 || c == 205 || c == 1) return 0x1000;
  if (c == 206 || c == 207 || c == 2) return 0x2000;
  if (c == 202) return 0x4000;
  if (c == 208) return 0x8000;
  if (c == 204) return 0x10000;
  return 0;
}

}  // namespace

double TrailingFeedValue(const std::vector<std::string>& words) {
  if (words.empty()) return kVacant;
  std::string_view w = words.back();
  if (!w.empty() && (w[0] == 'F' || w[0] == 'f')) w.remove_prefix(1);
  double v;
  return !w.empty() && ParseFloatDot(w, v) ? v : kVacant;
}

void ConversationalReader::QAssignment(size_t j, double n) {
  if (j + 2 >= words_.size() || words_[j + 1] != "=") return;
  int index;
  double v;
  if (!TruncToInt(n, index) || index < 0 || index >= kQCount) return;
  if (ParseFloatDot(words_[j + 2], v)) q_[index] = v;
}

void ConversationalReader::CyclWord(size_t j) {
  if (j + 1 >= words_.size()) return;
  const std::string& w = words_[j + 1];
  if (IsFloatDot(w)) {
    CyclShortForm(w);
    return;
  }
  const std::string u = UpperText(w);
  double value;
  if (u == "DEF") {
    if (j + 2 < words_.size() && ParseFloatDot(words_[j + 2], value)) CyclDef(value, j);
  } else if (u == "CALL") {
    CycleCallHere();
  }
}

// 'CYCL n.m value': m 0 selects cycle n; other m set one parameter of the cycle.
void ConversationalReader::CyclShortForm(const std::string& word) {
  int n, m;
  if (!SplitDottedNumber(word, n, m)) return;
  if (m == 0) {
    cycle_ = n;
    return;
  }
  const bool c1 = cycle_ == 1, c2 = cycle_ == 2;
  int q = 0;
  switch (m) {
    case 1: q = 204; break;
    case 2: q = 200; break;
    case 3: q = 203; break;
    case 4: q = 201; break;
    case 5: q = c1 ? 202 : c2 ? 211 : 0; break;
    case 6: q = c1 ? 211 : c2 ? 206 : 0; break;
    case 7: q = c1 ? 206 : 0; break;
    default: break;
  }
  double v;
  if (ParseFloatDot(words_.back(), v)) {
    if (q) q_[q] = v;
    return;
  }
  char letter;
  bool hasPoint, incremental, polar;
  if (SplitWordLettersNumber(words_.back(), v, letter, hasPoint, incremental, polar) && letter == 'F' &&
      ((m == 6 && c2) || (m == 7 && c1)))
    q_[206] = v;
}

void ConversationalReader::CyclDef(double value, size_t j) {
  // The definition of another cycle (x.0, or another number) first calls
  // the one still waiting for its call: each datum shift gives its record.
  if (pendingDefinition_ && (value == std::floor(value) || std::floor(value) != std::floor(cycle_))) {
    ExpandCycleCall(cycle_, cur_);
    pendingDefinition_ = false;
    q_[400] = kVacant;
  }
  cycle_ = value;
  if (value == 1 || value == 2) subNumber_ = 0;
  if (value > 1 && value < 3) {
    subNumber_ = value;
    cycle_ = std::floor(value);
  }
  if (cycle_ == 1 || cycle_ == 2 || IsDatumShift(cycle_)) {
    if (cycle_ == 7) q_[400] = line_ + 1;
    const double s = subNumber_;
    if (cycle_ == 1) {
      const double v = TrailingFeedValue(words_);
      if (s == 1.1) q_[200] = q_[204] = v;
      else if (s == 1.2) q_[201] = v;
      else if (s == 1.3) q_[202] = v;
      else if (s == 1.4) q_[211] = v;
      else if (s == 1.5) q_[206] = v;
    } else if (cycle_ == 2) {
      const double v = TrailingFeedValue(words_);
      if (s == 2.1) q_[200] = q_[204] = v;
      else if (s == 2.2) q_[201] = v;
      else if (s == 2.3) q_[211] = v;
      else if (s == 2.4) q_[206] = v;
    } else if (j + 3 < words_.size()) {
      double v;
      char letter;
      bool hasPoint, incremental, polar;
      if (SplitWordLettersNumber(words_[j + 3], v, letter, hasPoint, incremental, polar) && letter >= 'X' &&
          letter <= 'Z') {
        const int a = letter - 'X';
        // An increment is added to the shift in force on that axis.
        if (incremental) {
          q_[401 + a] = (Known(q_[401 + a]) ? q_[401 + a] : 0.0) + v;
          q_[404 + a] = 1.0;
        } else {
          q_[401 + a] = v;
        }
      }
    }
    pendingDefinition_ = true;
  } else if (cycle_ == 9.1) {
    double v;
    if (j + 4 < words_.size() && ParseFloatDot(words_[j + 4], v)) {
      rec_.gCodes |= gc::G4;
      rec_.P = v;  // seconds, as the record holds every dwell
      write_ = true;
    }
  }
}

void ConversationalReader::CycleCallHere() {
  if (ExpandCycleCall(cycle_, cur_)) write_ = true;
  rec_.status |= 0x80000002;
}

// The records of one cycle call at pos, built on the stream's last record.
bool ConversationalReader::ExpandCycleCall(double c, const double pos[3]) {
  const bool drilling = (c >= 200 && c <= 208) || c == 1 || c == 2;
  if (!drilling && !IsDatumShift(c)) return false;
  neutralformatRec r;
  if (out_.Count()) {
    r = out_[out_.Count() - 1];
    // The position and modal values go on; what belonged to that block alone
    // (its M functions, words, errors, marks) does not.
    r.mCodes = r.errors = r.gCodes2 = r.letters = 0;
    r.cycleCodes = cc::Base;
  } else {
    r = StartRecord();
    for (double* d : {&r.A, &r.B, &r.C, &r.rotAngle, &r.cycle1, &r.cycle2, &r.cycle3}) *d = kVacant;
  }
  auto append = [&]() {
    ++r.recNo;
    Append(r);
  };

  if (IsDatumShift(c)) {
    // The origin moves to the shift's values, as G52 moves it (a G92 would
    // say where the tool is instead).
    r.letters = 0;
    r.gCodes = gc::G52;
    int block;
    if (Known(q_[400]) && TruncToInt(q_[400], block)) r.blockNo = block;
    bool any = false;
    for (int a = 0; a < 3; ++a) {
      if (!Known(q_[401 + a])) continue;
      any = true;
      RecordAxis(r, a) = q_[401 + a];
      // The shift itself on every axis; an axis given as an increment also
      // has its IX, IY or IZ mark, as in a move.
      r.letters |= lt::Bit(static_cast<char>('X' + a));
      if (q_[404 + a] == 1.0) r.letters |= 0x8000000u << a;
      // The tool stays where it is, so its position in the shifted frame
      // moves the other way; the records after this one carry it there.
      const double moved = q_[401 + a] - shift_[a];
      shift_[a] = q_[401 + a];
      if (Known(cur_[a])) cur_[a] -= moved;
      if (Known(RecordAxis(rec_, a))) RecordAxis(rec_, a) -= moved;
    }
    if (!any) r.errors |= 0x400;
    q_[404] = q_[405] = q_[406] = kVacant;
    r.status = 0;
    append();
    return true;
  }

  const double setup = q_[200], depth = q_[201], feed = q_[206], dwell = q_[211];
  const double surface = Known(q_[203])                   ? q_[203]
                         : Known(pos[2]) && Known(setup) ? pos[2] - setup
                                                          : kVacant;
  const double clearance = Known(surface) && Known(q_[204]) ? surface + q_[204] : kVacant;
  double peck = q_[202];
  if (Known(depth) && (!Known(peck) || std::fabs(depth) < peck)) peck = std::fabs(depth);

  r.offsetNo = c;
  r.status = 0;
  if (Known(clearance) && clearance != pos[2]) {  // feed-in to the clearance height
    r.Z = clearance;
    r.gCodes = (r.gCodes & ~(gc::G0 | gc::G2 | gc::G3)) | gc::G1;  // a feed, whatever moved before
    r.letters |= lt::Bit('Z');
    r.status = 0x80000008;
    append();
    r.status = 0;
  }
  for (int a = 0; a < 3; ++a)
    if (Known(pos[a])) RecordAxis(r, a) = pos[a];
  r.cycleZ = Known(surface) && Known(depth) ? surface + depth : kVacant;
  r.gCodes = gc::G81_89;
  if (Known(surface) && Known(setup)) {
    r.R = surface + setup;
    r.gCodes |= gc::G98;
    r.letters |= lt::Bit('R');
  }
  if (Known(feed)) {
    r.F = feed;
    r.letters |= lt::Bit('F');
  }
  if (Known(dwell)) {
    r.P = dwell;
    r.letters |= lt::Bit('P');
  }
  if (Known(peck)) {
    r.Q = peck;
    r.letters |= lt::Bit('Q');
  }
  r.cycleCodes = DrillingKind(c);
  r.letters |= lt::Bit('X') | lt::Bit('Y') | lt::Bit('Z');
  r.status = 0;
  append();
  r.gCodes = gc::G80;
  r.cycleCodes = r.status = r.letters = r.mCodes = 0;
  append();
  return true;
}

}  // namespace interp
