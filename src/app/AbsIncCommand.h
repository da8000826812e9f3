#pragma once
// Edit > "Li&near Abs<->Inc...": the absolute/incremental conversion dialog on
// the selected lines of the active G-code document window.
class TMainForm;

void mnuELAbsIncClick(TMainForm& frame);
// Gives the frame's menu item "mnuELAbsInc" its handler.
void InstallAbsIncCommand(TMainForm& frame);
