#pragma once
// The macro executor's panel of a document window (view mode 4): the buttons
// Next, Next-to-breakpoint, Top, Pause and Close, the decimals choice, the
// variable list and the message memo at the right (panFanucVars), and the bar
// with the block processed last and the position at the bottom
// (panMECoordDisp). The stepping itself is the Qt-free interp::MacroExecutor;
// the panel feeds it the window's document, settings and variables and shows
// what it leaves.
#include "interp/BlockMessageSink.h"
#include "interp/MacroExecutor.h"

#include <QWidget>
#include <memory>

class EditDocument;
class QLabel;
class QPlainTextEdit;
class QRadioButton;
class QTableWidget;
class QToolButton;
class TMDIChild;

class MacroExecutorPanel : public QWidget {
    Q_OBJECT
public:
    explicit MacroExecutorPanel(TMDIChild& child, QWidget* parent = nullptr);
    ~MacroExecutorPanel() override;

    interp::MacroExecutor& Executor() { return *executor_; }
    // The word settings of the window's document (comment starters...).
    NcWordContext WordContext() const;
    // The memo as a message sink (the readers' messages go there too).
    interp::BlockMessageSink& Messages() { return memoSink_; }

    // ---- commands
    void btnNextClick();
    void btnNextBPClick();
    void btnPauseClick();
    void btnTopClick();
    void btnMECloseClick();
    void rb3Click();

    // Refills the variable list.
    void ShowVariables();
    // One step (without the button states); 1 go on, -1 stop.
    int ExecuteBlock();
    // Shows or clears the gutter arrow as the mode and the executor say.
    void ShowArrow();
    // Places the position labels for the bar's width.
    void PlacePositionLabels();
    // A run to the next breakpoint is in progress.
    bool Running() const { return running_; }
    // The window's close waits for a run: the run is paused and the window
    // closes once it has ended.
    void CloseAfterRun();

    // ---- controls
    QWidget* panFanucVarsHeader = nullptr;
    QToolButton* btnNextBP = nullptr;
    QToolButton* btnNext = nullptr;
    QToolButton* btnTop = nullptr;
    QToolButton* btnPause = nullptr;
    QToolButton* btnMEClose = nullptr;
    QLabel* lblDecimals = nullptr;
    QRadioButton* rb3 = nullptr;
    QRadioButton* rb4 = nullptr;
    QTableWidget* valueListVars = nullptr;
    QPlainTextEdit* memoAlarms = nullptr;
    QWidget* panMECoordDisp = nullptr; // the bottom bar, laid out by the window
    QLabel* lblMEcurrBlock = nullptr;
    QLabel* lblMEcurrBlockOut = nullptr;
    QLabel* lblMEcurrX = nullptr;
    QLabel* lblMEcurrXOut = nullptr;
    QLabel* lblMEcurrY = nullptr;
    QLabel* lblMEcurrYOut = nullptr;
    QLabel* lblMEcurrZ = nullptr;
    QLabel* lblMEcurrZOut = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class MemoSink : public interp::BlockMessageSink {
    public:
        QPlainTextEdit* memo = nullptr;
        void AddLine(const std::string& line) override;
        void Clear() override;
    };

    void PrepareStep();
    void ShowStep();
    void BuildControls();

    TMDIChild& child_;
    std::unique_ptr<interp::MacroExecutor> executor_;
    MemoSink memoSink_;
    bool running_ = false;
    bool closePending_ = false;
};
