#pragma once
// Reading files into editor documents: the one road from a file on disk to
// editor text (File > Open, File > Insert, the compare, related files).
#include <string>

class EditDocument;
class LineEndMap;
class EditView;

// How NUL bytes of a file appear in a document.
struct NulSettings {
    char substitute = static_cast<char>(172); // setting "Vtilde"
    bool removeNulls = false;                 // setting "RemoveNullsSw"
};

// Result codes of LoadFileIntoDocument.
enum { kLoadOk = 1, kLoadFailed = 2 };

// Reads the file into the view's document: replacing its text (insert false)
// or at the caret (insert true). keepNuls: NUL bytes stay as they are (for a
// file known to hold none, or one read as it is to learn through metNul
// whether it holds any). Otherwise they become the substitute,
// or are left out when removeNulls is set. Afterwards the undo history is empty
// (unless undoable) and the caret is at line 0, column 0. Gives kLoadFailed, with the document
// untouched, when the file cannot be opened or the document's text is lent
// (EditDocument::LendText). lineEnds (when given) gets the
// file's line ends. undoable: the text is replaced as one undo step of the
// document's history instead of starting a new history. metNul (when given)
// tells whether the file held a NUL byte.
int LoadFileIntoDocument(EditView& view, const std::string& path, bool insert, bool keepNuls,
                         const NulSettings& settings, LineEndMap* lineEnds = nullptr, bool undoable = false,
                         bool* metNul = nullptr);

// The same for a document without a view: replaces its text (insertAt < 0) or
// inserts at the byte position insertAt.
int LoadFileIntoEditDocument(EditDocument& document, const std::string& path, long insertAt, bool keepNuls,
                             const NulSettings& settings, LineEndMap* lineEnds = nullptr, bool undoable = false,
                             bool* metNul = nullptr);
