// The one export of rastrel.so. No exception leaves it.
#include "rastrel/rastrel.h"

#include "rastrel/PreviewRenderer.h"

#include <new>

extern "C" __attribute__((visibility("default"))) int CNCToBMP(
    const char* ncPath, const char* bmpPath, int width, int height, const uint32_t* colors,
    const double* viewAngles, int fileKind)
{
    try {
        return rastrel::PreviewRenderer().CNCToBMP(ncPath, bmpPath, width, height, colors,
                                                   viewAngles, fileKind);
    } catch (const std::bad_alloc&) {
        return -1;
    } catch (...) {
        return -1;
    }
}
