#pragma once
// Waits of support/Wait.h that keep the Qt event loop running while they wait,
// so queued signals, timers and repaints go on meanwhile.
#include "support/Wait.h"

#include <QCoreApplication>

namespace testwait {

// Runs the event loop until done() gives true (true) or `limit` has passed (false).
template <class Done>
bool UntilEvents(Done&& done, ms limit = kPatience)
{
    return Until(done, [] {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        std::this_thread::sleep_for(ms(1));
    }, limit);
}

}  // namespace testwait
