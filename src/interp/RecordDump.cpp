/*
 * Turns records into lines of text with std::to_chars, which takes no notice of the locale; a
 * whole dump is built line by line with the same append function that writes a single line.
 */
#include "interp/RecordDump.h"

#include <charconv>

namespace interp {

namespace {

// "0x" and the value in upper-case hexadecimal digits.
void AppendHex(std::string& out, uint32_t v) {
  // The prefix and at most eight digits take ten of the 16 bytes.
  char buf[16] = {'0', 'x'};
  char* end = std::to_chars(buf + 2, buf + sizeof buf, v, 16).ptr;
  for (char* c = buf + 2; c < end; ++c)
    if (*c >= 'a') *c = static_cast<char>(*c - 'a' + 'A');
  out.append(buf, end);
}

void AppendDouble(std::string& out, double v) {
  if (v == kVacant) {
    out += " -";
    return;
  }
  // The longest finite value takes 317 characters: a sign, 309 digits, the point and six decimals.
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
  out += ' ';
  // If the conversion fails, only the blank is written.
  out.append(buf, ec == std::errc() ? end : buf);
}

}  // namespace

void AppendRecordLine(std::string& out, const neutralformatRec& r) {
  AppendHex(out, static_cast<uint32_t>(r.recNo));
  for (uint32_t v : {static_cast<uint32_t>(r.blockNo), r.gCodes, r.gCodes2, r.mCodes, r.letters,
                     r.cycleCodes, r.status, r.errors}) {
    out += ' ';
    AppendHex(out, v);
  }
  for (double v : {r.X, r.Y, r.Z, r.I, r.J, r.K, r.F, r.S, r.T, r.R, r.P}) AppendDouble(out, v);
}

std::string FormatRecordLine(const neutralformatRec& r) {
  std::string out;
  out.reserve(200);
  AppendRecordLine(out, r);
  return out;
}

std::string FormatDump(const std::vector<neutralformatRec>& records,
                       const std::vector<std::string>& messages) {
  std::string out;
  for (const auto& r : records) {
    AppendRecordLine(out, r);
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
