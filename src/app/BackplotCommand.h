#pragma once
// Analysis > Backplot...: opens the backplotter on a document window. The
// window reads the document's text afresh at every build.

#include <string>

#include "backplot/BackplotSettings.h"

class RegData;
class TBPlot;
class TMainForm;
class TMDIChild;

// The backplotter's settings of a document: the registry key, and the
// document's option set (EBO section) when one applies.
backplot::BackplotStore BackplotStoreFor(RegData& reg, const TMDIChild* doc);

// Nothing happens (none returned) without a document window, when its
// document has fewer than 2 lines (unless lineTest is off, as for the
// start-up switch "-b"), or when a backplotter exists already (that one is
// brought to the front). Per-extension values go to the document's option
// set when one applies. In backplot-only mode the program ends with the
// backplotter.
// With a post configuration the window plots the document's Korv result
// (TMDIChild::KorvDoc) and its Refresh runs Korv again first.
TBPlot* OpenBackplot(TMainForm& frame, TMDIChild* child, bool lineTest = true,
                     const std::string* postConfig = nullptr);
// Adds "&Backplot..." to the Analysis menu, for the frame's current window.
void InstallBackplotCommand(TMainForm& frame);

// Writes the document's tool images (sorted by tool number first) as the
// tool-image comment block made of start, skeleton and end: an old block
// (from the line holding start to the next holding end) is replaced in
// place, else the block goes before insertLine, which then names the line
// used. The caret goes to column 0 of the line that was at the top of the
// view. Nothing is written when the skeleton lacks a placeholder (a warning
// says so) or when insertLine is the "none" value of the last build.
bool WriteToolImageBlock(TMDIChild& doc, const std::string& start, const std::string& skeleton,
                         const std::string& end, int& insertLine, const std::string& msgCaption);
