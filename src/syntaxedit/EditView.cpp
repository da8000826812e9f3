#include "syntaxedit/EditView.h"

#include "syntaxedit/EditAccessibility.h"
#include "syntaxedit/SchemeColor.h"
#include "syntaxedit/TabStops.h"

#include "platform/Cp1252.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QMimeData>
#include <QPalette>
#include <algorithm>
#include <tuple>

using SB = QsciScintillaBase;

namespace {

constexpr int kHighlightIndicator = 8;
// The backgrounds of styles on the caret line: one indicator per colour.
constexpr int kFirstBackIndicator = 9;
constexpr int kLastBackIndicator = QsciScintillaBase::INDIC_MAX;
constexpr int kMarginTextStyle = 254; // texts of the custom bar
// Each token's style has a twin of the same look, kTwinStyles above it.
// The component measures a line's text in runs of one style, through the
// system's text layout unless a run is short; a run of one byte is looked up
// in its cache of measured runs. A long line whose bytes alternate between a
// style and its twin (the byte's position in the line decides) is measured
// one cached byte at a time instead of laid out as text: a hundred times
// faster, and every byte keeps its place, so caret, selection, clicks and the
// scroll bar work on the whole line as ever.
constexpr int kTwinStyles = 128;
constexpr int kBarWidth = 14;

// Gutter bar -> which markers it shows.
long BarMask(int bar)
{
    switch (bar) {
    case EditView::BreakpointBar: return 1L << EditDocument::kBreakpointMarker;
    case EditView::BookmarkBar: return 0x3FF; // marks "0"-"9"
    case EditView::CustomBar:
        return (1L << EditDocument::kPictureMarker0) | (1L << (EditDocument::kPictureMarker0 + 1));
    default: return 0;
    }
}

} // namespace

EditView::EditView(QWidget* parent) : QsciScintillaBase(parent)
{
    InstallEditAccessibility();
    Send(SCI_SETMODEVENTMASK, EditModEventMask());
    Send(SCI_SETCODEPAGE, 0);
    Send(SCI_SETSCROLLWIDTH, 1);
    Send(SCI_SETSCROLLWIDTHTRACKING, 1);
    Send(SCI_SETCARETLINEVISIBLEALWAYS, 1);
    Send(SCI_SETMARGINS, 4);
    for (int bar = 0; bar < 4; ++bar) {
        Send(SCI_SETMARGINTYPEN, bar, bar == LineNumberBar ? SC_MARGIN_NUMBER : SC_MARGIN_COLOUR);
        Send(SCI_SETMARGINMASKN, bar, BarMask(bar));
        Send(SCI_SETMARGINSENSITIVEN, bar, 1);
    }
    // Bookmarks show their digit; breakpoints a red circle with their line background.
    for (int m = 0; m <= 9; ++m)
        Send(SCI_MARKERDEFINE, m, SC_MARK_CHARACTER + '0' + m);
    Send(SCI_MARKERDEFINE, EditDocument::kBreakpointMarker, SC_MARK_CIRCLE);
    SendScintilla(SCI_MARKERSETFORE, EditDocument::kBreakpointMarker, QColor(Qt::darkRed));
    SendScintilla(SCI_MARKERSETBACK, EditDocument::kBreakpointMarker, QColor(Qt::red));
    Send(SCI_MARKERDEFINE, EditDocument::kBreakpointBackMarker, SC_MARK_BACKGROUND);
    for (int m = EditDocument::kPictureMarker0; m <= EditDocument::kLastNamedMarker; ++m)
        Send(SCI_MARKERDEFINE, m, SC_MARK_EMPTY);
    Send(SCI_INDICSETSTYLE, kHighlightIndicator, INDIC_STRAIGHTBOX);
    SendScintilla(SCI_INDICSETFORE, kHighlightIndicator, QColor(Qt::yellow));
    Send(SCI_INDICSETALPHA, kHighlightIndicator, 255);
    Send(SCI_INDICSETOUTLINEALPHA, kHighlightIndicator, 255);
    Send(SCI_INDICSETUNDER, kHighlightIndicator, 1);
    Send(SCI_SETTABWIDTH, 2);
    // Layouts of every line on screen are kept, not only the caret line's: a
    // long line on screen is laid out again only when it changes.
    Send(SCI_SETLAYOUTCACHE, SC_CACHE_PAGE);
    // Room in the cache of measured runs for the bytes of long lines in each
    // style and twin besides the runs of the lines on screen.
    Send(SCI_SETPOSITIONCACHE, 4096);

    connect(this, &SB::SCN_STYLENEEDED, this, &EditView::OnStyleNeeded);
    // Text left uncoloured that an edit moves is coloured again when shown;
    // an edit below it (typing beside a long line on screen) leaves it.
    connect(this, &SB::SCN_MODIFIED, this, [this](int position, int type) {
        if (!(type & (SC_MOD_BEFOREINSERT | SC_MOD_BEFOREDELETE)))
            return;
        backRunsMoved_ = true;
        if (position <= gapEnd_)
            ReturnColourGap();
        // Long lines at or after the edit are written whole again.
        std::erase_if(shownPieces_, [position](const ShownPieces& p) {
            return position <= p.start + static_cast<long>(p.length);
        });
    });
    connect(this, &SB::SCN_MARGINCLICK, this, [this](int position, int modifiers, int margin) {
        const int line = static_cast<int>(Send(SCI_LINEFROMPOSITION, position));
        Qt::KeyboardModifiers mods;
        if (modifiers & SCMOD_SHIFT)
            mods |= Qt::ShiftModifier;
        if (modifiers & SCMOD_CTRL)
            mods |= Qt::ControlModifier;
        if (modifiers & SCMOD_ALT)
            mods |= Qt::AltModifier;
        emit GutterClicked(margin, line, mods);
    });
    connect(this, &SB::SCN_UPDATEUI, this, [this](int updated) {
        if (updated & SC_UPDATE_CONTENT)
            ApplyLineNumberWidth();
        QueueCaretLineBackgrounds();
        emit StatusChanged();
    });
    ownDocument_ = new EditDocument(this);
    SetDocument(nullptr);
}

