/*
 * Lays out both headers byte by byte and writes them ahead of the pixel rows, so the file depends
 * on neither struct padding nor the host's byte order.
 */
#include "rastrel/BitmapWriter.h"

#include <cstdio>
#include <cstdlib>

namespace rastrel {

namespace {
// Low byte first; the caller's pointer moves on, so successive calls lay the fields end to end.
void Put16(uint8_t*& p, uint16_t v)
{
    *p++ = static_cast<uint8_t>(v);
    *p++ = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t*& p, uint32_t v)
{
    for (int k = 0; k < 4; ++k)
        *p++ = static_cast<uint8_t>(v >> (8 * k));
}
}  // namespace

uint32_t BitmapImageSize(const BitmapInfoHeader& h)
{
    if (h.biSizeImage != 0)
        return h.biSizeImage;
    // Widened before abs, since the lowest 32-bit height has no positive 32-bit counterpart. Width
    // 3 and height -2 give 2 rows of 12 bytes, 24 in all.
    const uint32_t rows = static_cast<uint32_t>(std::abs(static_cast<long long>(h.biHeight)));
    return rows * BitmapRowSize(h.biWidth);
}

int WriteBitmapFile(const BitmapInfoHeader& h, const uint8_t* pixels, const char* path)
{
    if (!path || !pixels)
        return -3;
    std::FILE* f = std::fopen(path, "wb");
    if (!f)
        return -3;
    const uint32_t imageSize = BitmapImageSize(h);

    uint8_t fileHeader[14];
    uint8_t* p = fileHeader;
    Put16(p, 0x4D42);
    Put32(p, 54 + imageSize);
    Put16(p, 0);
    Put16(p, 0);
    // The pixels start after 14 + 40 header bytes.
    Put32(p, 54);

    uint8_t infoHeader[40];
    p = infoHeader;
    Put32(p, h.biSize);
    Put32(p, static_cast<uint32_t>(h.biWidth));
    Put32(p, static_cast<uint32_t>(h.biHeight));
    Put16(p, h.biPlanes);
    Put16(p, h.biBitCount);
    Put32(p, h.biCompression);
    Put32(p, h.biSizeImage);
    Put32(p, static_cast<uint32_t>(h.biXPelsPerMeter));
    Put32(p, static_cast<uint32_t>(h.biYPelsPerMeter));
    Put32(p, h.biClrUsed);
    Put32(p, h.biClrImportant);

    const bool ok = std::fwrite(fileHeader, 1, sizeof fileHeader, f) == sizeof fileHeader &&
                    std::fwrite(infoHeader, 1, sizeof infoHeader, f) == sizeof infoHeader &&
                    std::fwrite(pixels, 1, imageSize, f) == imageSize;
    // Closed even after a short write, and checked because buffered bytes may fail only when
    // flushed here.
    const bool closed = std::fclose(f) == 0;
    return ok && closed ? 0 : -3;
}

}  // namespace rastrel
