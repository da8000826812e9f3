#pragma once
// Walks a text line by line without copying: each line comes with its own
// line end ("\r\n", "\n", "\r", or "" for a last line without a break), so a
// worker that writes text + end for every line it keeps gives back the bytes
// it was given. Nothing follows a final line break.
#include <cstring>
#include <string>
#include <string_view>

namespace textops {

struct TextLine {
  std::string_view text;  // without its end
  std::string_view end;
};

class LineCursor {
 public:
  explicit LineCursor(std::string_view s) : s_(s) {}

  bool Next(TextLine& line) {
    const size_t n = s_.size();
    if (at_ >= n) return false;
    const char* base = s_.data();
    const void* lf = std::memchr(base + at_, '\n', n - at_);
    size_t i = lf ? static_cast<size_t>(static_cast<const char*>(lf) - base) : n;
    size_t endLen = lf ? 1 : 0;
    if (const void* cr = std::memchr(base + at_, '\r', i - at_)) {
      const size_t c = static_cast<size_t>(static_cast<const char*>(cr) - base);
      endLen = (c + 1 == i) ? 2 : 1;
      i = c;
    }
    line.text = s_.substr(at_, i - at_);
    line.end = s_.substr(i, endLen);
    at_ = i + endLen;
    return true;
  }
  // Offset of the next line.
  size_t Offset() const { return at_; }
  // Offset where `line` (as returned by Next) begins.
  size_t OffsetOf(const TextLine& line) const { return static_cast<size_t>(line.text.data() - s_.data()); }

 private:
  std::string_view s_;
  size_t at_ = 0;
};

// Appends the end of the line just written. An empty line whose end is LF,
// written right behind a lone CR (a neighbour's end), would join that CR to
// one CR LF and the text would lose a line: its end is then written as CR LF,
// so every line keeps an end of its own.
inline void AppendLineEnd(std::string& out, std::string_view end) {
  if (!end.empty() && end[0] == '\n' && !out.empty() && out.back() == '\r') out.push_back('\r');
  out.append(end);
}

// The first line end of the text, "\r\n" when it has none.
inline std::string_view FirstLineEnd(std::string_view s) {
  TextLine l;
  LineCursor c(s);
  while (c.Next(l))
    if (!l.end.empty()) return l.end;
  return "\r\n";
}

// A tape mark: a line of one "%" and nothing else but blanks and control
// characters.
inline bool IsTapeMark(std::string_view line) {
  bool percent = false;
  for (char c : line) {
    if (static_cast<unsigned char>(c) <= ' ') continue;
    if (c != '%' || percent) return false;
    percent = true;
  }
  return percent;
}

}  // namespace textops
