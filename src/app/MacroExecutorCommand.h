#pragma once
// Analysis > "&Macros && Variables": switches the active document window
// between its edit view (mode 0) and the macro executor (mode 4).

class TMainForm;
class TMDIChild;

// Toggles the window's executor view; nothing without a window or in other modes.
void mnuAVarToggleClick(TMDIChild* child);
// Connects the frame's menu item "mnuAVarToggle" to the toggle, adding the
// item to the Analysis menu when the frame has none.
void InstallMacroExecutorCommand(TMainForm& frame);
