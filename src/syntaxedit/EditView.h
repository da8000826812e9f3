#pragma once
// The editor view: shows an EditDocument, with caret and selection, search from
// the caret, a gutter of four bars (breakpoint, bookmark, line numbers, custom
// pictures) and the document's colouring. Colouring is computed only for the
// lines on screen, so a view over a huge program opens and scrolls at once.
//
// Colours are Windows colour values 0x00BBGGRR (0xFF0000nn: system colour nn).
#include "syntaxedit/EditDocument.h"

#include <Qsci/qsciscintillabase.h>
#include <QImage>
#include <QPointer>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Everything a view's look consists of, to be taken and given back whole (a
// mode that restyles the view gives the user's look back when it ends).
struct EditViewLook {
    QString fontFamily;
    int fontSize = 10;
    bool bold = false, italic = false;
    uint32_t textColor = 0, backColor = 0xFFFFFF, readOnlyBack = 0xFFFFFF;
    uint32_t currentLineBack = 0, breakpointBack = 0;
    uint32_t selectionBack = 0, selectionFore = 0;
    uint32_t gutterBack[4] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    bool gutterVisible[4] = {true, true, true, true};
    int specialChars = 0;
};

class EditView : public QsciScintillaBase {
    Q_OBJECT
public:
    enum GutterBar { BreakpointBar = 0, BookmarkBar = 1, LineNumberBar = 2, CustomBar = 3 };
    enum SpecialChars { ShowCR = 1, ShowLF = 2, ShowTabs = 4, ShowSpaces = 8 };
    // A colour value meaning "the view's default" (selection colours, current line).
    static constexpr uint32_t kViewDefault = 2147483647u;

    explicit EditView(QWidget* parent = nullptr);
    ~EditView() override;

    // Shows `document` (not owned). Null shows an empty document of the view's own.
    void SetDocument(EditDocument* document);
    EditDocument* Document() const { return document_; }

    // ---- caret and selection, in (line, column)
    void GetCaret(int& line, int& column) const;
    int CaretLine() const;
    void SetCaret(int line, int column);          // clears the selection, scrolls to it
    long CaretPosition() const;
    void SetCaretPosition(long position);
    bool HasSelection() const;
    // The selection ordered start-first; false when nothing is selected.
    bool GetSelection(int& line, int& column, int& line2, int& column2) const;
    void GetSelectionPositions(long& start, long& end) const; // start == end: none
    // Anchor at (line, column), caret at (line2, column2); clamped to the document.
    void SetSelection(int line, int column, int line2, int column2);
    void SetSelectionPositions(long anchor, long caret);
    std::string SelectedText() const;
    void ReplaceSelection(std::string_view bytes); // typed insertion at the caret
    void DeleteSelection();
    void SelectAll();
    void Cut();
    void Copy();
    void Paste();
    void MoveToStart();
    void MoveToEnd();

    // ---- scrolling
    int TopLine() const;
    void SetTopLine(int line);
    int VisibleLineCount() const;
    void EnsureLineVisible(int line);

    // ---- search from the caret: selects the hit; no wrap at the document's ends
    bool Find(std::string_view what, const FindOptions& options);
    // Replaces every match within the selection (inSelection) or from the caret
    // to the end, as one undo step; gives the count.
    int ReplaceAll(std::string_view what, std::string_view with, const FindOptions& options, bool inSelection);

    // ---- repaint
    void SuspendRepaint();
    void ResumeRepaint();

    // ---- look
    void SetEditorFont(const QString& family, int pointSize, bool bold, bool italic);
    // The family the view draws with for `family`: the family itself when
    // the system has it, else the fixed-pitch family the system puts in its
    // place (its own fixed-pitch font where that would be proportional).
    static QString UsedFontFamily(const QString& family);
    void SetTextColor(uint32_t color);
    void SetBackgroundColor(uint32_t color);
    void SetReadOnlyBackground(uint32_t color);
    void SetCurrentLineBackground(uint32_t color); // kViewDefault: no current-line highlight
    void SetBreakpointBackground(uint32_t color);
    // Selection background and text colour; kViewDefault gives the component's own.
    void SetSelectionColors(uint32_t back, uint32_t fore);
    uint32_t TextColor() const { return textColor_; }
    uint32_t BackgroundColor() const { return backColor_; }
    uint32_t ReadOnlyBackground() const { return readOnlyBack_; }
    EditViewLook Look() const;
    void SetLook(const EditViewLook& look);
    void SetMarkBackground(const QString& markName, uint32_t color); // line background of a named mark
    void SetGutterBackground(GutterBar bar, uint32_t color);
    void SetGutterBarVisible(GutterBar bar, bool visible);
    bool GutterBarVisible(GutterBar bar) const;
    void SetLinePicture(int picture, const QImage& image); // custom-bar picture 0 or 1
    // Texts in the custom bar in place of its pictures, texts[i] beside line i,
    // in `color`; an empty list gives the bar its pictures back.
    void SetCustomBarTexts(const std::vector<std::string>& texts, uint32_t color);
    void SetTabWidth(int columns);
    void SetUseTabs(bool useTabs);
    void SetSpecialChars(int kinds); // SpecialChars bits
    int SpecialCharKinds() const { return specialChars_; }
    // NUL bytes held in the document are drawn as this byte (0: the default
    // "NUL" mark). The document keeps the NUL itself.
    void ShowNulAs(char c);
    std::string NulRepresentation() const;
    void SetWordChars(const std::string& chars);
    void SetDragDropEditing(bool on) { dragDrop_ = on; }
    bool DragDropEditing() const { return dragDrop_; }
    QString FontFamily() const { return fontFamily_; }
    int FontSize() const { return fontSize_; }

