// The document window's layouts for its view modes and the Show All results
// panel: close, copy, the block-number gutter and the jump from a result to
// its block; and the translation of the window's own captions and hints.
#include "editor/frmChild.h"

#include "editor/DocumentHost.h"
#include "editor/MacroExecutorPanel.h"
#include "platform/Cp1252.h"
#include "platform/LangText.h"
#include "platform/qt/LangTextQt.h"
#include "settings/RegData.h"
#include "syntaxedit/ViewHelpers.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QMouseEvent>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Passed along with the block numbers when ShowAllResultsChanged fills the custom gutter bar.
constexpr uint32_t kBlockNumberColor = 13408665;

// Clicks in the results view jump to their block once the caret has moved.
class ResultsClickFilter : public QObject {
public:
    // The window owns the filter through its QObject parent, so the reference outlasts the events
    // the filter handles.
    explicit ResultsClickFilter(TMDIChild& child) : QObject(&child), child_(child) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // The call is queued, so CaretLine() is read only after the view has handled the release
        // itself. Naming the window as context drops a call that is still waiting when the window
        // is destroyed.
        if (e->type() == QEvent::MouseButtonRelease)
            QMetaObject::invokeMethod(
                &child_, [c = &child_] { c->textSearchResultsViewClick(c->textSearchResultsView->CaretLine()); },
                Qt::QueuedConnection);
        // False passes the release on to the view; the filter only watches.
        return false;
    }

private:
    TMDIChild& child_;
};

} // namespace

// Needs textSearchResultsView to exist already, as the layout makes it a child of the panel. The
// panel starts hidden and outside the window's layout until LayoutShowAllMode(true) puts it in the
// splitter.
void TMDIChild::BuildResultsPanel()
{
    panelSearch = new QWidget(this);
    panelSearch->setObjectName(QStringLiteral("panelSearch"));
    auto* box = new QVBoxLayout(panelSearch);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    panelSplitter = new QWidget(panelSearch);
    panelSplitter->setObjectName(QStringLiteral("panelSplitter"));
    auto* row = new QHBoxLayout(panelSplitter);
    row->setContentsMargins(2, 1, 2, 1);
    cmdCloseSearchAll = new QPushButton(QStringLiteral("X"), panelSplitter);
    cmdCloseSearchAll->setObjectName(QStringLiteral("cmdCloseSearchAll"));
    cmdCloseSearchAll->setToolTip(QStringLiteral("Close Show All results"));
    cmdCloseSearchAll->setFixedWidth(24);
    cmdCopySearchToClipboard = new QPushButton(QStringLiteral("Copy"), panelSplitter);
    cmdCopySearchToClipboard->setObjectName(QStringLiteral("cmdCopySearchToClipboard"));
    cmdCopySearchToClipboard->setToolTip(QStringLiteral("Copy Show All results to clipboard"));
    cmdCopySearchToClipboard->setEnabled(false);
    optNoShowLineNums = new QCheckBox(QStringLiteral("[nnn]"), panelSplitter);
    optNoShowLineNums->setObjectName(QStringLiteral("optNoShowLineNums"));
    optNoShowLineNums->setToolTip(QStringLiteral("Hide block numbers when copying to clipboard"));
    row->addWidget(cmdCloseSearchAll);
    row->addWidget(cmdCopySearchToClipboard);
    row->addWidget(optNoShowLineNums);
    row->addStretch(1);
    box->addWidget(panelSplitter);
    box->addWidget(textSearchResultsView, 1);
    // Clears the view's own hidden state, so it appears together with the panel later.
    textSearchResultsView->show();
    // CustomBar is left out of this list because it carries the block numbers.
    for (auto bar : {EditView::BreakpointBar, EditView::BookmarkBar, EditView::LineNumberBar})
        textSearchResultsView->SetGutterBarVisible(bar, false);
    panelSearch->hide();

    connect(cmdCloseSearchAll, &QPushButton::clicked, this, [this] { cmdCloseSearchAllClick(); });
    connect(cmdCopySearchToClipboard, &QPushButton::clicked, this, [this] { cmdCopySearchToClipboardClick(); });
    connect(optNoShowLineNums, &QCheckBox::clicked, this, [this] { optNoShowLineNumsClick(); });
    connect(textSearchResultsView, &EditView::GutterClicked, this,
            [this](int, int line, Qt::KeyboardModifiers) { textSearchResultsViewGutterClick(line); });
    connect(textSearchResultsView, &EditView::StatusChanged, this, [this] {
        // Keys that move the caret through the results jump as clicks do.
        // A jump's own selection of its line comes back here on the same line.
        const int line = textSearchResultsView->CaretLine();
        if (line != resultsLine_)
            textSearchResultsViewClick(line);
        // Ends the echo that a jump or gutter click announced before selecting text in this view.
        resultsEcho = false;
    });
    textSearchResultsView->viewport()->installEventFilter(new ResultsClickFilter(*this));
}

