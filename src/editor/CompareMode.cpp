// Compare mode of the document window: the layout, the run, Return, Editing,
// the colouring of the marked lines and the difference buttons.
#include "editor/frmChild.h"

#include "editor/CompareDocument.h"
#include "editor/CompareInput.h"
#include "editor/ComparePanel.h"
#include "editor/CompareText.h"
#include "editor/DocumentHost.h"
#include "editor/LineCompare.h"
#include "editor/WordCompare.h"
#include "ncwords/NcWordContext.h"
#include "platform/TraceCodes.h"
#include "platform/qt/NumberField.h"
#include "settings/RegData.h"
#include "syntaxedit/LoadFile.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QElapsedTimer>
#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace {

// The largest int, so std::min over the two sides picks a real line whenever one side has one.
// std::max does not work this way, which is why cmdFindPrevClick tests for it separately.
constexpr int kNoLine = INT_MAX;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kBlack = 0x000000;
// Colours keep red in the low byte and blue in the high one, so 0x0000FF is red and 0xFF0000 is
// blue.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kBlue = 0xFF0000;
constexpr uint32_t kFillerBackground = 15790320; // light grey
constexpr uint32_t kGrayText = 0xFF000011;       // the system's grey-text colour
constexpr uint32_t kEditingSelection = 0xA56D53;

using Entry = TMDIChild::CompFormatEntry;

// The document windows in compare mode, and how many of them run a compare:
// one run at a time, since a second run would hold the first inside its
// message processing until it ended.
std::vector<TMDIChild*>& CompareWindows()
{
    // The pointers are not owned. LayoutCompareMode adds a window and UnregisterCompareWindow
    // takes it out, which must happen before the window is destroyed, since
    // RefreshAllCompareButtons calls through each pointer.
    static std::vector<TMDIChild*> windows;
    return windows;
}
// Kept outside the window class so that cmdCompareClick can lower it even when its window was
// destroyed during the run.
int runningCompares = 0;

QString Latin(const char* name)
{
    return QString::fromLatin1(name);
}

std::string FileNamePart(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The 12 x 12 arrow that points at the left caret's row in the compare view.
QImage GutterArrow()
{
    QImage image(12, 12, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0, 0, 160));
    painter.setPen(Qt::NoPen);
    const QPointF arrow[] = {{1, 3}, {6, 3}, {6, 0}, {11, 6}, {6, 12}, {6, 9}, {1, 9}};
    painter.drawPolygon(arrow, 7);
    return image;
}

// Reads the changed and filler marks of a document into a list in line order.
void ReadMarks(const EditDocument& document, std::deque<Entry>& list, int& first, int& last)
{
    const std::vector<int> changed = document.MarkLines(Latin(kCompareMarkChanged));
    const std::vector<int> fillers = document.MarkLines(Latin(kCompareMarkFiller));
    list.clear();
    size_t c = 0, f = 0;
    // Merges two lists that are each in line order. A line with both marks gives one changed
    // entry: changed 3, 7 and fillers 5, 7 become (3, -1), (5, -2), (7, -1).
    while (c < changed.size() || f < fillers.size()) {
        if (f == fillers.size() || (c < changed.size() && changed[c] < fillers[f]))
            list.push_back({changed[c++], -1});
        else if (c < changed.size() && changed[c] == fillers[f])
            list.push_back({changed[c++], -1}), ++f;
        else
            list.push_back({fillers[f++], -2});
    }
    // An empty list gives kNoLine as first and 0 as last, the same values that stand for "no
    // marks" when compare mode is entered.
    first = list.empty() ? kNoLine : list.front().line;
    last = list.empty() ? 0 : list.back().line;
}

// The first difference (not a filler) below line `after`, kNoLine when none.
int NextDifference(const std::deque<Entry>& list, int after)
{
    // The search starts strictly below `after`, so a caret that already stands on a difference
    // moves on: with differences at 4 and 9, after 4 gives 9 and after 9 gives kNoLine. It needs
    // the list in line order.
    auto it = std::upper_bound(list.begin(), list.end(), after,
                               [](int line, const Entry& e) { return line < e.line; });
    for (; it != list.end(); ++it)
        if (it->kind != -2)
            return it->line;
    return kNoLine;
}

// The last difference above line `before`, kNoLine when none.
int PreviousDifference(const std::deque<Entry>& list, int before)
{
    // Lands on the first entry at or below `before`; the loop then steps back, so the line itself
    // is not found again. With differences at 4 and 9, before 9 gives 4.
    auto it = std::lower_bound(list.begin(), list.end(), before,
                               [](const Entry& e, int line) { return e.line < line; });
    while (it != list.begin()) {
        --it;
        if (it->kind != -2)
            return it->line;
    }
    return kNoLine;
}

// Turns list entries into highlights. Kind -2 is a filler, -1 a line changed without a partner on
// the other side, and 0 or more the row of the line's pair in `map`. ColourDifferences must have
// given the pair numbers and MarkChangedWords the masks before this runs.
void HighlightLines(EditView& view, const std::deque<Entry>& list, const std::vector<CompColorMapEntry>& map,
                    bool left)
{
    EditDocument& doc = *view.Document();
    std::deque<TMDIChild::MismatchInfoEntry> runs;
    for (const Entry& e : list) {
        // Filler lines get their look from the mark background set in LayoutCompareMode, so they
        // need no highlight.
        if (e.kind == -2 || e.line >= doc.LineCount())
            continue;
        const long start = doc.LineStart(e.line);
        if (e.kind == -1) {
            // No partner line means no word masks, so the whole line is highlighted.
            view.AddHighlight(start, doc.LineLength(e.line));
            continue;
        }
        const CompColorMapEntry& row = map[static_cast<size_t>(e.kind)];
        if (row.line == kCompareRowSkipped)
            continue;
        const std::string& mask = left ? row.mask1 : row.mask2;
        // A pair without a mask for this side is highlighted over its full length, like a line
        // without a partner.
        if (mask.empty()) {
            view.AddHighlight(start, doc.LineLength(e.line));
            continue;
        }
        // The runs count from the start of the line; adding `start` turns them into document
        // positions. The container is emptied and filled anew for each line.
        TMDIChild::MismatchPositions(runs, mask);
        for (const auto& run : runs)
            view.AddHighlight(start + run.start, run.length);
    }
}

