/*
 * Rewrites the selected editor lines by one of three rules, each working on a plain string.
 * ApplyBlockEdit copies a line out of the document, passes it to ApplyRule and stores it back only
 * if the text differs. The stores sit between BeginUndoAction and EndUndoAction, so one undo
 * reverts them together.
 */
#include "app/BlockEdit.h"

#include "syntaxedit/EditView.h"
#include "syntaxedit/ViewHelpers.h"

namespace {

// The first character that is not a space; a line of spaces gives its last one.
char FirstNonSpace(const std::string& line)
{
    for (char c : line)
        if (c != ' ')
            return c;
    // back() needs a non-empty line, so CommentBlockLine deals with the empty line before calling
    // here. A line of spaces gives a space, which is no comment mark, so that line still gets
    // commented.
    return line.back();
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool ApplyRule(std::string& line, BlockEditRule rule, int docType)
{
    switch (rule) {
    case BlockEditRule::Comment:
        return CommentBlockLine(line, docType);
    case BlockEditRule::RemoveSkip:
        return RemoveBlockSkip(line, docType);
    case BlockEditRule::InsertSkip: {
        // Removing first replaces an old skip instead of adding to it: in G-code "/2 N10" becomes
        // "N10" and then "/N10".
        const bool removed = RemoveBlockSkip(line, docType);
        return InsertBlockSkip(line) || removed;
    }
    }
    return false;
}

} // namespace

bool CommentBlockLine(std::string& line, int docType)
{
    if (docType == 0) {
        if (line.empty()) {
            line = "( )";
            return true;
        }
        if (FirstNonSpace(line) == '(')
            return false;
        line = "(" + line + ")";
        return true;
    }
    if (docType == 3) {
        if (line.empty()) {
            line = ";";
            return true;
        }
        if (FirstNonSpace(line) == ';')
            return false;
        line.insert(line.begin(), ';');
        return true;
    }
    return false;
}

bool RemoveBlockSkip(std::string& line, int docType)
{
    if (line.empty() || line[0] != '/')
        return false;
    size_t cut = 1;
    if (docType == 0)
        while (cut < line.size() && (IsDigit(line[cut]) || line[cut] == ' '))
            ++cut;
    line.erase(0, cut);
    return true;
}

bool InsertBlockSkip(std::string& line)
{
    if (line.empty() || line[0] == '/')
        return false;
    line.insert(line.begin(), '/');
    return true;
}

bool ApplyBlockEdit(EditView& view, BlockEditRule rule, int docType)
{
    EditDocument* doc = view.Document();
    if (!doc)
        return false;
    int caretColumn = 0;
    const int caretLine = GetCaretPos(view, &caretColumn);
    int first = 0, last = 0;
    if (!GetSelectionRange(view, first, nullptr, last, nullptr))
        return false;
    doc->BeginUndoAction();
    for (int l = first; l <= last && l < doc->LineCount(); ++l) {
        const std::string before = doc->Line(l);
        std::string text = before;
        // Under InsertSkip "/N10" is stripped and rebuilt, so the rule reports a change; comparing
        // the text avoids storing an identical line.
        if (ApplyRule(text, rule, docType) && text != before)
            doc->SetLine(l, text);
    }
    doc->EndUndoAction();
    SetCaretPos(view, caretLine, caretColumn);
    return true;
}