    // ---- highlight ranges (drawn on yellow)
    void AddHighlight(long position, long length);
    void ClearHighlights();

    // ---- colouring
    // Styles the whole document now (printing, export, tests).
    void ColouriseAll();
    int StyleAt(long position) const;
    QString TokenAt(long position) const; // token name of the styled text there
    // Bytes styled by the last styling request (bench and tests).
    long LastStyledBytes() const { return lastStyledBytes_; }
    // Bytes whose styles the view has written since it was made, coloured or
    // not (bench and tests).
    long StyleWrites() const { return styleWrites_; }

signals:
    void GutterClicked(int bar, int line, Qt::KeyboardModifiers modifiers);
    void StatusChanged();                // caret, selection or content moved
    void ModifiedChanged(bool modified);

protected:
    // A window moved or resized since text was left uncoloured asks for it.
    void paintEvent(QPaintEvent* event) override;
    // The clipboard and drag and drop carry text in the Windows-1252 code page
    // (the document holds its bytes).
    QByteArray fromMimeData(const QMimeData* source, bool& rectangular) const override;
    QMimeData* toMimeData(const QByteArray& text, bool rectangular) const override;

private:
    long Send(unsigned msg, unsigned long w = 0, long l = 0) const { return SendScintilla(msg, w, l); }
    void AttachDocument();
    void ApplyStyles();
    void ApplyLineNumberWidth();
    void OnStyleNeeded(int position);
    // Hands the text left uncoloured back to the component's styling, which
    // asks for it when it is shown.
    void ReturnColourGap();
    // What the view shows: top line, rows, left edge and width.
    std::array<long, 4> Window() const;
    // Styles lines [from, to]; with shownOnly, of a line longer than a styler
    // piece only the pieces on screen. Gives the first byte left uncoloured
    // and the end of the last line holding such bytes, or -1 and -1.
    std::pair<long, long> StyleLines(int from, int to, bool shownOnly);
    std::pair<size_t, size_t> ShownBytes(std::string_view line);
    const std::vector<double>& CharWidths();
    QColor ToQColor(uint32_t color, const QColor& fallback) const;
    static constexpr int StyleOfToken(int token) { return token < 32 ? token : token + 8; }

    QPointer<EditDocument> document_;
    EditDocument* ownDocument_ = nullptr;
    QString fontFamily_ = QStringLiteral("Courier New");
    int fontSize_ = 10;
    bool bold_ = false, italic_ = false;
    uint32_t textColor_ = 0x000000, backColor_ = 0xFFFFFF;
    uint32_t readOnlyBack_ = 16776176, currentLineBack_ = SchemeColorNone, breakpointBack_ = 15790320;
    uint32_t selectionBack_ = SchemeColorNone, selectionFore_ = SchemeColorNone;
    uint32_t gutterBack_[4] = {0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF};
    bool gutterVisible_[4] = {true, true, true, true};
    int specialChars_ = 0;
    bool customTexts_ = false;
    uint32_t customTextColor_ = 0;
    long customTextWidth_ = 0;
    bool dragDrop_ = false;
    bool fullStyle_ = false;
    int repaintSuspended_ = 0;
    int lineNumberDigits_ = 0;
    long lastStyledBytes_ = 0;
    long styleWrites_ = 0;
    // Where the text left uncoloured by the last styling starts (-1: none).
    // The component is told that the text up to the window's end is styled,
    // so that a paint of what is on screen (the caret's blink) asks nothing.
    long colourGap_ = -1;
    // Where the text holding uncoloured bytes ends: an edit after it moves
    // none of them, and the gap stays.
    long gapEnd_ = -1;
    std::array<long, 4> gapWindow_{}; // the window it was left for
    // Long lines written whole as default text by turns with its twin but for
    // the pieces [from, to) on screen then, not edited since.
    struct ShownPieces {
        long start;
        size_t length, from, to;
    };
    static constexpr size_t kShownPiecesKept = 64;
    std::vector<ShownPieces> shownPieces_;
    std::vector<double> charWidths_; // drawn width of each byte; empty: measure again
    // The component paints the caret line's background over the backgrounds
    // of the styles (a tool change's yellow). On the caret line each run of a
    // token with a background of its own, but for what is selected, gets an
    // indicator of that colour drawn under the text, over the caret line.
    // Elsewhere the indicator shows the style's own colour again, so it is
    // filled on the part of the caret line on screen only.
    void QueueCaretLineBackgrounds();
    void PutCaretLineBackgrounds();
    void ClearCaretLineBackgrounds();
    struct BackRun {
        int indicator;
        long start, end;
        bool operator==(const BackRun&) const = default;
    };
    std::array<int, 256> styleBackIndicator_{}; // style -> indicator, -1 none
    bool hasBackIndicators_ = false;
    std::vector<BackRun> backRuns_; // as filled in the document
    bool backRunsMoved_ = false;    // the text changed since they were filled
    bool backRefreshQueued_ = false;
    static constexpr uint32_t SchemeColorNone = 2147483647u;
};