// Sends events to a function (focus and similar events of the compare view).
class EventHook : public QObject {
public:
    // The parent owns the hook, so it goes away together with the view it watches.
    EventHook(QObject* parent, std::function<bool(QEvent*)> hook) : QObject(parent), hook_(std::move(hook)) {}
    bool eventFilter(QObject*, QEvent* event) override { return hook_(event); }

private:
    std::function<bool(QEvent*)> hook_;
};

} // namespace

// ---- layout

void TMDIChild::BuildComparePanel()
{
    // Runs once, from the first LayoutCompareMode, and the widgets are kept for later compares.
    // Qt's parent ownership frees them, and connections that name `this` as context end with the
    // window.
    compareArea_ = new QWidget(this);
    compareArea_->setObjectName(QStringLiteral("compareArea"));
    auto* column = new QVBoxLayout(compareArea_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    compareSplitter_ = new QSplitter(Qt::Horizontal, compareArea_);
    compareSplitter_->setObjectName(QStringLiteral("Splitter1"));
    compareSplitter_->setChildrenCollapsible(false);
    column->addWidget(compareSplitter_, 1);
    panCControls = new ComparePanel(compareArea_);
    column->addWidget(panCControls);
    compareArea_->hide();

    ComparePanel& p = *panCControls;
    p.SetOptionBits(acOpts);
    connect(p.cmdCompare, &QPushButton::clicked, this, [this] { cmdCompareClick(); });
    connect(p.cmdClose, &QPushButton::clicked, this, [this] { cmdCloseClick(); });
    connect(p.cmdAllowEdit, &QPushButton::clicked, this, [this] { cmdAllowEditClick(); });
    connect(p.cmdFindNext, &QPushButton::clicked, this, [this] { cmdFindNextClick(); });
    connect(p.cmdFindPrev, &QPushButton::clicked, this, [this] { cmdFindPrevClick(); });
    connect(p.cmdFontLarger, &QPushButton::clicked, this, [this] { cmdFontLargerClick(); });
    connect(p.cmdFontSmaller, &QPushButton::clicked, this, [this] { cmdFontSmallerClick(); });
    connect(p.cbNumericComp, &QCheckBox::clicked, this, [this] { cbNumericCompClick(); });
    connect(p.cbToleranceYN, &QCheckBox::clicked, this, [this] { cbNumericCompClick(); });
    connect(p.cbLockBars, &QCheckBox::clicked, this, [this] { cbLockBarsClick(); });
    connect(p.cbShowCompLineNumbers, &QCheckBox::clicked, this, [this] { cbShowCompLineNumbersClick(); });

    // Caret moves and scrolling in the program view carry over to the compare view here, and the
    // difference buttons are brought up to date for the new caret line.
    connect(text1View, &EditView::StatusChanged, this, [this] {
        if (viewMode != 1)
            return;
        SyncCompareViews(*text1View, *text2View);
        ShowCompareArrow();
        // The buttons are left alone until a run has finished, while editing, and while a
        // difference button is moving the caret, because those handlers set the button states
        // themselves.
        if (compareState != 1 || compareEditing || navigating_ || !panCControls)
            return;
        // The buttons follow the caret: each is on while there is a
        // difference to go to in its direction.
        const int caret = text1View->CaretLine();
        panCControls->cmdFindNext->setEnabled(NextDifference(leftCompMarks, caret) != kNoLine ||
                                              NextDifference(rightCompMarks, caret) != kNoLine);
        panCControls->cmdFindPrev->setEnabled(PreviousDifference(leftCompMarks, caret) != kNoLine ||
                                              PreviousDifference(rightCompMarks, caret) != kNoLine);
    });
    connect(text2View, &EditView::StatusChanged, this, [this] {
        if (viewMode == 1)
            SyncCompareViews(*text2View, *text1View);
    });
    text2View->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(text2View, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        QMenu menu(text2View);
        menu.setObjectName(QStringLiteral("PopupMenu2"));
        QAction* copy = menu.addAction(QStringLiteral("&Copy"), this, [this] { mnuE2CopyClick(); });
        copy->setObjectName(QStringLiteral("mnuE2Copy"));
        copy->setEnabled(text2View->HasSelection());
        menu.exec(text2View->mapToGlobal(at));
    });
    // While the views scroll together, the focus stays on the program.
    text2View->installEventFilter(new EventHook(text2View, [this](QEvent* event) {
        // The focus is moved through a queued call because this runs inside the view's own focus
        // event. Naming text1View as context drops the call if that view is gone by then. When the
        // compare text is not read-only, it keeps the focus.
        if (event->type() == QEvent::FocusIn && viewMode == 1 && lockBars && text2Doc->ReadOnly())
            QMetaObject::invokeMethod(text1View, [this] { text1View->setFocus(); }, Qt::QueuedConnection);
        return false;
    }));
    // Picture 0 is the number that ShowCompareArrow places and clears.
    text2View->SetLinePicture(0, GutterArrow());
}

