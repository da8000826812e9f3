// Writes a 24-bit uncompressed BMP file: file header, the bitmap header as the
// picture was built, and the bottom-up pixel rows (BGR, rows padded to 4 bytes).
#pragma once

#include <cstdint>

namespace rastrel {

struct BitmapInfoHeader {
    uint32_t biSize = 40;
    int32_t biWidth = 0;
    int32_t biHeight = 0;  // positive: bottom-up rows
    uint16_t biPlanes = 1;
    uint16_t biBitCount = 24;
    uint32_t biCompression = 0;  // BI_RGB
    uint32_t biSizeImage = 0;
    int32_t biXPelsPerMeter = 0;
    int32_t biYPelsPerMeter = 0;
    uint32_t biClrUsed = 0;
    uint32_t biClrImportant = 0;
};

// Bytes of one 24-bit row padded to a multiple of 4.
inline uint32_t BitmapRowSize(int32_t width)
{
    return ((static_cast<uint32_t>(width) * 24u + 31u) / 32u) * 4u;
}

// Image size: |biHeight| rows, or biSizeImage when that is not 0.
uint32_t BitmapImageSize(const BitmapInfoHeader& header);

// 0 when the whole file was written, -3 when it could not be created or a
// write fell short (a partial file stays).
int WriteBitmapFile(const BitmapInfoHeader& header, const uint8_t* pixels, const char* path);

}  // namespace rastrel
