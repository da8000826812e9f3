/*
 * Runs the document's program block by block through a MacroExecutor and shows its variables,
 * messages, current block and position. A single step and a run to the next breakpoint share one
 * pattern: PrepareStep hands over the current settings, the executor works on the document's
 * lines, and ShowStep brings captions, caret and arrow up to date. During a run Qt events are
 * still handled, so clicks and even a window close arrive in the middle of it; running_, mePause
 * and closePending_ coordinate that.
 */
#include "editor/MacroExecutorPanel.h"

#include "editor/DocumentHost.h"
#include "editor/DocumentLines.h"
#include "editor/frmChild.h"
#include "platform/Cp1252.h"
#include "platform/LangText.h"
#include "platform/qt/QtText.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The memo keeps this many lines; a long run that reports every block drops the oldest.
constexpr int kMemoLines = 20000;

// UI texts of the executor are 8-bit like the document text they are shown with.
interp::ReaderTexts ExecutorTexts()
{
    return interp::ReaderTexts(
        [](int number, const char* english) { return platform::utf8ToCp1252(LangTextOr(number, english)); });
}

QToolButton* Button(QWidget* parent, const char* caption, const char* hint)
{
    auto* b = new QToolButton(parent);
    b->setText(QString::fromLatin1(caption));
    b->setToolTip(QString::fromLatin1(hint));
    b->setAutoRaise(false);
    return b;
}

} // namespace

void MacroExecutorPanel::MemoSink::AddLine(const std::string& line)
{
    if (memo)
        memo->appendPlainText(platform::fromCp1252(line));
}

void MacroExecutorPanel::MemoSink::Clear()
{
    if (memo)
        memo->clear();
}

MacroExecutorPanel::MacroExecutorPanel(TMDIChild& child, QWidget* parent)
    : QWidget(parent), child_(child),
      executor_(std::make_unique<interp::MacroExecutor>(child.macroVars, ExecutorTexts()))
{
    setObjectName(QStringLiteral("panFanucVars"));
    BuildControls();
    // The memo exists only after BuildControls; the sink ignores lines while it has none.
    memoSink_.memo = memoAlarms;
    // Lets eventFilter see the window's close event during a run.
    child_.installEventFilter(this);
}

MacroExecutorPanel::~MacroExecutorPanel() = default;

void MacroExecutorPanel::BuildControls()
{
    setMinimumWidth(220);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(2, 2, 2, 2);
    panFanucVarsHeader = new QWidget(this);
    auto* header = new QHBoxLayout(panFanucVarsHeader);
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(2);
    btnNextBP = Button(panFanucVarsHeader, ">>|", "Process to next breakpoint");
    btnNext = Button(panFanucVarsHeader, ">", "Process one block");
    btnNext->setAutoRepeat(true); // repeats its click while held down
    btnTop = Button(panFanucVarsHeader, "|<<", "Go to top");
    btnPause = Button(panFanucVarsHeader, "||", "Pause");
    btnPause->setEnabled(false);
    btnMEClose = Button(panFanucVarsHeader, "X", "Close");
    lblDecimals = new QLabel(QStringLiteral("Decimals:"), panFanucVarsHeader);
    rb3 = new QRadioButton(QStringLiteral("3"), panFanucVarsHeader);
    rb4 = new QRadioButton(QStringLiteral("4"), panFanucVarsHeader);
    rb4->setChecked(true);
    for (QWidget* w : std::initializer_list<QWidget*>{btnNextBP, btnNext, btnTop, btnPause, btnMEClose})
        header->addWidget(w);
    header->addSpacing(6);
    header->addWidget(lblDecimals);
    header->addWidget(rb3);
    header->addWidget(rb4);
    header->addStretch(1);
    box->addWidget(panFanucVarsHeader);

    valueListVars = new QTableWidget(0, 2, this);
    valueListVars->setHorizontalHeaderLabels({QStringLiteral("Variable"), QStringLiteral("Value")});
    valueListVars->setEditTriggers(QAbstractItemView::NoEditTriggers);
    valueListVars->setSelectionBehavior(QAbstractItemView::SelectRows);
    valueListVars->verticalHeader()->hide();
    valueListVars->horizontalHeader()->setStretchLastSection(true);
    valueListVars->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    box->addWidget(valueListVars, 3);

    memoAlarms = new QPlainTextEdit(this);
    memoAlarms->setReadOnly(true);
    memoAlarms->setMaximumBlockCount(kMemoLines);
    memoAlarms->setPlainText(QStringLiteral("Messages:"));
    box->addWidget(memoAlarms, 1);

    // Parented to the window because LayoutExecutorMode places it below the editor and the panel,
    // across both.
    panMECoordDisp = new QWidget(&child_);
    panMECoordDisp->setObjectName(QStringLiteral("panMECoordDisp"));
    panMECoordDisp->installEventFilter(this);
    auto* bar = new QHBoxLayout(panMECoordDisp);
    bar->setContentsMargins(4, 2, 4, 2);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    auto label = [&](const char* caption, bool fixedFont) {
        auto* l = new QLabel(QString::fromLatin1(caption), panMECoordDisp);
        if (fixedFont)
            l->setFont(fixed);
        return l;
    };
    lblMEcurrBlock = label("Current block:", false);
    lblMEcurrBlockOut = label("", true);
    // The caption's length then has no say in the layout, so a long block cannot force the window
    // wider.
    lblMEcurrBlockOut->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    lblMEcurrX = label("Current position X:", false);
    lblMEcurrXOut = label("", true);
    lblMEcurrY = label("Y:", false);
    lblMEcurrYOut = label("", true);
    lblMEcurrZ = label("Z:", false);
    lblMEcurrZOut = label("", true);
    // Room for 13 digits of the fixed font, so the bar does not shift as the values change.
    const int valueWidth = QFontMetrics(fixed).horizontalAdvance(QString(13, QLatin1Char('0')));
    for (QLabel* l : {lblMEcurrXOut, lblMEcurrYOut, lblMEcurrZOut})
        l->setFixedWidth(valueWidth);
    bar->addWidget(lblMEcurrBlock);
    bar->addWidget(lblMEcurrBlockOut, 1);
    for (QLabel* l : {lblMEcurrX, lblMEcurrXOut, lblMEcurrY, lblMEcurrYOut, lblMEcurrZ, lblMEcurrZOut})
        bar->addWidget(l);

    connect(btnNext, &QToolButton::clicked, this, &MacroExecutorPanel::btnNextClick);
    connect(btnNextBP, &QToolButton::clicked, this, &MacroExecutorPanel::btnNextBPClick);
    connect(btnPause, &QToolButton::clicked, this, &MacroExecutorPanel::btnPauseClick);
    connect(btnTop, &QToolButton::clicked, this, &MacroExecutorPanel::btnTopClick);
    connect(btnMEClose, &QToolButton::clicked, this, &MacroExecutorPanel::btnMECloseClick);
    // clicked comes from the user, not from setChecked, so ShowStep can set the buttons without
    // filling the variable list again.
    connect(rb3, &QRadioButton::clicked, this, &MacroExecutorPanel::rb3Click);
    connect(rb4, &QRadioButton::clicked, this, &MacroExecutorPanel::rb3Click);
}