// Moves both views into the splitter and, only when entering, sets up colours, fonts, options and
// caption for the compare. The look, the read-only state and the caption are each saved before
// they are changed, for cmdCloseClick and LeaveCompareLayout to put back; a new setting must keep
// to that order.
void TMDIChild::LayoutCompareMode(bool entering)
{
    if (!compareArea_)
        BuildComparePanel();
    auto* main = static_cast<QBoxLayout*>(layout());
    // The position is read before the views move, because inserting text1View into the splitter
    // takes it out of the main layout. Later calls find it in the splitter already and skip this.
    if (compareSplitter_->indexOf(text1View) < 0) {
        const int at = std::max(0, main->indexOf(text1View));
        compareSplitter_->insertWidget(0, text1View);
        compareSplitter_->insertWidget(1, text2View);
        main->insertWidget(at, compareArea_, 1);
    }
    compareArea_->show();
    text1View->show();
    text2View->show();
    panCControls->show();
    text1View->SetGutterBarVisible(EditView::BookmarkBar, false);
    if (!entering)
        return;
    setMinimumSize(panCControls->sizeHint().width() + 25, panCControls->sizeHint().height() + 100);

    ComparePanel& p = *panCControls;
    RegData& reg = host_.regData();
    p.cmdFindNext->setEnabled(false);
    p.cmdFindPrev->setEnabled(false);
    const int half = std::max(1, width() / 2);
    compareSplitter_->setSizes({half, half});
    lastLeftMark = lastRightMark = 0;
    firstLeftMark = firstRightMark = kNoLine;
    p.cmdAllowEdit->setChecked(false);

    savedLook = text1View->Look();
    text1View->SetSpecialChars(savedLook.specialChars | EditView::ShowSpaces);
    text2View->SetSpecialChars(text2View->SpecialCharKinds() | EditView::ShowSpaces);
    text1Doc->SetActiveSyntaxScheme(QString());
    // A font above 12 points starts at 10, a smaller one keeps its size: 16 becomes 10, 11 stays
    // 11. A compare size stored by SetCompareFontSize goes before both.
    int size = savedLook.fontSize > 12 ? 10 : savedLook.fontSize;
    if (reg.GetCompFontSize() != 0)
        size = reg.GetCompFontSize();
    const QString font = QStringLiteral("Courier New");
    text1View->SetEditorFont(font, size, false, false);
    text1View->SetBackgroundColor(kWhite);
    text1View->SetReadOnlyBackground(kWhite);
    // A white selection on the white background, with grey text, keeps a selection in the program
    // from being taken for a difference.
    text1View->SetSelectionColors(kWhite, kGrayText);
    text1View->SetGutterBackground(EditView::LineNumberBar, text2View->Look().gutterBack[EditView::LineNumberBar]);
    text1View->SetGutterBackground(EditView::CustomBar, kWhite);
    text1View->SetGutterBarVisible(EditView::LineNumberBar, true);
    text1View->SetGutterBarVisible(EditView::CustomBar, true);
    text1View->SetTextColor(kBlack);
    // The user's breakpoints stay, but without their line colour, which
    // would look like a filler line.
    text1View->SetBreakpointBackground(kWhite);
    text1View->SetMarkBackground(Latin(kCompareMarkFiller), kFillerBackground);
    text2View->SetMarkBackground(Latin(kCompareMarkFiller), kFillerBackground);
    text2View->SetReadOnlyBackground(kWhite);
    text2View->SetSelectionColors(text2View->BackgroundColor(), kBlack);
    text2View->SetTabWidth(reg.GetTabCols(this));
    text2View->SetCurrentLineBackground(static_cast<uint32_t>(reg.GetColorCL(this)));
    text2View->SetGutterBarVisible(EditView::BreakpointBar, false);
    text2View->SetGutterBarVisible(EditView::BookmarkBar, false);
    text2View->SetGutterBarVisible(EditView::CustomBar, true);
    text2View->SetGutterBackground(EditView::CustomBar, kWhite);
    text2Doc->SetReadOnly(true);
    text2View->SetEditorFont(font, size, false, false);

    p.SetOptionBits(reg.GetACOpts());
    lockBars = p.cbLockBars->isChecked();
    // Editing is offered only for a program that was writable, so this has to be read before the
    // document is made read-only further down.
    p.cmdAllowEdit->setVisible(!text1Doc->ReadOnly());
    compareEditing = false;
    host_.EnableSaveButtons(false, false);

    const int other = DetectDocType(*text2Doc);
    // Type 0 or 3 needs both texts to be of that type; every other pairing, such as 0 against 3,
    // is 1. Type 1 is compared without the program options, so their boxes are turned off.
    compareType = (docType == 0 && other == 0) ? 0 : (docType == 3 && other == 3) ? 3 : 1;
    for (QCheckBox* box : {p.cbIgnoreBlanks, p.cbIgnoreComments, p.cbIgnoreSeq, p.cbNumericComp})
        box->setEnabled(compareType != 1);
    // Setting check boxes from code does not emit clicked, so the two handlers are called by hand
    // to match the options just loaded.
    cbNumericCompClick();
    cbShowCompLineNumbersClick();

    savedReadOnly = text1Doc->ReadOnly();
    text1Doc->SetReadOnly(true);
    savedCaption = Caption();
    const std::string otherName = FileNamePart(otherFileName);
    // When both files have the same name, the caption shows the shortened path of the second
    // instead, so that the two can be told apart.
    SetCaption(savedCaption + "   <>   " +
               (otherName != FileNamePart(fileName) ? otherName : host_.ShortenPath(otherFileName, 60)));
    p.Translate();
    text1View->SetCaret(0, 0);
    text1View->SetGutterBarVisible(EditView::BreakpointBar, false);
    // Entered only once, so that a refresh reaches each window a single time and one erase is
    // enough to take it out.
    if (std::find(CompareWindows().begin(), CompareWindows().end(), this) == CompareWindows().end())
        CompareWindows().push_back(this);
    UpdateCompareButtons();
    p.cmdCompare->setFocus();
}

