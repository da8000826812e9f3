/*
 * Runs BuildPlot on program text held in memory, so that tests need no document or window. A test
 * fills PlotOptions, passes a PlotRun to Plot and then reads the result, the plot data and the
 * collected tool images from it. The result should be checked before the data is used.
 */
#pragma once
// Builds the plot of a program text for the tests.

#include <string>
#include <vector>

#include "backplot/BuildPlot.h"
#include "interp/TextLineSource.h"
#include "../interp/ReadHelper.h"

namespace backplot::test {

struct PlotOptions {
  PlotSettings settings;
  PlotMachine machine;
  int caret = -1;
  int selFirst = -1, selLast = -1;
  interp::ReaderPrompts* prompts = nullptr;
  interp::IsoReaderSettings reader;
  std::vector<std::string> macroMessages;
  // Null means no second program; an empty string still passes a second, empty document.
  const char* overplot = nullptr;  // second program text
  int overplotDocType = 0;
  platform::ProgressSink* progress = nullptr;
  int docType = 0;
};

struct PlotRun {
  BuildResult result = BuildResult::NoDocument;
  PlotData data;
  PlotMachine machine;
  std::vector<ToolImage> images;
  std::string dump;
};

using interp::test::Program;

// The documents point at sources and variables local to this call, so nothing may keep them after
// it returns. The machine is copied into the run first, and BuildPlot works on that copy.
inline void Plot(PlotRun& run, const std::string& text, PlotOptions o = {}) {
  interp::TextLineSource src(text);
  src.SetCaretLine(o.caret);
  src.SetSelection(o.selFirst, o.selLast);
  // A std::string must not be built from a null pointer, hence the empty text.
  interp::TextLineSource overSrc(o.overplot ? o.overplot : "");
  interp::MacroVariables vars, overVars;
  auto document = [&o](interp::TextLineSource& source, interp::MacroVariables& variables) {
    PlotDocument d;
    d.source = &source;
    d.variables = &variables;
    d.prompts = o.prompts;
    d.reader = o.reader;
    return d;
  };
  PlotDocument doc = document(src, vars);
  doc.docType = o.docType;
  doc.macroMessages = o.macroMessages;
  doc.progress = o.progress;
  doc.storeToolImage = [&run](const ToolImage& t) { run.images.push_back(t); };
  PlotDocument over = document(overSrc, overVars);
  over.docType = o.overplotDocType;
  run.machine = o.machine;
  run.result = BuildPlot(&doc, o.overplot ? &over : nullptr, o.settings, run.machine, interp::ReaderTexts(),
                         run.data);
}

}  // namespace backplot::test
