#pragma once
// The editor document: a program's 8-bit text (one byte = one character = one
// column; bytes 0x01-0xFF kept exactly) with its lines, named line marks,
// breakpoint marks, undo history, modified and read-only flags, and the syntax
// and colour schemes that colour it. It holds no visible widget: a document
// works without a view (tests, hidden documents), and any number of EditViews
// may show it.
//
// Positions are byte offsets; (line, column) pairs count from 0. Line ends are
// kept as stored (documents read from files hold CR LF). Line texts exclude the
// line end. As in the view, a document always has at least one line, and text
// ending with a line end has an empty last line.
#include "platform/LineEndMap.h"
#include "syntaxedit/ColorScheme.h"
#include "syntaxedit/LineStyler.h"
#include "syntaxedit/SyntaxScheme.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class QsciScintillaBase;

struct FindOptions {
    bool regex = false;     // Perl-style expression, matched within single lines
    bool matchCase = false;
    bool wholeWord = false; // plain search only
    bool backward = false;
};

struct FoundRange {
    long position = -1; // -1: not found
    long length = 0;
    bool found() const { return position >= 0; }
};

class EditDocument : public QObject {
    Q_OBJECT
public:
    explicit EditDocument(QObject* parent = nullptr);
    ~EditDocument() override;

    // ---- text
    long Length() const;
    int LineCount() const;
    std::string Line(int line) const;                  // line must exist
    void SetLine(int line, std::string_view text);     // replaces the text, keeps the line end
    void InsertLine(int line, std::string_view text);  // before `line`; LineCount() appends a line
    void DeleteLine(int line);                         // with its line end
    std::string Text() const;                          // every byte of the document
    std::string TextRange(long from, long to) const;
    void SetText(std::string_view bytes);              // one undo step
    void Clear();
    void InsertText(long position, std::string_view bytes);
    void AppendText(std::string_view bytes);
    void DeleteRange(long position, long length);
    void ReplaceRange(long position, long length, std::string_view bytes);
    // Points at the whole text; valid until the next call on the document.
    const char* CharacterPointer() const;
    // Lends the whole text in place, for a reader that takes its time and lets
    // events run meanwhile (a backplot build), instead of a copy of it. While
    // a loan is held the bytes stay where and as they are: every edit is
    // refused as in a read-only document (ReadOnly() still tells the
    // document's own flag), and they stay valid even when the document goes
    // first. The loan ends when the last copy of the handle goes.
    std::shared_ptr<const void> LendText(std::string_view& text);
    bool Lent() const { return !loan_.expired(); }

    // ---- positions
    long LineStart(int line) const;
    long LineEnd(int line) const; // position of the line end (after the last character)
    int LineLength(int line) const;
    int LineFromPosition(long position) const;
    long Position(int line, int column) const; // clamped to the document and the line
    void LineColumn(long position, int& line, int& column) const;

    // ---- bulk loading: no undo steps while open; at the end the history is empty.
    void BeginBulkLoad();
    void EndBulkLoad();
    // Makes room for `bytes` of text in one step, so that appending a large
    // file does not move the text again and again.
    void Reserve(long bytes);

    // ---- the line ends of the file the text came from. Lines keep theirs
    // through edits; new lines take the file's most common one. A text back
    // to what it was when the map was set is written with the map as it was.
    void SetFileLineEnds(const LineEndMap& map);
    // The map to write the text with now.
    const LineEndMap& FileLineEnds() const;

    // ---- undo and flags
    void BeginUndoAction();
    void EndUndoAction();
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    void EmptyUndoBuffer();
    void SetUndoCollection(bool on);
    bool UndoCollection() const;
    bool Modified() const;
    void SetModified(bool modified);
    bool ReadOnly() const;
    void SetReadOnly(bool readOnly);

    // ---- named line marks ("0"-"9" bookmarks, compare marks...). Marks follow
    // their lines through edits. A name may mark several lines.
    void SetMark(const QString& name, int line);   // moves the mark: only this line keeps it
    void AddMark(const QString& name, int line);   // one more line with this mark
    void RemoveMark(const QString& name);          // every line of the name
    void RemoveMarkAt(const QString& name, int line);
    void ClearMarks();                             // every named mark
    int MarkLine(const QString& name) const;       // first line, -1 when absent
    std::vector<int> MarkLines(const QString& name) const;
    bool HasMark(const QString& name) const { return MarkLine(name) >= 0; }
    bool HasAnyMark() const;                       // any named mark
    // The first line from `fromLine` on with any of the marks "fromDigit" to
    // "9", -1 when there is none (one pass over the lines).
    int DigitMarkLine(int fromDigit, int fromLine = 0) const;
    QStringList MarkNamesAt(int line) const;
    // The marker number that carries a name, -1 when it has none yet (views use
    // it to give a name its look). "0"-"9" are 0-9.
    int MarkerOf(const QString& name) const;
    // Gives a name its marker number now (-1 when all are taken).
    int ReserveMarker(const QString& name) { return MarkerFor(name, true); }

