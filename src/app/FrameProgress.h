#pragma once
// The frame's progress sink for long jobs: each report moves the status-bar
// progress bar and lets the window repaint; Escape pressed (or the Stop
// button beside the bar clicked) while a job runs asks it to stop. The job ends with TMainForm::SetProgress(-1), which hides
// the bar and forgets the stop request.
#include "platform/Progress.h"

#include <QObject>

class TMainForm;

class FrameProgress : public QObject, public platform::ProgressSink {
    Q_OBJECT
public:
    explicit FrameProgress(TMainForm* frame);
    ~FrameProgress() override;

    bool Report(int percent) override;
    // Called when the frame hides the bar: the job is over.
    void Finish();
    // The Stop button: the running job's next report answers false.
    void RequestStop()
    {
        if (watching_)
            stop_ = true;
    }
    bool stopRequested() const { return stop_; }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    TMainForm* frame_;
    bool watching_ = false;
    bool stop_ = false;
};
