#include "interp/RecordDump.h"

#include <charconv>
#include <cstdio>

namespace interp {

namespace {

void AppendHex(std::string& out, uint32_t v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, " 0x%X", static_cast<unsigned>(v));
  out += buf;
}

void AppendDouble(std::string& out, double v) {
  if (v == kVacant) {
    out += " -";
    return;
  }
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
  out += ' ';
  out.append(buf, ec == std::errc() ? end : buf);
}

}  // namespace

std::string FormatRecordLine(const neutralformatRec& r) {
  std::string out;
  out.reserve(200);
  char buf[40];
  std::snprintf(buf, sizeof buf, "0x%X", static_cast<unsigned>(r.recNo));
  out += buf;
  AppendHex(out, static_cast<uint32_t>(r.blockNo));
  for (uint32_t v : {r.gCodes, r.gCodes2, r.mCodes, r.letters, r.cycleCodes, r.status, r.errors})
    AppendHex(out, v);
  for (double v : {r.X, r.Y, r.Z, r.I, r.J, r.K, r.F, r.S, r.T, r.R, r.P}) AppendDouble(out, v);
  return out;
}

std::string FormatDump(const std::vector<neutralformatRec>& records,
                       const std::vector<std::string>& messages) {
  std::string out;
  for (const auto& r : records) {
    out += FormatRecordLine(r);
    out += '\n';
  }
  for (const auto& m : messages) {
    out += '#';
    out += m;
    out += '\n';
  }
  return out;
}

}  // namespace interp