    // ---- breakpoint marks
    void ToggleBreakpoint(int line);
    void AddBreakpoint(int line);
    void RemoveBreakpoint(int line);
    bool HasBreakpoint(int line) const;
    std::vector<int> BreakpointLines() const;
    int BreakpointCount() const;
    void ClearBreakpoints();

    // ---- custom-bar pictures on lines (picture 0 or 1; defined by the view)
    void AddLinePicture(int line, int picture);
    void ClearLinePictures(int picture);
    // A picture shown on one line at a time goes from line `from` (where it
    // was put; edits may have moved it since) to line `to` (-1: nowhere).
    // Unlike clearing, this does not visit every line when the picture is
    // still where it was put.
    void MoveLinePicture(int picture, int from, int to);

    // ---- search
    FoundRange Find(std::string_view what, const FindOptions& options, long from) const;
    // Replaces every match in [from, to) as one undo step; gives the count.
    // In regex mode \0-\9 (or $0-$9) in `with` stand for the groups, and an
    // empty match (as of "^") is replaced too, the search going on after it.
    // endOfLast (when given) receives the position after the last replacement
    // in the changed text, or stays as it was when nothing was replaced.
    int ReplaceAll(std::string_view what, std::string_view with, const FindOptions& options, long from,
                   long to, long* endOfLast = nullptr);
    // Every occurrence of a byte in the whole document removed (one undo step).
    int RemoveByte(char byte);

    // ---- schemes, kept by name as the texts they were given
    bool SetSyntaxScheme(const QString& name, const QString& xml, QString* error = nullptr);
    QString SyntaxSchemeText(const QString& name) const;
    QStringList SyntaxSchemeNames() const;
    void SetActiveSyntaxScheme(const QString& name); // "" or unknown: no colouring
    QString ActiveSyntaxScheme() const { return activeSyntax_; }
    bool SetColorScheme(const QString& name, const QString& xml, QString* error = nullptr);
    QString ColorSchemeText(const QString& name) const;
    void SetActiveColorScheme(const QString& name);
    QString ActiveColorScheme() const { return activeColor_; }
    // The styler and colours in effect (empty styler when no scheme is active).
    const LineStyler& Styler() const { return styler_; }
    const ColorScheme& Colors() const { return colors_; }

    // Marker numbers of the fixed kinds.
    static constexpr int kBreakpointMarker = 10;
    static constexpr int kBreakpointBackMarker = 11;
    static constexpr int kPictureMarker0 = 12; // pictures 0 and 1: 12, 13
    static constexpr int kFirstNamedMarker = 14;
    static constexpr int kLastNamedMarker = 24;

    // The Scintilla document behind this one (for EditView).
    void* DocPointer() const;
    QsciScintillaBase* Engine() const { return engine_; }

signals:
    void ModifiedChanged(bool modified);
    void ReadOnlyChanged(bool readOnly);
    void SchemesChanged();    // active schemes or their texts changed: restyle
    void MarksChanged();
    void AboutToBeDestroyed(); // views let go of the document

private:
    long Send(unsigned msg, unsigned long w = 0, long l = 0) const;
    int MarkerFor(const QString& name, bool create);
    void Restyle();
    void EmitModifiedIfChanged();
    void FollowLineEnds(long position, int type, long length, int linesAdded);
    size_t TextHash() const;
    struct Loan;
    void EndLoan();

    QsciScintillaBase* engine_;
    std::map<QString, QString> syntaxTexts_, colorTexts_;
    std::map<QString, int> namedMarkers_;
    QString activeSyntax_, activeColor_;
    LineStyler styler_;
    ColorScheme colors_;
    bool forcedModified_ = false;
    bool lastModified_ = false;
    int bulkDepth_ = 0;
    LineEndMap fileLineEnds_, followedLineEnds_;
    size_t fileTextHash_ = 0;
    bool readOnly_ = false;
    std::weak_ptr<Loan> loan_;
};