EditView::~EditView()
{
    // Let go of the shared document before the widget's Scintilla goes away.
    if (document_)
        disconnect(document_, nullptr, this, nullptr);
    ReturnColourGap();
    ClearCaretLineBackgrounds();
    Send(SCI_SETDOCPOINTER, 0, 0);
}

void EditView::SetDocument(EditDocument* document)
{
    if (document_)
        disconnect(document_, nullptr, this, nullptr);
    ReturnColourGap(); // the document leaves knowing what is uncoloured
    shownPieces_.clear();
    ClearCaretLineBackgrounds();
    document_ = document ? document : ownDocument_;
    SendScintilla(SCI_SETDOCPOINTER, 0UL, document_->DocPointer());
    AttachDocument();
}

void EditView::AttachDocument()
{
    Send(SCI_SETMODEVENTMASK, EditModEventMask());
    Send(SCI_SETLEXER, SCLEX_CONTAINER);
    connect(document_, &EditDocument::SchemesChanged, this, [this] {
        ApplyStyles();
        viewport()->update();
    });
    connect(document_, &EditDocument::ReadOnlyChanged, this, [this] { ApplyStyles(); });
    connect(document_, &EditDocument::ModifiedChanged, this, &EditView::ModifiedChanged);
    connect(document_, &EditDocument::MarksChanged, this, [this] { viewport()->update(); });
    if (document_ != ownDocument_)
        connect(document_, &EditDocument::AboutToBeDestroyed, this, [this] { SetDocument(nullptr); });
    lineNumberDigits_ = 0;
    ApplyStyles();
    ApplyLineNumberWidth();
}

// ---- caret and selection

void EditView::GetCaret(int& line, int& column) const
{
    document_->LineColumn(CaretPosition(), line, column);
}

int EditView::CaretLine() const
{
    return static_cast<int>(Send(SCI_LINEFROMPOSITION, CaretPosition()));
}

void EditView::SetCaret(int line, int column)
{
    SetCaretPosition(document_->Position(line, column));
}

long EditView::CaretPosition() const { return Send(SCI_GETCURRENTPOS); }

void EditView::SetCaretPosition(long position)
{
    position = std::clamp(position, 0L, document_->Length());
    Send(SCI_GOTOPOS, position);
}

bool EditView::HasSelection() const
{
    return Send(SCI_GETSELECTIONSTART) != Send(SCI_GETSELECTIONEND);
}

void EditView::GetSelectionPositions(long& start, long& end) const
{
    start = Send(SCI_GETSELECTIONSTART);
    end = Send(SCI_GETSELECTIONEND);
}

bool EditView::GetSelection(int& line, int& column, int& line2, int& column2) const
{
    long start, end;
    GetSelectionPositions(start, end);
    if (start == end)
        return false;
    document_->LineColumn(start, line, column);
    document_->LineColumn(end, line2, column2);
    return true;
}

void EditView::SetSelection(int line, int column, int line2, int column2)
{
    SetSelectionPositions(document_->Position(line, column), document_->Position(line2, column2));
}

void EditView::SetSelectionPositions(long anchor, long caret)
{
    const long len = document_->Length();
    anchor = std::clamp(anchor, 0L, len);
    caret = std::clamp(caret, 0L, len);
    Send(SCI_SETSEL, anchor, caret);
}

std::string EditView::SelectedText() const
{
    long start, end;
    GetSelectionPositions(start, end);
    return document_->TextRange(start, end);
}

void EditView::ReplaceSelection(std::string_view bytes)
{
    long start, end;
    GetSelectionPositions(start, end);
    document_->BeginUndoAction();
    document_->ReplaceRange(start, end - start, bytes);
    document_->EndUndoAction();
    SetCaretPosition(start + static_cast<long>(bytes.size()));
}

void EditView::DeleteSelection() { Send(SCI_CLEAR); }
void EditView::SelectAll() { Send(SCI_SELECTALL); }
void EditView::Cut() { Send(SCI_CUT); }
void EditView::Copy() { Send(SCI_COPY); }
void EditView::Paste() { Send(SCI_PASTE); }
void EditView::MoveToStart() { Send(SCI_DOCUMENTSTART); }
void EditView::MoveToEnd() { Send(SCI_DOCUMENTEND); }

// ---- scrolling

int EditView::TopLine() const
{
    return static_cast<int>(Send(SCI_DOCLINEFROMVISIBLE, Send(SCI_GETFIRSTVISIBLELINE)));
}

void EditView::SetTopLine(int line)
{
    Send(SCI_SETFIRSTVISIBLELINE, Send(SCI_VISIBLEFROMDOCLINE, std::max(0, line)));
}

