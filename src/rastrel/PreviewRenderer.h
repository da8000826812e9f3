// One preview: reads an NC program file, builds its tool path (one to three
// passes) and renders it into a BMP file. All state lives in the object, so
// every call starts afresh; the exported CNCToBMP makes one per call.
#pragma once

#include <cstdint>
#include <string>

namespace rastrel {

class PreviewRenderer {
public:
    // Result: 0 written, -1 no memory, -2 the NC file cannot be opened (or
    // ncPath is null), -3 the BMP file cannot be rendered or written, -5 size
    // out of range (width 50..2000, height 30..2000). colors (background,
    // path, rapid as 0x00BBGGRR) and viewAngles (degrees about X, Y, Z) may be
    // null. fileKind: 0 ISO G-code, 2 APT/CL, 3 conversational. -6 (kStopped)
    // when another thread raised *stop (stop may be null), nothing written.
    int CNCToBMP(const char* ncPath, const char* bmpPath, int width, int height,
                 const uint32_t* colors, const double* viewAngles, int fileKind,
                 const int32_t* stop = nullptr);
};

// The BMP path used when none is given: the temp folder (TMPDIR, else /tmp)
// and the NC file's name (after its last '/', '\' or ':') with its extension
// replaced by ".bmp" (or ".bmp" appended).
std::string DefaultBitmapPath(const char* ncPath);

}  // namespace rastrel
