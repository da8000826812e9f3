#pragma once
// The shared way other parts of the program read 8-bit text out of a document
// or view and read and set the caret and selection in (line, column) terms,
// plus the wait cursor, the Windows version class and the registry record of
// the mark position. Lines and columns count from 0.
#include <string>

class EditDocument;
class EditView;

namespace platform {
class Registry;
}

// The whole text: the lines joined with CR LF, no line end after the last line.
std::string GetDocumentText(const EditDocument& document);
// The selected text (line ends as the document holds them); "" without a selection.
std::string GetSelectionText(const EditView& view);
// Selects (line, column) to (line2, column2); with wholeLines the columns are 0
// and 999 (the end of lines up to 999 characters). The caret ends at the end.
void SelectRange(EditView& view, int line, int column, int line2, int column2, bool wholeLines);
// False (outputs untouched) without a selection; else the start and the end,
// start first. Either column may be omitted.
bool GetSelectionRange(const EditView& view, int& line, int* column, int& line2, int* column2);
// One line's text without its line end; throws std::out_of_range for a line
// the document does not have.
std::string GetLineText(const EditDocument& document, int line);
// The caret's line; its column into *column when asked.
int GetCaretPos(const EditView& view, int* column = nullptr);
void SetCaretPos(EditView& view, int line, int column);

// 3: every platform this program runs on has the newer dialogs.
int GetWindowsVersionClass();
// The hourglass; EndWaitCursor ends any number of BeginWaitCursor calls.
void BeginWaitCursor();
void EndWaitCursor();
// The hourglass for the life of a scope, also when it is left early.
class WaitCursorScope {
public:
    WaitCursorScope() { BeginWaitCursor(); }
    ~WaitCursorScope() { EndWaitCursor(); }
    WaitCursorScope(const WaitCursorScope&) = delete;
    WaitCursorScope& operator=(const WaitCursorScope&) = delete;
};

// Writes "M1Byte" (characters) and "M1Block" (line) under
// "\Software\BrackwaterEditor" for other programs; nothing when the key cannot
// be opened or created.
void SaveMarkPosition(int characters, int line, platform::Registry& registry);