int EditView::VisibleLineCount() const { return static_cast<int>(Send(SCI_LINESONSCREEN)); }

void EditView::EnsureLineVisible(int line)
{
    Send(SCI_ENSUREVISIBLE, line);
    const int top = TopLine();
    const int rows = std::max(1, VisibleLineCount());
    if (line < top || line >= top + rows)
        SetTopLine(std::max(0, line - rows / 2));
}

// ---- search

bool EditView::Find(std::string_view what, const FindOptions& options)
{
    long start, end;
    GetSelectionPositions(start, end);
    const long from = options.backward ? start : CaretPosition();
    FoundRange hit = document_->Find(what, options, from);
    // A backward plain search may find the text that starts at the caret again.
    if (!hit.found())
        return false;
    SetSelectionPositions(hit.position, hit.position + hit.length);
    EnsureLineVisible(document_->LineFromPosition(hit.position));
    Send(SCI_SCROLLCARET);
    return true;
}

int EditView::ReplaceAll(std::string_view what, std::string_view with, const FindOptions& options, bool inSelection)
{
    long start, end;
    GetSelectionPositions(start, end);
    if (!inSelection) {
        start = CaretPosition();
        end = document_->Length();
    }
    return document_->ReplaceAll(what, with, options, start, end);
}

// ---- repaint

void EditView::SuspendRepaint()
{
    if (repaintSuspended_++ == 0)
        viewport()->setUpdatesEnabled(false);
}

void EditView::ResumeRepaint()
{
    if (repaintSuspended_ == 0 || --repaintSuspended_ != 0)
        return;
    viewport()->setUpdatesEnabled(true);
    viewport()->update();
}

// ---- look

