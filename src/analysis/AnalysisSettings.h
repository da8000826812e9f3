#pragma once
// The General Analysis dialog's three settings: "Analysis" (tool change
// seconds, rapid rate, axis and feed decimals), "AnalysisL" (max RPM, tool
// change seconds, rapid rate, axis and feed decimals of turning) and
// "AnalysisLYN" (the turning switches), under the settings key, or in the
// document's per-extension section when one applies.

#include <string>

#include "platform/IniFile.h"
#include "platform/Registry.h"

namespace analysis {

struct AnalysisSettingsStore {
  platform::Registry* registry = nullptr;
  std::string keyPath;                // the settings key
  platform::IniFile* ebo = nullptr;   // the per-extension option sets, when a section applies
  std::string section;
  bool EboApplies() const { return ebo && !section.empty(); }
};

// Bits of "AnalysisLYN".
namespace lyn {
inline constexpr int ForceCss = 1, ForceIpr = 2, DiameterProgramming = 4, OverrideMaxRpm = 8, Metric = 16;
}

struct AnalysisSettings {
  std::string analysis = "10,100,0,0";
  std::string analysisL = "3000,2,100,0,0";
  int lyn = lyn::ForceCss | lyn::ForceIpr | lyn::DiameterProgramming;
};

// Without the key every value keeps its default; an empty or unreadable value
// too. The section, when one applies, overrides what was read.
AnalysisSettings LoadAnalysisSettings(const AnalysisSettingsStore& store);
// To the section when one applies, else under the key (created when missing).
void SaveAnalysisSettings(const AnalysisSettings& values, const AnalysisSettingsStore& store);

// The comma text's item i; fallback when it is missing.
std::string CommaItem(const std::string& text, size_t i, const std::string& fallback);

}  // namespace analysis
