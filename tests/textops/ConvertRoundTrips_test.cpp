// Generated programs written the way programs are written every day (G28
// and G53, G52 and G92, tool changes with their length offsets, G91 moves
// and drilling cycles, subprogram repeats; conversational datum shifts,
// corners, M91; a lathe's surface speed and feed per revolution), converted
// to every other output type and read back with the project's own readers.
// Each block that moves the tool comes back at its place in the frame the
// program starts in (a machine position where the output can say one), each
// hole with its bottom, each Z move and hole on its tool's length, each feed
// with its value and mode; or the output marks the block.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <random>
#include <sstream>

#include "ToolPath.h"
#include "textops/Converter.h"
#include "textops/SpeedFeedModes.h"

using namespace pathtest;
using namespace textops;

namespace {

// A block the program moves the tool with, as the program means it.
struct Expected {
  std::string line;       // the source line
  int kind = 0;           // 0 rapid, 1 feed, 2 and 3 arcs
  double end[3] = {0, 0, 0};  // in the frame the program starts in
  uint32_t known = 7;     // the axes of end that are work positions
  // The axes of end that are machine positions (G53, M91): the block's only
  // positions, the other axes staying where they are.
  uint32_t machine = 0;
  double feed = interp::kVacant;
  bool perRevolution = false;
};

struct Generated {
  std::string text;
  std::vector<Expected> moves;
  std::vector<Hole> holes;       // in the frame the program starts in
  std::vector<std::string> cycles;  // the lines that define or call a drilling cycle
  std::vector<std::string> modes;   // lines that set a surface speed or a feed per revolution
  int calls = 0;                 // runs of program 1000
};

std::string Num(double v) {
  std::ostringstream s;
  s.precision(10);
  s << v;
  std::string t = s.str();
  if (t.find('.') == std::string::npos) t += '.';
  return t;
}

// A G-code milling program: every line numbered, so that a mark names it.
class MillProgram {
 public:
  explicit MillProgram(unsigned seed) : rng_(seed) {
    Line("G90 G17 G21");
    Line("S2000 M3");
    Rapid();
    for (int step = 0; step < 40; ++step) {
      switch (Pick(13)) {
        case 0: Rapid(); break;
        case 1: case 2: Feed(); break;
        case 3: Incremental(); break;
        case 4: Arc(); break;
        case 5: Home(); break;
        case 6: Machine(); break;
        case 7: Shift(); break;
        case 8: SetPosition(); break;
        case 9: ToolChange(); break;
        case 10: Drill(); break;
        case 11: IncrementalDrill(); break;
        case 12: Call(); break;
      }
    }
    Line("M30");
  }
  const Generated& Program() const { return g_; }

