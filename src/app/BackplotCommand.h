#pragma once
// Analysis > Backplot...: opens the backplotter on a document window. The
// window reads the document's text afresh at every build.

class TBPlot;
class TMainForm;
class TMDIChild;

// Nothing happens (none returned) without a document window, when its
// document has fewer than 2 lines (unless lineTest is off, as for the
// start-up switch "-b"), or when a backplotter exists already (that one is
// brought to the front). Per-extension values go to the document's option
// set when one applies. In backplot-only mode the program ends with the
// backplotter.
TBPlot* OpenBackplot(TMainForm& frame, TMDIChild* child, bool lineTest = true);
// Adds "&Backplot..." to the Analysis menu, for the frame's current window.
void InstallBackplotCommand(TMainForm& frame);
