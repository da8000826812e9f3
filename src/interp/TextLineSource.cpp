#include "interp/TextLineSource.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <functional>

#include "platform/ParallelFor.h"
#include "platform/UsableCpus.h"

namespace interp {

void TextLineSource::SetText(std::string&& text) {
  text_ = std::move(text);
  borrowed_ = false;
  borrowedText_ = {};
  keep_.reset();
  Index();
}

void TextLineSource::SetBorrowedText(std::string_view text, std::shared_ptr<const void> keep) {
  text_.clear();
  text_.shrink_to_fit();
  borrowed_ = true;
  borrowedText_ = text;
  keep_ = std::move(keep);
  Index();
}

namespace {

// Calls end(j) for every line-end byte (CR or LF) of text[from, to) in order.
template <typename End>
void ForEachLineEnd(const char* p, size_t from, size_t to, End&& end) {
  size_t j = from;
#ifdef __SSE2__
  const __m128i cr = _mm_set1_epi8('\r');
  const __m128i lf = _mm_set1_epi8('\n');
  for (; j + 16 <= to; j += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + j));
    unsigned bits = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, lf))));
    while (bits) {
      end(j + static_cast<size_t>(__builtin_ctz(bits)));
      bits &= bits - 1;
    }
  }
#endif
  for (; j < to; ++j)
    if (p[j] == '\r' || p[j] == '\n') end(j);
}


// The entries of the lines after the first whose start lies in (from, to]:
// a line starts after an LF, and after a CR that no LF follows. `shift`
// places the length of the line end before the start.
template <typename Add>
void LineStartsIn(const char* p, size_t n, size_t from, size_t to, int shift, Add&& add) {
  ForEachLineEnd(p, from, to, [&](size_t j) {
    if (j + 1 >= n) return;
    if (p[j] == '\n') add(j + 1, (j > 0 && p[j - 1] == '\r' ? size_t{2} : size_t{1}) << shift);
    else if (p[j + 1] != '\n') add(j + 1, size_t{1} << shift);
  });
}

// The length of the line end that ends the text (0 without one).
size_t FinalLineEnd(const char* p, size_t n) {
  if (n == 0 || (p[n - 1] != '\n' && p[n - 1] != '\r')) return 0;
  return p[n - 1] == '\n' && n >= 2 && p[n - 2] == '\r' ? 2 : 1;
}

}  // namespace

// Each line's start goes into the index, plus one entry past the last line.
// A big text is cut into pieces that threads look at side by side.
void TextLineSource::Index() {
  starts_.clear();
  wideStarts_.clear();
  const std::string_view text = Text();
  const size_t n = text.size();
  const char* p = text.data();
  if (n >= (size_t{1} << kEndShift)) {
    if (n > 0) wideStarts_.push_back(0);
    LineStartsIn(p, n, 0, n, kWideEndShift, [&](size_t at, size_t end) { wideStarts_.push_back(at | end); });
    count_ = wideStarts_.size();
    wideStarts_.push_back(n | FinalLineEnd(p, n) << kWideEndShift);
    return;
  }
  static constexpr size_t kPiece = 4u << 20;
  const int pieces = n < 2 * kPiece ? 1 : std::clamp(platform::UsableCpus(), 1, std::min(4, static_cast<int>(n / kPiece)));
  // About one line per 30 bytes: one allocation for most programs. The room
  // beyond the lines is never written, so it takes no memory (past the huge
  // page of the last entry).
  starts_.reserve(n / 24 + 2);
  if (n > 0) starts_.push_back(0);
  // The first piece goes straight into the index, the others follow it.
  auto look = [&](int k, Starts& found) {
    const size_t from = n / pieces * k, to = k + 1 == pieces ? n : n / pieces * (k + 1);
    if (k > 0) found.reserve((to - from) / 24 + 2);
    LineStartsIn(p, n, from, to, kEndShift,
                 [&](size_t at, size_t end) { found.push_back(static_cast<uint32_t>(at | end)); });
  };
  std::vector<Starts> found(static_cast<size_t>(pieces - 1));
  platform::ParallelFor(pieces, pieces, [&](int k) { look(k, k == 0 ? starts_ : found[static_cast<size_t>(k - 1)]); });
  for (const Starts& f : found) starts_.insert(starts_.end(), f.begin(), f.end());
  count_ = starts_.size();
  starts_.push_back(static_cast<uint32_t>(n | FinalLineEnd(p, n) << kEndShift));  // the end of the last line
}

std::string_view TextLineSource::Line(int i) const {
  if (i < 0 || i >= LineCount()) return {};
  size_t from, to, unused, end;
  Entry(static_cast<size_t>(i), from, unused);
  Entry(static_cast<size_t>(i) + 1, to, end);
  return std::string_view(Text().data() + from, to - end - from);
}

bool TextLineSource::SelectionLines(int& first, int& last) const {
  if (selFirst_ < 0 && selLast_ < 0) return false;
  first = selFirst_;
  last = selLast_;
  return true;
}

}  // namespace interp