 private:
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  // A value on a 0.5 grid between lo and hi.
  double Value(double lo, double hi) {
    return lo + 0.5 * std::uniform_int_distribution<int>(0, static_cast<int>((hi - lo) * 2))(rng_);
  }
  std::string Line(const std::string& body) {
    const std::string line = "N" + std::to_string(++n_) + " " + body;
    g_.text += line + "\r\n";
    return line;
  }
  bool Known(uint32_t axes) const { return (known_ & axes) == axes; }
  // The current point in the program's frame.
  double At(int k) const { return base_[k] - shift_[k]; }
  void Move(const std::string& line, int kind) {
    Expected e;
    e.line = line;
    e.kind = kind;
    std::copy(base_, base_ + 3, e.end);
    e.known = known_;
    e.feed = kind ? feed_ : interp::kVacant;
    g_.moves.push_back(e);
  }
  void Rapid() {
    double p[3] = {Value(-40, 40), Value(-40, 40), Value(5, 30)};
    std::string line = "G0";
    for (int k = 0; k < 3; ++k) {
      line += std::string(" ") + static_cast<char>('X' + k) + Num(p[k]);
      base_[k] = p[k] + shift_[k];
    }
    known_ = 7;
    Move(Line(line), 0);
  }
  void Feed() {
    if (!Known(7)) return Rapid();
    const double x = Value(-40, 40), y = Value(-40, 40), f = Value(50, 400);
    std::string line = "G1 X" + Num(x) + " Y" + Num(y);
    if (f != feed_) line += " F" + Num(f), feed_ = f;
    base_[0] = x + shift_[0], base_[1] = y + shift_[1];
    Move(Line(line), 1);
  }
  void Incremental() {
    if (!Known(7)) return Rapid();
    const double dx = Value(-10, 10), dz = Value(-3, 3);
    if (feed_ == interp::kVacant) feed_ = 100;
    base_[0] += dx, base_[2] += dz;
    Move(Line("G91 G1 X" + Num(dx) + " Z" + Num(dz) + " F" + Num(feed_)), 1);
    Line("G90");
  }
  void Arc() {
    if (!Known(7)) return Rapid();
    const double r = Value(1, 10);
    const int code = 2 + Pick(2);
    if (feed_ == interp::kVacant) feed_ = 100;
    base_[0] += 2 * r;
    Move(Line("G" + std::to_string(code) + " X" + Num(At(0)) + " I" + Num(r) + " J0 F" + Num(feed_)), code);
  }
  void Home() {
    if (Pick(2) && Known(4)) {
      // Up first, the usual way: through the point Z is at.
      Line("G91 G28 Z0.");
      Line("G90");
      known_ &= ~4u;
      // A move that names X and Y only: Z stays at home.
      const double x = Value(-40, 40), y = Value(-40, 40);
      base_[0] = x + shift_[0], base_[1] = y + shift_[1];
      known_ |= 3;
      Move(Line("G0 X" + Num(x) + " Y" + Num(y)), 0);
    } else if (Known(3)) {
      Line("G28 X" + Num(At(0)) + " Y" + Num(At(1)));
      known_ &= ~3u;
    }
  }
  void Machine() {
    const double z = Value(-60, -5);
    Expected e;
    e.line = Line("G90 G53 G0 Z" + Num(z));
    known_ &= ~4u;
    e.end[2] = z;
    e.known = 0;
    e.machine = 4;
    g_.moves.push_back(e);
  }
  // G52 moves the origin to its values from where G92 left it.
  void Shift() {
    const double x = Pick(3) ? Value(-20, 20) : 0, y = Pick(3) ? Value(-20, 20) : 0;
    Line("G52 X" + Num(x) + " Y" + Num(y));
    shift_[0] += x - local_[0], shift_[1] += y - local_[1];
    local_[0] = x, local_[1] = y;
  }
  void SetPosition() {
    if (!Known(3)) return;
    const double x = Value(-50, 50), y = Value(-50, 50);
    Line("G92 X" + Num(x) + " Y" + Num(y));
    shift_[0] = base_[0] - x, shift_[1] = base_[1] - y;
  }
  void ToolChange() {
    const int tool = 1 + Pick(9);
    Line("T" + std::to_string(tool) + " M6");
    const double z = Value(5, 30);
    base_[2] = z + shift_[2];
    known_ |= 4;
    Move(Line("G0 G43 H" + std::to_string(tool) + " Z" + Num(z)), 0);
  }
  void Drill() {
    if (!Known(7)) return Rapid();
    const double bottom = At(2) - Value(5, 15), r = At(2) - 1, f = Value(50, 200);
    const int holes = 1 + Pick(3);
    for (int i = 0; i < holes; ++i) {
      const double x = Value(-40, 40), y = Value(-40, 40);
      const std::string line = i ? Line("X" + Num(x) + " Y" + Num(y))
                                 : Line("G81 G98 X" + Num(x) + " Y" + Num(y) + " Z" + Num(bottom) + " R" + Num(r) +
                                        " F" + Num(f));
      if (!i) g_.cycles.push_back(line);
      base_[0] = x + shift_[0], base_[1] = y + shift_[1];
      g_.holes.push_back({base_[0], base_[1], bottom + shift_[2]});
    }
    feed_ = f;
    Line("G80");
  }
  void IncrementalDrill() {
    if (!Known(7)) return Rapid();
    // R from the initial level, Z from R; every hole one more step.
    const double dx = Value(5, 15), r = -Value(1, 5), z = -Value(3, 10), f = Value(50, 200);
    const int holes = 1 + Pick(4);
    g_.cycles.push_back(Line("G91 G98 G81 X" + Num(dx) + " Y0 Z" + Num(z) + " R" + Num(r) + " F" + Num(f) +
                             " L" + std::to_string(holes)));
    for (int i = 0; i < holes; ++i) {
      base_[0] += dx;
      g_.holes.push_back({base_[0], base_[1], base_[2] + r + z});
    }
    feed_ = f;
    Line("G90 G80");
  }
  void Call() {
    static const struct { const char* words; int runs; } kCalls[] = {
        {"M98 P1000 L2", 2}, {"M98 P31000", 3}, {"M98 P1000", 1}};
    const auto& c = kCalls[Pick(3)];
    Line(c.words);
    g_.calls += c.runs;
  }

