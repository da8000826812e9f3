#include "interp/TextLineSource.h"

namespace interp {

void TextLineSource::SetText(std::string&& text) {
  text_ = std::move(text);
  starts_.clear();
  lengths_.clear();
  size_t i = 0;
  const size_t n = text_.size();
  while (i < n) {
    size_t j = i;
    while (j < n && text_[j] != '\r' && text_[j] != '\n') ++j;
    starts_.push_back(i);
    lengths_.push_back(j - i);
    if (j < n && text_[j] == '\r' && j + 1 < n && text_[j + 1] == '\n') ++j;
    i = j + 1;
  }
}

std::string_view TextLineSource::Line(int i) const {
  if (i < 0 || i >= LineCount()) return {};
  return std::string_view(text_).substr(starts_[i], lengths_[i]);
}

bool TextLineSource::SelectionLines(int& first, int& last) const {
  if (selFirst_ < 0 && selLast_ < 0) return false;
  first = selFirst_;
  last = selLast_;
  return true;
}

}  // namespace interp
