/*
 * Supplies the built-in syntax colour entries and turns an entry into the three comma-separated
 * decimal numbers that the settings store.
 */
#include "settings/CDataEntry.h"

CDataEntry CDataEntry::Installed(int n) {
  if (n == 0) return {16711680, kDefaultColour, 0};
  if (n == 1) return {kDefaultColour, 65535, 0};
  return {};
}

std::string CDataEntry::InstalledText(int n) { return Installed(n).ToText(); }

std::string CDataEntry::ToText() const {
  return std::to_string(textColor) + "," + std::to_string(backgroundColor) + "," +
         std::to_string(fontStyle);
}