// Applies or removes the layout of the current viewMode, so the caller must set viewMode before
// entering a mode and change it only after leaving. Mode 0 ignores the argument and first undoes
// the compare and executor layouts; values without a case change nothing.
void TMDIChild::SetViewMode(bool entering)
{
    switch (viewMode) {
    case 0:
        if (compareArea_ && !compareArea_->isHidden())
            LeaveCompareLayout();
        LeaveExecutorLayout();
        LayoutEditMode();
        break;
    case 1:
        LayoutCompareMode(entering);
        break;
    case 3:
        LayoutShowAllMode(entering);
        break;
    case 4:
        LayoutExecutorMode(entering);
        break;
    default:
        break;
    }
}

// Entering moves text1View from the window's box layout into a splitter above the results panel;
// leaving moves it back. Leaving is also run by LayoutEditMode when Show All was not active, so it
// must cope with a splitter or panel that does not exist yet.
void TMDIChild::LayoutShowAllMode(bool entering)
{
    if (!entering) {
        if (showAllSplitter_ && showAllSplitter_->isVisible()) {
            auto* box = static_cast<QVBoxLayout*>(layout());
            // Inserting the view here takes it out of the splitter, which can then be hidden
            // without hiding the text.
            box->insertWidget(0, text1View, 1);
            showAllSplitter_->hide();
            text1View->show();
        }
        if (panelSearch)
            panelSearch->hide();
        // Cleared before UpdateGutterPictures, just as a jump sets it before the same call.
        resultsJump = false;
        UpdateGutterPictures();
        text1View->viewport()->update();
        return;
    }
    textSearchResultsView->SetTabWidth(host_.regData().GetTabCols(this));
    textSearchResultsView->SetEditorFont(QStringLiteral("Courier New"), 10, false, false);
    // The splitter is built on first use and kept for later visits. Its panes cannot be collapsed,
    // so dragging the handle cannot make the text or the results vanish.
    if (!showAllSplitter_) {
        showAllSplitter_ = new QSplitter(Qt::Vertical, this);
        showAllSplitter_->setObjectName(QStringLiteral("Splitter1"));
        showAllSplitter_->setChildrenCollapsible(false);
        showAllSplitter_->setHandleWidth(3);
    }
    if (!showAllSplitter_->isVisible()) {
        auto* box = static_cast<QVBoxLayout*>(layout());
        box->insertWidget(0, showAllSplitter_, 1);
        showAllSplitter_->insertWidget(0, text1View);
        showAllSplitter_->insertWidget(1, panelSearch);
        // The minimum of 2 gives each pane at least one pixel. A height of 401 asks for 200 and
        // 201, and the panel may then not shrink below 40.
        const int h = std::max(2, height());
        showAllSplitter_->setSizes({h / 2, h - h / 2});
        panelSearch->setMinimumHeight(h / 10);
        showAllSplitter_->show();
    }
    // Leaving the mode hides the panel explicitly, so showing the splitter alone would not bring
    // it back.
    panelSearch->show();
    text1View->show();
    // LayoutEditMode turns this bar on again.
    text1View->SetGutterBarVisible(EditView::BreakpointBar, false);
}