void TMDIChild::LeaveCompareLayout()
{
    // Reverses the layout half of LayoutCompareMode: the views return to the place the compare
    // area held, and the compare text is emptied. The program's colours and fonts are not handled
    // here; cmdCloseClick restores them with SetLook.
    auto* main = static_cast<QBoxLayout*>(layout());
    const int at = std::max(0, main->indexOf(compareArea_));
    main->insertWidget(at, text1View, 1);
    main->insertWidget(at + 1, text2View);
    compareArea_->hide();
    text2View->hide();
    text2View->SetSpecialChars(text2View->SpecialCharKinds() & ~EditView::ShowSpaces);
    setMinimumSize(0, 0);
    {
        UndoCollectionPause pause(*text2Doc);
        text2Doc->SetReadOnly(false);
        text2Doc->Clear();
        text2Doc->ClearMarks();
        text2Doc->ClearLinePictures(0);
    }
    text1Doc->SetReadOnly(savedReadOnly);
    SetCaption(savedCaption);
    text1DocDocChanged(); // edits made with Editing down show in the caption now
    host_.EnableSaveButtons(!readOnly, !(host_.viewMode() || host_.restrictedMode()));
    // The options are stored on leaving, so the next entry reads them back through GetACOpts.
    host_.regData().SetACOpts(CompareOptionBits());
    UnregisterCompareWindow();
}

void TMDIChild::UnregisterCompareWindow()
{
    // Erasing a window that is not in the list does nothing, so the call may be repeated.
    std::erase(CompareWindows(), this);
}

bool TMDIChild::AnyCompareRunning()
{
    return runningCompares > 0;
}

void TMDIChild::RefreshAllCompareButtons()
{
    for (TMDIChild* w : CompareWindows())
        w->UpdateCompareButtons();
}

// The Compare button is off in each listed window while any of them runs a compare. The difference
// buttons are only turned off here; turning them on is left to the end of a run and to the caret
// handler, which know whether there is something to go to.
void TMDIChild::UpdateCompareButtons()
{
    if (!panCControls)
        return;
    ComparePanel& p = *panCControls;
    const bool running = compareState == 2;
    p.cmdCompare->setEnabled(!running && !compareEditing && runningCompares == 0);
    p.cmdAllowEdit->setEnabled(!running);
    if (running || compareEditing) {
        p.cmdFindNext->setEnabled(false);
        p.cmdFindPrev->setEnabled(false);
    }
}

int TMDIChild::CompareOptionBits() const
{
    // Until the panel has been built, the bits it will be given at building stand in for it.
    return panCControls ? panCControls->OptionBits() : acOpts;
}

std::string TMDIChild::UserText() const
{
    return TextWithoutAddedLines(*text1Doc);
}

// ---- entering

bool TMDIChild::EnterCompareMode()
{
    // compareState is 0 before a run and after editing, 2 during a run and 1 when a result is
    // shown. A window already comparing is refused, since entering again would save the compare
    // look as the user's own.
    if (viewMode == 1 || compareState == 2)
        return false;
    viewMode = 1;
    SetViewMode(true);
    text2View->SetCaret(0, 0);
    text2View->SetTopLine(0);
    text2View->viewport()->update();
    compareState = 0;
    return true;
}

bool TMDIChild::EnterCompareWithFile(const std::string& path)
{
    // Tested before loading, because the load would replace the text of a compare that is already
    // on show.
    if (viewMode == 1)
        return false;
    if (!LoadCompareFile(*this, *text2View, path))
        return false;
    otherFileName = path;
    return EnterCompareMode();
}

// ---- the run

