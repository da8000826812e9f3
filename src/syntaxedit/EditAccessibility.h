#pragma once
// Replaces QScintilla's accessibility interface by a plain one. QScintilla's
// copies the text on every insert and counts characters from the start of the
// document on every caret move, which makes editing a large program slow; Qt
// creates it even without a screen reader. Called by every editor constructor
// before the editor gets text; installing twice is harmless.
void InstallEditAccessibility();

// The Scintilla notifications an editor asks for: without insert and delete
// notifications (whose accessibility updates cost O(position)).
int EditModEventMask();
