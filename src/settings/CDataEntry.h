#pragma once
// One syntax colour entry: text colour, background colour and font style of a
// highlighting category. Colours are Windows colour values (0x00BBGGRR);
// kDefaultColour means "the view's own colour". Style: 0 normal, 1 bold,
// 2 italic, 3 bold italic.

#include <cstdint>
#include <string>

struct CDataEntry {
  static constexpr int32_t kDefaultColour = 2147483647;

  int32_t textColor = kDefaultColour;
  int32_t backgroundColor = kDefaultColour;
  int32_t fontStyle = 0;

  bool operator==(const CDataEntry&) const = default;

  // The installed entry n (0 to 30): entry 0 blue text, entry 1 yellow
  // background, the others the view's colours.
  static CDataEntry Installed(int n);
  // Its stored text, e.g. "16711680,2147483647,0" for entry 0.
  static std::string InstalledText(int n);
  // "text,background,style" in decimal, as the settings store it.
  std::string ToText() const;
};