void TMDIChild::cmdCompareClick()
{
    // A run strips the last result, evens out the ends of the texts, compares copies of them,
    // writes fillers and marks into the documents, and colours the result. Events are handled in
    // between, so a second click can arrive during a run and has to be refused here.
    if (viewMode != 1 || compareState == 2 || compareEditing || runningCompares > 0 || !panCControls)
        return;
    SetTraceCode(16023);
    ComparePanel& p = *panCControls;
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    compareStop_ = false;

    int window = 20;
    double tolerance = 0.0;
    if (p.cbNumericComp->isChecked()) {
        SetTraceCode(16024);
        window = 5;
        if (p.cbToleranceYN->isChecked()) {
            // Text that is not a number and negative values count as no tolerance: "0.01" gives
            // 0.01, "-1" and an empty field give 0.
            const std::optional<double> given = FieldNumber(p.txtToler->text());
            tolerance = given && *given >= 0 ? *given : 0.0;
        }
    } else {
        SetTraceCode(16025);
    }
    // Takes away the red and blue backgrounds that an earlier run may have left on texts that were
    // too different.
    for (EditView* v : {text1View, text2View}) {
        v->SetTextColor(kBlack);
        v->SetBackgroundColor(kWhite);
        v->SetReadOnlyBackground(kWhite);
    }
    text1View->SuspendRepaint();
    text2View->SuspendRepaint();
    // Fillers and padding are edits to the program's document. The flag noted here is put back at
    // the end, so that a compare alone does not make the program look changed.
    const bool wasModified = text1Doc->Modified();

    // Back to the texts as they were before any run, then a line break at the
    // end of each text that has none, so that both end alike.
    if (compareState == 1) {
        // The lines are found by their marks, not through the lists. The lists must still be
        // cleared, as their line numbers no longer fit.
        RemoveFillerLines(*text1View, leftCompMarks);
        RemoveFillerLines(*text2View, rightCompMarks);
        leftCompMarks.clear();
        rightCompMarks.clear();
    }
    // Counted after the old fillers are gone and before a line break is appended, so these are the
    // user's own line counts.
    leftLineCount = text1Doc->LineCount();
    rightLineCount = text2Doc->LineCount();
    bool appended[2] = {false, false};
    EditDocument* docs[2] = {text1Doc, text2Doc};
    for (int d = 0; d < 2; ++d) {
        EditDocument& doc = *docs[d];
        // An empty last line means that the text already ends with a line break. "a\nb" gets one
        // appended, "a\nb\n" does not, and appended[] remembers which text has to give it back.
        if (doc.LineLength(doc.LineCount() - 1) == 0)
            continue;
        UndoCollectionPause pause(doc);
        WritableScope writable(doc);
        AppendPaddingLines(doc, 1);
        appended[d] = true;
    }

    // The state and the counter change before the refresh, because UpdateCompareButtons reads
    // both.
    compareState = 2;
    ++runningCompares;
    RefreshAllCompareButtons();
    host_.CompareRunning(*this, true);

    int flags = 0;
    // Texts without a common program type are compared with no flags, whatever the boxes show.
    if (compareType != 1) {
        if (p.cbIgnoreSeq->isChecked())
            flags |= kCompareIgnoreSequenceNumbers;
        if (p.cbIgnoreBlanks->isChecked())
            flags |= kCompareIgnoreBlanks;
        if (p.cbIgnoreComments->isChecked())
            flags |= kCompareIgnoreComments;
        if (docType == 3)
            flags |= kCompareConversational;
        // Numeric compare brings ignoring blanks with it, even when that box is not ticked.
        if (p.cbNumericComp->isChecked())
            flags |= kCompareNumeric | kCompareIgnoreBlanks;
    }
    RegData& reg = host_.regData();
    LineCompareOptions options;
    options.tolerance = tolerance;
    options.window = window;
    options.flags = flags;
    options.commentStarters = reg.GetComments(this);
    options.context.kind = docType == 3 ? ProgramKind::Conversational : ProgramKind::GCode;
    options.context.comments = options.commentStarters;
    options.context.toolLetter = static_cast<char>(reg.GetChangeLetter(0, this));
    options.context.toolNumber = reg.GetChangeNumber(0, this);
    options.context.nulSubstitute = reg.GetNullSubstitute();

    // The walk keeps the window alive: it lets the program handle its events
    // now and then, where Return or the close question may ask it to stop.
    QPointer<TMDIChild> self(this);
    // Handling events can destroy the panel, so the bar is reached through a guarded pointer and
    // not through `p`.
    QPointer<QProgressBar> progress(p.progress);
    std::atomic<bool> stop{false};
    QElapsedTimer clock;
    clock.start();
    options.stop = &stop;
    options.pump = [&](int line, int lines) {
        // The walk may call this very often; events are handled only once comparePumpMs has gone
        // by since the last time.
        if (clock.elapsed() < comparePumpMs)
            return;
        clock.restart();
        if (progress) {
            progress->show();
            progress->setValue(lines > 0 ? static_cast<int>(100.0 * line / lines) : 0);
        }
        QCoreApplication::processEvents();
        // `self` is tested first, since compareStop_ belongs to a window that may have gone during
        // processEvents.
        if (!self || self->compareStop_)
            stop = true;
    };
    // Both texts end with an empty line now; it is left out of the walk, so
    // that a shorter text's end does not stand against a longer text's lines.
    std::vector<std::string> left = DocumentLineTexts(*text1Doc);
    // Both sides are copied into vectors, so the walk does not read the documents while events are
    // being handled.
    std::vector<std::string> right = DocumentLineTexts(*text2Doc);
    left.pop_back();
    right.pop_back();
    LineComparePlan plan = CompareLines(left, right, options);
    // The counter and the wait cursor belong to the whole application, so they are put back before
    // the test for the window. Otherwise a window closed during a run would leave every other
    // compare blocked.
    --runningCompares;
    QGuiApplication::restoreOverrideCursor();
    if (!self) { // the window went away meanwhile
        RefreshAllCompareButtons();
        return;
    }
    p.progress->hide();
    host_.CompareRunning(*this, false);

    const bool stopped = plan.outcome == LineComparePlan::Outcome::Stopped;
    const bool aligned = plan.outcome == LineComparePlan::Outcome::Aligned;
    {
        // One scope around all edits. RemoveAppendedLineBreak opens none of its own and relies on
        // this one.
        UndoCollectionPause pause1(*text1Doc), pause2(*text2Doc);
        WritableScope writable1(*text1Doc), writable2(*text2Doc);
        if (aligned) {
            SetTraceCode(12026);
            DocumentCompareTarget first(*text1Doc), second(*text2Doc);
            ApplyCompareList(plan.first, first, flags);
            SetTraceCode(12027);
            ApplyCompareList(plan.second, second, flags);
        } else if (plan.outcome == LineComparePlan::Outcome::TooDifferent) {
            // Texts that are too different get no fillers or marks; each view's background shows
            // the outcome until the next run or Return.
            text1View->SetReadOnlyBackground(kRed);
            text2View->SetReadOnlyBackground(kBlue);
        }
        SetTraceCode(16026);
        // Equal line counts let both views scroll to the same rows down to the end. A stopped run
        // leaves compare mode anyway, so it gets no padding.
        if (!stopped && text1Doc->LineCount() != text2Doc->LineCount())
            EqualiseLineCounts();
        SetTraceCode(16030);
        // Comes after equalising, because the line taken off is the last one, which by then may be
        // a line added to equalise and not the break itself; both are empty padding.
        for (int d = 0; d < 2; ++d)
            if (appended[d])
                RemoveAppendedLineBreak(*docs[d]);
    }
    // Reads the marks that ApplyCompareList has just set, so it has to follow the edits.
    ColourDifferences();
    SetTraceCode(16027);

    for (EditView* v : {text1View, text2View}) {
        v->SetSelectionPositions(0, 0);
        v->SetCaret(0, 0);
    }
    if (text1Doc->Modified() != wasModified)
        text1Doc->SetModified(wasModified);
    // Set only after the carets have moved, so that the caret handler does not touch the buttons
    // on the way. The refresh below needs the new state to offer Compare again.
    compareState = 1;
    text1View->ResumeRepaint();
    text2View->ResumeRepaint();
    text1Doc->SetReadOnly(true);
    text2Doc->SetReadOnly(true);
    RefreshAllCompareButtons();
    p.cmdFindNext->setEnabled(aligned);
    p.cmdFindPrev->setEnabled(aligned);
    // A click on Return during the run only asked for the stop. With compareState now 1, the same
    // call goes through and leaves compare mode.
    if (stopped)
        cmdCloseClick();
}

