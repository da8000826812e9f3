#pragma once
// A line source over a byte buffer. CR LF, LF and CR all end a line; a final
// line end does not start another line. The index holds one 4-byte entry per
// line (8 bytes past 1 GiB of text): the line's start and, in the top two
// bits, the length of the line end before it, so that a line is found
// without looking at the text.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "interp/LargeBlockAllocator.h"
#include "interp/LineSource.h"

namespace interp {

class TextLineSource : public LineSource {
 public:
  TextLineSource() = default;
  explicit TextLineSource(std::string_view text) { SetText(text); }
  explicit TextLineSource(const char* text) { SetText(std::string_view(text)); }
  explicit TextLineSource(std::string&& text) { SetText(std::move(text)); }

  void SetText(std::string_view text) { SetText(std::string(text)); }
  void SetText(std::string&& text);
  // Reads bytes the caller owns (a mapped file, a document's text) without
  // copying them; they must outlive the source or its next SetText,
  // SetBorrowedText or Clear. `keep` (when given) is held until then: a
  // handle that keeps the bytes as they are.
  void SetBorrowedText(std::string_view text, std::shared_ptr<const void> keep = {});
  // No text, and the memory of the last one given back.
  void Clear() { SetBorrowedText({}); }
  void SetCaretLine(int line) { caret_ = line; }
  void SetSelection(int first, int last) { selFirst_ = first; selLast_ = last; }

  int LineCount() const override { return static_cast<int>(count_); }
  std::string_view Line(int i) const override;
  int CaretLine() const override { return caret_; }
  bool SelectionLines(int& first, int& last) const override;
  void AddMark(int line) override { marks_.push_back(line); }
  bool ConcurrentLines() const override { return true; }

  const std::vector<int>& Marks() const { return marks_; }

 private:
  static constexpr int kEndShift = 30, kWideEndShift = 62;
  // Entry i: the start of line i and the length of the line end before it.
  void Entry(size_t i, size_t& start, size_t& endBefore) const {
    if (wideStarts_.empty()) {
      start = starts_[i] & ((uint32_t{1} << kEndShift) - 1);
      endBefore = starts_[i] >> kEndShift;
    } else {
      start = wideStarts_[i] & ((size_t{1} << kWideEndShift) - 1);
      endBefore = wideStarts_[i] >> kWideEndShift;
    }
  }
  std::string_view Text() const { return borrowed_ ? borrowedText_ : std::string_view(text_); }
  void Index();

  std::string text_;
  std::string_view borrowedText_;
  std::shared_ptr<const void> keep_;
  bool borrowed_ = false;
  // Line starts, then the text's end; a big index lies in huge pages.
  using Starts = std::vector<uint32_t, LargeBlockAllocator<uint32_t>>;
  Starts starts_;
  std::vector<size_t> wideStarts_;  // the same for texts past 1 GiB
  size_t count_ = 0;
  int caret_ = -1;
  int selFirst_ = -1;
  int selLast_ = -1;
  std::vector<int> marks_;
};

}  // namespace interp
