#pragma once
// Global > "&Reseq..." and the toolbar's Resequence button: opens the
// Resequence window on the active G-code or conversational document window.
class TMainForm;

void mnuGReseqClick(TMainForm& frame);
// Gives the frame's menu item "mnuGReseq" its handler.
void InstallReseqCommand(TMainForm& frame);
