#include "plexa/engine/MacroHost.h"

#include <ctime>

namespace plexa {

namespace {

std::tm Now() {
  const std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return tm;
}

std::string Format(const char* format) {
  const std::tm tm = Now();
  char buf[64];
  const size_t n = std::strftime(buf, sizeof buf, format, &tm);
  return std::string(buf, n);
}

}  // namespace

std::string MacroHost::DateText() const { return Format("%x"); }
std::string MacroHost::TimeText() const { return Format("%X"); }

LocalDate MacroHost::Today() const {
  const std::tm tm = Now();
  return LocalDate{tm.tm_year + 1900, tm.tm_yday + 1};
}

}  // namespace plexa
