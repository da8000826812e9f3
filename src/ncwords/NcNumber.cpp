#include "ncwords/NcNumber.h"

#include <charconv>
#include <cstdint>
#include <cmath>
#include <iterator>
#include <limits>

#include "ncwords/CharClass.h"

namespace {

// The powers of ten a double holds exactly.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

struct Scanned {
  bool ok = false;
  bool negative = false;
  std::size_t mantissaBegin = 0;  // first digit or point after the sign
  std::size_t end = 0;            // index after the number
  int intDigits = 0;              // significant digits before the point
  bool allZero = true;
  int exponent = 0;               // explicit exponent, saturated
};

// Scans [sign] digits [. digits] [e [sign] digits] at text[pos], taking an
// exponent only when its 'e' stands at or after noExponentBefore.
Scanned Scan(std::string_view text, std::size_t pos, std::size_t noExponentBefore) {
  Scanned s;
  const std::size_t n = text.size();
  std::size_t i = pos;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    s.negative = text[i] == '-';
    ++i;
  }
  s.mantissaBegin = i;
  bool digits = false;
  bool leading = true;
  while (i < n && IsDigitByte(static_cast<unsigned char>(text[i]))) {
    digits = true;
    if (text[i] != '0') { s.allZero = false; leading = false; }
    if (!leading) ++s.intDigits;
    ++i;
  }
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && IsDigitByte(static_cast<unsigned char>(text[i]))) {
      digits = true;
      if (text[i] != '0') s.allZero = false;
      ++i;
    }
  }
  if (!digits) return s;
  s.ok = true;
  s.end = i;
  if (i < n && (text[i] == 'e' || text[i] == 'E') && i >= noExponentBefore) {
    std::size_t j = i + 1;
    bool negExp = false;
    if (j < n && (text[j] == '+' || text[j] == '-')) {
      negExp = text[j] == '-';
      ++j;
    }
    if (j < n && IsDigitByte(static_cast<unsigned char>(text[j]))) {
      long e = 0;
      while (j < n && IsDigitByte(static_cast<unsigned char>(text[j]))) {
        if (e < 100000) e = e * 10 + (text[j] - '0');
        ++j;
      }
      s.exponent = static_cast<int>(negExp ? -e : e);
      s.end = j;
    }
  }
  return s;
}

// The common short number ([sign] up to 15 digits with at most one point, no
// exponent) at p, read up to the first character that ends it (or to end):
// returns that character's place, nullptr when there is no digit or more than
// 15 of them.
const char* ShortDecimal(const char* p, const char* end, double& value) {
  bool negative = false;
  if (p < end && (*p == '+' || *p == '-')) {
    negative = *p == '-';
    ++p;
  }
  uint64_t m = 0;
  int digits = 0;
  int fraction = -1;
  for (; p < end; ++p) {
    const char c = *p;
    if (c >= '0' && c <= '9') {
      if (++digits > 15) return nullptr;
      m = m * 10 + static_cast<uint64_t>(c - '0');
      if (fraction >= 0) ++fraction;
    } else if (c == '.' && fraction < 0) {
      fraction = 0;
    } else {
      break;
    }
  }
  if (digits == 0) return nullptr;
  double v = static_cast<double>(m);
  if (fraction > 0) v /= kPow10[fraction];
  value = negative ? -v : v;
  return p;
}

// Digits and point of a short mantissa without exponent: exact integer over an
// exact power of ten, so one correctly rounded division gives the same double
// as a full conversion.
bool FastConvert(std::string_view text, const Scanned& s, double& v) {
  if (s.exponent != 0) return false;
  // Not when more than 15 digits or an explicit zero exponent stand there.
  const char* last = text.data() + s.end;
  double m = 0.0;
  if (ShortDecimal(text.data() + s.mantissaBegin, last, m) != last) return false;
  v = m;
  return true;
}

double Convert(std::string_view text, const Scanned& s) {
  double v = 0.0;
  if (FastConvert(text, s, v)) return s.negative ? -v : v;
  const char* first = text.data() + s.mantissaBegin;
  const char* last = text.data() + s.end;
  auto r = std::from_chars(first, last, v, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    if (s.allZero || s.intDigits + s.exponent < 0)
      v = 0.0;
    else
      v = HUGE_VAL;
  } else if (r.ec != std::errc()) {
    v = 0.0;
  }
  return s.negative ? -v : v;
}