// Leaves Show All first, then sets gutter colours and bars from the settings, which also restores
// what that mode switched off.
void TMDIChild::LayoutEditMode()
{
    LayoutShowAllMode(false);
    const RegData& reg = host_.regData();
    const uint32_t info = static_cast<uint32_t>(reg.GetInfoCols(this));
    text1View->SetGutterBackground(EditView::LineNumberBar, info);
    text1View->SetGutterBackground(EditView::CustomBar, info);
    // Bit 0 of the edit options hides the line numbers: a value of 5 hides them, 4 shows them.
    text1View->SetGutterBarVisible(EditView::LineNumberBar, !(reg.GetEditOpts(this) & 1));
    text1View->SetGutterBarVisible(EditView::BreakpointBar, true);
    text1View->SetGutterBarVisible(EditView::BookmarkBar, true);
}

// ---- results panel

void TMDIChild::cmdCloseSearchAllClick()
{
    // viewMode must still be 3 here, or SetViewMode would not reach the Show All branch that takes
    // the layout down.
    if (viewMode == 3)
        SetViewMode(false);
    viewMode = 0;
    LayoutEditMode();
    text1DocDocChanged();
}

// Also called by ShowAllResultsChanged, so new results follow the box's present state. The same
// box decides whether copied text carries numbers.
void TMDIChild::optNoShowLineNumsClick()
{
    textSearchResultsView->SetGutterBarVisible(EditView::CustomBar, !optNoShowLineNums->isChecked());
    textSearchResultsView->viewport()->update();
}

void TMDIChild::ShowAllResultsChanged()
{
    // Entry i of showAllLines is the 1-based block number for results line i; the gutter texts
    // keep that order.
    std::vector<std::string> texts;
    texts.reserve(showAllLines.size());
    for (int n : showAllLines)
        texts.push_back(std::to_string(n));
    textSearchResultsView->SetCustomBarTexts(texts, kBlockNumberColor);
    // Taking the caret's present line as already handled keeps the next status change on that line
    // from causing a jump nobody asked for.
    resultsLine_ = textSearchResultsView->CaretLine();
    optNoShowLineNumsClick();
}

// Returns the plain results when the box is checked. Otherwise each line gets its block number in
// front and a CR LF behind: block 12 holding G1 X5 becomes [12] G1 X5.
std::string TMDIChild::SearchResultsClipboardText() const
{
    const EditDocument& results = *textSearchResultsDoc;
    if (optNoShowLineNums && optNoShowLineNums->isChecked())
        return GetDocumentText(results);
    std::string text;
    for (int i = 0; i < results.LineCount(); ++i) {
        // The test on i keeps a document that consists of one empty line from being skipped.
        if (i == results.LineCount() - 1 && results.LineLength(i) == 0 && i > 0)
            break; // the empty line after a final line end
        // A results line beyond the end of showAllLines gets empty brackets rather than a read
        // past the vector.
        const std::string number = i < static_cast<int>(showAllLines.size()) ? std::to_string(showAllLines[i]) : "";
        text += "[" + number + "] " + results.Line(i) + "\r\n";
    }
    return text;
}

