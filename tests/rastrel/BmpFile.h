// Test helper: reads a 24-bit BMP file as the renderer writes it, and writes
// program texts into a private temp folder.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rastrel_test {

struct Bmp {
    std::vector<uint8_t> bytes;
    int width = 0, height = 0;
    uint32_t rowSize = 0;

    // Little-endian read; the top byte is widened to unsigned first, because shifting it as an int
    // could reach the sign bit. The caller makes sure that four bytes exist at the offset.
    static uint32_t U32(const std::vector<uint8_t>& b, std::size_t at)
    {
        return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
    }
    bool Load(const std::string& path)
    {
        std::ifstream f(path, std::ios::binary);
        if (!f)
            return false;
        bytes.assign(std::istreambuf_iterator<char>(f), {});
        if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
            return false;
        width = static_cast<int32_t>(U32(bytes, 18));
        height = static_cast<int32_t>(U32(bytes, 22));
        // Rows are padded to a multiple of four bytes: 50 pixels are 1200 bits, (1200 + 31) / 32 =
        // 38 words, so 152 bytes where the pixels alone need 150.
        rowSize = ((width * 24 + 31) / 32) * 4;
        return bytes.size() >= 54 + std::size_t(rowSize) * height;
    }
    // Pixel as a COLORREF 0x00BBGGRR; y counted from the top.
    uint32_t At(int x, int y) const
    {
        // Rows are stored bottom up after 54 header bytes, so y = 0 reads the last one. Needs a
        // successful Load and a point inside the picture.
        const std::size_t at = 54 + std::size_t(height - 1 - y) * rowSize + 3 * x;
        // The file holds blue, green, red in that order; red goes into the low byte.
        return bytes[at + 2] | (bytes[at + 1] << 8) | (uint32_t(bytes[at]) << 16);
    }
    int Count(uint32_t color) const
    {
        int n = 0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                n += At(x, y) == color;
        return n;
    }
    // Bounding box of the pixels of one colour: x0, y0, x1, y1 (-1 when none).
    void Box(uint32_t color, int box[4]) const
    {
        // Start values beyond any real coordinate, so the first match replaces all four; box[2]
        // still at -1 afterwards means that no pixel matched.
        box[0] = box[1] = 1 << 30;
        box[2] = box[3] = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (At(x, y) == color) {
                    box[0] = std::min(box[0], x), box[1] = std::min(box[1], y);
                    box[2] = std::max(box[2], x), box[3] = std::max(box[3], y);
                }
        if (box[2] < 0)
            box[0] = box[1] = -1;
    }
};

class TempDir {
public:
    TempDir()
    {
        // A writable array, since mkdtemp replaces the X characters in place.
        char tmpl[] = "/tmp/rastrel_testXXXXXX";
        path_ = mkdtemp(tmpl);
    }
    ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
    const std::string& Path() const { return path_; }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    std::string Write(const std::string& name, const std::string& text) const
    {
        // Binary mode keeps CR, LF and NUL bytes exactly as the test gives them.
        std::ofstream f(File(name), std::ios::binary);
        f << text;
        return File(name);
    }

private:
    std::string path_;
};

inline bool FileExists(const std::string& p)
{
    std::ifstream f(p);
    return bool(f);
}

}  // namespace rastrel_test
