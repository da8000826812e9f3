#pragma once
// Waits of support/Wait.h that keep the Qt event loop running while they wait,
// so queued signals, timers and repaints go on meanwhile.
#include "support/Wait.h"

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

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

// Calls `then` with what `find` gives once that is not null (nullptr when
// it stays null for `limit`). It looks from zero-time timers, one look a turn
// of the event loop, and returns in between, so the code that makes the thing
// (perhaps running events itself first, or a modal loop) goes on meanwhile.
// Call it before the action that makes it.
template <class T>
void WhenFound(std::function<T*()> find, std::function<void(T*)> then, ms limit = kPatience)
{
    struct Look {
        std::function<T*()> find;
        std::function<void(T*)> then;
        Clock::time_point end;
        static void Next(std::shared_ptr<Look> look)
        {
            QTimer::singleShot(0, [look] {
                if (T* found = look->find())
                    return look->then(found);
                if (Clock::now() >= look->end)
                    return look->then(nullptr);
                Next(look);
            });
        }
    };
    Look::Next(std::make_shared<Look>(Look{std::move(find), std::move(then), Clock::now() + limit}));
}

// Calls `then` with the modal window of type D once it shows (see WhenFound).
template <class D>
void WhenModal(std::function<void(D*)> then, ms limit = kPatience)
{
    WhenFound<D>([] { return qobject_cast<D*>(QApplication::activeModalWidget()); }, std::move(then), limit);
}

}  // namespace testwait
