#pragma once
// Analysis > Backplot...: opens the backplotter on a document window. The
// window reads the document's text afresh at every build.

class TBPlot;
class TMainForm;
class TMDIChild;

// Nothing happens (none returned) without a document window, when its
// document has fewer than 2 lines, or when a backplotter exists already
// (that one is brought to the front).
TBPlot* OpenBackplot(TMainForm& frame, TMDIChild* child);
// Adds "&Backplot..." to the Analysis menu, for the frame's current window.
void InstallBackplotCommand(TMainForm& frame);
