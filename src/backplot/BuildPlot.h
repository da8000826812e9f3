#pragma once
// A whole plot build: reads the document with the reader of its type
// (G-code, APT/CL, conversational) into a record stream (and the overplotted
// second document after it), walks the records with PlotBuilder as the
// stream hands them on (the G-code reader a run at a time while it reads)
// and leaves the result in PlotData. The window calls this on its first
// show, on Refresh, after the setup dialog, when the opskip switch or the
// machine type changes and for the overplot; it shows the wait cursor around
// the call and fills its controls from PlotData.
//
// Everything a build reads comes in here: document, settings, machine type,
// texts. Nothing of Qt.

#include <functional>
#include <string>
#include <vector>

#include "backplot/PlotData.h"
#include "backplot/PlotSettings.h"
#include "backplot/ToolImageComment.h"
#include "interp/BlockMessageSink.h"
#include "interp/IsoReaderSettings.h"
#include "interp/LineSource.h"
#include "interp/MacroVariables.h"
#include "interp/ReaderPrompts.h"
#include "interp/ReaderTexts.h"
#include "interp/RecordStream.h"
#include "platform/Progress.h"

namespace backplot {

// What the build needs of a document window.
struct PlotDocument {
  int docType = 0;                       // 0 CNC, 2 APT/CL, 3 conversational; others read nothing
  interp::LineSource* source = nullptr;  // the text to plot (the window's, or its Korv output)
  interp::MacroVariables* variables = nullptr;  // the window's macro variables
  interp::ReaderPrompts* prompts = nullptr;     // the reader's questions; none answers No
  // Comment starters, tool change letter and number, Korv mode, texts, limits.
  interp::IsoReaderSettings reader;
  int macroOpts = 0;  // the document's macro option word (bit 0 M98 P, bit 1 M98 H name an N block)
  // The window's SetToolInfo for tool images read from the tool-image block.
  std::function<void(const ToolImage&)> storeToolImage;
  // The document window's macro messages, appended to the plot's messages.
  std::vector<std::string> macroMessages;
  // Told how far the read and the walk got; a false answer stops the build
  // (BuildResult::Cancelled). None: the build runs to its end.
  platform::ProgressSink* progress = nullptr;
};

enum class BuildResult {
  Built,       // the plot was built
  NoDocument,  // no document to plot; the previous plot stays
  Empty,       // the CNC program gave no record; the previous points stay
  Cancelled,   // the user stopped the reader at its loop question, or the build; a build
               // that reports its progress leaves the last plot as it was
};

// The flag word the G-code reader gets.
int PlotReaderFlags(const PlotSettings& settings, const PlotMachine& machine, int macroOpts);

// overplot: the second program drawn over the first, or none.
BuildResult BuildPlot(const PlotDocument* document, const PlotDocument* overplot, const PlotSettings& settings,
                      PlotMachine& machine, const interp::ReaderTexts& texts, PlotData& data);

}  // namespace backplot
