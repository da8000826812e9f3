#pragma once
// Texts of the readers by UI text number, with their English defaults. The
// program installs a lookup into its language table; engines and tests use the
// defaults.

#include <functional>
#include <string>

namespace interp {

using TextLookup = std::function<std::string(int number, const char* english)>;

class ReaderTexts {
 public:
  ReaderTexts() = default;
  explicit ReaderTexts(TextLookup lookup) : lookup_(std::move(lookup)) {}
  std::string Get(int number, const char* english) const {
    return lookup_ && number > 0 ? lookup_(number, english) : std::string(english);
  }

 private:
  TextLookup lookup_;
};

}  // namespace interp
