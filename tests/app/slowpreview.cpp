// A stand-in for rastrel.so whose renders run until they are stopped, for
// Search for Files closing while a preview renders. Each render appends
// "started" to the file named by SLOWPREVIEW_OUT, then "stopped" when its stop
// flag is raised, or "gave up" when none was raised within 30 seconds.
#include "rastrel/rastrel.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace {

void Note(const char* what)
{
    if (const char* out = std::getenv("SLOWPREVIEW_OUT"))
        std::ofstream(out, std::ios::app) << what << '\n';
}

int RunUntilStopped(const int32_t* stop)
{
    Note("started");
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < end) {
        if (stop && __atomic_load_n(stop, __ATOMIC_RELAXED) != 0) {
            Note("stopped");
            return -6;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    Note("gave up");
    return -3;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int CNCToBMP(const char*, const char*, int, int,
                                                              const uint32_t*, const double*, int)
{
    return RunUntilStopped(nullptr);
}

extern "C" __attribute__((visibility("default"))) int CNCToBMPStoppable(const char*, const char*, int,
                                                                       int, const uint32_t*,
                                                                       const double*, int,
                                                                       const int32_t* stop)
{
    return RunUntilStopped(stop);
}
