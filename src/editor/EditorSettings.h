#pragma once
// The one place where settings reach a document window's editor: font,
// colours, gutter, tabs, shown special characters, syntax colours and the
// window's macro options, each read for the window (its option set when one
// applies).
class RegData;
class TMDIChild;

void ApplyEditorSettings(TMDIChild& child, const RegData& settings, bool textMode);
