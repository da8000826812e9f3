#pragma once
// Analysis > "&General Analysis..." and the toolbar's analysis button: the
// General Analysis dialog over the active document window's program.

class TMainForm;
class TMDIChild;

// Nothing happens without a document window or when its document has fewer
// than 2 lines. The pass shows its progress in the frame's bar; Escape stops
// it, and the dialog is then not shown.
void mnuAGeneralClick(TMainForm& frame, TMDIChild* child);
// Routes the menu item (and with it the toolbar button) to the command.
void InstallAnalysisCommand(TMainForm& frame);
