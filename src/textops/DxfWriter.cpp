#include "textops/DxfWriter.h"

#include <cmath>
#include <cstring>
#include <string>

#include "ncwords/Geometry.h"
#include "textops/ConvertWriterFrame.h"
#include "textops/RecordBits.h"

namespace textops {

using interp::IsVacant;
using interp::kVacant;
using interp::neutralformatRec;
namespace gc = interp::gc;

namespace {

class DxfWriter : public ConvertWriterFrame {
 public:
  DxfWriter(const interp::RecordStream& records, const interp::LineSource& source, const ConvertSettings& settings,
            InputKind input)
      : ConvertWriterFrame(records, source, settings, input) {}

 protected:
  int DocType() const override { return kDocText; }
  size_t BytesPerRecord() const override { return 96; }
  void Header() override {
    Put("0\r\nSECTION\r\n2\r\nENTITIES\r\n999\r\n");
    Put(set_.markers.convertedFrom);
    PutLine(HeaderName());
  }
  void Echo(std::string_view line) override {
    Put("999\r\n");
    PutLine(TrimEnd(line));
  }
  void Record(size_t index, const neutralformatRec& rec, int line) override;
  void Trailer() override { Put("0\r\nENDSEC\r\n0\r\nEOF\r\n"); }

 private:
  static std::string_view TrimEnd(std::string_view s) {
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ') s.remove_suffix(1);
    return s;
  }
  void Value(const char* code, double v) {
    out_ += code;
    out_ += "\r\n";
    AppendFixed(out_, v, 4);
    out_ += "\r\n";
  }
  void Layer(const neutralformatRec& rec) {
    out_ += "8\r\n";
    if (IsVacant(rec.T)) out_ += "1";
    else AppendFixed(out_, rec.T, 0);
    out_ += "\r\n";
  }
  void Line(const neutralformatRec& rec, const double* from, const double* to) {
    Put("0\r\nLINE\r\n");
    Layer(rec);
    // One append per entity: the six coordinates are formatted in place
    // (a line's points are never vacant, and any double fits 340 bytes).
    static const char* const kCodes[] = {"10\r\n", "20\r\n", "30\r\n", "11\r\n", "21\r\n", "31\r\n"};
    char buf[6 * 340];
    char* p = buf;
    for (int k = 0; k < 6; ++k) {
      const double v = k < 3 ? from[k] : to[k - 3];
      std::memcpy(p, kCodes[k], 4);
      p = FixedTo(p + 4, v, 4);
      *p++ = '\r';
      *p++ = '\n';
    }
    out_.append(buf, p);
  }
  // A point that cannot be drawn: a comment names the block instead.
  bool Placed(const double* p, int line) {
    if (!IsVacant(p[0]) && !IsVacant(p[1]) && !IsVacant(p[2])) return true;
    Put("999\r\nNot drawn: ");
    PutLine(TrimEnd(SourceLine(line)));
    Marked();
    return false;
  }
  void Arc(const neutralformatRec& rec, int line);
  // The axis has a place in the drawing.
  bool Placed(int axis) const { return state_.Known(axis) || state_.NeverNamed(axis); }

