/*
 * Rebuilds the record stream with the lathe cycle blocks replaced by G0 and G1 moves. Run takes
 * the records out and handles them in order, since each depends on state left by those before:
 * ordinary records set the start point in xs_ and zs_, and a cycle works from that point. Cycle
 * picks one of five forms from the cycle code and the words given, and the forms append their
 * records through Move, which also counts them. Once the count passes its limit, Full ends the
 * loops and CheckBound reports it.
 */
#include "interp/PeckGrooveThread.h"

#include <cmath>

namespace interp {

namespace {

// Pecks, holes, grooves and thread passes of one cycle block.
constexpr long kMaxMoves = 100000;
constexpr uint32_t kG0 = 1, kG1 = 2;
constexpr uint32_t kX = 0x800000, kZ = 0x2000000, kXZ = 0x2800000;

// A zero relief counts as none, so no sideways move of zero length is made.
bool Given(double v) { return v != kVacant && v != 0; }

class GroovePass {
 public:
  GroovePass(RecordStream& stream, BlockMessageSink* messages, const ReaderTexts& texts,
             size_t maxRecords)
      : stream_(stream), messages_(messages), texts_(texts), maxRecords_(maxRecords) {}

  void Run() {
    // The records held are written anew; the swap leaves the stream without them.
    RecordVector all;
    all.swap(stream_.Records());
    stream_.Reserve(all.size());
    for (const neutralformatRec& r : all) {
      if (r.cycleCodes & (cc::G74 | cc::G75 | cc::G76)) Cycle(r);
      else Plain(r);
    }
  }

 private:
  void Message(const neutralformatRec& cyc, int number, const char* english) {
    AddBlockMessage(messages_, texts_, texts_.Get(number, english), cyc.blockNo - 1);
  }

  // A record that still carries the cycle's end value stands at the start
  // point; the first one that does not ends the restoring and is itself the
  // new start point (a positioning move before the next cycle).
  void Plain(neutralformatRec r) {
    // X and Z end their restoring independently: after a cycle from X50 to X40, a record at X40
    // goes back to X50, while one at X45 makes 45 the new start.
    if (restoreX_ && r.X == cycleX_) r.X = xs_;
    else restoreX_ = false, xs_ = r.X;
    if (restoreZ_ && r.Z == cycleZ_) r.Z = zs_;
    else restoreZ_ = false, zs_ = r.Z;
    stream_.Append(r);
  }

  // A move of the cycle: the block's record with the move's fields; an axis
  // the move leaves out keeps the value of the move before.
  void Move(uint32_t g, double x, double z) {
    // A full stream pushes the counter to its limit, so the next line drops this move and Full
    // turns true, which stops the loops of the forms.
    if (stream_.Count() >= maxRecords_) moves_ = kMaxMoves;
    if (++moves_ > kMaxMoves) return;
    neutralformatRec r = cyc_;
    r.recNo = cyc_.recNo + 1;
    r.gCodes = g;
    r.gCodes2 = r.mCodes = r.errors = 0;
    r.status = status_;
    r.offsetNo = 0.0;
    r.F = f_;
    r.S = s_;
    r.letters = letters_;
    r.X = x;
    r.Z = z;
    stream_.Append(r);
    lastX_ = x;
    lastZ_ = z;
  }
  void MoveX(uint32_t g, double x) { Move(g, x, lastZ_); }
  void MoveZ(uint32_t g, double z) { Move(g, lastX_, z); }
  bool Full() const { return moves_ > kMaxMoves; }

