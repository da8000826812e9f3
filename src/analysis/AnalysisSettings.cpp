/*
 * Loads and saves three analysis values and picks items from comma-separated text. Loading works
 * in layers: the struct's defaults, then the registry, then the ebo store when it applies. Saving
 * writes to one of the two stores only.
 */
#include "analysis/AnalysisSettings.h"

namespace analysis {

AnalysisSettings LoadAnalysisSettings(const AnalysisSettingsStore& store) {
  AnalysisSettings s;
  if (!store.registry || !store.registry->KeyExists(store.keyPath)) return s;
  platform::Registry& reg = *store.registry;
  // An empty string counts as missing and leaves the default in place.
  if (auto v = reg.ReadString(store.keyPath, "Analysis"); v && !v->empty()) s.analysis = *v;
  if (auto v = reg.ReadDword(store.keyPath, "AnalysisLYN")) s.lyn = *v;
  if (auto v = reg.ReadString(store.keyPath, "AnalysisL"); v && !v->empty()) s.analysisL = *v;
  if (store.EboApplies()) {
    // The value found so far goes along as the fallback.
    s.analysis = store.ebo->ReadString(store.section, "Analysis", s.analysis);
    s.lyn = store.ebo->ReadInteger(store.section, "AnalysisLYN", s.lyn);
    s.analysisL = store.ebo->ReadString(store.section, "AnalysisL", s.analysisL);
  }
  return s;
}

void SaveAnalysisSettings(const AnalysisSettings& values, const AnalysisSettingsStore& store) {
  if (store.EboApplies()) {
    store.ebo->WriteString(store.section, "Analysis", values.analysis);
    store.ebo->WriteString(store.section, "AnalysisL", values.analysisL);
    store.ebo->WriteInteger(store.section, "AnalysisLYN", values.lyn);
    return;
  }
  // A key that cannot be opened ends the save without a report to the caller.
  if (!store.registry || !store.registry->OpenKey(store.keyPath, true)) return;
  store.registry->WriteString(store.keyPath, "Analysis", values.analysis);
  store.registry->WriteString(store.keyPath, "AnalysisL", values.analysisL);
  store.registry->WriteDword(store.keyPath, "AnalysisLYN", values.lyn);
}

// Items count from 0. In "a,b,,d" item 2 is empty and returned as such; item 4 does not exist and
// gives the fallback.
std::string CommaItem(const std::string& text, size_t i, const std::string& fallback) {
  size_t start = 0;
  for (size_t k = 0; k < i; ++k) {
    const size_t comma = text.find(',', start);
    if (comma == std::string::npos) return fallback;
    start = comma + 1;
  }
  const size_t end = text.find(',', start);
  return text.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

}  // namespace analysis
