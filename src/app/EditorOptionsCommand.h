#pragma once
// Edit > "Editor &Options...": the Editor Options dialog on the active
// document window, with the frame's side of its OK (toolbars, Send To items,
// related-file commands, window tabs, outside-change watch, every window
// re-styled).
#include <functional>

class TMainForm;

void mnuOEditorClick(TMainForm& frame);
// Gives the frame's menu item "mnuOEditor" its handler.
void InstallEditorOptionsCommand(TMainForm& frame);

// Called after OK rebuilt the Send To items (tests watch the rebuild through it).
std::function<void(TMainForm&)>& SendToRebuildHook();