  void Cycle(const neutralformatRec& cyc) {
    cyc_ = cyc;
    moves_ = 0;
    // The letters, not the values, tell whether the block gave an axis; cx or cz stays kVacant
    // otherwise, and the depth check and the choice of form rest on that.
    const bool hasX = (cyc.letters & (lt::Bit('X') | lt::Bit('U'))) != 0;
    const bool hasZ = (cyc.letters & (lt::Bit('Z') | lt::Bit('W'))) != 0;
    const double cx = hasX ? cyc.X : kVacant;
    const double cz = hasZ ? cyc.Z : kVacant;
    cycleX_ = cx;
    cycleZ_ = cz;
    const bool g74 = (cyc.cycleCodes & cc::G74) != 0;
    const bool g75 = !g74 && (cyc.cycleCodes & cc::G75);
    if ((g74 && cz == kVacant) || (g75 && cx == kVacant))
      return Message(cyc, 1615, "Can not determine depth (X or Z is missing)");
    restoreX_ = restoreZ_ = true;
    // Moves start from the start point, which Cycle itself never changes, so cycles in a row share
    // it.
    lastX_ = xs_;
    lastZ_ = zs_;
    status_ = st::ByCycle | st::LatheCycle;
    if (g74 || g75) {
      f_ = cyc.F;
      s_ = cyc.S;
      // For G74 and G75, q steps along Z and p along X; FormE reads the same fields as thread
      // height, taper and first pass depth.
      const double q = cyc.cycle1, p = cyc.cycle4, relief = cyc.cycle3;
      if (g74 && !hasX && p == kVacant) FormA(cz, q);
      else if (g74) FormB(cyc.X, cz, q, p, relief);
      else if (!hasZ && q == kVacant) FormC(cx, p);
      else FormD(cx, cyc.Z, q, p, relief);
      return CheckBound();
    }
    f_ = s_ = kVacant;
    FormE(cyc, cx, cz);
    CheckBound();
  }

  void CheckBound() {
    // With number 0 the text lookup is skipped and the English text is used.
    if (Full()) Message(cyc_, 0, "Cycle stopped: more moves than a cycle can make");
  }

  // A peck depth of 0 or less (or none) cuts to the bottom at once; one that
  // is given but not above 0 is reported.
  bool Pecks(double step) {
    if (step != kVacant && !(step > 0))
      Message(cyc_, 0, "Peck depth is not above 0: cut in one move");
    return step != kVacant && step > 0;
  }

  void FormA(double cz, double q) {
    status_ = st::ByCycle | st::LatheCycle | st::PeckZ;
    letters_ = kZ;
    lastX_ = cyc_.X;
    double remaining = std::fabs(zs_ - cz), z = zs_;
    if (Pecks(q)) {
      // Example: from Z0 to Z-10 with q 4, the cuts reach -4 and -8, backing off 0.4 after each,
      // and the move after the loop cuts to -10. A remainder equal to q is left to that last cut.
      while (remaining > q && !Full()) {
        remaining -= q;
        z -= q;
        MoveZ(kG1, z);
        MoveZ(kG0, z + 0.1 * q);
      }
    }
    MoveZ(kG1, cz);
    // The final retract carries no cycle status, unlike the pecks before it.
    status_ = 0;
    MoveZ(kG0, zs_);
  }

  void FormB(double bx, double cz, double q, double p, double relief) {
    letters_ = kZ;
    double remZ = std::fabs(zs_ - cz), remX = std::fabs(xs_ - bx), z = zs_;
    double shift = p == kVacant ? 0 : (xs_ < bx ? -p : p);
    lastX_ = xs_;
    const bool peck = Pecks(q);
    // Each round cuts one groove and then shifts. From X50 to X40 with p 4 the grooves lie at 50,
    // 46, 42 and 40: the shift is cut down to what remains, 2, and then to 0, which ends the loop.
    while (shift != 0 && !Full()) {
      if (peck) {
        while (remZ > q && !Full()) {
          remZ -= q;
          z -= q;
          MoveZ(kG1, z);
          MoveZ(kG0, z + 0.1 * q);
        }
      }
      MoveZ(kG1, cz);
      if (Given(relief)) MoveX(kG1, lastX_ + relief);
      MoveZ(kG0, zs_);
      // Undoes the relief, so that the next shift is measured from the groove's own X.
      if (Given(relief)) MoveX(kG0, lastX_ - relief);
      if (std::fabs(shift) > remX) shift = std::copysign(remX, shift);
      remX -= std::fabs(shift);
      remZ = std::fabs(zs_ - cz);
      z = zs_;
      MoveX(kG0, lastX_ - shift);
    }
  }