void TMDIChild::EqualiseLineCounts()
{
    // The caller has checked that the counts differ. With 10 and 13 lines the first document gets
    // 3 padding lines.
    const int n1 = text1Doc->LineCount();
    const int n2 = text2Doc->LineCount();
    EditDocument& shorter = n1 < n2 ? *text1Doc : *text2Doc;
    UndoCollectionPause pause(shorter);
    WritableScope writable(shorter);
    AppendPaddingLines(shorter, std::abs(n1 - n2));
}

void TMDIChild::RemoveAppendedLineBreak(EditDocument& document)
{
    // Every line below the user's last line is an empty padding line; the
    // last of them goes, so the rows above keep their alignment.
    const int last = document.LineCount() - 1;
    // A document's only line is never deleted, and a last line without the padding mark is the
    // user's or a filler and stays.
    if (last <= 0 || !document.MarkNamesAt(last).contains(Latin(kCompareMarkPadding)))
        return;
    // The marks are taken off while the index still names this line; after DeleteLine it no longer
    // does.
    for (const char* name : {kCompareMarkChanged, kCompareMarkFiller, kCompareMarkPadding})
        document.RemoveMarkAt(Latin(name), last);
    document.DeleteLine(last);
}

// ---- Return and Editing

void TMDIChild::cmdCloseClick()
{
    SetTraceCode(16017);
    if (compareState == 2) {
        compareStop_ = true; // the run returns by itself once it has stopped
        return;
    }
    if (viewMode != 1)
        return;
    const bool wasModified = text1Doc->Modified();
    // Takes the added lines out before the mode changes, so the program is back to the user's text
    // when its normal look and syntax colouring return.
    RemoveFillerLines(*text1View, leftCompMarks);
    RemoveFillerLines(*text2View, rightCompMarks);
    leftCompMarks.clear();
    rightCompMarks.clear();
    compColorMap.clear();
    viewMode = 0;
    text1View->ClearHighlights();
    text2View->ClearHighlights();
    // Brings back the fonts, colours and bars saved on entry. The syntax scheme was switched off
    // separately and is applied again below.
    text1View->SetLook(savedLook);
    if (text1Doc->Modified() != wasModified)
        text1Doc->SetModified(wasModified);
    ApplySyntaxScheme(*text1Doc, docType);
    SetTraceCode(16019);
    compareState = 0;
    compareEditing = false;
    SetViewMode(true);
    int line = 0, column = 0;
    text1View->GetCaret(line, column);
    // Steps the caret one line down and back, so it ends where it was. The step needs a line
    // below, so it is left out on the last line.
    if (line + 1 < text1Doc->LineCount()) {
        text1View->SetCaret(line + 1, column);
        text1View->SetCaret(line, column);
    }
    text1View->setFocus();
    SetTraceCode(16020);
    if (host_.compareMode())
        host_.ExitProgram();
}

void TMDIChild::cmdAllowEditClick()
{
    if (viewMode != 1 || compareState == 2 || !panCControls) {
        // A click has already flipped the button by itself; a refused click sets it back to the
        // real state.
        if (panCControls)
            panCControls->cmdAllowEdit->setChecked(compareEditing);
        return;
    }
    ComparePanel& p = *panCControls;
    if (!compareEditing) {
        // RemoveFillerLines moves the caret to the top of each view, so the scroll positions are
        // noted here and set again afterwards.
        const int top1 = text1View->TopLine(), top2 = text2View->TopLine();
        text1View->SuspendRepaint();
        text2View->SuspendRepaint();
        // Set before the lines go, so that the caret moves this causes do not switch the
        // difference buttons on again.
        compareEditing = true;
        RemoveFillerLines(*text1View, leftCompMarks);
        RemoveFillerLines(*text2View, rightCompMarks);
        leftCompMarks.clear();
        rightCompMarks.clear();
        compColorMap.clear();
        text1View->ClearHighlights();
        text2View->ClearHighlights();
        text1Doc->SetReadOnly(false);
        lastLeftMark = lastRightMark = 0;
        firstLeftMark = firstRightMark = kNoLine;
        text1View->SetTopLine(top1);
        text2View->SetTopLine(top2);
        text2View->SetCaret(text2View->CaretLine(), 0);
        // The compare view takes over the program view's selection colours, which must be read
        // before the program view gets its editing colours.
        const EditViewLook look = text1View->Look();
        text2View->SetSelectionColors(look.selectionBack, look.selectionFore);
        text1View->SetSelectionColors(kEditingSelection, kWhite);
        text1View->ResumeRepaint();
        text2View->ResumeRepaint();
        // The real text can be saved; Save As stays off in compare mode (it
        // would rename a window whose caption names both texts).
        host_.EnableSaveButtons(!readOnly, false);
    } else {
        compareEditing = false;
        text1Doc->SetReadOnly(true);
        text2Doc->SetReadOnly(true);
        text2View->SetSelectionColors(text2View->BackgroundColor(), kBlack);
        text1View->SetSelectionColors(kWhite, kGrayText);
        host_.EnableSaveButtons(false, false);
        // The added lines and the lists went when editing began, so the next run starts from 0 and
        // has no old result to strip.
        compareState = 0;
    }
    p.cmdAllowEdit->setChecked(compareEditing);
    UpdateCompareButtons();
}

