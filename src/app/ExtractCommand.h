#pragma once
// File > "E&xtract Programs..." and "&Merge Programs...": the Extract and
// Save Programs dialog and the Append Program Files dialog on the active
// document window.
class TMainForm;

void mnuFExtractSubsClick(TMainForm& frame);
void mnuFMergeSubsClick(TMainForm& frame);
// Gives the frame's menu items "mnuFExtractSubs" and "mnuFMergeSubs" their handlers.
void InstallExtractCommands(TMainForm& frame);
