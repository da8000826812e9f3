#pragma once
// Global > "&Program Format..." and "&Word Format..." with their toolbar
// buttons: the CNC Program Formatting window and the Word Format dialog on
// the active G-code or conversational document window.
class TMainForm;
class TMDIChild;

// Opens the CNC Program Formatting window (or brings it forward) for a
// document of two lines or more.
void ShowCNCFormat(TMainForm& frame, TMDIChild& child);
void mnuGCNCFormatClick(TMainForm& frame);
// Shows the Word Format dialog modally for a document of more than one line.
void mnuGFormatClick(TMainForm& frame);
// Gives the frame's menu items "mnuGCNCFormat" and "mnuGFormat" their handlers.
void InstallFormatCommands(TMainForm& frame);