// ShortDecimal in one pass, giving what Scan and Convert give; false leaves
// it to them.
bool QuickRead(std::string_view text, std::size_t i, std::size_t noExponentBefore, double& value,
               std::size_t& end) {
  const std::size_t n = text.size();
  double v = 0.0;
  const char* stop = i < n ? ShortDecimal(text.data() + i, text.data() + n, v) : nullptr;
  if (!stop) return false;
  i = static_cast<std::size_t>(stop - text.data());
  if (i < n && (text[i] == 'e' || text[i] == 'E') && i >= noExponentBefore) return false;
  value = v;
  end = i;
  return true;
}

double ReadWith(std::string_view text, std::size_t pos, std::size_t noExponentBefore,
                std::size_t* stop) {
  std::size_t i = pos;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  double quick = 0.0;
  std::size_t quickEnd = 0;
  if (QuickRead(text, i, noExponentBefore, quick, quickEnd)) {
    if (stop) *stop = quickEnd;
    return quick;
  }
  Scanned s = Scan(text, i, noExponentBefore);
  if (!s.ok) {
    if (stop) *stop = pos;
    return 0.0;
  }
  if (stop) *stop = s.end;
  return Convert(text, s);
}

}  // namespace

double ReadNumberAt(std::string_view text, std::size_t pos, std::size_t* stop) {
  return ReadWith(text, pos, 0, stop);
}

double ReadAddressNumberAt(std::string_view text, std::size_t pos, std::size_t* stop) {
  return ReadWith(text, pos, pos + 19, stop);
}

bool PlainDecimalValue(const char* first, const char* last, double& value) {
  double v = 0.0;
  if (ShortDecimal(first, last, v) != last) return false;
  value = v;
  return true;
}

bool ParseWholeNumber(std::string_view text, double& value) {
  std::size_t b = 0, e = text.size();
  while (b < e && text[b] == ' ') ++b;
  while (e > b && text[e - 1] == ' ') --e;
  std::string_view t = text.substr(b, e - b);
  Scanned s = Scan(t, 0, 0);
  if (!s.ok || s.end != t.size()) return false;
  value = Convert(t, s);
  return true;
}

bool ParseWholeInt(std::string_view text, int& value) {
  if (text.empty()) return false;
  const char* first = text.data();
  const char* last = first + text.size();
  if (*first == '+') {
    ++first;
    if (first == last || !IsDigitByte(static_cast<unsigned char>(*first))) return false;
  }
  int v = 0;
  auto r = std::from_chars(first, last, v, 10);
  if (r.ec != std::errc() || r.ptr != last) return false;
  value = v;
  return true;
}

double PowerOfTen(int n) {
  return n >= 0 && n < static_cast<int>(std::size(kPow10)) ? kPow10[n] : std::pow(10.0, n);
}

char* FixedToChars(char* first, char* last, double v, int decimals) {
  static constexpr uint64_t kIntPow10[] = {1,         10,         100,         1000,        10000,
                                           100000,    1000000,    10000000,    100000000,   1000000000};
  const double a = std::fabs(v);
  if (decimals >= 0 && decimals <= 9 && a < 1e15 && last - first >= 32) {  // NaN fails the comparison
    // a * 10^decimals is one correctly rounded product: it lies within half an
    // ulp (at most 1.12e-16 of itself) of the exact value. When its fraction
    // is further than that from one half, the exact value rounds to the same
    // integer as the product does, and ties never reach this path.
    const double x = a * kPow10[decimals];
    if (x < 9e15) {
      const double whole = std::floor(x);
      const double fraction = x - whole;
      if (std::fabs(fraction - 0.5) > x * 2.3e-16 + 1e-300) {
        uint64_t n = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
        char* p = first;
        if (std::signbit(v)) *p++ = '-';
        const uint64_t unit = kIntPow10[decimals];
        uint64_t integer = n / unit;
        uint64_t frac = n - integer * unit;
        char digits[24];
        int k = 0;
        do {
          digits[k++] = static_cast<char>('0' + integer % 10);
          integer /= 10;
        } while (integer != 0);
        while (k > 0) *p++ = digits[--k];
        if (decimals > 0) {
          *p++ = '.';
          for (int d = decimals - 1; d >= 0; --d) {
            p[d] = static_cast<char>('0' + frac % 10);
            frac /= 10;
          }
          p += decimals;
        }
        return p;
      }
    }
  }
  const auto r = std::to_chars(first, last, v, std::chars_format::fixed, decimals);
  return r.ec == std::errc() ? r.ptr : first;
}
