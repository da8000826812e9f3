#pragma once
// The texts of the editor's syntax and colour schemes, built from the settings:
// the colour scheme from the 31 syntax colour entries, the stored syntax
// schemes "FanucSyntax", "HeidenhainSyntax" and "APTSyntax", the initial
// "DefaultColor", and the rewrite of the tool-change and comment expressions of
// "FanucSyntax". Text only (no editor); see editor/DocumentSchemes.h for
// putting them into a document.
#include "settings/CDataEntry.h"

#include <array>
#include <cstdint>
#include <string>

using ColourEntries = std::array<CDataEntry, 31>;

// The colour text of a colour value: its lower-case name ("blue", "btnface"),
// else "0x" and eight upper-case hex digits.
std::string SchemeColourText(int32_t colour);

// The colour scheme text: declaration, "<Attributes>", the default token, then
// one Token element per category with a colour or style, and "</Attributes>"
// (lines ended by CR LF, none after the last).
std::string BuildColorSchemeXml(const ColourEntries& entries);

// Stored scheme texts of a document window's editor document (CR LF lines,
// one Regex element per line).
std::string FanucSyntaxXml();
std::string HeidenhainSyntaxXml();
std::string AptSyntaxXml();
std::string InitialColorSchemeXml();

// The tool-change expression for letter L and number N (-1: any number). The
// letter is escaped where it would mean something in a character class; a
// letter code 0 or the no-letter marker 188 gives an expression that matches
// nothing.
std::string ToolChangePattern(unsigned char letter, int32_t number);
// The comment expression for the comment starters (a trailing tab stands for
// "TAB can start comment"). Characters with a meaning inside a character class
// are escaped; empty starters give an expression that matches nothing.
std::string CommentPattern(const std::string& starters);

// Rewrites the first line holding "token0='toolchange" and the first holding
// "token0='comment" of a "FanucSyntax" text with the patterns (escaped for
// XML); lines are joined with CR LF. Running it again gives the same text.
std::string RewriteFanucSyntax(const std::string& schemeText, const std::string& toolChangePattern,
                               const std::string& commentPattern);
