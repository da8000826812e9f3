#pragma once
// The line rules of the Edit menu's Comments and Block Skips commands, and
// their application to the selected lines of an editor view.
//
// Each rule takes one line (no line end) and gives whether it changed it.
// Document types: 0 G-code, 1 text, 2 APT CL, 3 conversational.
#include <string>

class EditView;

// Comment selected blocks. G-code: an empty line becomes "( )"; a line whose
// first character other than a space is "(" stays; any other line becomes
// "(" + line + ")". Conversational: the same with ";" in front and nothing
// behind. Other types: no change. Only spaces are skipped; a tab counts as text.
bool CommentBlockLine(std::string& line, int docType);

// Block Skips > Remove: a leading "/" goes; in G-code the skip level digits and
// spaces after it go too. A "/" after leading spaces is left alone.
bool RemoveBlockSkip(std::string& line, int docType);

// The Insert part of Block Skips > Insert (run after Remove): a non-empty line
// that does not begin with "/" gets one in front.
bool InsertBlockSkip(std::string& line);

enum class BlockEditRule { Comment, RemoveSkip, InsertSkip };

// Applies a rule to every line of the view's selection (start line to end
// line, the end line also when the selection ends at its first column), as
// one undo step, and puts the caret back where it was. Without a selection
// nothing changes; false then. InsertSkip runs Remove first.
bool ApplyBlockEdit(EditView& view, BlockEditRule rule, int docType);
