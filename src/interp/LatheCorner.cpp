/*
 * Turns one lathe block with a chamfer or corner radius into plain motion records. The block text
 * is tokenized, its macro words are evaluated and implied decimals applied, and one pass over the
 * words then collects the end point and the corner size. From these, two records for a chamfer or
 * three for a radius are pushed from a single working copy, each building on the fields the
 * previous one left.
 */
#include "interp/LatheCorner.h"

#include <cctype>
#include <cmath>
#include <string_view>

#include "interp/WordTable.h"
#include "ncwords/NcNumber.h"

namespace interp {

namespace {

bool InSet(int L, std::string_view set) {
  return L > 0 && L < 128 && set.find(static_cast<char>(std::toupper(L))) != std::string_view::npos;
}

}  // namespace

// in.block must point to a record, as it is dereferenced once the mode is accepted. Without an end
// point and a matching corner word, out and last stay as they came.
bool ExpandLatheCorner(const LatheCornerInput& in, std::deque<neutralformatRec>& out,
                       double last[3]) {
  if (in.mode != 1 && in.mode != 2) return false;
  const neutralformatRec& b = *in.block;
  neutralformatRec work = b;
  // The copy keeps the reader's other fields, while codes and letters start empty so that the new
  // records show only what is set below.
  work.gCodes = work.gCodes2 = work.mCodes = work.letters = 0;
  work.cycleCodes = work.status = work.errors = 0;

  parseBlockEx w;
  static const NcWordContext kDefault;
  TokenizeLine(w, in.blockText, in.words ? *in.words : kDefault);
  if (w.hasSlash) work.letters |= lt::BlockSkip;

  if (!(in.flags & 0x80000) && in.evaluator) {
    for (int i = 1; i <= w.count; ++i) {
      const int L = w.letter[i];
      if (L < 8 || InSet(L, "NGPLO#( ")) continue;
      const bool hash = (w.flags[i] & kWordHashAfter) != 0;
      const bool bracket = w.len[i] >= 1 && w.len[i] <= 2 && i < w.count &&
                           (w.flags[i + 1] & kWordExpression);
      if (!hash && !bracket) continue;
      double v = in.evaluator->Evaluate(i < w.count ? std::string_view(w.text[i + 1]) : "",
                                        in.line, in.messages);
      // A vacant variable makes the word count as not written, so none of the later loops picks it
      // up.
      if (v == kVacant) {
        w.letter[i] = kLetterPassed;
        continue;
      }
      if (w.len[i] == 2 && w.text[i][1] == '-') v = -v;
      w.value[i] = v;
    }
  }
  if (in.impliedDecimals != 0) {
    // With 3 implied decimals X12500 becomes 12.5; a word with a point, or one taken from a
    // variable, already has its true size.
    const double scale = PowerOfTen(in.impliedDecimals);
    for (int i = 1; i <= w.count; ++i)
      if (InSet(w.letter[i], "XYZIJKRUVW") &&
          !(w.flags[i] & (kWordPoint | kWordOther | kWordHashAfter)))
        w.value[i] /= scale;
  }
  for (int i = 1; i <= w.count; ++i) {
    if (w.letter[i] == 'F' && w.value[i] != 0) {
      work.F = w.value[i];
      work.letters |= lt::Bit('F');
    }
  }

  const double LX = last[0], LZ = last[2];
  const bool dia = (in.flags & 0x800) != 0;
  double tx = kVacant, tz = kVacant, ci = kVacant, ck = kVacant, r = kVacant;
  for (int i = 1; i <= w.count; ++i) {
    const int L = w.letter[i] < 128 ? std::toupper(w.letter[i]) : 0;
    double v = w.value[i];
    if ((L == 'X' || L == 'U') && dia) v *= 0.5;
    switch (L) {
      case 'X': tx = in.incremental ? LX + v : v; break;
      case 'Z': tz = in.incremental ? LZ + v : v; break;
      case 'U': tx = LX + v; break;
      case 'W': tz = LZ + v; break;
      default: break;
    }
    if (in.mode == 1) {
      if (L == 'I') ci = v;
      if (L == 'K') ck = v;
      // C takes its axis from the end point read so far: after X it acts as K, after Z as I, and
      // before either it is dropped.
      if (L == 'C') {
        if (tx != kVacant) ck = v;
        else if (tz != kVacant) ci = v;
      }
    } else if (L == 'R') {
      r = v;
    }
  }

  const double BX = b.X, BZ = b.Z;
  const uint32_t kX = lt::Bit('X'), kZ = lt::Bit('Z');
  const size_t before = out.size();
  if (in.mode == 1) {
    if (tx != kVacant && ck != kVacant) {
      work.K = 0;
      // Stops short of the corner by the chamfer size from either direction: from X0 to X20 with
      // K2 the straight move ends at X18, and the chamfer then runs to X20 and Z + 2.
      work.X = tx > LX ? tx - std::fabs(ck) : tx + std::fabs(ck);
      work.Z = BZ;
      work.letters |= kX;
      out.push_back(work);
      work.X = tx;
      work.Z = BZ + ck;
      work.letters |= kX | kZ;
      out.push_back(work);
      last[0] = tx;
      last[2] = BZ;
    } else if (tz != kVacant && ci != kVacant) {
      work.I = 0;
      work.Z = tz > LZ ? tz - std::fabs(ci) : tz + std::fabs(ci);
      work.X = BX;
      work.letters |= kZ;
      out.push_back(work);
      work.Z = tz;
      work.X = BX + ci;
      work.letters |= kX | kZ;
      out.push_back(work);
      last[0] = LX + ci;
      last[2] = BZ;
    }
  } else if (r != kVacant && (tx != kVacant || tz != kVacant)) {
    auto arcBit = [&](bool xMove, bool forward) {
      // Arc direction by the move's axis, its travel and the sign of R.
      bool g2;
      if (xMove) g2 = forward ? r >= 0 : r < 0;
      else g2 = forward ? r <= 0 : r > 0;
      return g2 ? gc::G2 : gc::G3;
    };
    if (tx != kVacant) {
      work.gCodes = gc::G1;
      work.X = tx > LX ? tx - std::fabs(r) : tx + std::fabs(r);
      work.Z = BZ;
      work.letters |= kX;
      out.push_back(work);
      // The centre lies beside the arc's start: going from X0 to X20 at Z0 with R3, the straight
      // move ends at X17, the centre is X17 Z3 and the arc ends at X20 Z3.
      work.I = work.X;
      work.X = tx;
      work.Z = BZ + r;
      work.K = BZ + r;
      work.J = work.Y;  // the centre in the arc's plane through its start
      work.gCodes |= arcBit(true, tx > LX);
      work.letters |= kX | kZ;
      out.push_back(work);
      work.gCodes = gc::G1;
      out.push_back(work);
      last[0] = tx;
      last[2] = BZ;
    } else {
      work.Z = tz > LZ ? tz - std::fabs(r) : tz + std::fabs(r);
      work.X = BX;
      work.letters |= kZ;
      out.push_back(work);
      work.K = work.Z;
      work.Z = tz;
      work.X = BX + r;
      work.I = LX + r;
      work.J = work.Y;
      work.gCodes |= arcBit(false, tz > LZ);
      work.letters |= kX | kZ;
      out.push_back(work);
      work.gCodes = gc::G1;
      out.push_back(work);
      last[0] = LX + r;
      last[2] = BZ;
    }
  }
  return out.size() > before;
}

}  // namespace interp
