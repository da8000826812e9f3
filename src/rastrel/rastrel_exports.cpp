// The exports of rastrel.so. No exception leaves them.
#include "rastrel/rastrel.h"

#include "rastrel/PreviewRenderer.h"

#include <new>

namespace {

// Both exports go through here, so that no C++ exception crosses the C interface. The renderer is
// a temporary, which leaves no state behind for the next call.
int Render(const char* ncPath, const char* bmpPath, int width, int height, const uint32_t* colors,
           const double* viewAngles, int fileKind, const int32_t* stop)
{
    try {
        return rastrel::PreviewRenderer().CNCToBMP(ncPath, bmpPath, width, height, colors,
                                                   viewAngles, fileKind, stop);
    } catch (const std::bad_alloc&) {
        return -1;
    } catch (...) {
        // Any other exception is reported with the same code as lack of memory.
        return -1;
    }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) int CNCToBMP(
    const char* ncPath, const char* bmpPath, int width, int height, const uint32_t* colors,
    const double* viewAngles, int fileKind)
{
    // A null stop pointer means that this call cannot be ended early.
    return Render(ncPath, bmpPath, width, height, colors, viewAngles, fileKind, nullptr);
}

// The caller must keep *stop alive until the call returns, as it is read during the work.
extern "C" __attribute__((visibility("default"))) int CNCToBMPStoppable(
    const char* ncPath, const char* bmpPath, int width, int height, const uint32_t* colors,
    const double* viewAngles, int fileKind, const int32_t* stop)
{
    return Render(ncPath, bmpPath, width, height, colors, viewAngles, fileKind, stop);
}
