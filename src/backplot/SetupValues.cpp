/*
 * Turns settings into field text and field text back into settings. Both formatters go through one
 * locale-free fixed conversion, and both readers trim the text before handing it to the
 * whole-number parsers. The start-condition word is unpacked into ticks and merged back, and the
 * tool-image strings are checked by a trial parse.
 */
#include "backplot/SetupValues.h"

#include <charconv>

#include "backplot/ToolImageComment.h"
#include "ncwords/NcNumber.h"
#include "ncwords/WordTests.h"

namespace backplot {

namespace {

std::string Fixed(double v, int decimals) {
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  // A failed conversion gives an empty text.
  return std::string(buf, r.ec == std::errc() ? r.ptr : buf);
}

}  // namespace

std::string FormatOffsetCell(double v) {
  std::string s = Fixed(v, 5);
  const size_t point = s.find('.');
  // Infinities and NaN come out without a point; the index arithmetic below needs one. 2 becomes
  // "2.00000", then "2.0".
  if (point == std::string::npos) return s;  // not finite
  while (s.size() > point + 2 && s.back() == '0') s.pop_back();
  return s;
}

std::string FormatSetupNumber(double v, int decimals) {
  std::string s = Fixed(v, decimals);
  if (s.size() < 4) s.append(4 - s.size(), ' ');
  return s;
}

std::string_view TrimCell(std::string_view text) {
  while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
  return text;
}

bool ParseSetupNumber(std::string_view text, double& out) { return ParseWholeNumber(TrimCell(text), out); }

double SetupNumberOr(std::string_view text, double fallback) {
  double v = fallback;
  return ParseSetupNumber(text, v) ? v : fallback;
}

int SetupIntegerOr(std::string_view text, int fallback) {
  int v = fallback;
  return ParseWholeInt(TrimCell(text), v) ? v : fallback;
}

StartCondTicks StartCondTicksOf(int w) {
  StartCondTicks t;
  t.startUpG91 = w & 0x1;
  t.ijkNotModal = w & 0x2;
  t.latheDiaProgramming = w & 0x8;
  t.latheHonorG90G91 = w & 0x10;
  t.showDecMsg = w & 0x40;
  t.ignoreMacroErrors = w & 0x80;
  return t;
}

int ApplyStartCondTicks(int w, const StartCondTicks& t) {
  const struct {
    bool on;
    int bit;
  } bits[] = {{t.startUpG91, 0x1},         {t.ijkNotModal, 0x2}, {t.latheDiaProgramming, 0x8},
              {t.latheHonorG90G91, 0x10},  {t.showDecMsg, 0x40}, {t.ignoreMacroErrors, 0x80}};
  // Starting from the old word keeps bits outside the table: 0x26 with only startUpG91 ticked
  // gives 0x25.
  for (const auto& b : bits) w = b.on ? (w | b.bit) : (w & ~b.bit);
  return w;
}

int CheckToolImageStrings(std::string_view start, std::string_view end, std::string_view skeleton,
                          const NcWordContext& document) {
  for (std::string_view s : {start, end, skeleton})
    if (!IsCommentBlock(s, " ", document)) return 1635;
  for (std::string_view p : {"%T", "%D", "%C"})
    if (skeleton.find(p) == std::string_view::npos) return 1637;
  ToolImage image;
  // Only success counts here; the parsed image is dropped. A skeleton ending directly in its
  // placeholder passes the search above but fails here, because the parser wants a character after
  // it.
  if (!ParseToolImageComment(skeleton, kToolImageTestLine, document, image)) return 1636;
  return 0;
}

}  // namespace backplot
