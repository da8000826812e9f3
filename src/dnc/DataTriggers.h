#pragma once
// Data triggers of a serial port: short byte strings watched for in the
// received stream, matched across reads (a trigger split over two reads
// still matches), case-sensitive or not (ASCII letters), each firing once and
// then gone. Only bytes fed after a trigger was added can match it.
// Not thread-safe: the port guards it. Qt-free.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace dnc {

class DataTriggers {
 public:
  static constexpr size_t kMaxLength = 255;

  // The handle (1-65535) of the new trigger; 0 when `text` is empty or longer
  // than kMaxLength.
  uint16_t Add(std::string_view text, bool ignoreCase);
  // False when no armed trigger has the handle (removed, fired or never given).
  bool Remove(uint16_t handle);
  void Clear() { triggers_.clear(); }
  bool Empty() const { return triggers_.empty(); }

  // Matches the received bytes; appends the handles that fired, in the order
  // their last byte arrived.
  void Feed(const uint8_t* data, size_t size, std::vector<uint16_t>& fired);
  // Matches the bytes against the one trigger `handle` alone (bytes that came
  // before later ones, such as those still unread when it was added); true
  // when it fired, which removes it.
  bool FeedOne(uint16_t handle, const uint8_t* data, size_t size);

 private:
  struct Trigger {
    uint16_t handle;
    std::string text;
    bool ignoreCase;
    std::string recent;  // the last text.size() bytes since it was added
    // Takes the next byte; true when the trigger's text has just arrived.
    bool Take(char c);
  };
  std::vector<Trigger> triggers_;
  uint16_t next_ = 1;
};

}  // namespace dnc