// ---- options, scrolling, fonts

void TMDIChild::cbNumericCompClick()
{
    if (!panCControls)
        return;
    ComparePanel& p = *panCControls;
    const bool typed = compareType == 0 || compareType == 3;
    // The tolerance box needs numeric compare to be ticked and available. The field follows
    // whether that box is enabled, not whether it is ticked; cmdCompareClick reads the field only
    // when it is ticked.
    p.cbToleranceYN->setEnabled(typed && p.cbNumericComp->isEnabled() && p.cbNumericComp->isChecked());
    p.txtToler->setEnabled(typed && p.cbToleranceYN->isEnabled());
}

void TMDIChild::cbLockBarsClick()
{
    if (!panCControls)
        return;
    lockBars = panCControls->cbLockBars->isChecked();
    // While unlocked the views may have drifted apart; locking brings the compare view to the
    // program's position, not the other way round.
    if (lockBars) {
        text2View->SetTopLine(text1View->TopLine());
        text1View->viewport()->update();
        text2View->viewport()->update();
    }
    ShowCompareArrow();
}

void TMDIChild::SyncCompareViews(EditView& from, EditView& to)
{
    // Each view reports its scrolling to the other. Stopping at equal top lines ends that exchange
    // after one step.
    if (!lockBars || from.TopLine() == to.TopLine())
        return;
    to.SetTopLine(from.TopLine());
    to.viewport()->update();
}

void TMDIChild::ShowCompareArrow()
{
    // The compare view's custom bar points at the row of the program's caret.
    text2Doc->ClearLinePictures(0);
    // The old arrow is cleared first, so there is at most one, and none while the views scroll
    // separately.
    if (lockBars && viewMode == 1)
        text2Doc->AddLinePicture(text1View->CaretLine(), 0);
}

void TMDIChild::cbShowCompLineNumbersClick()
{
    if (!panCControls)
        return;
    const bool show = panCControls->cbShowCompLineNumbers->isChecked();
    text1View->SetGutterBarVisible(EditView::LineNumberBar, show);
    text2View->SetGutterBarVisible(EditView::LineNumberBar, show);
}

void TMDIChild::cmdFontLargerClick()
{
    SetCompareFontSize(text1View->FontSize() + 1);
}

void TMDIChild::cmdFontSmallerClick()
{
    SetCompareFontSize(text1View->FontSize() - 1);
}

void TMDIChild::SetCompareFontSize(int size)
{
    // The compare font stays between 7 and 12 points.
    if (size < 7 || size > 12)
        return;
    text1View->SetEditorFont(text1View->FontFamily(), size, false, false);
    text2View->SetEditorFont(text2View->FontFamily(), size, false, false);
    // Kept for the next compare, where LayoutCompareMode prefers it to the editor's own size. A
    // size outside the range returns earlier and leaves the stored one alone.
    host_.regData().SetCompFontSize(size);
}

void TMDIChild::mnuE2CopyClick()
{
    if (text2View->HasSelection())
        text2View->Copy();
}

// ---- marks, colouring, fillers

void TMDIChild::ColourDifferences()
{
    const bool wasModified = text1Doc->Modified();
    text1View->SetCaret(0, 0);
    // Copies the marks into the lists that the colouring and the difference buttons work from. The
    // changed marks are not needed after that and are removed, while the entries keep their line
    // numbers.
    ReadMarks(*text1Doc, leftCompMarks, firstLeftMark, lastLeftMark);
    ReadMarks(*text2Doc, rightCompMarks, firstRightMark, lastRightMark);
    // The filler marks stay: they draw the filler lines and tell Return
    // which lines to take out.
    text1Doc->RemoveMark(Latin(kCompareMarkChanged));
    text2Doc->RemoveMark(Latin(kCompareMarkChanged));

    // Pairs: lines changed on both sides (both lists are in line order).
    compColorMap.clear();
    auto l = leftCompMarks.begin();
    auto r = rightCompMarks.begin();
    while (l != leftCompMarks.end() && r != rightCompMarks.end()) {
        if (l->kind != -1 || l->line < r->line) {
            ++l;
        } else if (r->kind != -1 || r->line < l->line) {
            ++r;
        } else {
            // The size before the push is the index of the row added next, so both entries point
            // at it: the third pair gets 2.
            l->kind = r->kind = static_cast<int32_t>(compColorMap.size());
            compColorMap.push_back({l->line, {}, {}});
            ++l;
            ++r;
        }
    }

    int flags = 0;
    if (panCControls) {
        if (panCControls->cbIgnoreSeq->isChecked())
            flags |= kCompareIgnoreSequenceNumbers;
        if (panCControls->cbIgnoreBlanks->isChecked())
            flags |= kCompareIgnoreBlanks;
        if (panCControls->cbIgnoreComments->isChecked())
            flags |= kCompareIgnoreComments;
    }
    if (docType == 3)
        flags |= kCompareConversational;
    NcWordContext context;
    const RegData& reg = host_.regData();
    context.comments = reg.GetComments(this);
    context.toolLetter = static_cast<char>(reg.GetChangeLetter(0, this));
    context.toolNumber = reg.GetChangeNumber(0, this);
    context.nulSubstitute = reg.GetNullSubstitute();
    const ProgramKind kind = static_cast<ProgramKind>(docType);
    context.kind = kind;
    // Fills the masks of each pair, fetching the texts through the function: side 0 is the
    // program, any other side the compare text. Must run before HighlightLines, which reads the
    // masks.
    MarkChangedWords(compColorMap, kind, flags,
                     [this](int side, int line) { return (side == 0 ? text1Doc : text2Doc)->Line(line); }, context);

    text1View->ClearHighlights();
    text2View->ClearHighlights();
    HighlightLines(*text1View, leftCompMarks, compColorMap, true);
    HighlightLines(*text2View, rightCompMarks, compColorMap, false);
    text2View->SetCaret(0, 0);
    if (text1Doc->Modified() != wasModified)
        text1Doc->SetModified(wasModified);
}

