/*
 * Small free functions through which callers reach document text, caret and selection without
 * handling the view's own calls. Text and positions are fetched from the document or view at each
 * call; nothing is cached here. The wait cursor works on Qt's application-wide stack of override
 * cursors.
 */
#include "syntaxedit/ViewHelpers.h"

#include "platform/Registry.h"
#include "syntaxedit/EditView.h"

#include <QApplication>
#include <QGuiApplication>
#include <stdexcept>

std::string GetDocumentText(const EditDocument& document)
{
    return document.Text();
}

std::string GetSelectionText(const EditView& view)
{
    return view.SelectedText();
}

void SelectRange(EditView& view, int line, int column, int line2, int column2, bool wholeLines)
{
    if (wholeLines) {
        column = 0;
        column2 = 999;
    }
    view.SetSelection(line, column, line2, column2);
}

bool GetSelectionRange(const EditView& view, int& line, int* column, int& line2, int* column2)
{
    // Locals take the view's answer first, so the caller's variables change only on success and
    // either column pointer may be null.
    int l1, c1, l2, c2;
    if (!view.GetSelection(l1, c1, l2, c2))
        return false;
    line = l1;
    line2 = l2;
    if (column)
        *column = c1;
    if (column2)
        *column2 = c2;
    return true;
}

std::string GetLineText(const EditDocument& document, int line)
{
    // With 3 lines, 0 to 2 pass and 3 throws.
    if (line < 0 || line >= document.LineCount())
        throw std::out_of_range("List index out of bounds (" + std::to_string(line) + ")");
    return document.Line(line);
}

int GetCaretPos(const EditView& view, int* column)
{
    int line = 0, col = 0;
    view.GetCaret(line, col);
    if (column)
        *column = col;
    return line;
}

void SetCaretPos(EditView& view, int line, int column)
{
    view.SetCaret(line, column);
}

int GetWindowsVersionClass()
{
    return 3;
}

void BeginWaitCursor()
{
    // Replacing the top cursor instead of pushing another keeps nested calls from deepening the
    // stack.
    if (QGuiApplication::overrideCursor())
        QGuiApplication::changeOverrideCursor(Qt::WaitCursor);
    else
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void EndWaitCursor()
{
    // Empties the whole stack, so ending an inner wait scope ends the outer one's hourglass too.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

void SaveMarkPosition(int characters, int line, platform::Registry& registry)
{
    const char* key = "\\Software\\BrackwaterEditor";
    if (!registry.OpenKey(key, true))
        return;
    registry.WriteDword(key, "M1Byte", characters);
    registry.WriteDword(key, "M1Block", line);
}
