#pragma once
// File > "&Print..." and the toolbar's Print button: the Print Options dialog
// on the active document window.
class TMainForm;

void mnuFPrintClick(TMainForm& frame);
// Connects the frame's menu item "mnuFPrint" to the command.
void InstallPrintCommand(TMainForm& frame);
