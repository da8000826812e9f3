#pragma once
// Tests that need a real window manager (window activation, the focus handed
// back when a dialog closes, the frame's title) link tests/testmain_wm.cpp: it
// starts a private X server with openbox on it before the QApplication, so
// these tests neither disturb nor are disturbed by the other tests that share
// the suite's display.

// Whether Xvfb and openbox are up (without them the test main fails before
// any test runs, saying what is missing).
bool WindowManagerReady();