void TMDIChild::MismatchPositions(std::deque<MismatchInfoEntry>& runs, const std::string& mask)
{
    // Collects each unbroken stretch of 'N' as a start and a length: "YNNYN" gives (1, 2) and (4,
    // 1).
    runs.clear();
    int start = -1;
    // Runs one step past the end, where `differs` is false, so that a stretch reaching the end of
    // the mask is closed too.
    for (int i = 0; i <= static_cast<int>(mask.size()); ++i) {
        const bool differs = i < static_cast<int>(mask.size()) && mask[static_cast<size_t>(i)] == 'N';
        if (differs && start < 0)
            start = i;
        else if (!differs && start >= 0) {
            runs.push_back({start, i - start});
            start = -1;
        }
    }
}

// The list is not used, since the lines are found by their marks; clearing it is up to the caller.
// The caret goes to the top, so a caller that wants to keep the view's position must save it
// first.
void TMDIChild::RemoveFillerLines(EditView& view, std::deque<CompFormatEntry>&)
{
    SetTraceCode(16021);
    SetTraceStep(0);
    EditDocument& doc = *view.Document();
    view.SuspendRepaint();
    // Deleting the added lines counts as an edit to the document, so the flag is noted here and
    // put back once they are gone.
    const bool wasModified = doc.Modified();
    {
        UndoCollectionPause pause(doc);
        WritableScope writable(doc);
        SetTraceStep(1);
        RemoveAddedLines(doc);
        SetTraceStep(3);
    }
    SetTraceCode(16022);
    view.SetCaret(0, 0);
    if (doc.Modified() != wasModified)
        doc.SetModified(wasModified);
    view.ResumeRepaint();
}

// ---- difference buttons

void TMDIChild::cmdFindNextClick()
{
    if ((leftCompMarks.empty() && rightCompMarks.empty()) || !panCControls)
        return;
    // Keeps the caret handler from setting the buttons during the move, as they are set at the end
    // from the line reached.
    navigating_ = true;
    text1View->setFocus();
    const int caret = text1View->CaretLine();
    // The nearer of the two sides wins: 12 on the left and 9 on the right go to 9. A side without
    // one gives kNoLine, which loses to any real line.
    const int next = std::min(NextDifference(leftCompMarks, caret), NextDifference(rightCompMarks, caret));
    bool more = false;
    if (next != kNoLine) {
        text1View->SetCaret(next, 0);
        text1View->EnsureLineVisible(next);
        // Looks on from the line just reached, so the button goes off on arrival at the last
        // difference and not one click later.
        more = std::min(NextDifference(leftCompMarks, next), NextDifference(rightCompMarks, next)) != kNoLine;
    }
    text2View->SetTopLine(text1View->TopLine());
    text1View->viewport()->update();
    text2View->viewport()->update();
    panCControls->cmdFindNext->setEnabled(more);
    panCControls->cmdFindPrev->setEnabled(true);
    navigating_ = false;
}

void TMDIChild::cmdFindPrevClick()
{
    if ((leftCompMarks.empty() && rightCompMarks.empty()) || !panCControls)
        return;
    navigating_ = true;
    text1View->setFocus();
    const int caret = text1View->CaretLine();
    text1View->SuspendRepaint();
    text2View->SuspendRepaint();
    const int prevLeft = PreviousDifference(leftCompMarks, caret);
    const int prevRight = PreviousDifference(rightCompMarks, caret);
    int prev = kNoLine;
    // The nearer difference above is the larger line, but kNoLine is larger still, so std::max is
    // used only when both sides have one.
    if (prevLeft != kNoLine && prevRight != kNoLine)
        prev = std::max(prevLeft, prevRight);
    else
        prev = prevLeft != kNoLine ? prevLeft : prevRight;
    // With nothing above, the caret goes to the top of the text and the button goes off.
    if (prev == kNoLine) {
        text1View->SetCaret(0, 0);
        panCControls->cmdFindPrev->setEnabled(false);
    } else {
        text1View->SetCaret(prev, 0);
        text1View->EnsureLineVisible(prev);
        panCControls->cmdFindPrev->setEnabled(PreviousDifference(leftCompMarks, prev) != kNoLine ||
                                              PreviousDifference(rightCompMarks, prev) != kNoLine);
    }
    // A difference on the top row is shown with two lines above it: caret and top line both at 40
    // move the top to 38. Close to the start of the text the view is left as it is.
    if (text1View->TopLine() == text1View->CaretLine() && text1View->TopLine() > 3)
        text1View->SetTopLine(text1View->TopLine() - 2);
    // Lines the compare view up with the program even when the views are not locked together.
    text2View->SetTopLine(text1View->TopLine());
    text1View->ResumeRepaint();
    text2View->ResumeRepaint();
    panCControls->cmdFindNext->setEnabled(true);
    navigating_ = false;
}
