#include "interp/TextLineSource.h"

namespace interp {

void TextLineSource::SetText(std::string&& text) {
  text_ = std::move(text);
  borrowed_ = false;
  borrowedText_ = {};
  Index();
}

void TextLineSource::SetBorrowedText(std::string_view text) {
  text_.clear();
  text_.shrink_to_fit();
  borrowed_ = true;
  borrowedText_ = text;
  Index();
}

// One pass over the text: each line's start goes into the index, plus one
// entry past the last line.
void TextLineSource::Index() {
  starts_.clear();
  wideStarts_.clear();
  const std::string_view text = Text();
  const size_t n = text.size();
  const bool wide = n > 0xFFFFFFFFu;
  auto add = [&](size_t at) {
    if (wide) wideStarts_.push_back(at);
    else starts_.push_back(static_cast<uint32_t>(at));
  };
  // About one line per 30 bytes: one allocation for most programs.
  if (!wide) starts_.reserve(n / 24 + 2);
  const char* p = text.data();
  size_t i = 0;
  while (i < n) {
    add(i);
    size_t j = i;
    while (j < n && p[j] != '\r' && p[j] != '\n') ++j;
    if (j < n && p[j] == '\r' && j + 1 < n && p[j + 1] == '\n') ++j;
    i = j + 1;
  }
  count_ = wide ? wideStarts_.size() : starts_.size();
  add(n);  // the end of the last line
  // The room beyond the lines is never written, so it takes no memory.
}

std::string_view TextLineSource::Line(int i) const {
  if (i < 0 || i >= LineCount()) return {};
  const std::string_view text = Text();
  const size_t from = Start(static_cast<size_t>(i));
  size_t to = Start(static_cast<size_t>(i) + 1);
  // Every line but perhaps the last ends in CR LF, LF or CR.
  if (to > from && (text[to - 1] == '\n' || text[to - 1] == '\r')) {
    --to;
    if (text[to] == '\n' && to > from && text[to - 1] == '\r') --to;
  }
  return text.substr(from, to - from);
}

bool TextLineSource::SelectionLines(int& first, int& last) const {
  if (selFirst_ < 0 && selLast_ < 0) return false;
  first = selFirst_;
  last = selLast_;
  return true;
}

}  // namespace interp
