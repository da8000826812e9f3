#pragma once
// The tool path of a record stream, for comparing a program with its
// conversion: every move (rapid, feed, clockwise, counter-clockwise) with its
// end point, and for arcs the centre in the arc's plane. Records that do not
// move and moves of zero length are left out; a full circle stays. The holes
// of drilling cycles are a list of their own (Holes).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "interp/AptReader.h"
#include "interp/ConversationalReader.h"
#include "interp/IsoReader.h"
#include "interp/MacroVariables.h"
#include "interp/RecordStream.h"
#include "interp/TextLineSource.h"
#include "textops/Converter.h"

namespace pathtest {

struct Move {
  int kind = 0;  // 0 rapid, 1 feed, 2 clockwise, 3 counter-clockwise
  double end[3] = {0, 0, 0};
  double from[3] = {0, 0, 0};  // where the move starts (a hole counts as a position)
  double centre[3] = {0, 0, 0};
  int plane = 17;
  int block = 0;
  double feed = 0;       // the record's F and S
  double speed = 0;
  bool machine = false;  // a G53 move: the end is in machine coordinates
};

// Whether a record is a hole of a drilling cycle: a move from a cycle block
// (G81-G89) on until G80 or a block with its own G0-G3. `on` carries the
// cycle's state from record to record.
inline bool HoleRecord(const interp::neutralformatRec& r, bool moves, bool& on) {
  using namespace interp;
  if (r.gCodes & gc::G80) on = false;
  if (r.gCodes & gc::G81_89) on = true;
  else if (r.gCodes & (gc::G0 | gc::G1 | gc::G2 | gc::G3)) on = false;
  return on && moves;
}

using Hole = std::array<double, 3>;  // X, Y and the cycle's bottom

inline std::vector<Hole> Holes(const interp::RecordStream& records) {
  using namespace interp;
  std::vector<Hole> holes;
  bool on = false;
  double motion = kVacant;
  for (const neutralformatRec& r : records.Records()) {
    const bool moves = IsMotionRecord(r, motion);
    if (r.gCodes & gc::G0) motion = 0;
    else if (r.gCodes & gc::G1) motion = 1;
    else if (r.gCodes & gc::G2) motion = 2;
    else if (r.gCodes & gc::G3) motion = 3;
    if (HoleRecord(r, moves, on)) holes.push_back({r.X, r.Y, r.cycleZ});
  }
  return holes;
}

inline std::vector<Move> ToolPath(const interp::RecordStream& records) {
  using namespace interp;
  std::vector<Move> path;
  double motion = kVacant;
  int plane = 17;
  double at[3] = {0, 0, 0};   // the end of the last move
  double pos[3] = {0, 0, 0};  // the same, or the last hole when one came after it
  bool cycle = false;
  for (const neutralformatRec& r : records.Records()) {
    if (r.gCodes & gc::G17) plane = 17;
    if (r.gCodes & gc::G18) plane = 18;
    if (r.gCodes & gc::G19) plane = 19;
    const bool moves = IsMotionRecord(r, motion);
    if (HoleRecord(r, moves, cycle)) {
      if (r.gCodes & gc::G0) motion = 0;
      else if (r.gCodes & gc::G1) motion = 1;
      pos[0] = r.X, pos[1] = r.Y, pos[2] = r.Z;
      continue;
    }
    if (r.gCodes & gc::G0) motion = 0;
    else if (r.gCodes & gc::G1) motion = 1;
    else if (r.gCodes & gc::G2) motion = 2;
    else if (r.gCodes & gc::G3) motion = 3;
    if (!moves || IsVacant(motion) || (r.gCodes & (gc::G80 | gc::G81_89 | gc::G70_79 | gc::G28 | gc::G92)))
      continue;
    Move m;
    m.kind = static_cast<int>(motion);
    m.end[0] = r.X, m.end[1] = r.Y, m.end[2] = r.Z;
    m.centre[0] = r.I, m.centre[1] = r.J, m.centre[2] = r.K;
    m.plane = plane;
    m.block = r.blockNo;
    m.feed = r.F;
    m.speed = r.S;
    m.machine = (r.gCodes & gc::G53) != 0;
    const bool still = std::fabs(at[0] - r.X) < 1e-9 && std::fabs(at[1] - r.Y) < 1e-9 && std::fabs(at[2] - r.Z) < 1e-9;
    std::copy(pos, pos + 3, m.from);
    at[0] = r.X, at[1] = r.Y, at[2] = r.Z;
    pos[0] = r.X, pos[1] = r.Y, pos[2] = r.Z;
    if (m.kind < 2 && still) continue;
    path.push_back(m);
  }
  return path;
}

// The records with every position in the frame the program starts in: the
// datum shift in force added to X, Y, Z, the centres, the hole's bottom and
// R, as the readers hand shifts on. G52 (G-code, APT CL ORIGIN/ DATUM, a
// conversational datum shift with the whole shift also for IX, IY, IZ) moves
// the origin to its values from where G92 left it; a G92 (APT CL FROM) says
// where the tool stands, which moves the origin by the point less the values.
inline interp::RecordStream InStartFrame(const interp::RecordStream& records) {
  using namespace interp;
  RecordStream out;
  double shift[3] = {0, 0, 0}, local[3] = {0, 0, 0}, at[3] = {0, 0, 0};
  double motion = kVacant;
  for (neutralformatRec r : records.Records()) {
    double* v[3] = {&r.X, &r.Y, &r.Z};
    const bool datum = (r.gCodes & gc::G52) != 0;
    const bool set = (r.gCodes & gc::G92) != 0;
    for (int k = 0; k < 3; ++k) {
      const bool increment = (r.letters & (0x8000000u << k)) != 0;
      const bool named = ((r.letters & lt::Bit(static_cast<char>('X' + k))) || increment) && !IsVacant(*v[k]);
      if (datum && named) shift[k] += *v[k] - local[k], local[k] = *v[k];
      else if (set && named) shift[k] += at[k] - *v[k];
    }
    const bool moves = IsMotionRecord(r, motion) && !(r.gCodes & (gc::G28 | gc::G52 | gc::G92));
    if (r.gCodes & gc::G0) motion = 0;
    else if (r.gCodes & gc::G1) motion = 1;
    else if (r.gCodes & gc::G2) motion = 2;
    else if (r.gCodes & gc::G3) motion = 3;
    if (moves || set)
      for (int k = 0; k < 3; ++k) at[k] = *v[k];
    double* centre[3] = {&r.I, &r.J, &r.K};
    for (int k = 0; k < 3; ++k) {
      if (!IsVacant(*v[k])) *v[k] += shift[k];
      if (!IsVacant(*centre[k])) *centre[k] += shift[k];
    }
    if (!IsVacant(r.cycleZ)) r.cycleZ += shift[2];
    if (!IsVacant(r.R) && (r.gCodes & gc::G81_89)) r.R += shift[2];
    out.Append(r);
  }
  return out;
}

// Where a program read back drills or moves Z with another tool length than
// its tool's own: each hole and each move that changes Z after a tool change,
// named by its block. The length is what the output type's reader hands on:
// G-code the H of the last G43 (none after G49), APT CL a LOADTL/'s OSETNO,
// conversational the TOOL CALL's tool.
inline std::vector<std::string> WrongLengths(const interp::RecordStream& records, int outputType) {
  using namespace interp;
  std::vector<std::string> wrong;
  double tool = kVacant, length = kVacant, z = kVacant, motion = kVacant;
  bool cycle = false;
  for (const neutralformatRec& r : records.Records()) {
    if (r.mCodes & 0x40) {
      tool = r.T;
      if (outputType == textops::kOutConversational) length = r.T;
      if (outputType == textops::kOutAptCl) length = (r.status & st::LengthOffset) ? r.offsetNo : kVacant;
    }
    if ((r.gCodes & gc::G43) && (r.status & st::LengthOffset)) length = r.offsetNo;
    if (r.gCodes & gc::G49) length = kVacant;
    const bool moves = IsMotionRecord(r, motion);
    if (r.gCodes & gc::G0) motion = 0;
    else if (r.gCodes & gc::G1) motion = 1;
    const bool hole = HoleRecord(r, moves, cycle);
    const bool zMove = !IsVacant(z) && r.Z != z;
    if (!IsVacant(tool) && moves && (hole || zMove) && length != tool && !(r.gCodes & gc::G53))
      wrong.push_back("block " + std::to_string(r.blockNo) + (hole ? " hole" : " Z move") + " with H" +
                      (IsVacant(length) ? std::string("-") : std::to_string(length)) + " for T" +
                      std::to_string(tool));
    if (moves) z = r.Z;
  }
  return wrong;
}

inline std::string Describe(const Move& m) {
  std::ostringstream s;
  s << "block " << m.block << " G" << m.kind << " to (" << m.end[0] << ", " << m.end[1] << ", " << m.end[2] << ")";
  if (m.kind >= 2) s << " centre (" << m.centre[0] << ", " << m.centre[1] << ", " << m.centre[2] << ") G" << m.plane;
  return s.str();
}

// Equal when the moves match one for one: kind, end point and, for arcs,
// plane and in-plane centre within tol.
inline ::testing::AssertionResult SamePath(const std::vector<Move>& want, const std::vector<Move>& got, double tol) {
  if (want.size() != got.size())
    return ::testing::AssertionFailure() << want.size() << " moves expected, " << got.size() << " found";
  for (size_t i = 0; i < want.size(); ++i) {
    const Move& a = want[i];
    const Move& b = got[i];
    bool same = a.kind == b.kind;
    for (int k = 0; k < 3; ++k) same = same && std::fabs(a.end[k] - b.end[k]) <= tol;
    if (a.kind >= 2) {
      same = same && a.plane == b.plane;
      for (int k = 0; k < 3; ++k) {
        const bool inPlane = (k == 0 && a.plane != 19) || (k == 1 && a.plane != 18) || (k == 2 && a.plane != 17);
        if (inPlane) same = same && std::fabs(a.centre[k] - b.centre[k]) <= tol;
      }
    }
    if (!same)
      return ::testing::AssertionFailure() << "move " << i << ": expected " << Describe(a) << ", found " << Describe(b);
  }
  return ::testing::AssertionSuccess();
}

inline interp::RecordStream ReadIso(const std::string& text, int flags, int axisDecimals = 4) {
  interp::TextLineSource source(text);
  interp::MacroVariables vars;
  interp::IsoReadInput in;
  in.source = &source;
  in.variables = &vars;
  in.flags = flags;
  in.axisDecimals = axisDecimals;
  interp::RecordStream out;
  int outFlags = 0;
  interp::ReadISOProgram(in, out, outFlags);
  return out;
}

inline interp::RecordStream ReadApt(const std::string& text) {
  interp::TextLineSource source(text);
  interp::AptReadInput in;
  in.source = &source;
  in.flags = interp::aptf::Conversion;
  interp::RecordStream out;
  int outFlags = 0;
  interp::ReadAPTProgram(in, out, outFlags);
  return out;
}

inline interp::RecordStream ReadConversational(const std::string& text) {
  interp::TextLineSource source(text);
  interp::ConvReadInput in;
  in.source = &source;
  in.flags = interp::convf::CallsNotFollowed;
  interp::RecordStream out;
  int outFlags = 0;
  interp::ReadHeidenhainProgram(in, out, outFlags);
  return out;
}

// The text converted to an output type; the source is named "a.nc" unless
// the settings name it.
inline textops::ConvertResult Converted(const std::string& text, int docType, int outputType,
                                       textops::ConvertSettings s = {}) {
  interp::TextLineSource source(text);
  s.outputType = outputType;
  if (s.sourceName.empty()) s.sourceName = "a.nc";
  return textops::Convert(docType, source, s);
}

// An output read back by the reader of its type; G-code as a control that
// takes a missing I, J or K for 0 reads it.
inline interp::RecordStream ReadBack(const std::string& text, int outputType, int isoFlags = 0) {
  if (outputType == textops::kOutAptCl) return ReadApt(text);
  if (outputType == textops::kOutConversational) return ReadConversational(text);
  return ReadIso(text, isoFlags | interp::rf::Conversion | interp::rf::IjkNotModal |
                           (outputType == textops::kOutGCodeRelative   ? interp::rf::IjkRelative
                            : outputType == textops::kOutGCodeAbsolute ? interp::rf::IjkAbsolute
                                                                        : 0));
}

// Lines joined with CR LF, each ended.
inline std::string Program(std::initializer_list<const char*> lines) {
  std::string s;
  for (const char* l : lines) {
    s += l;
    s += "\r\n";
  }
  return s;
}

inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  interp::TextLineSource s(text);
  for (int i = 0; i < s.LineCount(); ++i) out.emplace_back(s.Line(i));
  return out;
}

