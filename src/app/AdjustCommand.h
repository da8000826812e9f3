#pragma once
// Global > "&Adjust..." and the toolbar buttons Translate and scale, Rotate
// XY, Adjust feeds and speeds and Mirror: the Adjust dialog on the active
// document window, on the page the button chose.
class TMainForm;

void mnuGTransformClick(TMainForm& frame);
// Gives the frame's menu item "mnuGTransform" its handler.
void InstallAdjustCommand(TMainForm& frame);
