#pragma once
// Waiting in tests: for a condition (a byte, a file, a flag, a thread gone),
// never for a time. A wait gives up only after kPatience, a deadline far beyond
// the slowest run on a busy machine, so it is reached only when the awaited
// thing never comes; when all goes well a wait ends as soon as its condition
// holds. Qt-free; support/QtWait.h adds waits that run the event loop.
#include <chrono>
#include <thread>

namespace testwait {

using Clock = std::chrono::steady_clock;
using ms = std::chrono::milliseconds;

// How long a test waits for something before it counts it as missing.
inline constexpr ms kPatience{60000};
// The same in milliseconds, for calls that take an int (Qt's waits, time limits).
inline constexpr int kPatienceMs = static_cast<int>(kPatience.count());
// A time limit of the code under test that a test must never see run out (an
// answer time while the test plays the peer): longer than any wait of a test,
// so that ending before kPatience shows the code ended for another reason.
inline constexpr ms kNever{600000};

// Calls done() until it gives true (true) or `limit` has passed (false, after
// one last look), running idle() between two calls.
template <class Done, class Idle>
bool Until(Done&& done, Idle&& idle, ms limit = kPatience)
{
    const auto end = Clock::now() + limit;
    for (;;) {
        if (done()) return true;
        if (Clock::now() >= end) return static_cast<bool>(done());
        idle();
    }
}

// The same, sleeping a millisecond between two calls.
template <class Done>
bool Until(Done&& done, ms limit = kPatience)
{
    return Until(done, [] { std::this_thread::sleep_for(ms(1)); }, limit);
}

}  // namespace testwait
