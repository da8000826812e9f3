/*
 * Small conversions without state, from a machine's stored numbers to port flow, queue size, line
 * settings and delays, and between plain and length-prefixed text.
 */
#include "dnc/PortSetup.h"

#include <algorithm>

namespace dnc {

PortFlow FlowForHandshake(int32_t handshake, PortFlow current) {
  switch (handshake) {
    case 0: return {false, false};
    case 1: return {false, true};
    case 2: return {true, false};
    case 3: return {true, true};
    default: return current;
  }
}

size_t OutSizeFor(int32_t protocol, bool softwareFlow) {
  return protocol != 0 || softwareFlow ? 4096 : 2048;
}

LineSettings LineFor(const MachineLine& m, const PortFlow& flow) {
  LineSettings l;
  l.baud = m.speed;
  l.dataBits = m.dataBits;
  l.stopBits = m.stopBits;
  l.parity = m.parity;
  l.hardwareFlow = flow.hardware;
  return l;
}

AsciiDelays AsciiDelaysFor(int32_t delay, int32_t cDelay, bool dripFeed) {
  AsciiDelays d;
  d.line = static_cast<uint16_t>(delay == 0 && dripFeed ? 1 : delay);
  d.character = static_cast<uint16_t>(cDelay);
  return d;
}

std::string MakeTriggerString(std::string_view text) {
  const size_t n = std::min<size_t>(text.size(), 255);
  // "M30" becomes four bytes: 3, 'M', '3', '0'. The cut to 255 keeps the count within its one
  // byte.
  std::string s(1, static_cast<char>(n));
  s.append(text.substr(0, n));
  return s;
}

std::string ShortStringToAnsi(std::string_view s) {
  if (s.empty()) return {};
  // The length byte is read unsigned, so 200 is not negative, and is limited to the characters
  // really there.
  const size_t n = std::min<size_t>(static_cast<unsigned char>(s[0]), s.size() - 1);
  return std::string(s.substr(1, n));
}

}  // namespace dnc