void TMDIChild::cmdCopySearchToClipboardClick()
{
    // The text is handled as Windows-1252 bytes, so it must become UTF-8 before Qt decodes it, or
    // accented characters would be lost.
    const std::string utf8 = platform::cp1252ToUtf8(SearchResultsClipboardText());
    QApplication::clipboard()->setText(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

void TMDIChild::textSearchResultsViewGutterClick(int line)
{
    // A line without an entry gives 0, which the calls below turn into the first line. An entry of
    // 15 selects line index 14.
    const int n = line >= 0 && line < static_cast<int>(showAllLines.size()) ? showAllLines[line] : 0;
    SelectRange(*text1View, std::max(0, n - 1), 0, std::max(0, n - 1), 999, true);
    resultsEcho = true;
    SelectRange(*textSearchResultsView, line, 0, line, 999, true);
}

// Reached from the mouse filter and from caret moves in the results. Puts the caret on the
// matching block, scrolls it into view and selects the results line.
void TMDIChild::textSearchResultsViewClick(int line)
{
    const int n = line >= 0 && line < static_cast<int>(showAllLines.size()) ? showAllLines[line] : 0;
    // The block may lie past the end of the text: number 120 in a text of 100 lines goes to index
    // 99. The inner max keeps the upper bound from falling below 0, which std::clamp does not
    // allow.
    const int target = std::clamp(n - 1, 0, std::max(0, text1Doc->LineCount() - 1));
    text1View->SetCaret(target, 0);
    text1View->SetTopLine(std::max(0, n - text1View->VisibleLineCount() + 5));
    resultsJump = true;
    resultsEcho = true;
    // Must be set before SetSelection below, whose status signal would otherwise see a new line
    // and start the jump again.
    resultsLine_ = line;
    const int last = textSearchResultsDoc->LineLength(std::max(0, line));
    textSearchResultsView->SetSelection(line, 0, line, last);
    UpdateGutterPictures();
    text1View->viewport()->update();
}

// ---- translation

void TMDIChild::Translate()
{
    // Matched to popupCaptions by position, so that list must not grow longer than this table. A
    // caption without a loaded text stays as it is.
    static const int kPopupTexts[] = {424, 426, 428, 436, 549, 434, 550, 552, 1604, 503};
    for (size_t i = 0; i < popupCaptions.size(); ++i)
        if (HasLangText(kPopupTexts[i]))
            popupCaptions[i] = LangTextOrQ(kPopupTexts[i], popupCaptions[i]);
    // The null test lets this run before BuildResultsPanel has made the buttons.
    auto hint = [](QWidget* w, int n) {
        if (w && HasLangText(n))
            w->setToolTip(LangTextOrQ(n, w->toolTip()));
    };
    hint(cmdCloseSearchAll, 1168);
    hint(cmdCopySearchToClipboard, 1170);
    hint(optNoShowLineNums, 1169);
}

void TMDIChild::TranslateExecutorPanel()
{
    if (!panFanucVars)
        return;
    MacroExecutorPanel& p = *panFanucVars;
    auto text = [](QLabel* l, int n) {
        if (l && HasLangText(n))
            l->setText(LangTextOrQ(n, l->text()));
    };
    auto hint = [](QWidget* w, int n) {
        if (w && HasLangText(n))
            w->setToolTip(LangTextOrQ(n, w->toolTip()));
    };
    text(p.lblDecimals, 1589);
    hint(p.btnNextBP, 1588);
    hint(p.btnNext, 1592);
    hint(p.btnTop, 1593);
    hint(p.btnPause, 767);
    hint(p.btnMEClose, 300);
    if (p.valueListVars) {
        // The columns use texts 1590 and 1591; a table with fewer columns is handled by the second
        // condition.
        for (int column = 0; column < 2 && column < p.valueListVars->columnCount(); ++column)
            if (HasLangText(1590 + column)) {
                QTableWidgetItem* header = p.valueListVars->horizontalHeaderItem(column);
                // A column may have no header item yet; the table takes ownership of the new one.
                if (!header)
                    p.valueListVars->setHorizontalHeaderItem(column, header = new QTableWidgetItem);
                header->setText(LangTextOrQ(1590 + column, header->text()));
            }
    }
    text(p.lblMEcurrBlock, 1599);
    text(p.lblMEcurrX, 1600);
    // Replaces the whole content of the memo, but only when a text is loaded, so the empty
    // fallback is not used.
    if (p.memoAlarms && HasLangText(1601))
        p.memoAlarms->setPlainText(LangTextOrQ(1601, QString()));
}