QColor EditView::ToQColor(uint32_t color, const QColor& fallback) const
{
    if (color == SchemeColorNone || color == 0x1FFFFFFFu || color == 0x20000000u)
        return fallback;
    if (SchemeColor::IsSystemColor(color)) {
        const QPalette pal = palette();
        switch (color & 0xFF) {
        case 5: return pal.color(QPalette::Base);           // window
        case 8: return pal.color(QPalette::Text);           // windowtext
        case 13: return pal.color(QPalette::Highlight);
        case 14: return pal.color(QPalette::HighlightedText);
        case 15: case 22: return pal.color(QPalette::Button); // btnface, 3dlight
        case 16: case 21: return pal.color(QPalette::Dark);   // btnshadow, 3ddkshadow
        case 17: return pal.color(QPalette::Disabled, QPalette::Text);
        case 18: return pal.color(QPalette::ButtonText);
        case 20: return pal.color(QPalette::Light);
        case 23: return pal.color(QPalette::ToolTipText);
        case 24: return pal.color(QPalette::ToolTipBase);
        case 7: case 9: case 19: return pal.color(QPalette::WindowText);
        default: return pal.color(QPalette::Window);
        }
    }
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

void EditView::ApplyStyles()
{
    static_assert(StyleOfToken(LineStyler::kMaxTokens - 1) < kTwinStyles &&
                  StyleOfToken(LineStyler::kMaxTokens - 1) + kTwinStyles < kMarginTextStyle);
    charWidths_.clear();
    const bool readOnly = document_->ReadOnly();
    const QColor fore = ToQColor(textColor_, Qt::black);
    const QColor paper = ToQColor(readOnly ? readOnlyBack_ : backColor_, Qt::white);
    const QByteArray family = UsedFontFamily(fontFamily_).toLatin1();
    SendScintilla(SCI_STYLESETFONT, static_cast<unsigned long>(STYLE_DEFAULT), family.constData());
    Send(SCI_STYLESETSIZE, STYLE_DEFAULT, fontSize_);
    Send(SCI_STYLESETBOLD, STYLE_DEFAULT, bold_);
    Send(SCI_STYLESETITALIC, STYLE_DEFAULT, italic_);
    SendScintilla(SCI_STYLESETFORE, STYLE_DEFAULT, fore);
    SendScintilla(SCI_STYLESETBACK, STYLE_DEFAULT, paper);
    Send(SCI_STYLECLEARALL);
    const ColorScheme& colors = document_->Colors();
    const QStringList& tokens = document_->Styler().Tokens();
    for (int t = 0; t < tokens.size(); ++t) {
        const TokenLook look = colors.Look(tokens[t]);
        for (const int style : {StyleOfToken(t), StyleOfToken(t) + kTwinStyles}) {
            SendScintilla(SCI_STYLESETFORE, style, look.textColor ? ToQColor(*look.textColor, fore) : fore);
            SendScintilla(SCI_STYLESETBACK, style,
                          look.backgroundColor ? ToQColor(*look.backgroundColor, paper) : paper);
            Send(SCI_STYLESETBOLD, style, bold_ || look.bold);
            Send(SCI_STYLESETITALIC, style, italic_ || look.italic);
        }
    }
    // Tokens other than the default with a background: an indicator for each
    // colour, as many as there are.
    styleBackIndicator_.fill(-1);
    hasBackIndicators_ = false;
    std::vector<QColor> backColours;
    for (int t = 1; t < tokens.size(); ++t) {
        const TokenLook look = colors.Look(tokens[t]);
        if (!look.backgroundColor)
            continue;
        const QColor colour = ToQColor(*look.backgroundColor, paper);
        auto known = std::find(backColours.begin(), backColours.end(), colour);
        const int indicator = kFirstBackIndicator + static_cast<int>(known - backColours.begin());
        if (indicator > kLastBackIndicator)
            continue;
        if (known == backColours.end()) {
            backColours.push_back(colour);
            Send(SCI_INDICSETSTYLE, indicator, INDIC_FULLBOX);
            SendScintilla(SCI_INDICSETFORE, indicator, colour);
            Send(SCI_INDICSETALPHA, indicator, 255);
            Send(SCI_INDICSETOUTLINEALPHA, indicator, 255);
            Send(SCI_INDICSETUNDER, indicator, 1);
        }
        styleBackIndicator_[static_cast<size_t>(StyleOfToken(t))] = indicator;
        styleBackIndicator_[static_cast<size_t>(StyleOfToken(t) + kTwinStyles)] = indicator;
        hasBackIndicators_ = true;
    }
    backRunsMoved_ = true; // filled again in the colours now in force
    QueueCaretLineBackgrounds();
    SendScintilla(SCI_STYLESETBACK, STYLE_LINENUMBER, ToQColor(gutterBack_[LineNumberBar], Qt::white));
    SendScintilla(SCI_STYLESETFORE, STYLE_LINENUMBER, QColor(Qt::darkGray));
    for (int bar : {BreakpointBar, BookmarkBar, CustomBar})
        SendScintilla(SCI_SETMARGINBACKN, bar, ToQColor(gutterBack_[bar], Qt::white));
    for (int bar = 0; bar < 4; ++bar)
        if (bar != LineNumberBar)
            Send(SCI_SETMARGINWIDTHN, bar,
                 !gutterVisible_[bar] ? 0 : (bar == CustomBar && customTexts_) ? customTextWidth_ : kBarWidth);
    SendScintilla(SCI_STYLESETFORE, kMarginTextStyle, ToQColor(customTextColor_, Qt::gray));
    SendScintilla(SCI_STYLESETBACK, kMarginTextStyle, ToQColor(gutterBack_[CustomBar], Qt::white));
    if (currentLineBack_ == SchemeColorNone) {
        Send(SCI_SETCARETLINEVISIBLE, 0);
    } else {
        Send(SCI_SETCARETLINEVISIBLE, 1);
        SendScintilla(SCI_SETCARETLINEBACK, ToQColor(currentLineBack_, paper));
    }
    SendScintilla(SCI_MARKERSETBACK, EditDocument::kBreakpointBackMarker, ToQColor(breakpointBack_, paper));
    if (selectionBack_ == SchemeColorNone)
        SendScintilla(SCI_SETSELBACK, 1UL, QColor(0xC0, 0xC0, 0xC0)); // the component's own
    else
        SendScintilla(SCI_SETSELBACK, 1UL, ToQColor(selectionBack_, paper));
    if (selectionFore_ == SchemeColorNone)
        Send(SCI_SETSELFORE, 0, 0);
    else
        SendScintilla(SCI_SETSELFORE, 1UL, ToQColor(selectionFore_, fore));
    lineNumberDigits_ = 0;
    ApplyLineNumberWidth();
}

void EditView::ApplyLineNumberWidth()
{
    if (!gutterVisible_[LineNumberBar]) {
        Send(SCI_SETMARGINWIDTHN, LineNumberBar, 0);
        lineNumberDigits_ = 0;
        return;
    }
    int digits = 1;
    for (long n = Send(SCI_GETLINECOUNT); n >= 10; n /= 10)
        ++digits;
    digits = std::max(digits, 3);
    if (digits == lineNumberDigits_)
        return;
    lineNumberDigits_ = digits;
    const QByteArray sample = QByteArray(digits + 1, '9');
    const long width = SendScintilla(SCI_TEXTWIDTH, static_cast<unsigned long>(STYLE_LINENUMBER), sample.constData());
    Send(SCI_SETMARGINWIDTHN, LineNumberBar, width + 4);
}

void EditView::SetEditorFont(const QString& family, int pointSize, bool bold, bool italic)
{
    fontFamily_ = family;
    fontSize_ = pointSize > 0 ? pointSize : 10;
    bold_ = bold;
    italic_ = italic;
    ApplyStyles();
}

QString EditView::UsedFontFamily(const QString& family)
{
    const QStringList installed = QFontDatabase::families();
    if (!family.isEmpty() && installed.contains(family, Qt::CaseInsensitive))
        return family;
    // The system's stand-in (a metric twin where it has one), else any of
    // its fixed-pitch fonts; named as the font list names it.
    auto listed = [&installed](QString name) {
        if (!installed.contains(name, Qt::CaseInsensitive))
            name = name.section(QStringLiteral(" ["), 0, 0);
        return name;
    };
    QFont wanted(family);
    for (int round = 0; round < 2; ++round) {
        const QFontInfo used(wanted);
        if (used.fixedPitch())
            return listed(used.family());
        wanted.setStyleHint(QFont::TypeWriter);
    }
    return listed(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
}

void EditView::SetTextColor(uint32_t color) { textColor_ = color; ApplyStyles(); }
void EditView::SetBackgroundColor(uint32_t color) { backColor_ = color; ApplyStyles(); }
void EditView::SetReadOnlyBackground(uint32_t color) { readOnlyBack_ = color; ApplyStyles(); }
void EditView::SetCurrentLineBackground(uint32_t color) { currentLineBack_ = color; ApplyStyles(); }
void EditView::SetBreakpointBackground(uint32_t color) { breakpointBack_ = color; ApplyStyles(); }

void EditView::SetSelectionColors(uint32_t back, uint32_t fore)
{
    selectionBack_ = back;
    selectionFore_ = fore;
    ApplyStyles();
}

EditViewLook EditView::Look() const
{
    EditViewLook look;
    look.fontFamily = fontFamily_;
    look.fontSize = fontSize_;
    look.bold = bold_;
    look.italic = italic_;
    look.textColor = textColor_;
    look.backColor = backColor_;
    look.readOnlyBack = readOnlyBack_;
    look.currentLineBack = currentLineBack_;
    look.breakpointBack = breakpointBack_;
    look.selectionBack = selectionBack_;
    look.selectionFore = selectionFore_;
    for (int bar = 0; bar < 4; ++bar) {
        look.gutterBack[bar] = gutterBack_[bar];
        look.gutterVisible[bar] = gutterVisible_[bar];
    }
    look.specialChars = specialChars_;
    return look;
}

void EditView::SetLook(const EditViewLook& look)
{
    fontFamily_ = look.fontFamily;
    fontSize_ = look.fontSize > 0 ? look.fontSize : 10;
    bold_ = look.bold;
    italic_ = look.italic;
    textColor_ = look.textColor;
    backColor_ = look.backColor;
    readOnlyBack_ = look.readOnlyBack;
    currentLineBack_ = look.currentLineBack;
    breakpointBack_ = look.breakpointBack;
    selectionBack_ = look.selectionBack;
    selectionFore_ = look.selectionFore;
    for (int bar = 0; bar < 4; ++bar) {
        gutterBack_[bar] = look.gutterBack[bar];
        gutterVisible_[bar] = look.gutterVisible[bar];
    }
    SetSpecialChars(look.specialChars);
    ApplyStyles();
}

void EditView::SetMarkBackground(const QString& markName, uint32_t color)
{
    const int m = document_->ReserveMarker(markName);
    if (m < 0)
        return;
    Send(SCI_MARKERDEFINE, m, SC_MARK_BACKGROUND);
    SendScintilla(SCI_MARKERSETBACK, m, ToQColor(color, Qt::white));
}

void EditView::SetGutterBackground(GutterBar bar, uint32_t color)
{
    gutterBack_[bar] = color;
    ApplyStyles();
}

void EditView::SetGutterBarVisible(GutterBar bar, bool visible)
{
    gutterVisible_[bar] = visible;
    ApplyStyles();
}

bool EditView::GutterBarVisible(GutterBar bar) const { return gutterVisible_[bar]; }

void EditView::SetLinePicture(int picture, const QImage& image)
{
    if (picture < 0 || picture > 1)
        return;
    SendScintilla(SCI_MARKERDEFINERGBAIMAGE, EditDocument::kPictureMarker0 + picture, image);
}

void EditView::SetCustomBarTexts(const std::vector<std::string>& texts, uint32_t color)
{
    Send(SCI_MARGINTEXTCLEARALL);
    customTexts_ = !texts.empty();
    customTextColor_ = color;
    Send(SCI_SETMARGINTYPEN, CustomBar, customTexts_ ? SC_MARGIN_TEXT : SC_MARGIN_COLOUR);
    size_t longest = 1;
    for (size_t i = 0; i < texts.size(); ++i) {
        SendScintilla(SCI_MARGINSETTEXT, static_cast<unsigned long>(i), texts[i].c_str());
        Send(SCI_MARGINSETSTYLE, static_cast<unsigned long>(i), kMarginTextStyle);
        longest = std::max(longest, texts[i].size());
    }
    const QByteArray sample(static_cast<qsizetype>(longest + 1), '9');
    customTextWidth_ = SendScintilla(SCI_TEXTWIDTH, static_cast<unsigned long>(STYLE_DEFAULT), sample.constData()) + 4;
    ApplyStyles();
}

void EditView::ShowNulAs(char c)
{
    charWidths_.clear();
    // The empty key is the NUL byte.
    if (c == '\0') {
        SendScintilla(SCI_CLEARREPRESENTATION, "");
        return;
    }
    const char text[2] = {c, '\0'};
    SendScintilla(SCI_SETREPRESENTATION, "", text);
}

std::string EditView::NulRepresentation() const
{
    char buf[16] = {};
    const long n = SendScintilla(SCI_GETREPRESENTATION, "", buf);
    return std::string(buf, static_cast<size_t>(std::max(0L, std::min(n, 15L))));
}

void EditView::SetTabWidth(int columns) { Send(SCI_SETTABWIDTH, BoundedTabWidth(columns)); }
void EditView::SetUseTabs(bool useTabs) { Send(SCI_SETUSETABS, useTabs ? 1 : 0); }

void EditView::SetSpecialChars(int kinds)
{
    charWidths_.clear();
    specialChars_ = kinds;
    Send(SCI_SETVIEWEOL, (kinds & (ShowCR | ShowLF)) ? 1 : 0);
    // CR shows as a left guillemet, LF as a right one (Latin-1 bytes).
    const char* cr = (kinds & ShowCR) ? "\xAB" : "";
    const char* lf = (kinds & ShowLF) ? "\xBB" : "";
    const std::string crlf = std::string(cr) + lf;
    SendScintilla(SCI_SETREPRESENTATION, "\r", cr);
    SendScintilla(SCI_SETREPRESENTATION, "\n", lf);
    SendScintilla(SCI_SETREPRESENTATION, "\r\n", crlf.c_str());
    Send(SCI_SETVIEWWS, (kinds & (ShowTabs | ShowSpaces)) ? SCWS_VISIBLEALWAYS : SCWS_INVISIBLE);
    // Tabs as arrows; blanks as dots only when asked for.
    Send(SCI_SETWHITESPACESIZE, (kinds & ShowSpaces) ? 2 : 0);
}

void EditView::SetWordChars(const std::string& chars)
{
    SendScintilla(SCI_SETWORDCHARS, 0UL, chars.c_str());
}

// ---- highlight ranges

void EditView::AddHighlight(long position, long length)
{
    Send(SCI_SETINDICATORCURRENT, kHighlightIndicator);
    Send(SCI_INDICATORFILLRANGE, position, length);
}

void EditView::ClearHighlights()
{
    Send(SCI_SETINDICATORCURRENT, kHighlightIndicator);
    Send(SCI_INDICATORCLEARRANGE, 0, document_->Length());
}

// ---- colouring

void EditView::ColouriseAll()
{
    ReturnColourGap();
    shownPieces_.clear(); // long lines are coloured whole
    fullStyle_ = true;
    Send(SCI_COLOURISE, 0, -1);
    fullStyle_ = false;
}

// The component gives the style byte signed.
int EditView::StyleAt(long position) const { return static_cast<int>(Send(SCI_GETSTYLEAT, position) & 0xFF); }

QString EditView::TokenAt(long position) const
{
    int style = StyleAt(position);
    if (style >= kTwinStyles && style < kTwinStyles + StyleOfToken(LineStyler::kMaxTokens))
        style -= kTwinStyles;
    const int token = style < 32 ? style : style - 8;
    const QStringList& tokens = document_->Styler().Tokens();
    return token >= 0 && token < tokens.size() ? tokens[token] : QString();
}

void EditView::OnStyleNeeded(int position)
{
    // Styling goes on from the first byte left uncoloured, unless the text
    // that holds it is still styled for this window (the request is for the
    // text after it).
    if (colourGap_ >= 0 && (Window() != gapWindow_ || Send(SCI_GETENDSTYLED) < gapEnd_))
        ReturnColourGap();
    const long endStyled = Send(SCI_GETENDSTYLED);
    const int startLine = static_cast<int>(Send(SCI_LINEFROMPOSITION, endStyled));
    const int endLine = static_cast<int>(Send(SCI_LINEFROMPOSITION, position));
    int from = startLine, to = endLine;
    if (!fullStyle_) {
        // Only what is on screen (and a little below) is styled. The text
        // between the styled end and the window stays a gap.
        const int first = TopLine();
        const int last = first + VisibleLineCount() + 8;
        from = std::max(startLine, first);
        to = std::min(endLine, last);
        if (from > to) {
            if (endLine - startLine > 200)
                return; // far outside the screen: leave it for later
            from = startLine;
            to = endLine;
        }
    }
    auto [gapStart, gapEnd] = StyleLines(from, to, !fullStyle_);
    if (hasBackIndicators_)
        QueueCaretLineBackgrounds(); // the caret line's styles may have changed
    if (from > startLine) {
        gapStart = Send(SCI_POSITIONFROMLINE, startLine);
        gapEnd = std::max(gapEnd, static_cast<long>(Send(SCI_POSITIONFROMLINE, from)));
    }
    if (gapStart < 0 || fullStyle_)
        return;
    // The component goes on from the end of the window; the gap is kept here
    // and handed back when the window moves or the text before its end
    // changes, so that paints of the same window (the caret's blink) and
    // typing below it restyle nothing.
    colourGap_ = colourGap_ < 0 ? gapStart : std::min(colourGap_, gapStart);
    gapEnd_ = std::max(gapEnd_, gapEnd);
    gapWindow_ = Window();
}

void EditView::ClearCaretLineBackgrounds()
{
    const long length = Send(SCI_GETLENGTH);
    for (const BackRun& run : backRuns_) {
        Send(SCI_SETINDICATORCURRENT, run.indicator);
        Send(SCI_INDICATORCLEARRANGE, 0, length);
    }
    backRuns_.clear();
}

void EditView::QueueCaretLineBackgrounds()
{
    // After the paint or edit under way: the component redraws what a fill
    // changes.
    if (backRefreshQueued_ || (!hasBackIndicators_ && backRuns_.empty()))
        return;
    backRefreshQueued_ = true;
    QMetaObject::invokeMethod(this, [this] { PutCaretLineBackgrounds(); }, Qt::QueuedConnection);
}

void EditView::PutCaretLineBackgrounds()
{
    backRefreshQueued_ = false;
    std::vector<BackRun> want;
    const int line = CaretLine();
    const long top = Send(SCI_GETFIRSTVISIBLELINE);
    const long shown = Send(SCI_VISIBLEFROMDOCLINE, line);
    if (hasBackIndicators_ && currentLineBack_ != SchemeColorNone && shown >= top &&
        shown <= top + Send(SCI_LINESONSCREEN)) {
        const long ls = Send(SCI_POSITIONFROMLINE, line);
        const long le = Send(SCI_GETLINEENDPOSITION, line);
        // The part of the line between the window's edges.
        const long y = Send(SCI_POINTYFROMPOSITION, 0, ls);
        const long from = std::clamp(Send(SCI_CHARPOSITIONFROMPOINT, 0, y) - 1, ls, le);
        const long to = std::clamp(Send(SCI_CHARPOSITIONFROMPOINT, viewport()->width(), y) + 1, ls, le);
        std::vector<std::pair<long, long>> selected;
        const long selections = Send(SCI_GETSELECTIONS);
        for (long n = 0; n < selections; ++n)
            selected.emplace_back(Send(SCI_GETSELECTIONNSTART, n), Send(SCI_GETSELECTIONNEND, n));
        for (long p = from; p < to; ++p) {
            int indicator = styleBackIndicator_[static_cast<size_t>(StyleAt(p))];
            for (const auto& [start, end] : selected)
                if (p >= start && p < end)
                    indicator = -1; // the selection shows
            if (indicator < 0)
                continue;
            if (!want.empty() && want.back().indicator == indicator && want.back().end == p)
                want.back().end = p + 1;
            else
                want.push_back({indicator, p, p + 1});
        }
    }
    if (want == backRuns_ && !backRunsMoved_)
        return;
    ClearCaretLineBackgrounds();
    for (const BackRun& run : want) {
        Send(SCI_SETINDICATORCURRENT, run.indicator);
        Send(SCI_INDICATORFILLRANGE, run.start, run.end - run.start);
    }
    backRuns_ = std::move(want);
    backRunsMoved_ = false;
}

std::array<long, 4> EditView::Window() const
{
    return {Send(SCI_GETFIRSTVISIBLELINE), Send(SCI_LINESONSCREEN), Send(SCI_GETXOFFSET), viewport()->width()};
}

void EditView::ReturnColourGap()
{
    if (colourGap_ < 0)
        return;
    const long gap = colourGap_;
    colourGap_ = -1;
    gapEnd_ = -1;
    if (gap < Send(SCI_GETENDSTYLED))
        Send(SCI_STARTSTYLING, gap, 0xFF);
}

void EditView::paintEvent(QPaintEvent* event)
{
    if (colourGap_ >= 0 && Window() != gapWindow_)
        ReturnColourGap();
    QsciScintillaBase::paintEvent(event);
}

std::pair<long, long> EditView::StyleLines(int from, int to, bool shownOnly)
{
    const long start = Send(SCI_POSITIONFROMLINE, from);
    const long lineCount = Send(SCI_GETLINECOUNT);
    const long end = to + 1 < lineCount ? Send(SCI_POSITIONFROMLINE, to + 1) : Send(SCI_GETLENGTH);
    lastStyledBytes_ = 0;
    if (end <= start)
        return {-1, -1};
    const LineStyler& styler = document_->Styler();
    const bool styled = styler.Tokens().size() > 1;

    // Styles are written in runs of adjacent bytes; a long line contributes
    // only its pieces on screen, and the first byte left out is the gap.
    std::string run;
    long runStart = start;
    long gap = -1, gapEnd = -1;
    auto flush = [&] {
        if (run.empty())
            return;
        Send(SCI_STARTSTYLING, runStart, 0xFF);
        SendScintilla(SCI_SETSTYLINGEX, static_cast<unsigned long>(run.size()), run.data());
        styleWrites_ += static_cast<long>(run.size());
        run.clear();
    };
    auto put = [&](long position, const uint8_t* tokens, size_t count, size_t zeros) {
        if (position != runStart + static_cast<long>(run.size())) {
            flush();
            runStart = position;
        }
        for (size_t i = 0; i < count; ++i)
            run += static_cast<char>(StyleOfToken(tokens[i]));
        run.append(zeros, '\0');
    };

    std::vector<uint8_t> tokens;
    for (int line = from; line <= to; ++line) {
        const long ls = Send(SCI_POSITIONFROMLINE, line);
        const long le = Send(SCI_GETLINEENDPOSITION, line);
        const long next = line + 1 < lineCount ? Send(SCI_POSITIONFROMLINE, line + 1) : Send(SCI_GETLENGTH);
        const size_t length = static_cast<size_t>(std::max(0L, le - ls));
        const bool windowed = shownOnly && length > LineStyler::kPieceBytes;
        if ((!styled && !windowed) || length == 0) {
            put(ls, nullptr, 0, static_cast<size_t>(next - ls));
            continue;
        }
        const char* text = reinterpret_cast<const char*>(Send(SCI_GETRANGEPOINTER, ls, static_cast<long>(length)));
        const std::string_view bytes(text, length);
        auto [a, b] = LineStyler::PieceRange(length, 0, length);
        if (windowed && styled) {
            const auto [left, right] = ShownBytes(bytes);
            std::tie(a, b) = LineStyler::PieceRange(length, left, right);
        } else if (windowed) {
            b = a; // nothing to colour: styled once, wherever the window goes
        }
        tokens.assign(b - a, 0);
        if (styled && b > a) {
            styler.StyleRange(bytes, a, b, tokens.data());
            lastStyledBytes_ += static_cast<long>(b - a);
        }
        if (styled && a > 0 && gap < 0)
            gap = ls;
        if (styled && b < length && gap < 0)
            gap = ls + static_cast<long>(b);
        if (styled && (a > 0 || b < length))
            gapEnd = le;
        if (!windowed) {
            put(ls + static_cast<long>(a), tokens.data(), b - a, static_cast<size_t>(next - le));
            continue;
        }
        // The whole line: its pieces on screen styled, the rest as default
        // text, each byte in its style or the twin by turns. A line written
        // so before and not edited since (the window moved along it) gets
        // only the pieces coloured then and now.
        flush();
        auto write = [&](size_t first, size_t last) {
            if (last <= first)
                return;
            std::string styles(last - first, '\0');
            for (size_t i = first; i < std::min(last, length); ++i) {
                const int token = i >= a && i < b ? tokens[i - a] : 0;
                styles[i - first] = static_cast<char>(StyleOfToken(token) + ((i & 1) ? kTwinStyles : 0));
            }
            Send(SCI_STARTSTYLING, ls + static_cast<long>(first), 0xFF);
            SendScintilla(SCI_SETSTYLINGEX, static_cast<unsigned long>(styles.size()), styles.data());
            styleWrites_ += static_cast<long>(styles.size());
        };
        auto known = std::find_if(shownPieces_.begin(), shownPieces_.end(),
                                  [&](const ShownPieces& p) { return p.start == ls && p.length == length; });
        if (known != shownPieces_.end()) {
            write(known->from, known->to);
            write(a, b);
            shownPieces_.erase(known);
        } else {
            write(0, static_cast<size_t>(next - ls));
        }
        if (shownPieces_.size() >= kShownPiecesKept)
            shownPieces_.erase(shownPieces_.begin());
        shownPieces_.push_back({ls, length, a, b});
        runStart = next;
    }
    flush();
    // The lines written only in part are styled to their ends.
    if (Send(SCI_GETENDSTYLED) < end)
        Send(SCI_STARTSTYLING, end, 0xFF);
    return {gap, gapEnd};
}

const std::vector<double>& EditView::CharWidths()
{
    if (!charWidths_.empty())
        return charWidths_;
    // Widths as the component measures them, from a run of each character
    // (a fraction of a pixel matters a million characters into a line).
    charWidths_.assign(256, 0.0);
    constexpr int kRun = 64;
    for (int c = 0; c < 256; ++c) {
        char repr[32] = {};
        const char key[2] = {static_cast<char>(c), '\0'};
        const bool control = c < 0x20 || c == 0x7F;
        const long n = control ? SendScintilla(SCI_GETREPRESENTATION, key, repr) : 0;
        if (control && n > 0) {
            // Drawn as its representation in a box.
            charWidths_[c] =
                SendScintilla(SCI_TEXTWIDTH, static_cast<unsigned long>(STYLE_CONTROLCHAR), repr) + 3.0;
        } else if (!control) {
            const QByteArray sample(kRun, static_cast<char>(c));
            charWidths_[c] =
                SendScintilla(SCI_TEXTWIDTH, static_cast<unsigned long>(STYLE_DEFAULT), sample.constData()) /
                static_cast<double>(kRun);
        }
    }
    return charWidths_;
}

std::pair<size_t, size_t> EditView::ShownBytes(std::string_view line)
{
    // The line's bytes drawn between the window's left and right edges, give
    // or take a quarter of a piece. Positions are added up the way the
    // component adds them for a line styled by turns, one byte at a time in
    // single precision, so that the edges are found where the component
    // draws them also a million bytes into the line.
    const std::vector<double>& widths = CharWidths();
    const float left = static_cast<float>(Send(SCI_GETXOFFSET));
    const float right = left + static_cast<float>(viewport()->width());
    const float tab = std::max(1.0f, static_cast<float>(widths[' ']) * static_cast<float>(Send(SCI_GETTABWIDTH)));
    size_t first = line.size(), last = line.size();
    float x = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(line[i]);
        const float width = c == '\t' ? (static_cast<float>(static_cast<int>((x + 2.0f) / tab)) + 1.0f) * tab - x
                                       : static_cast<float>(widths[c]);
        x = width + x;
        if (first == line.size() && x > left)
            first = i;
        if (x > right) {
            last = i + 1;
            break;
        }
    }
    const size_t slack = LineStyler::kPieceBytes / 4;
    if (first == line.size())
        return {line.size(), line.size()};
    return {first > slack ? first - slack : 0, std::min(line.size(), last + slack)};
}

// ---- clipboard

QByteArray EditView::fromMimeData(const QMimeData* source, bool& rectangular) const
{
    // The component reads the rectangular mark of a column copy (its own or
    // another editor's) from the data; the text is ours to convert.
    const QByteArray own = QsciScintillaBase::fromMimeData(source, rectangular);
    if (!source->hasText())
        return own;
    const QByteArray utf8 = source->text().toUtf8();
    const std::string bytes = platform::utf8ToCp1252(std::string_view(utf8.constData(), utf8.size()));
    return QByteArray::fromStdString(bytes);
}

QMimeData* EditView::toMimeData(const QByteArray& text, bool rectangular) const
{
    // The component marks a column copy as rectangular, so that it pastes
    // back as a column; the text is ours to convert.
    QMimeData* data = QsciScintillaBase::toMimeData(text, rectangular);
    const std::string utf8 = platform::cp1252ToUtf8(std::string_view(text.constData(), text.size()));
    data->setText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
    return data;
}
