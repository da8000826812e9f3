#pragma once
// The line compare applied to editor documents. Every line a compare run adds
// to a document carries a mark of its own: the engine's filler lines the
// filler mark, the lines that only pad a document (a line break appended for
// the run, lines that equalise the line counts) the padding mark. Taking the
// run back deletes exactly these lines, so the user's text comes back byte
// for byte whatever happened to it in between. None of these edits enters the
// undo history.
#include "editor/LineCompare.h"

#include <string>
#include <vector>

class EditDocument;

// Lines that pad a document for a run (no look of their own).
inline constexpr const char* kCompareMarkPadding = "169";

// CompareTarget over an editor document. The caller makes the document
// writable for the whole apply stage (switching per line would restyle the
// views thousands of times), so setReadOnly does nothing here.
class DocumentCompareTarget : public CompareTarget {
public:
    explicit DocumentCompareTarget(EditDocument& document) : doc_(document) {}
    std::string lineText(int line) const override;
    void insertEmptyLine(int line) override;
    void addMark(int line, const char* name) override;
    void setReadOnly(bool) override {}

private:
    EditDocument& doc_;
};

// Turns the document's undo collection off for a scope.
class UndoCollectionPause {
public:
    explicit UndoCollectionPause(EditDocument& document);
    ~UndoCollectionPause();
    UndoCollectionPause(const UndoCollectionPause&) = delete;
    UndoCollectionPause& operator=(const UndoCollectionPause&) = delete;

private:
    EditDocument& doc_;
    bool was_;
};

// Makes the document writable for a scope and gives its read-only state back.
class WritableScope {
public:
    explicit WritableScope(EditDocument& document);
    ~WritableScope();
    WritableScope(const WritableScope&) = delete;
    WritableScope& operator=(const WritableScope&) = delete;

private:
    EditDocument& doc_;
    bool was_;
};

// Every line of the document as 8-bit text without its line end.
std::vector<std::string> DocumentLineTexts(const EditDocument& document);

// The lines that carry the filler or the padding mark, in order: lines a
// compare run put in, which are not the document's own.
std::vector<int> AddedLines(const EditDocument& document);

// Whether a line carries the filler or the padding mark.
bool IsAddedLine(const EditDocument& document, int line);

// Deletes every filler and padding line, the last first, and removes the
// changed-line marks. The document must be writable. Gives the count deleted.
int RemoveAddedLines(EditDocument& document);

// Appends count empty padding lines at the end of the document.
void AppendPaddingLines(EditDocument& document, int count);

// The document's text as it is without its filler and padding lines.
std::string TextWithoutAddedLines(const EditDocument& document);