// ---- steps

NcWordContext MacroExecutorPanel::WordContext() const
{
    NcWordContext words = child_.WordContext();
    words.kind = ProgramKind::GCode; // the executor reads any document as G-code
    return words;
}

void MacroExecutorPanel::PrepareStep()
{
    // Repeated before a step so that settings changed since the last one count. A run does this
    // once at its start, so switching the decimals during the run does not reach the executor.
    interp::MacroExecutor& ex = *executor_;
    ex.words = WordContext();
    ex.macroOpts = child_.macroOpts;
    ex.fourDecimals = rb4->isChecked();
}

void MacroExecutorPanel::ShowStep()
{
    const interp::MacroExecutor& ex = *executor_;
    lblMEcurrBlockOut->setText(platform::fromCp1252(ex.blockCaption));
    lblMEcurrXOut->setText(platform::fromCp1252(ex.posCaption[0]));
    lblMEcurrYOut->setText(platform::fromCp1252(ex.posCaption[1]));
    lblMEcurrZOut->setText(platform::fromCp1252(ex.posCaption[2]));
    (ex.fourDecimals ? rb4 : rb3)->setChecked(true);
    if (ex.meArrowShown)
        child_.text1View->SetCaret(ex.meArrowLine, 0);
    ShowArrow();
}

int MacroExecutorPanel::ExecuteBlock()
{
    PrepareStep();
    const int r = executor_->ExecuteBlock(DocumentLines(*child_.text1Doc), &memoSink_);
    ShowStep();
    return r;
}

void MacroExecutorPanel::ShowArrow()
{
    const interp::MacroExecutor& ex = *executor_;
    // -1 stands for no arrow. The line is checked against the present count because the document
    // may have become shorter: with 10 lines the last valid arrow line is 9.
    child_.executorLine =
        ex.meArrowShown && ex.meArrowLine < child_.text1Doc->LineCount() ? ex.meArrowLine : -1;
    child_.UpdateGutterPictures(); // the window draws the arrow in mode 4
}

void MacroExecutorPanel::btnNextClick()
{
    // Clicks still get through while a run handles events, and a second step must not enter the
    // executor then.
    if (running_)
        return;
    if (child_.text1Doc->LineCount() > executor_->meCurrentLine) {
        // After -1 the button stays disabled until btnTopClick enables it again.
        if (ExecuteBlock() == -1)
            btnNext->setEnabled(false);
        ShowVariables();
    }
    if (executor_->meCurrentLine >= child_.text1Doc->LineCount())
        btnNext->setEnabled(false);
    child_.text1View->viewport()->update();
}