  void FormC(double cx, double p) {
    letters_ = kXZ;
    lastZ_ = cyc_.Z;
    double remaining = std::fabs(xs_ - cx), x = xs_;
    if (Pecks(p)) {
      while (remaining > p && !Full()) {
        remaining -= p;
        x -= p;
        MoveX(kG1, x);
        MoveX(kG0, x + 0.1 * p);
      }
    }
    MoveX(kG1, cx);
    MoveX(kG0, xs_);
  }

  // FormB with the axes exchanged: pecks run along X and grooves step along Z, so Z0 to Z-10 with
  // q 6 gives grooves at 0, -6 and -10.
  void FormD(double cx, double bz, double q, double p, double relief) {
    letters_ = kZ;
    double remX = std::fabs(xs_ - cx), remZ = std::fabs(zs_ - bz), x = xs_;
    double shift = q == kVacant ? 0 : (zs_ < bz ? -q : q);
    lastZ_ = zs_;
    const bool peck = Pecks(p);
    while (shift != 0 && !Full()) {
      if (peck) {
        while (remX > p && !Full()) {
          remX -= p;
          x -= p;
          MoveX(kG1, x);
          MoveX(kG0, x + 0.1 * p);
        }
      }
      MoveX(kG1, cx);
      if (Given(relief)) MoveZ(kG1, lastZ_ + relief);
      MoveX(kG0, xs_);
      if (Given(relief)) MoveZ(kG0, lastZ_ - relief);
      if (std::fabs(shift) > remZ) shift = std::copysign(remZ, shift);
      remZ -= std::fabs(shift);
      remX = std::fabs(xs_ - cx);
      x = xs_;
      MoveZ(kG0, lastZ_ - shift);
    }
  }

  void FormE(const neutralformatRec& cyc, double cx, double cz) {
    const double taper = cyc.cycle4 == kVacant ? 0.0 : cyc.cycle4;
    double first = cyc.cycle3, height = cyc.cycle1, lead = cyc.F;
    if (first == kVacant || !(first > 0))
      return Message(cyc, 1616, "First pass depth is missing or invalid");
    // The thread needs its root and end, a height and a lead to be cut.
    if (cx == kVacant || cz == kVacant || height == kVacant || lead == kVacant)
      return Message(cyc, 1615, "Can not determine depth (X or Z is missing)");
    double step = first * 0.6;
    const bool inside = cx > xs_;
    // Turning the signs lets the same formulas serve an inside thread, where X grows towards the
    // root.
    if (inside) height = -height, first = -first, lead = -lead, step = -step;
    double x = cx + height - first;
    while (!Full()) {
      letters_ = kX;
      // The taper offsets only the start of the pass; the cut ends at x itself.
      Move(kG0, x + taper, zs_);
      letters_ = kXZ;
      Move(kG1, x, cz);
      if (cyc.cycle6 != 24.0) Move(kG0, x + lead, cz - std::fabs(lead));
      MoveX(kG0, xs_);
      Move(kG0, xs_, zs_);
      if (x == cx) break;
      x -= step;
      // Clamping to exactly cx makes the equality test above end the loop. With root 20, height 2
      // and first pass 1 the step is 0.6, and the passes lie at 21, 20.4 and 20.
      if ((!inside && x < cx) || (inside && x > cx)) x = cx;
    }
  }

  RecordStream& stream_;
  BlockMessageSink* messages_;
  const ReaderTexts& texts_;
  size_t maxRecords_;
  neutralformatRec cyc_{};
  double xs_ = 0, zs_ = 0;
  bool restoreX_ = false, restoreZ_ = false;
  double cycleX_ = kVacant, cycleZ_ = kVacant;
  double lastX_ = 0, lastZ_ = 0;
  double f_ = kVacant, s_ = kVacant;
  uint32_t status_ = 0, letters_ = 0;
  long moves_ = 0;
};

}  // namespace

void ExpandPeckGrooveThreadCycles(RecordStream& stream, BlockMessageSink* messages,
                                  const ReaderTexts& texts, size_t maxRecords) {
  GroovePass(stream, messages, texts, maxRecords).Run();
}

}  // namespace interp