// Arcs in the three planes in I J K and R form, full circles and block
// skips, each plane's arcs away from the others' depth (so that a centre
// coordinate left from another plane shows).
inline std::string ArcsInEveryPlane() {
  return Program({"%", "O0002 (ARCS)", "G21 G90 G17", "G0 X0 Y0 Z5.", "G1 Z-1. F100.", "G2 X10. Y10. I10. J0",
                  "G3 X20. Y0 R10.", "/G2 X30. Y0 I5. J0", "G2 X30. Y0 I-5. J0 (FULL)", "G2 X40. Y0 I5. J0",
                  "G18 G1 X30. Y5. Z-1.", "G2 X40. Z-11. I0 K-10.", "G3 X50. Z-1. R10.", "/G2 X60. Z-1. I5. K0",
                  "G2 X50. Z-1. I-5. K0", "G19 G1 X80. Y0 Z0", "G2 Y10. Z10. J10. K0", "G3 Y0 Z0 R10.",
                  "G2 Y0 Z0 J5. K0", "/G3 Y10. Z10. R-10.", "G17 G1 X0 Y0", "M30", "%"});
}

// One entity as dxf_entities.py prints it: kind, layer and its numbers.
struct DxfEntity {
  std::string kind, layer;
  std::vector<double> v;
};