void MacroExecutorPanel::btnNextBPClick()
{
    if (running_)
        return;
    // Pause and running_ are set before the run, because its first processEvents can already
    // deliver a click.
    btnPause->setEnabled(true);
    running_ = true;
    PrepareStep();
    // processEvents may delete this panel together with its window. The callback holds the guarded
    // pointer, not this, and returns false once the panel is gone.
    QPointer<MacroExecutorPanel> self(this);
    EditDocument* doc = child_.text1Doc;
    const DocumentLines lines(*doc);
    const auto end = executor_->RunToBreakpoint(
        lines, &memoSink_, [doc](int line) { return doc->HasBreakpoint(line); },
        [self] {
            QCoreApplication::processEvents();
            return !self.isNull();
        });
    // Has to come before the next use of a member: after the panel's deletion running_ and the
    // labels no longer exist.
    if (end == interp::MacroExecutor::RunEnd::Abandoned || self.isNull())
        return; // the window went away during the run
    running_ = false;
    ShowStep();
    ShowVariables();
    btnPause->setEnabled(false);
    child_.text1View->viewport()->update();
    // Carries out what CloseAfterRun asked for. The zero timer closes the window from the event
    // loop, after this method has returned; with child_ as context the call is dropped if the
    // window is gone by then.
    if (closePending_) {
        closePending_ = false;
        // The close asked for during the run: the document's window goes (its
        // frame in the window area, tab and Window-menu entry with it).
        QTimer::singleShot(0, &child_, [w = &child_] {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget()))
                sub->close();
            else
                w->close();
        });
    }
}

// The click arrives through processEvents in the middle of the run, so it just leaves a flag for
// the executor.
void MacroExecutorPanel::btnPauseClick() { executor_->mePause = true; }

void MacroExecutorPanel::btnMECloseClick()
{
    // A run still in progress is asked to stop, since switching the mode does not end it.
    executor_->mePause = true;
    child_.ToggleMacroExecutor();
}

void MacroExecutorPanel::btnTopClick()
{
    if (running_)
        return;
    interp::MacroExecutor& ex = *executor_;
    for (QToolButton* b : {btnTop, btnNext, btnNextBP})
        b->setEnabled(false);
    ex.GoToTop();
    // Stepping may have been disabled at the end of the program or by a result of -1; from the top
    // it is possible again.
    btnNext->setEnabled(true);
    for (QLabel* l : {lblMEcurrXOut, lblMEcurrYOut, lblMEcurrZOut})
        l->clear();
    memoAlarms->clear();
    ShowVariables();
    ShowArrow();
    child_.text1View->SetCaret(0, 0);
    for (QToolButton* b : {btnTop, btnNext, btnNextBP})
        b->setEnabled(true);
}

// Serves both radio buttons; the list is rebuilt with the decimals now checked.
void MacroExecutorPanel::rb3Click() { ShowVariables(); }

void MacroExecutorPanel::ShowVariables()
{
    const auto rows = interp::MacroExecutor::VariableRows(child_.macroVars, rb4->isChecked());
    // Painting is held back while the rows are replaced, so the table appears once in its finished
    // state. setItem hands the new items over to the table, which deletes them.
    valueListVars->setUpdatesEnabled(false);
    valueListVars->clearContents();
    valueListVars->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        valueListVars->setItem(r, 0, new QTableWidgetItem(QString::fromStdString(rows[r].key)));
        auto* value = new QTableWidgetItem(QString::fromStdString(rows[r].value));
        value->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        valueListVars->setItem(r, 1, value);
    }
    valueListVars->setUpdatesEnabled(true);
}

// ---- layout and close

void MacroExecutorPanel::PlacePositionLabels()
{
    // The position labels give way when less than 150 pixels would remain
    // for the block between its label and them.
    int positionWidth = 0;
    // Size hints do not depend on visibility, so labels hidden in a narrow bar can return when it
    // widens.
    for (QLabel* l : {lblMEcurrX, lblMEcurrXOut, lblMEcurrY, lblMEcurrYOut, lblMEcurrZ, lblMEcurrZOut})
        positionWidth += l->sizeHint().width() + 6;
    const int blockLeft = lblMEcurrBlock->sizeHint().width() + 12;
    // With 100 for the block label and 400 for the positions, a bar 650 wide leaves 150 and shows
    // them; at 649 they are hidden.
    const bool show = panMECoordDisp->width() - blockLeft - positionWidth >= 150;
    for (QLabel* l : {lblMEcurrX, lblMEcurrXOut, lblMEcurrY, lblMEcurrYOut, lblMEcurrZ, lblMEcurrZOut})
        l->setVisible(show);
}

void MacroExecutorPanel::CloseAfterRun()
{
    // The close itself is left to btnNextBPClick once the executor has returned.
    closePending_ = true;
    executor_->mePause = true;
}

bool MacroExecutorPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == panMECoordDisp && event->type() == QEvent::Resize)
        PlacePositionLabels();
    if (watched == &child_ && event->type() == QEvent::Close && running_) {
        // The run stops at its next check; the window closes after it.
        CloseAfterRun();
        // Ignoring the event refuses the close, and true keeps it from the window. The window has
        // to live on because btnNextBPClick is still on the call stack; the later close finds
        // running_ false and passes.
        event->ignore();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
