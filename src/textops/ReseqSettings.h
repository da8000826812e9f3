#pragma once
// The resequence options as the settings store keeps them for a document
// window (per extension where the window's extension has its own set).
#include "textops/Reseq.h"

class RegData;
class SettingsWindow;

namespace textops {

// The stored numbering options, "MacroOpts" and the letter list; the first
// line from "Start at Block" (2 or more: that block, counted from 1), the range
// to the end. The caller adds the window's own choices (numbers without N,
// remove only, the reference check of G-code programs).
ReseqOptions ReseqOptionsFromSettings(const RegData& reg, const SettingsWindow* window);

}  // namespace textops
