// ncdump: reads an NC program through the program readers and prints its
// records in the stable dump format (one line per record, then the block
// messages each on a line starting with "#").
//
//   ncdump [--kind 0|2|3] [--flags N] [--count] FILE
//
// Exit status 0 when the reader returned 0, else 1.

#include <charconv>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "interp/AptReader.h"
#include "interp/ConversationalReader.h"
#include "interp/IsoReader.h"
#include "interp/RecordDump.h"
#include "interp/TextLineSource.h"
#include "ncwords/ProgramKind.h"

namespace {

bool ParseInt(const char* s, int& out) {
  std::string_view t(s);
  int base = 10;
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    t.remove_prefix(2);
    base = 16;
  }
  long long v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v, base);
  if (ec != std::errc() || p != t.data() + t.size() || v < INT32_MIN || v > 0xFFFFFFFFLL)
    return false;
  out = static_cast<int>(static_cast<uint32_t>(v));
  return true;
}

int Usage() {
  std::fprintf(stderr, "usage: ncdump [--kind 0|2|3] [--flags N] [--count] FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int kind = -1;
  int flags = 0;
  bool countOnly = false;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--kind") && i + 1 < argc) {
      if (!ParseInt(argv[++i], kind)) return Usage();
    } else if (!std::strcmp(argv[i], "--flags") && i + 1 < argc) {
      if (!ParseInt(argv[++i], flags)) return Usage();
    } else if (!std::strcmp(argv[i], "--count")) {
      countOnly = true;
    } else if (argv[i][0] == '-' && argv[i][1] != 0) {
      return Usage();
    } else {
      file = argv[i];
    }
  }
  if (!file) return Usage();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "ncdump: cannot read %s\n", file);
    return 1;
  }
  std::stringstream buf;
  buf << in.rdbuf();
  const std::string text = buf.str();
  if (kind < 0) {
    kind = static_cast<int>(DetectProgramKind(text));
    if (kind == 1) kind = 0;
  }
  if (kind != 0 && kind != 2 && kind != 3) {
    std::fprintf(stderr, "ncdump: no reader for program kind %d in this build\n", kind);
    return 1;
  }

  interp::TextLineSource source(text);
  interp::MessageList messages;
  interp::RecordStream out;
  int outFlags = 0;
  int rc = 0;
  if (kind == 2) {
    interp::AptReadInput input;
    input.source = &source;
    input.flags = flags;
    const interp::AptReadResult r = interp::ReadAPTProgram(input, out, outFlags);
    if (r.status == interp::AptReadStatus::BadField)
      messages.AddLine("Line " + std::to_string(r.line + 1) + ": field \"" + r.field + "\" is not a number");
    else if (r.status == interp::AptReadStatus::RecordLimit)
      messages.AddLine("Line " + std::to_string(r.line + 1) + ": record limit reached");
    rc = r.status == interp::AptReadStatus::Ok ? 0 : 1;
  } else if (kind == 3) {
    interp::ConvReadInput input;
    input.source = &source;
    input.flags = flags;
    input.messages = &messages;
    rc = interp::ReadHeidenhainProgram(input, out, outFlags);
  } else {
    interp::MacroVariables vars;
    interp::IsoReadInput input;
    input.source = &source;
    input.variables = &vars;
    input.flags = flags;
    input.messages = &messages;
    rc = interp::ReadISOProgram(input, out, outFlags);
  }

  if (countOnly) {
    std::printf("%zu %zu\n", out.Count(), messages.lines.size());
  } else {
    std::string line;
    for (const auto& rec : out.Records()) {
      line = interp::FormatRecordLine(rec);
      line += '\n';
      std::fwrite(line.data(), 1, line.size(), stdout);
    }
    for (const auto& m : messages.lines) std::printf("#%s\n", m.c_str());
  }
  return rc == 0 ? 0 : 1;
}
