/*
 * Keeps a list of armed texts, each with a sliding window of the latest bytes, and compares window
 * and text after every byte. Feed runs the bytes past all armed triggers, FeedOne past a single
 * one, and both advance the same windows. A match erases the trigger at once, which ends the life
 * of its handle.
 */
#include "dnc/DataTriggers.h"

#include <algorithm>

namespace dnc {

namespace {

char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool Matches(const std::string& recent, const std::string& text, bool ignoreCase) {
  // Until enough bytes have come the window is shorter than the text; this also keeps the index
  // below in range.
  if (recent.size() != text.size()) return false;
  if (!ignoreCase) return recent == text;
  for (size_t i = 0; i < text.size(); ++i)
    if (Fold(recent[i]) != Fold(text[i])) return false;
  return true;
}

}  // namespace

uint16_t DataTriggers::Add(std::string_view text, bool ignoreCase) {
  if (text.empty() || text.size() > kMaxLength) return 0;
  // The counter wraps from 65535 to 0, which means failure and is skipped, as are handles still
  // armed.
  auto inUse = [&](uint16_t h) {
    return std::any_of(triggers_.begin(), triggers_.end(), [h](const Trigger& t) { return t.handle == h; });
  };
  while (next_ == 0 || inUse(next_)) ++next_;
  const uint16_t handle = next_++;
  triggers_.push_back({handle, std::string(text), ignoreCase, {}});
  return handle;
}

bool DataTriggers::Remove(uint16_t handle) {
  auto it = std::find_if(triggers_.begin(), triggers_.end(),
                         [handle](const Trigger& t) { return t.handle == handle; });
  if (it == triggers_.end()) return false;
  triggers_.erase(it);
  return true;
}

bool DataTriggers::Trigger::Take(char c) {
  // For the text "AB" the stream "AAB" gives the windows "A", "AA" and "AB", so the third byte
  // matches although the first attempt failed.
  recent.push_back(c);
  if (recent.size() > text.size()) recent.erase(0, 1);
  return Matches(recent, text, ignoreCase);
}

void DataTriggers::Feed(const uint8_t* data, size_t size, std::vector<uint16_t>& fired) {
  if (triggers_.empty()) return;
  for (size_t i = 0; i < size && !triggers_.empty(); ++i) {
    const char c = static_cast<char>(data[i]);
    // After an erase the next trigger has moved into slot k, so k stays. The handle is saved first
    // because t no longer refers to the fired trigger.
    for (size_t k = 0; k < triggers_.size();) {
      Trigger& t = triggers_[k];
      if (t.Take(c)) {
        fired.push_back(t.handle);
        triggers_.erase(triggers_.begin() + static_cast<long>(k));
      } else {
        ++k;
      }
    }
  }
}

bool DataTriggers::FeedOne(uint16_t handle, const uint8_t* data, size_t size) {
  auto it = std::find_if(triggers_.begin(), triggers_.end(),
                         [handle](const Trigger& t) { return t.handle == handle; });
  if (it == triggers_.end()) return false;
  for (size_t i = 0; i < size; ++i)
    if (it->Take(static_cast<char>(data[i]))) {
      triggers_.erase(it);
      return true;
    }
  return false;
}

}  // namespace dnc