  int plane_ = set_.turningRead ? 18 : 17;  // a turning program starts in G18
  bool first_ = true;
  double cur_[6] = {0, 0, 0, 0, 0, 0};
  double last_[3] = {0, 0, 0};
};

void DxfWriter::Record(size_t, const neutralformatRec& rec, int line) {
  const uint32_t g = rec.gCodes;
  if (g & gc::G17) plane_ = 17;
  if (g & gc::G18) plane_ = 18;
  if (g & gc::G19) plane_ = 19;
  // A turning cycle's block draws nothing; its contour blocks are drawn as
  // they come.
  if (rb::TurningCycle(rec)) return;
  // The drawing is in the frame the program started in: a datum shift moves
  // the path, not the drawing. A position the program has not given (never
  // named, or lost to G28 or G53) is vacant, and what would reach it is
  // not drawn; an axis the program never names lies in the drawing's plane.
  const bool move = state_.Moves() && !state_.MachineAxes();
  if (state_.HomeAxes() || state_.MachineAxes() || state_.ShiftAxes()) {
    for (int k = 0; k < 3; ++k) last_[k] = Placed(k) ? state_.At(k) + state_.Axes().shift[k] : kVacant;
  }
  // The block that ends a cycle starts where the last hole left the tool
  // (the R level under G99), not at the hole's drawn point.
  if (state_.Cycle().ended && !IsVacant(last_[2]) && state_.Before().known[2])
    last_[2] = state_.Before().at[2] + state_.Before().shift[2];
  if (move) {
    for (int k = 0; k < 3; ++k) cur_[k] = Placed(k) ? state_.At(k) + state_.Axes().shift[k] : kVacant;
    const double centre[3] = {rec.I, rec.J, rec.K};
    for (int k = 0; k < 3; ++k) cur_[3 + k] = IsVacant(centre[k]) ? kVacant : centre[k] + state_.Axes().shift[k];
  }
  // Nothing is drawn before the program gives a motion code.
  const double motion = state_.MotionGiven() ? state_.Motion() : kVacant;
  // A hole's positioning is a rapid, whatever motion was modal before.
  const double kind = move && state_.Cycle().hole ? 0 : motion;
  if ((kind == 2 || kind == 3) && move) {
    Arc(rec, line);
    return;
  }
  if (kind != 0 && kind != 1) return;
  if (!move) return;
  // The drawing is the tool's path: a CL tool axis (a unit vector) is no
  // place the tool goes, and draws nothing.
  if (first_ || kind == 0) {
    for (int k = 0; k < 3; ++k) last_[k] = cur_[k];
    first_ = false;
  } else if (!Placed(cur_, line) || !Placed(last_, line)) {
    for (int k = 0; k < 3; ++k) last_[k] = cur_[k];
  } else {
    Line(rec, last_, cur_);
    for (int k = 0; k < 3; ++k) last_[k] = cur_[k];
  }
  if (state_.Cycle().hole && Placed(cur_, line)) {
    // Every hole of a repeat a point of its own.
    for (int i = 0; i < state_.Cycle().holes; ++i) {
      double at[3];
      state_.Cycle().HoleAt(i, at);
      Put("0\r\nPOINT\r\n8\r\nCYCLE\r\n");
      for (int k = 0; k < 3; ++k) at[k] += state_.Axes().shift[k];
      Value("10", at[0]), Value("20", at[1]), Value("30", at[2]);
    }
  }
}

void DxfWriter::Arc(const neutralformatRec& rec, int line) {
  // In-plane axes (a, b) and the axis normal to the plane.
  const int a = plane_ == 19 ? 1 : 0;
  const int b = plane_ == 17 ? 1 : 2;
  const double ca = cur_[3 + a], cb = cur_[3 + b];
  if (!Placed(cur_, line) || !Placed(last_, line) || IsVacant(ca) || IsVacant(cb)) {
    if (IsVacant(ca) || IsVacant(cb)) {
      Put("999\r\nNot drawn: ");
      PutLine(TrimEnd(SourceLine(line)));
    }
    for (int k = 0; k < 3; ++k) last_[k] = cur_[k];
    return;
  }
  if (plane_ == 18) Put("999\r\nG18 PLANE\r\n");
  if (plane_ == 19) Put("999\r\nG19 PLANE\r\n");
  Put("0\r\nARC\r\n");
  Layer(rec);
  // The centre in the entity's own coordinates: for G18 the extrusion is
  // -Y (its x is X, its y is Z, its z is -Y); for G19 it is +X (x is Y, y is Z).
  if (plane_ == 17) Value("10", ca), Value("20", cb), Value("30", cur_[2]);
  else if (plane_ == 18) Value("10", ca), Value("20", cb), Value("30", -cur_[1]);
  else Value("10", ca), Value("20", cb), Value("30", cur_[0]);
  Value("40", std::hypot(cur_[a] - ca, cur_[b] - cb));
  double s = VectorAngle(last_[a] - ca, last_[b] - cb);
  double e = VectorAngle(cur_[a] - ca, cur_[b] - cb);
  if (s == kNoDirection) s = 0;
  if (e == kNoDirection) e = 0;
  if (plane_ == 18) std::swap(s, e);
  if (state_.Motion() == 3) Value("50", s), Value("51", e);
  else Value("50", e), Value("51", s);
  if (plane_ == 18) Value("210", 0), Value("220", -1), Value("230", 0);
  if (plane_ == 19) Value("210", 1), Value("220", 0), Value("230", 0);
  for (int k = 0; k < 3; ++k) last_[k] = cur_[k];
}

}  // namespace

ConvertResult WriteDxf(const interp::RecordStream& records, const interp::LineSource& source,
                       const ConvertSettings& settings, InputKind input) {
  DxfWriter writer(records, source, settings, input);
  return writer.Run();
}

}  // namespace textops
