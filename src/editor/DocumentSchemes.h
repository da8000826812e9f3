#pragma once
// Putting the syntax and colour schemes into a document window's editor
// document: the stored schemes, the colour scheme built from the settings, and
// the tool-change and comment expressions of "FanucSyntax" from a window's
// option set.
#include <string>

class EditDocument;
class RegData;
class SettingsWindow;

// Gives a document the syntax schemes "FanucSyntax", "HeidenhainSyntax",
// "APTSyntax" and the colour scheme "DefaultColor" (active) as stored.
void InstallDocumentSchemes(EditDocument& document);

// Replaces the text of the document's colour scheme "DefaultColor" and makes
// it the active colour scheme. A text the editor cannot read is reported
// ("Error: ...") and "DefaultColor" still becomes active.
void ApplyColorScheme(EditDocument& document, const std::string& text);

// Rewrites the tool-change and comment expressions of the document's
// "FanucSyntax" from the settings of `window` (its option set when one
// applies; nullptr: the global values).
void UpdateFanucSyntaxRegex(EditDocument& document, const RegData& settings, const SettingsWindow* window);

// The syntax scheme of a document type: 0 "FanucSyntax", 2 "APTSyntax",
// 3 "HeidenhainSyntax", others none ("").
std::string SyntaxSchemeForType(int docType);
