/*
 * Turns neutral records into plot points by carrying the modal state in s_ from record to record.
 * Record brings that state up to date and then hands over to MakePoints, which adds a pen-up
 * point, an arc's points, a cycle's points or a plain one to data_.points. The reused point s_.pt
 * holds what the next point starts from, so what a record leaves in it reaches later points. Begin
 * has to come before Walk or Start, as Init leaves the tool list and rotary ranges alone. Messages
 * and tool images wait in members until End passes them on or Abandon drops them, and Finish works
 * out what needs the finished point list.
 */
#include "backplot/PlotBuilder.h"

#include <cmath>
#include <optional>

#include "backplot/ArcInterpolation.h"
#include "backplot/CycleDepiction.h"
#include "backplot/DrawableRecord.h"
#include "interp/IsoReader.h"
#include "ncwords/Tokenizer.h"

namespace backplot {

using namespace interp;

namespace {

constexpr uint32_t Bit(char c) { return lt::Bit(c); }
constexpr uint32_t kMotionBits = gc::G0 | gc::G1 | gc::G2 | gc::G3;
constexpr uint32_t kXyz = Bit('X') | Bit('Y') | Bit('Z');
constexpr uint32_t kM10 = 0x1000000, kM11 = 0x2000000, kM19 = 0x400, kMillTurnM = 0x8000000;
constexpr uint32_t kG241To248 = 0x3FC00;
constexpr uint32_t kConversationalCycleCall = 0x80000002;
constexpr uint32_t kApproachDeparture = 0x80000001;
constexpr uint32_t kSideDrill = st::SideDrill | st::ByCycle;

// Needed for masks of several bits: kConversationalCycleCall and kApproachDeparture share their
// top bit, so a plain & would take one status for the other.
bool HasAll(uint32_t word, uint32_t bits) { return (word & bits) == bits; }

// The record's error bits and their message lines, in the order they are given.
struct ErrorRow {
  uint32_t bit;
  int text;
  const char* english;
  // The number is joined straight onto the text, which is why these texts end in a space.
  bool withBlock;
};
constexpr ErrorRow kErrorLines[] = {
    {0x1, 966, "Subroutine max level exceeded", false},
    {0x2, 967, "Subroutine not found", false},
    {0x4, 965, "Subroutine calls itself", false},
    {0x80, 986, "Invalid call of subprogram", false},
    {0x8, 968, "R-word used for 360 degree circle in block ", true},
    {0x20, 975, "Zero radius arc in block ", true},
    {0x100, 987, "Arc tangent to zero length line in CT command in block ", true},
};

// A rotary word brought into 0..360 once.
double InRange(double v) {
  // One turn is taken off or added, no more: 450 gives 90, -90 gives 270, 360 stays 360 and 725
  // still leaves 365.
  if (v > 360) return v - 360;
  if (v < 0) return v + 360;
  return v;
}

}  // namespace

PlotBuilder::PlotBuilder(const PlotSettings& settings, PlotMachine& machine, const ReaderTexts& texts,
                         PlotData& data)
    : set_(settings), machine_(machine), texts_(texts), data_(data) {}

void PlotBuilder::Begin() {
  data_.tools.Reset(texts_);
  data_.toolImageInsertLine = kNoInt;
  data_.aRange = data_.bRange = 0;
  data_.messages.clear();
  data_.showMessages = false;
}

void PlotBuilder::Walk(const PlotWalkInput& in) {
  Init(in);
  Take(in.records, 0);
  End();
}

// The points are swapped aside before Init, because Init clears what lies in data_. The tool list
// goes aside as well, so Begin must have reset it by then for Abandon to bring it back in that
// state.
void PlotBuilder::Start(const PlotWalkInput& in, bool keepLast) {
  kept_.reset();
  if (keepLast) {
    // From a value: a nested struct with member initialisers counts as not
    // default-constructible for an optional inside its own class with clang.
    kept_.emplace(Kept{});
    std::swap(kept_->points, data_.points);
    std::swap(kept_->stepEnds, data_.stepEnds);
    CopyFindings(*kept_, true);
  }
  Init(in);
}

// One list serves both directions, so a finding added to Kept needs its line here to survive an
// abandoned walk. Going aside copies and leaves the live values in place; coming back moves them
// out of k, which is of no further use afterwards.
void PlotBuilder::CopyFindings(Kept& k, bool aside) {
  auto copy = [aside](auto& kept, auto& live) {
    if (aside) kept = live;
    else live = std::move(kept);
  };
  copy(k.lastStepNo, data_.lastStepNo);
  copy(k.extents, data_.extents);
  copy(k.fixtureOffset, data_.fixtureOffset);
  copy(k.g92Offset, data_.g92Offset);
  copy(k.aRange, data_.aRange);
  copy(k.bRange, data_.bRange);
  copy(k.docType, data_.docType);
  copy(k.missingDecimalSeen, data_.missingDecimalSeen);
  copy(k.yWordSeen, data_.yWordSeen);
  copy(k.uvWordsSeen, data_.uvWordsSeen);
  copy(k.multiaxisEvidence, data_.multiaxisEvidence);
  copy(k.tools, data_.tools);
}

void PlotBuilder::Init(const PlotWalkInput& in) {
  // The address is kept, not a copy: the caller's input must stay alive until End or Abandon.
  in_ = &in;
  s_ = PlotWalkState{};
  s_.plane = machine_.lathe || machine_.multiaxis ? 18 : 17;
  s_.guideW = machine_.wireEdm ? set_.edmZ : 0;
  data_.docType = in.docType;
  data_.fixtureOffset = {};
  data_.g92Offset = {};
  data_.extents.Reset();
  data_.missingDecimalSeen = false;
  data_.multiaxisEvidence = 0;
  data_.points.clear();
  data_.stepEnds.clear();
  messages_.clear();
  toolImages_.clear();
  taking_ = true;
  // A big first build fills hundreds of megabytes of fresh memory: a helper
  // touches the next blocks while the walk fills the current one. It keeps
  // few ready (the walk takes a block while the helper touches several):
  // what is left ready at the end was touched for nothing.
  const size_t expected = in.records.empty() ? in.expectedRecords : in.records.size();
  // One point per record is the estimate. Where the list already holds that much memory, nothing
  // fresh has to be touched and the helper is not started; after a Start with keepLast the list is
  // the empty one swapped in.
  const bool bigFirstBuild =
      expected >= 100000 && data_.points.CapacityBytes() < expected * sizeof(PointList::Core);
  warmer_.reset();
  if (bigFirstBuild) warmer_.emplace(4);
}

bool PlotBuilder::Take(std::span<const neutralformatRec> records, size_t first, platform::ProgressSink* progress) {
  // A limit of 0 or less counts as 0 and ends the walk at its first record. The limit is tested
  // between records, so one record's arc or cycle can carry the count past it.
  const size_t maxPoints = set_.maxPoints > 0 ? static_cast<size_t>(set_.maxPoints) : 0;
  platform::ProgressSteps steps(progress, records.size());
  for (size_t i = 0; i < records.size() && taking_; ++i) {
    // The mask is true at record 0 and then at 8192, 16384 and so on, so the sink can also stop a
    // run before its first record.
    if (progress && (i & 0x1FFF) == 0 && !steps.Step(i)) {
      taking_ = false;
      break;
    }
    if (data_.points.size() >= maxPoints) {
      messages_.push_back("The plot was stopped after " + std::to_string(data_.points.size()) +
                          " points at block " + std::to_string(records[i].blockNo));
      taking_ = false;
      break;
    }
    Record(records[i], first + i);
    // Tested after Record, so that the record with the end code still makes its points. Once
    // taking_ is false, later calls of Take pass over their records until Init sets it again.
    if (s_.endFlag) taking_ = false;
  }
  return taking_;
}

void PlotBuilder::End() {
  // Finish runs while in_ and the walk state still stand. The kept build is dropped after it, and
  // from then on Abandon has nothing to restore.
  Finish();
  warmer_.reset();
  kept_.reset();
  data_.messages.insert(data_.messages.end(), std::make_move_iterator(messages_.begin()),
                        std::make_move_iterator(messages_.end()));
  messages_.clear();
  if (in_->storeToolImage)
    for (const ToolImage& image : toolImages_) in_->storeToolImage(image);
  toolImages_.clear();
  taking_ = false;
  in_ = nullptr;
}

void PlotBuilder::Abandon() {
  warmer_.reset();
  messages_.clear();
  toolImages_.clear();
  taking_ = false;
  in_ = nullptr;
  // Without keepLast there is nothing to put back, and the points walked so far stay in data_.
  if (!kept_) return;
  std::swap(kept_->points, data_.points);
  std::swap(kept_->stepEnds, data_.stepEnds);
  CopyFindings(*kept_, false);
  kept_.reset();
}

void PlotBuilder::Record(const neutralformatRec& rec, size_t index) {
  PlotPoint& p = s_.pt;
  // The point is not made anew: position, feed, tool and angles carry over from earlier records,
  // while the flags start at 0 apart from those a running cycle keeps. Marks left standing would
  // show up on later points.
  p.Flags = s_.inCycle ? p.Flags & pf::KeptInCycle : 0;
  p.Marks = 0;
  p.RecordMarks = 0;
  s_.rotaryChanged = false;
  s_.SeeRecord(rec.blockNo);

  if (rec.status & st::Hidden) return;
  // A record with no code, no error and at most an N word can only matter as a comment. Those of
  // the second program are passed over, as the tool images belong to the plotted one.
  if (rec.gCodes == 0 && rec.mCodes == 0 && rec.errors == 0 && (rec.letters & ~Bit('N')) == 0) {
    if (index < in_->firstProgramCount) ToolImageScan(rec);
    return;
  }
  ErrorLines(rec);

  bool drawable = IsDrawableRecord(rec, machine_.multiaxis, data_.yWordSeen);
  if ((in_->readerFlags & rf::UvwIncremental) && (rec.letters & (Bit('U') | Bit('V') | Bit('W'))))
    drawable = true;
  const bool blockSkip = (rec.letters & lt::BlockSkip) != 0;
  const bool skipped = set_.opskipSwitch && blockSkip;
  if (skipped) drawable = false;
  // An end code does not count in a block that the skip switch leaves out, nor while a second
  // program is loaded, whose records would otherwise not be reached.
  if ((rec.mCodes & (mc::M30 | mc::M2)) && !in_->overplotLoaded && !skipped) s_.endFlag = true;

  // The G92 and datum offsets start over for the second program; the plane, the motion and the
  // other modal values run on from the first.
  if (index >= in_->firstProgramCount && !s_.overplotSeen) {
    s_.overplotSeen = true;
    s_.overplotPending = true;
    s_.g92 = {};
    s_.datum = {};
  }
  // The second program's first point carries the mark, also when its first
  // records make no point: the scene hides and colours the program from it.
  if (s_.overplotPending) p.Marks |= pm::OverplotStart;
  if (rec.mCodes & mc::M1) {
    p.Flags |= pf::OptionalStop;
    data_.tools.AddOpStop(s_.counter, rec.blockNo);
  }
  if (blockSkip) p.Flags |= pf::BlockSkip;

  if (rec.gCodes & gc::G17) s_.plane = 17;
  if (rec.gCodes & gc::G18) s_.plane = 18;
  if (rec.gCodes & gc::G19) s_.plane = 19;
  if (rec.gCodes & gc::G91) s_.incremental = true;
  if (rec.gCodes & gc::G90) s_.incremental = false;
  if (rec.gCodes & gc::G41) s_.compLeft = true;
  if (rec.gCodes & gc::G42) s_.compRight = true;
  if (rec.gCodes & gc::G40) s_.compLeft = s_.compRight = false;
  if (machine_.multiaxis) {
    // The !polar test keeps a repeated G12.1 from saving plane 17 over the real one, which G13.1
    // has to bring back.
    if (rec.gCodes2 == gc2::G12_1 && !s_.polar) {
      s_.polar = true;
      s_.savedPlane = s_.plane;
      s_.plane = 17;
    } else if (rec.gCodes2 == gc2::G13_1 && s_.polar) {
      s_.polar = false;
      s_.plane = s_.savedPlane;
    }
  }
  if (rec.gCodes & gc::G28) {
    p.Marks |= pm::RefReturn;
    drawable = true;
  }
  if (s_.incremental) p.Flags |= pf::Incremental;
  if (s_.compLeft) p.Flags |= pf::CompLeft;
  if (s_.compRight) p.Flags |= pf::CompRight;
  if (rec.gCodes & gc::G98) s_.returnToR = false;
  if (rec.gCodes & gc::G99) s_.returnToR = true;

  DetectCycle(rec, machine_.lathe, s_, drawable);
  // This comes after DetectCycle, so a G80 or a motion code ends the cycle even when it stands in
  // the same record. The flags below are then set from the final answer.
  if (rec.gCodes & (gc::G80 | kMotionBits)) s_.inCycle = false;
  if (s_.inCycle || HasAll(rec.status, kConversationalCycleCall)) p.Flags |= pf::CycleMove;
  else p.Flags &= ~pf::CycleMove;
  // A record the reader made out of a cycle is a point of that cycle, not its call, so one flag
  // takes the place of the other.
  if (rec.status & st::ByCycle) p.Flags = (p.Flags & ~pf::CycleMove) | pf::CyclePoint;
  if (s_.inCycle && (rec.letters & Bit('R')) && rec.R != kNone) s_.rLevel = rec.R;

  // These tests are separate on purpose: a record with both G12.1 and M10 adds 2. Finish weighs
  // the sum.
  if (rec.gCodes2 & (gc2::G12_1 | gc2::G13_1)) ++data_.multiaxisEvidence;
  if (rec.mCodes & (kM10 | kM11)) ++data_.multiaxisEvidence;
  if (rec.mCodes & kM19) ++data_.multiaxisEvidence;
  if (rec.gCodes2 & kG241To248) ++data_.multiaxisEvidence;
  if (rec.mCodes & kMillTurnM) ++data_.multiaxisEvidence;
  if (rec.letters & Bit('C')) s_.cWordSeen = true;

  if (rec.fixture != 0 && !machine_.lathe && !machine_.multiaxis) {
    p.Flags |= pf::Fixture;
    s_.fixture = set_.Fixture(rec.fixture);
    // The first unknown number is reported and remembered; later ones, the same or another, add no
    // message.
    if (!PlotSettings::FixtureInTable(rec.fixture) && s_.unknownFixtureReported == 0) {
      s_.unknownFixtureReported = rec.fixture;
      messages_.push_back("Fixture offset " + std::to_string(rec.fixture) +
                               " is not in the offset table; no offset used from block " +
                               std::to_string(rec.blockNo));
    }
  }
  if ((rec.gCodes & gc::G92) && !machine_.lathe) {
    // This has to run before MakePoints takes the record's own X, Y and Z into cur. With the tool
    // at X 50, G92 X10 adds 40 to the offset, so that 10 plus 40 is the old 50. A second G92 adds
    // to the first.
    if ((rec.letters & Bit('X')) && rec.X != kNone) s_.g92.X += s_.cur[0] - rec.X;
    if ((rec.letters & Bit('Y')) && rec.Y != kNone) s_.g92.Y += s_.cur[1] - rec.Y;
    if ((rec.letters & Bit('Z')) && rec.Z != kNone) s_.g92.Z += s_.cur[2] - rec.Z;
  }
  if (rec.gCodes & gc::G52) DatumShift(rec);
  if ((rec.letters & Bit('U')) && (rec.letters & Bit('V'))) data_.uvWordsSeen = true;
  Rotaries(rec);

  if (rec.F != s_.prevF) {
    p.Flags |= pf::FeedChanged;
    s_.prevF = p.Feed = rec.F;
  }
  // A spindle limit (G50 S) is no speed: the speed shown stays.
  if (rec.S != s_.prevS && !(rec.cycleCodes & cc::SpeedLimit)) {
    p.Flags |= pf::SpeedChanged;
    s_.prevS = p.Speed = rec.S;
  }
  if (rec.T != s_.prevT) {
    p.Flags |= pf::ToolChanged;
    s_.prevT = p.Tool = rec.T;
  }
  // MakePoints has not run yet, so the size of the point list is the index of the first point this
  // record will add. The cursor and selection entries below count on the same order.
  if (rec.cycleCodes & cc::ToolChange) {
    data_.tools.AddToolChange(in_->words.toolLetter, in_->words.toolNumber, rec.T, rec.blockNo,
                              static_cast<int>(data_.points.size()), texts_);
  }
  PlotToolList::Cursor& c = s_.cursor;
  if (rec.cycleCodes & cc::CaretLine) {
    c.caretStep = s_.counter;
    c.caretPoint = static_cast<int>(data_.points.size());
    c.cursorBlock = rec.blockNo;
  }
  if (rec.cycleCodes & cc::SelFirst) {
    c.selFirstStep = s_.counter;
    c.selFirstPoint = static_cast<int>(data_.points.size());
  }
  if (rec.cycleCodes & cc::SelLast) {
    c.selLastStep = s_.counter;
    c.selLastPoint = static_cast<int>(data_.points.size());
    c.cursorBlock = rec.blockNo;
  }
  if (rec.status & st::InCall) p.Flags |= pf::InCall;

  // A record can pass through without making a point. The overplot mark then stays pending and is
  // set again on the next record.
  const size_t before = data_.points.size();
  MakePoints(rec, drawable);
  if (data_.points.size() != before) s_.overplotPending = false;
}

void PlotBuilder::ErrorLines(const neutralformatRec& rec) {
  if (rec.errors == 0) return;
  for (const ErrorRow& row : kErrorLines) {
    if (!(rec.errors & row.bit)) continue;
    std::string line = Text(row.text, row.english);
    if (row.withBlock) line += std::to_string(rec.blockNo);
    messages_.push_back(std::move(line));
  }
  if (rec.errors & er::NoDecimalPoint) data_.missingDecimalSeen = true;
}

void PlotBuilder::Rotaries(const neutralformatRec& rec) {
  PlotPoint& p = s_.pt;
  if ((rec.letters & Bit('C')) && rec.C != kNone && machine_.multiaxis && !s_.polar && rec.C != s_.lastC) {
    s_.lastC = p.C = InRange(rec.C);
    s_.rotaryChanged = true;
  }
  // B and A: the angle, then the spread of the angles met.
  auto axis = [&](char letter, bool on, double value, double& last, double& pointValue, double& lo,
                  double& hi, double& range) {
    // A repeated angle changes nothing, so it makes no state point by itself. The spread is
    // written once both ends are known: B30 and then B75 give 45. DBL_MIN is a tiny positive
    // number, so hi counts as unset until an angle above 0 comes.
    if (!(rec.letters & Bit(letter)) || !on || value == kNone || value == last) return;
    last = pointValue = InRange(value);
    s_.rotaryChanged = true;
    if (last < lo) lo = last;
    if (last > hi) hi = last;
    if (lo != kNone && hi != DBL_MIN) range = hi - lo;
  };
  axis('B', set_.bAxis, rec.B, s_.lastB, p.B, s_.minB, s_.maxB, data_.bRange);
  axis('A', set_.aAxis, rec.A, s_.lastA, p.A, s_.minA, s_.maxA, data_.aRange);
}

// G52, and a conversational datum shift, move the origin to their values
// (a G92 says where the tool is instead). The tool stays where it is, so its
// program position moves the other way; the readers carry it there too.
void PlotBuilder::DatumShift(const neutralformatRec& rec) {
  double* origin[3] = {&s_.datum.X, &s_.datum.Y, &s_.datum.Z};
  const double value[3] = {rec.X, rec.Y, rec.Z};
  for (int k = 0; k < 3; ++k) {
    if (!(rec.letters & Bit(static_cast<char>('X' + k))) || value[k] == kNone) continue;
    const double moved = value[k] - *origin[k];
    *origin[k] = value[k];
    // With the datum at 0 and the tool at X 10, G52 X30 gives moved = 30 and a program position of
    // -20, and -20 plus 30 is still 10. prev has to follow, as the next arc starts from it.
    s_.cur[k] -= moved;
    s_.prev[k] -= moved;
  }
}

void PlotBuilder::PlaceInPlotFrame() {
  PlotPoint& p = s_.pt;
  const Offset3 shift = s_.Shift();
  p.X = s_.cur[0] + shift.X;
  p.Y = s_.cur[1] + shift.Y;
  p.Z = s_.cur[2] + shift.Z;
}

// Handles a record in one of three ways: a state change without a move becomes a pen-up point
// where the tool stands, an arc goes to AddArcPoints, and a straight or cycle move goes to
// StraightPoint. A record that neither draws nor changes state adds nothing.
void PlotBuilder::MakePoints(const neutralformatRec& rec, bool drawable) {
  PlotPoint& p = s_.pt;
  // The motion is still the one from earlier records here, as this record's G code is taken up
  // further down; its own G0 is therefore looked at as well.
  const bool rapidZoomIgnored = set_.ignoreRapidsZoom && (s_.motion == 0 || (rec.gCodes & gc::G0));
  if (!drawable && ((p.Flags & pf::StateChange) || (p.Marks & pm::OverplotStart) || s_.rotaryChanged)) {
    p.Flags |= pf::PenUp;
    p.BlockNo = rec.blockNo;
    if (!rapidZoomIgnored) data_.extents.Update(p, machine_.wireEdm);
    s_.TakeStep(rec.blockNo);
    // The position is worked out anew from cur, because an arc leaves the one in s_.pt untouched.
    PlaceInPlotFrame();
    AppendPlain();
    return;
  }
  if (drawable) {
    p.Flags &= ~pf::PenUp;
    const bool sideDrill = HasAll(rec.status, kSideDrill);
    // Unset coordinates keep the current ones; unset centre components stay
    // unset so that the arc is not drawn.
    if (!sideDrill && rec.X != kNone) s_.cur[0] = rec.X;
    if (rec.Y != kNone) s_.cur[1] = rec.Y;
    // In a canned cycle Z gives the hole's depth, not where the tool ends up, so the current Z
    // stays as it was.
    if (!s_.inCycle && rec.Z != kNone) s_.cur[2] = rec.Z;
    if (!sideDrill) s_.cur[3] = rec.I;
    s_.cur[4] = rec.J;
    if (!s_.inCycle) s_.cur[5] = rec.K;
    // The motion is modal: a record without one of these codes goes on with the last one.
    if (rec.gCodes & gc::G0) s_.motion = 0;
    if (rec.gCodes & gc::G1) s_.motion = 1;
    if (rec.gCodes & gc::G2) s_.motion = 2;
    if (rec.gCodes & gc::G3) s_.motion = 3;
    if (s_.motion <= 1 && (p.A != 0 || p.B != 0)) p.Marks |= pm::Tilted;
  }
  // An arc needs a start point, and before the first move there is none, so a cycle met there goes
  // on as a rapid.
  if (s_.firstMove && s_.inCycle && s_.motion > 1) s_.motion = 0;

  if (s_.motion > 1) {
    if ((s_.motion == 2 || s_.motion == 3) && drawable) {
      s_.TakeStep(rec.blockNo);
      const ArcMove arc{{s_.cur[0], s_.cur[1], s_.cur[2]},
                        {s_.cur[3], s_.cur[4], s_.cur[5]},
                        {s_.prev[0], s_.prev[1], s_.prev[2]},
                        s_.motion,
                        s_.plane};
      // The arc's points are built from a copy carrying the modal feed, speed, tool and angles.
      // Changes made to it do not reach s_.pt.
      PlotPoint proto = p;
      proto.BlockNo = rec.blockNo;
      proto.Feed = s_.prevF;
      proto.Speed = s_.prevS;
      proto.Tool = s_.prevT;
      proto.A = s_.lastA;
      proto.B = s_.lastB;
      proto.C = s_.lastC;
      AddArcPoints(arc, proto, s_.Shift(), data_.points, data_.extents);
      // The arc's end is the start of the next arc; a straight move updates prev in the same way
      // in StraightPoint.
      for (int i = 0; i < 3; ++i) s_.prev[i] = s_.cur[i];
    }
  } else {
    // Where the tool comes from is not known yet, so start and end are made equal and the point is
    // pen up, with no line leading to it. This lasts until a record brings an X, Y or Z word.
    if (s_.firstMove) {
      if (rec.letters & kXyz) s_.firstMove = false;
      for (int i = 0; i < 3; ++i) s_.prev[i] = s_.cur[i];
      p.Flags = pf::PenUp;
    }
    if (!drawable) return;
    StraightPoint(rec);
  }
  // Set after the record's own point is made, so the next straight move is placed like a first one
  // and no line joins it to the G28 point.
  if (rec.gCodes & gc::G28) s_.firstMove = true;
}

// Completes s_.pt for a straight or cycle move, then lets the cycle or lathe depiction add points,
// or adds the point itself. The step has to be taken before that, as the added points carry its
// number.
void PlotBuilder::StraightPoint(const neutralformatRec& rec) {
  PlotPoint& p = s_.pt;
  PlaceInPlotFrame();
  if (machine_.wireEdm) {
    // The upper guide is modal: its offsets stay until the program gives new ones.
    if (rec.U != kNone) s_.guideU = rec.U;
    if (rec.V != kNone) s_.guideV = rec.V;
    // A W of 0 leaves the guide at its height, which starts out as the settings' edmZ (see Init).
    if (rec.W != kNone && rec.W != 0) s_.guideW = rec.W;
    if (s_.guideU != kNone) p.U = p.X + s_.guideU;
    if (s_.guideV != kNone) p.V = p.Y + s_.guideV;
    p.W = s_.guideW;
    p.Marks |= pm::EdmGuide;
  } else {
    // Cleared for each point, since s_.pt would otherwise carry the last tool vector on. A vector
    // needs its three components; with one missing, none is set.
    p.U = p.V = p.W = kNone;
    if (in_->docType == 2 && rec.U != kNone && rec.V != kNone && rec.W != kNone) {
      p.U = rec.U;
      p.V = rec.V;
      p.W = rec.W;
      p.Marks |= pm::AptVector;
    }
  }
  for (int i = 0; i < 3; ++i) s_.prev[i] = s_.cur[i];
  p.BlockNo = rec.blockNo;
  if (s_.motion == 0) p.Flags |= pf::Rapid;
  if (!(s_.motion == 0 && set_.ignoreRapidsZoom)) data_.extents.Update(p, machine_.wireEdm);
  if (HasAll(rec.status, kApproachDeparture)) p.RecordMarks |= rm::ApproachDeparture;
  s_.TakeStep(rec.blockNo);
  if (!(p.Flags & pf::PenUp)) s_.realMove = true;
  // Follows the pen-up points until the first real move, so the index of the last one before it
  // remains. The point itself is added below, hence the size and not the size minus 1. Finish
  // lifts that point.
  if (!s_.realMove) s_.firstPenUp = static_cast<long long>(data_.points.size());

  // Cycle records get their points from DepictMillingCycle. For the rest, DepictLatheRecord
  // answers whether it has drawn the record; if not, the point goes in as it is.
  if (s_.inCycle && !(rec.status & st::ByCycle)) DepictMillingCycle(rec, s_, data_.points);
  else if (!DepictLatheRecord(rec, s_, data_.points)) AppendPlain();
}

// Whether the scan is between the start and end comments is held in s_, so an image block may run
// over many records. Block numbers start at 1 and lines at 0; a block outside the text is passed
// over.
void PlotBuilder::ToolImageScan(const neutralformatRec& rec) {
  if (!in_->lines) return;
  const int line = rec.blockNo - 1;
  if (line < 0 || line >= in_->lines->LineCount()) return;
  const std::string_view text = in_->lines->Line(line);
  parseBlockEx words;
  TokenizeBlock(words, text, 0, in_->words);
  for (int k = 1; k <= words.count; ++k) {
    if (!(words.flags[k] & kWordComment)) continue;
    const std::string& word = words.text[k];
    if (word == set_.toolImageStart) {
      s_.inToolImageBlock = true;
    } else if (word == set_.toolImageEnd) {
      s_.inToolImageBlock = false;
    } else if (s_.inToolImageBlock) {
      ToolImage image;
      // The whole line is parsed, not just the comment word. The image waits in toolImages_, so an
      // abandoned walk stores none.
      if (ParseToolImageComment(set_.toolImageSkeleton, text, in_->words, image) && in_->storeToolImage)
        toolImages_.push_back(image);
    }
  }
}

void PlotBuilder::Finish() {
  // The end marker is the last point used once more, so it lies where s_.pt was left. It also
  // ensures that the list is never empty, which CoreAt(0) below relies on.
  PlotPoint& p = s_.pt;
  p.Flags = pf::PenUp | pf::EndMarker;
  ++s_.counter;
  p.StepNo = s_.counter;
  // No record made a point: block 0, which no real block has.
  p.BlockNo = s_.lastBlock == kNoInt ? 0 : s_.lastBlock + 1;
  data_.points.push_back(p);
  data_.lastStepNo = s_.counter;

  PointList& points = data_.points;
  PlotExtents& ext = data_.extents;
  // On a mill the start position before the first real move is raised to the highest Z of the
  // plot; with no known extents there is no such height.
  if (s_.firstPenUp >= 0 && !machine_.wireEdm && !machine_.lathe && ext.Known())
    points.SetZ(static_cast<size_t>(s_.firstPenUp), ext.max[2]);

  points.shrink_to_fit();
  // Step k ends at stepEnds[k + 1], the last point of the k-th run of one
  // step number (stepEnds[0] is 0).
  data_.stepEnds.push_back(0);
  size_t i = 0, runEnd = 0;
  int32_t step = 0;
  // Point i with step number `at`; an arc's points all have its step.
  auto see = [&](size_t index, int32_t at) {
    if (index > 0 && at == step) {
      runEnd = index;
      return;
    }
    if (index > 0) data_.stepEnds.back() = static_cast<int>(runEnd);
    data_.stepEnds.push_back(static_cast<int>(index));
    runEnd = index;
    step = at;
  };
  points.ForEachRun(
      0,
      [&](size_t first, const PointList::Core* core, size_t n) {
        for (size_t k = 0; k < n; ++k) see(first + k, core[k].StepNo);
        i = first + n;
        return true;
      },
      [&](const PointList::Arc& arc) {
        see(arc.start, arc.StepNo);
        runEnd = arc.end() - 1;
        i = arc.end();
        return true;
      });
  // No further step comes to close the last run, so its end is written here.
  if (i > 0) data_.stepEnds.back() = static_cast<int>(runEnd);
  data_.stepEnds.shrink_to_fit();
  data_.toolImageInsertLine = points.CoreAt(0).BlockNo;

  data_.tools.AddCursorEntries(s_.cursor, texts_);

  // Rotary tables tilt the part: widen the box by what the largest tilt sweeps.
  auto widen = [&](double lo, double hi, double axisZ, double across, int axis) {
    if (lo == kNone || hi == DBL_MIN) return;
    // The sine is largest at 90 degrees, so larger angles count as 90. With hi 30, axisZ -100 and
    // across 50, d is 0.5 x 150 = 75, added at both ends of the axis.
    const double a = std::fmin(std::fabs(hi), 90) * kDegToRad;
    if (ext.max[axis] <= 0 || a <= 0) return;
    const double d = std::sin(a) * (std::fabs(axisZ) + across);
    ext.max[axis] += d;
    ext.min[axis] -= d;
  };
  widen(s_.minB, s_.maxB, set_.bAxisZ, ext.max[1], 0);
  // Runs after the B call and so reads the X maximum that call may have widened; swapping the two
  // would change the box.
  widen(s_.minA, s_.maxA, set_.aAxisZ, ext.max[0], 1);

  data_.fixtureOffset = s_.fixture;
  data_.g92Offset = s_.g92;
  // C words count once for the program, however many there are: 1, or 3 when no Y word was seen.
  // That alone does not pass the limit of 3 below; one more piece of evidence does.
  if (s_.cWordSeen) {
    data_.multiaxisEvidence += 1;
    if (!data_.yWordSeen) data_.multiaxisEvidence += 2;
  }
  // This walk has already run with the old setting. The flag is written to the caller's machine,
  // so the next Init starts in plane 18, and nothing here sets it back.
  if (data_.multiaxisEvidence > 3) machine_.multiaxis = true;
}

}  // namespace backplot
