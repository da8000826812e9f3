#pragma once
// The frame's side of the backplotter's overplot: choosing the second
// program among the frame's document windows or from a file.

#include <functional>

#include "backplot/frmBPlot.h"

class TMainForm;
class TMDIChild;

// Sets the window's chooseOverplot. With the plotted document the only
// window, the frame's open dialog asks for a file ("Select File to Compare
// Against"); with more, the compare selection window offers the other windows
// and a file. A file is opened read-only in a new window and put on the
// recent-files list; the plotted document's window is active again
// afterwards. A file that cannot be read, or a plotted document that has
// gone, gives no second program. When the second program's window closes the
// backplotter drops it. sourceFor makes the build's source of a window.
void InstallOverplotChooser(TMainForm& frame, TBPlot& plot, TMDIChild* plotted,
                            std::function<TBPlot::DocumentSource(TMDIChild*)> sourceFor);
