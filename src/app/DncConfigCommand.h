#pragma once
// DNC > "&DNC Configuration": the Machine List command and the Machine
// Configurations submenu (one item per machine opening its settings dialog).
class TMainForm;

// Wires "Machine &List..." and the submenu's items of the frame.
void InstallDncConfigCommands(TMainForm& frame);