inline std::vector<DxfEntity> DxfEntities(const std::vector<std::string>& seen) {
  std::vector<DxfEntity> out;
  for (size_t i = 1; i < seen.size(); ++i) {
    std::istringstream in(seen[i]);
    DxfEntity e;
    in >> e.kind >> e.layer;
    for (double d; in >> d;) e.v.push_back(d);
    out.push_back(e);
  }
  return out;
}

// The LINE and ARC entities, in order, against the feed moves of a path: a
// LINE from the move's start to its end, an ARC between the two either way
// round in the arc's plane (ezdxf's start is the counter-clockwise one about
// the extrusion; a helix is drawn as its arc in the plane). POINT entities
// are not looked at here.
inline ::testing::AssertionResult DxfShowsFeeds(const std::vector<Move>& path, const std::vector<DxfEntity>& seen,
                                                double tol) {
  auto near = [tol](const double* a, const double* b, int skip) {
    for (int k = 0; k < 3; ++k)
      if (k != skip && std::fabs(a[k] - b[k]) > tol) return false;
    return true;
  };
  std::vector<Move> feeds;
  for (const Move& m : path)
    if (m.kind != 0) feeds.push_back(m);
  size_t next = 0;
  for (const DxfEntity& e : seen) {
    if (e.kind != "LINE" && e.kind != "ARC") continue;
    if (next >= feeds.size()) return ::testing::AssertionFailure() << "a " << e.kind << " beyond the path's feeds";
    const Move& m = feeds[next];
    const double* from = m.from;
    ++next;
    const bool line = e.kind == "LINE";
    bool same = line ? m.kind < 2 && e.v.size() == 6 && near(e.v.data(), from, -1) && near(e.v.data() + 3, m.end, -1)
                     : m.kind >= 2 && e.v.size() == 10;
    if (!line && same) {
      const double* s = e.v.data() + 4;
      const double* f = e.v.data() + 7;
      const int normal = m.plane == 17 ? 2 : m.plane == 18 ? 1 : 0;
      same = (near(s, from, normal) && near(f, m.end, normal)) || (near(s, m.end, normal) && near(f, from, normal));
    }
    if (!same) return ::testing::AssertionFailure() << "feed " << next - 1 << ": " << e.kind << " for " << Describe(m);
  }
  if (next != feeds.size())
    return ::testing::AssertionFailure() << feeds.size() << " feeds, " << next << " lines and arcs";
  return ::testing::AssertionSuccess();
}

// Runs /usr/bin/python3 with a script of this folder on a temporary file
// holding `text`; the lines the script printed. `status` is its exit status,
// -1 when it did not run.
inline std::vector<std::string> RunPythonOn(const char* script, const std::string& text, int& status) {
  status = -1;
  char name[] = "/tmp/tessik_pathtest_XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return {};
  const bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  close(fd);
  std::string out;
  int pipeFd[2];
  if (written && pipe(pipeFd) == 0) {
    const std::string path = std::string(TESSIK_TEST_DATA) + "/../textops/" + script;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFd[1], 1);
    posix_spawn_file_actions_addclose(&actions, pipeFd[0]);
    const char* argv[] = {"/usr/bin/python3", path.c_str(), name, nullptr};
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFd[1]);
    char buf[4096];
    for (ssize_t n; (n = read(pipeFd[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
    close(pipeFd[0]);
    int raw = 0;
    if (spawned == 0 && waitpid(pid, &raw, 0) == pid && WIFEXITED(raw)) status = WEXITSTATUS(raw);
  }
  unlink(name);
  std::vector<std::string> lines;
  std::istringstream in(out);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

}  // namespace pathtest
