#pragma once
// Global > "&Conversions...": the converter dialog on the active document
// window; the output goes into a new untitled window.

class TMainForm;

// Nothing happens without a document window or when its document has fewer
// than 2 lines.
void mnuGConvertClick(TMainForm& frame);
// Connects the frame's menu item "mnuGConvert" to the command.
void InstallConvertCommand(TMainForm& frame);