  std::mt19937 rng_;
  Generated g_;
  int n_ = 0;
  double base_[3] = {0, 0, 0}, shift_[3] = {0, 0, 0}, local_[2] = {0, 0};
  uint32_t known_ = 0;
  double feed_ = interp::kVacant;
};

// A lathe program (X a diameter): surface speed and feed per revolution,
// RPM and feed per minute, a home return through U0 W0.
Generated LatheProgram(unsigned seed) {
  std::mt19937 rng(seed);
  auto value = [&](double lo, double hi) {
    return lo + 0.5 * std::uniform_int_distribution<int>(0, static_cast<int>((hi - lo) * 2))(rng);
  };
  Generated g;
  int n = 0;
  auto line = [&](const std::string& body) {
    const std::string l = "N" + std::to_string(++n) + " " + body;
    g.text += l + "\r\n";
    return l;
  };
  line("G18 G21 G40");
  line("T0101");
  double x = 0, z = 0, feed = interp::kVacant;
  bool perRev = false, known = false;
  auto move = [&](const std::string& body, int kind) {
    Expected e;
    e.line = line(body);
    if (kind && perRev) g.modes.push_back(e.line);
    e.kind = kind;
    e.end[0] = x / 2, e.end[1] = 0, e.end[2] = z;
    e.feed = kind ? feed : interp::kVacant;
    e.perRevolution = perRev;
    g.moves.push_back(e);
  };
  for (int step = 0; step < 30; ++step) {
    const int what = std::uniform_int_distribution<int>(0, 5)(rng);
    if (!known || what == 0) {
      x = value(20, 80), z = value(1, 10), known = true;
      move("G0 X" + Num(x) + " Z" + Num(z), 0);
    } else if (what == 1) {
      g.modes.push_back(line("G96 S" + Num(value(100, 250)) + " M3"));
    } else if (what == 2) {
      line("G97 S" + Num(value(500, 2000)) + " M3");
    } else if (what == 3 || what == 4) {
      const bool rev = what == 3;
      feed = rev ? value(0.05, 0.5) : value(50, 300);
      perRev = rev;
      x = value(20, 80), z = -value(0, 40);
      move(std::string(rev ? "G99" : "G98") + " G1 X" + Num(x) + " Z" + Num(z) + " F" + Num(feed), 1);
    } else {
      line("G28 U0 W0");
      known = false;
    }
  }
  line("M30");
  return g;
}

// A conversational program: tool calls, absolute and incremental moves,
// roundings and chamfers, arcs about a pole, datum shifts (absolute and
// incremental), a drilling cycle called at points and M91 moves. What it
// means comes from its own reader, the datum shifts taken in.
std::string ConversationalProgram(unsigned seed, std::vector<std::string>& cycles) {
  std::mt19937 rng(seed);
  auto value = [&](double lo, double hi) {
    return lo + 0.5 * std::uniform_int_distribution<int>(0, static_cast<int>((hi - lo) * 2))(rng);
  };
  auto sign = [](double v) { return (v < 0 ? "" : "+") + Num(v); };
  std::string text;
  int n = 0;
  auto line = [&](const std::string& body) {
    const std::string l = std::to_string(n++) + " " + body;
    text += l + "\r\n";
    return l;
  };
  line("BEGIN PGM " + std::to_string(seed) + " MM");
  line("TOOL CALL 1 Z S3000");
  line("L X" + sign(value(-40, 40)) + " Y" + sign(value(-40, 40)) + " Z" + sign(value(5, 30)) + " R0 FMAX M3");
  bool fresh = true;  // the last move named every axis absolutely
  for (int step = 0; step < 30; ++step) {
    switch (std::uniform_int_distribution<int>(0, 8)(rng)) {
      case 0:
        line("L X" + sign(value(-40, 40)) + " Y" + sign(value(-40, 40)) + " Z" + sign(value(-5, 30)) + " FMAX");
        fresh = true;
        break;
      case 1:
        line("L X" + sign(value(-40, 40)) + " Y" + sign(value(-40, 40)) + " F" + Num(value(50, 500)));
        break;
      case 2:
        if (!fresh) break;
        line("L IX" + sign(value(-10, 10)) + " IY" + sign(value(-10, 10)));
        break;
      case 3:
        // A corner between two moves at right angles.
        line("L X+50 Y" + sign(value(-40, 40)) + " F200");
        line(std::uniform_int_distribution<int>(0, 1)(rng) ? "RND R" + Num(value(1, 4)) : "CHF " + Num(value(1, 4)));
        line("L Y" + sign(value(50, 60)));
        break;
      case 4: {
        const double cx = value(-20, 20), cy = value(-20, 20);
        line("L X" + sign(cx + 10) + " Y" + sign(cy) + " FMAX");
        line("CC X" + sign(cx) + " Y" + sign(cy));
        line(std::string("C X") + sign(cx - 10) + " Y" + sign(cy) + (std::uniform_int_distribution<int>(0, 1)(rng) ? " DR+" : " DR-"));
        break;
      }
      case 5:
        line("CYCL DEF 7.0 DATUM SHIFT");
        line(std::uniform_int_distribution<int>(0, 1)(rng) ? "CYCL DEF 7.1 X" + sign(value(-20, 20))
                                                           : "CYCL DEF 7.1 IX" + sign(value(-10, 10)));
        line("CYCL DEF 7.2 Y" + sign(value(-20, 20)));
        line("L X" + sign(value(-40, 40)) + " Y" + sign(value(-40, 40)) + " Z" + sign(value(5, 30)) + " FMAX");
        fresh = true;
        break;
      case 6: {
        cycles.push_back(line("CYCL DEF 200 DRILLING"));
        for (const char* q : {"Q200=2", "Q201=-10", "Q206=150", "Q202=5", "Q210=0", "Q203=+0", "Q204=20", "Q211=0"})
          line(q);
        const int holes = std::uniform_int_distribution<int>(1, 3)(rng);
        for (int i = 0; i < holes; ++i)
          line("L X" + sign(value(-40, 40)) + " Y" + sign(value(-40, 40)) + " FMAX M99");
        fresh = true;
        break;
      }
      case 7:
        line("L Z" + sign(value(-60, -5)) + " R0 FMAX M91");
        line("L X" + sign(value(-40, 40)) + " Y" + sign(value(-40, 40)) + " Z" + sign(value(5, 30)) + " FMAX");
        fresh = true;
        break;
      case 8:
        line("TOOL CALL " + std::to_string(std::uniform_int_distribution<int>(1, 9)(rng)) + " Z S2000");
        line("L Z" + sign(value(5, 30)) + " FMAX");
        break;
    }
  }
  line("END PGM " + std::to_string(seed) + " MM");
  return text;
}

// The conversational program's moves from its own reader, in the frame it
// starts in; a G53 (M91) move's end is a machine position.
std::vector<Expected> ConversationalMoves(const std::string& text) {
  const interp::RecordStream records = ReadConversational(text);
  const interp::RecordStream start = InStartFrame(records);
  const std::vector<std::string> lines = Lines(text);
  std::vector<Expected> out;
  uint32_t known = 0;
  const Move* last = nullptr;
  for (const Move& m : ToolPath(start)) {
    // A move shorter than the outputs' decimals (a corner left sharp) has
    // no length in them.
    const bool tiny = last && m.kind < 2 && std::fabs(m.end[0] - last->end[0]) < 1e-3 &&
                      std::fabs(m.end[1] - last->end[1]) < 1e-3 && std::fabs(m.end[2] - last->end[2]) < 1e-3;
    last = &m;
    if (tiny) continue;
    Expected e;
    e.line = lines.at(m.block - 1);
    e.kind = m.kind;
    std::copy(m.end, m.end + 3, e.end);
    if (m.machine) {
      known &= ~4u;
      e.machine = 4;
      e.known = 0;
      // The machine position is the record's own, no shift in it.
      for (const interp::neutralformatRec& r : records.Records())
        if (r.blockNo == m.block) e.end[2] = r.Z;
    } else {
      // A corner's arc comes from its RND line; the moves name all axes
      // after the first.
      known = 7;
    }
    if (!m.machine) e.known = known;
    e.feed = m.kind ? m.feed : interp::kVacant;
    out.push_back(e);
  }
  return out;
}

// Whether an output marks the source line (not converted, a cycle or datum
// skeleton to complete, a partial conversion, or not drawn).
bool Marked(const std::string& output, const std::string& line) {
  for (const char* mark : {"Not converted: ", "Partial conversion: ", "Input block: ", "Not drawn: "})
    if (output.find(mark + line) != std::string::npos) return true;
  return false;
}

// Every expected move in order among the moves read back (which may add
// rapids of their own), on the axes that have a place, or its line marked.
::testing::AssertionResult MovesOrMarks(const std::vector<Expected>& want, const std::vector<Move>& got,
                                        const std::string& output, bool drawing) {
  size_t next = 0;
  // A marked block may still have words in the output (the plane's part of
  // a helix, a feed per revolution's move): a move for each mark need not
  // be the next expected one.
  int marks = 0;
  auto same = [](const Expected& e, const Move& m) {
    const bool kind = e.kind == m.kind || (e.kind >= 2 && m.kind >= 2 && e.kind == m.kind);
    if (!kind || (e.machine != 0) != m.machine) return false;
    for (int k = 0; k < 3; ++k)
      if (((e.known | e.machine) & (1u << k)) && std::fabs(e.end[k] - m.end[k]) > 1e-3) return false;
    return true;
  };
  for (const Expected& e : want) {
    if (Marked(output, e.line)) {
      ++marks;
      continue;
    }
    // A drawing has no rapids and nothing it cannot place.
    if (drawing && (e.kind == 0 || e.known != 7)) continue;
    size_t k = next;
    while (k < got.size() && !same(e, got[k]) && (got[k].kind == 0 || marks > 0)) {
      if (got[k].kind != 0) --marks;
      ++k;
    }
    marks = 0;
    // Back to where the output last had the tool (a machine move it left
    // out took the tool away): a move of no length there.
    if ((k == got.size() || !same(e, got[k])) && next > 0 && e.kind == 0 && same(e, got[next - 1])) continue;
    if (k == got.size() || !same(e, got[k]))
      return ::testing::AssertionFailure() << "\"" << e.line << "\" (to " << e.end[0] << ", " << e.end[1] << ", "
                                           << e.end[2] << ") neither comes back nor is marked; next read back: "
                                           << (k < got.size() ? Describe(got[k]) : std::string("none"));
    if (e.kind >= 1 && !interp::IsVacant(e.feed) && std::fabs(got[k].feed - e.feed) > 1e-6)
      return ::testing::AssertionFailure() << "\"" << e.line << "\" comes back at F" << got[k].feed << ", not F"
                                           << e.feed;
    next = k + 1;
  }
  return ::testing::AssertionSuccess();
}

// The DXF drawing as moves: its LINEs and ARCs as feeds to their ends.
std::vector<Move> Drawn(const std::string& dxf, std::vector<Hole>& points) {
  int status = -1;
  const std::vector<DxfEntity> seen = DxfEntities(RunPythonOn("dxf_entities.py", dxf, status));
  EXPECT_EQ(status, 0) << "ezdxf (python3-ezdxf) could not read the output";
  std::vector<Move> moves;
  for (const DxfEntity& e : seen) {
    if (e.kind == "POINT") points.push_back({e.v.at(0), e.v.at(1), 0});
    if (e.kind != "LINE") continue;
    if (std::fabs(e.v[0] - e.v[3]) < 1e-3 && std::fabs(e.v[1] - e.v[4]) < 1e-3 && std::fabs(e.v[2] - e.v[5]) < 1e-3)
      continue;  // no length in the drawing's decimals
    Move m;
    m.kind = 1;
    std::copy(e.v.begin() + 3, e.v.begin() + 6, m.end);
    moves.push_back(m);
  }
  return moves;
}

// One program through one output type, read back.
void CheckOutput(const std::string& source, int docType, int type, const Generated& g, ConvertSettings s,
                 int latheFlags) {
  SCOPED_TRACE("output type " + std::to_string(type));
  const ConvertResult r = Converted(source, docType, type, s);
  ASSERT_TRUE(r.converted);
  const std::string& text = r.text;
  if (type == kOutDxf) {
    std::vector<Hole> points;
    std::vector<Move> lines = Drawn(text, points);
    std::vector<Expected> feeds;
    for (const Expected& e : g.moves)
      if (e.kind == 1) feeds.push_back(e);
    for (Expected& e : feeds) e.feed = interp::kVacant;
    EXPECT_TRUE(MovesOrMarks(feeds, lines, text, true)) << source << "\n" << text;
    ASSERT_EQ(points.size(), g.holes.size()) << text;
    for (size_t i = 0; i < points.size(); ++i)
      for (int k = 0; k < 2; ++k) EXPECT_NEAR(points[i][k], g.holes[i][k], 1e-3) << "hole " << i;
    return;
  }
  const interp::RecordStream back = ReadBack(text, type, latheFlags);
  const interp::RecordStream start = InStartFrame(back);
  std::vector<Expected> moves = g.moves;
  // The drawing has no arcs to compare end points by kind with: DXF above.
  EXPECT_TRUE(MovesOrMarks(moves, ToolPath(start), text, false)) << source << "\n" << text;
  // Holes: conversational output leaves its cycles as skeletons to complete.
  if (type == kOutConversational) {
    for (const std::string& cycle : g.cycles) EXPECT_TRUE(Marked(text, cycle)) << cycle << "\n" << text;
  } else {
    const std::vector<Hole> holes = Holes(start);
    ASSERT_EQ(holes.size(), g.holes.size()) << source << "\n" << text;
    for (size_t i = 0; i < holes.size(); ++i)
      for (int k = 0; k < 3; ++k) EXPECT_NEAR(holes[i][k], g.holes[i][k], 1e-3) << "hole " << i << "\n" << text;
  }
  const std::vector<std::string> wrong = WrongLengths(back, type);
  EXPECT_TRUE(wrong.empty()) << wrong.front() << "\n" << text;
  // Feed modes: each feed move of the source in the mode it has there, or
  // the line that set the mode marked.
  bool modesMarked = true;
  for (const std::string& l : g.modes) modesMarked = modesMarked && Marked(text, l);
  if (!g.modes.empty() && !modesMarked) {
    SpeedFeedModes modes(type <= kOutGCodeRadius && latheFlags, type == kOutAptCl ? SpeedFeedModes::kPerMinute
                                                                                  : SpeedFeedModes::kUnknown);
    std::vector<bool> perRev;
    double motion = 1;
    for (const interp::neutralformatRec& rec : back.Records()) {
      modes.Take(rec);
      const bool moves = interp::IsMotionRecord(rec, motion);
      if (rec.gCodes & interp::gc::G0) motion = 0;
      else if (rec.gCodes & interp::gc::G1) motion = 1;
      if (moves && motion == 1) perRev.push_back(modes.PerRevolution());
    }
    std::vector<bool> want;
    for (const Expected& e : g.moves)
      if (e.kind == 1) want.push_back(e.perRevolution);
    EXPECT_EQ(perRev, want) << text;
  }
  // Subprogram runs.
  int runs = 0;
  for (const interp::neutralformatRec& rec : back.Records())
    if ((rec.mCodes & interp::mc::M98) && rec.P == 1000)
      runs += (rec.letters & interp::lt::Bit('L')) ? static_cast<int>(rec.repeatMark) : 1;
  EXPECT_EQ(runs, g.calls) << text;
}

// Programs enough for every idiom to meet every other one; the drawing, read
// by an outside program, for every fourth.
constexpr unsigned kPrograms = 24;
bool WithDrawing(unsigned seed) { return seed % 4 == 1; }

TEST(ConvertRoundTrips, GeneratedMillingPrograms) {
  ConvertSettings s;
  s.arcMode = kArcRelative;
  for (unsigned seed = 1; seed <= kPrograms; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const MillProgram program(seed);
    const Generated& g = program.Program();
    // G-code output keeps the source's lines: the same records.
    for (int type : {kOutGCodeRelative, kOutGCodeAbsolute, kOutGCodeRadius}) {
      const ConvertResult r = Converted(g.text, kDocGCode, type, s);
      const interp::RecordStream source = ReadIso(g.text, interp::rf::Conversion | interp::rf::IjkRelative);
      EXPECT_TRUE(SamePath(ToolPath(source), ToolPath(ReadBack(r.text, type)), 1e-4)) << r.text;
    }
    for (int type : {kOutAptCl, kOutDxf, kOutConversational})
      if (type != kOutDxf || WithDrawing(seed)) CheckOutput(g.text, kDocGCode, type, g, s, 0);
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(ConvertRoundTrips, GeneratedConversationalPrograms) {
  for (unsigned seed = 1; seed <= kPrograms; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    Generated g;
    g.text = ConversationalProgram(seed, g.cycles);
    g.moves = ConversationalMoves(g.text);
    const interp::RecordStream start = InStartFrame(ReadConversational(g.text));
    g.holes = Holes(start);
    for (int type : {kOutGCodeRelative, kOutGCodeAbsolute, kOutGCodeRadius, kOutAptCl, kOutDxf})
      if (type != kOutDxf || WithDrawing(seed)) CheckOutput(g.text, kDocConversational, type, g, ConvertSettings(), 0);
    if (::testing::Test::HasFailure()) break;
  }
}

TEST(ConvertRoundTrips, GeneratedTurningPrograms) {
  ConvertSettings s;
  s.turning = kTurningYes;
  const int lathe = interp::rf::Lathe | interp::rf::UvwIncremental | interp::rf::StartG18 | interp::rf::Diameter;
  for (unsigned seed = 1; seed <= kPrograms; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const Generated g = LatheProgram(seed);
    // G-code output keeps the source's lines: the same records.
    const interp::RecordStream source = ReadIso(g.text, interp::rf::Conversion | lathe);
    for (int type : {kOutGCodeRelative, kOutGCodeAbsolute, kOutGCodeRadius}) {
      const ConvertResult r = Converted(g.text, kDocGCode, type, s);
      EXPECT_TRUE(SamePath(ToolPath(source), ToolPath(ReadBack(r.text, type, lathe)), 1e-4)) << r.text;
    }
    for (int type : {kOutAptCl, kOutConversational, kOutDxf}) CheckOutput(g.text, kDocGCode, type, g, s, lathe);
    // Through CL and back to G-code for a lathe: X a diameter again.
    const ConvertResult apt = Converted(g.text, kDocGCode, kOutAptCl, s);
    CheckOutput(apt.text, kDocAptCl, kOutGCodeRelative, g, s, lathe);
    if (::testing::Test::HasFailure()) break;
  }
}

}  // namespace
