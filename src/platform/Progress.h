#pragma once
// Progress and stop for long Qt-free jobs (readers, file-wide workers,
// converters). The job reports through a sink; the frame's sink moves the
// status-bar progress bar, lets the window repaint and answers false once the
// user pressed Escape. Engines never touch widgets.
#include <cstdint>

namespace platform {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    // percent 0..100. Returns false when the job should stop.
    virtual bool Report(int percent) = 0;
};

// Counts a job's work and reports 0 first, then whenever the percentage has
// grown by more than 5 points since the last report. A null sink never stops.
class ProgressSteps {
public:
    ProgressSteps(ProgressSink* sink, uint64_t total) : sink_(sink), total_(total) {}

    // done of total. Returns false once the sink asked to stop (and stays so).
    bool Step(uint64_t done)
    {
        if (!sink_ || stopped_)
            return !stopped_;
        int pct = total_ == 0 ? 100 : static_cast<int>(done >= total_ ? 100 : done * 100 / total_);
        if (last_ < 0 || pct > last_ + 5) {
            last_ = pct;
            if (!sink_->Report(pct))
                stopped_ = true;
        }
        return !stopped_;
    }
    bool stopped() const { return stopped_; }

private:
    ProgressSink* sink_;
    uint64_t total_;
    int last_ = -1;
    bool stopped_ = false;
};

// One part of a longer job: the part's 0..100 are reported to `outer` as
// from..to of the whole. Once the outer sink asked to stop, every later
// report answers false without asking again; stopped() tells whether it did.
// A null outer sink never stops.
class ProgressPart : public ProgressSink {
public:
    ProgressPart(ProgressSink* outer, int from, int to) : outer_(outer), from_(from), to_(to) {}

    bool Report(int percent) override
    {
        if (!outer_)
            return true;
        if (!stopped_ && !outer_->Report(from_ + (to_ - from_) * percent / 100))
            stopped_ = true;
        return !stopped_;
    }
    bool stopped() const { return stopped_; }
    ProgressSink* sink() { return outer_ ? this : nullptr; }

private:
    ProgressSink* outer_;
    int from_, to_;
    bool stopped_ = false;
};

} // namespace platform
