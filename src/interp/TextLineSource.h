#pragma once
// A line source over a byte buffer. CR LF, LF and CR all end a line; a final
// line end does not start another line.

#include <string>
#include <string_view>
#include <vector>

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
  void SetCaretLine(int line) { caret_ = line; }
  void SetSelection(int first, int last) { selFirst_ = first; selLast_ = last; }

  int LineCount() const override { return static_cast<int>(starts_.size()); }
  std::string_view Line(int i) const override;
  int CaretLine() const override { return caret_; }
  bool SelectionLines(int& first, int& last) const override;
  void AddMark(int line) override { marks_.push_back(line); }

  const std::vector<int>& Marks() const { return marks_; }

 private:
  std::string text_;
  std::vector<size_t> starts_;
  std::vector<size_t> lengths_;
  int caret_ = -1;
  int selFirst_ = -1;
  int selLast_ = -1;
  std::vector<int> marks_;
};

}  // namespace interp
