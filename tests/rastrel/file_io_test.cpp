/*
 * Checks the bitmap writer and the NC file reader against real files in a temp folder that
 * vanishes with each test. Bitmaps are read back through the Bmp helper, which works out row size
 * and layout by itself, so the writer is not measured with its own code. Both functions return 0
 * for success and a negative number for failure.
 */
#include "BmpFile.h"
#include "rastrel/BitmapWriter.h"
#include "rastrel/NcFileReader.h"

#include <gtest/gtest.h>

using namespace rastrel;
using namespace rastrel_test;

TEST(WriteBitmapFile, SizesAndPadding)
{
    // The widths cover both padding cases: 300 pixels fill 900 bytes exactly, 301 need 903 and are
    // padded to 904. File size is 54 + row * height, so 54 + 904 * 200 = 180854.
    TempDir dir;
    struct Case {
        int w, h;
        uint32_t row, file;
    } cases[] = {{300, 200, 900, 180054}, {301, 200, 904, 180854}, {50, 30, 152, 54 + 4560}};
    for (const Case& c : cases) {
        BitmapInfoHeader h;
        h.biWidth = c.w;
        h.biHeight = c.h;
        EXPECT_EQ(BitmapRowSize(c.w), c.row);
        std::vector<uint8_t> pixels(BitmapImageSize(h), 0x7F);
        const std::string path = dir.File("b.bmp");
        ASSERT_EQ(WriteBitmapFile(h, pixels.data(), path.c_str()), 0);
        Bmp b;
        ASSERT_TRUE(b.Load(path));
        EXPECT_EQ(b.bytes.size(), c.file);
        EXPECT_EQ(Bmp::U32(b.bytes, 2), c.file);
        EXPECT_EQ(Bmp::U32(b.bytes, 34), 0u);  // biSizeImage stays 0
    }
    BitmapInfoHeader h;
    h.biWidth = 50;
    h.biHeight = 30;
    std::vector<uint8_t> pixels(BitmapImageSize(h));
    // The writer does not create a missing parent folder.
    EXPECT_EQ(WriteBitmapFile(h, pixels.data(), dir.File("none/b.bmp").c_str()), -3);
    EXPECT_FALSE(FileExists(dir.File("none/b.bmp")));
}

TEST(ReadNCFile, LineEndsNulsAndFailures)
{
    TempDir dir;
    // Inputs with a NUL are built with an explicit length, since a plain literal would end at the
    // NUL.
    struct Case {
        const char* name;
        std::string bytes, text;
    } cases[] = {
        {"final CR LF is cut", "G1 X1\r\nY2\r\n", "G1 X1\r\nY2"},
        {"short file keeps it", "X\r\n", "X\r\n"},
        {"LF CR CR turns every CR into LF", "A\n\r\rB\r\n", "A\n\n\nB\n\n"},
        {"early NUL becomes ~", std::string("X1\0Y2 long enough text\r\n", 24),
         std::string("X1~Y2 long enough text~\n")},
        {"late NUL cuts", std::string("G1 X1 Y2\0Z", 10), "G1 X1 Y2"},
    };
    for (const Case& c : cases) {
        // Old content must be replaced, not appended to.
        std::string text = "old";
        ASSERT_EQ(ReadNCFile(text, dir.Write("f.nc", c.bytes).c_str(), false), 0) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
    }
    std::string text = "old";
    EXPECT_EQ(ReadNCFile(text, dir.Write("u.nc", "g1 x1").c_str(), true), 0);
    EXPECT_EQ(text, "G1 X1");
    text = "old";
    EXPECT_EQ(ReadNCFile(text, dir.File("missing.nc").c_str(), false), -2);
    // A folder counts as a failed read, just like a missing file or a null path.
    EXPECT_EQ(ReadNCFile(text, dir.Path().c_str(), false), -2);
    EXPECT_EQ(ReadNCFile(text, nullptr, false), -2);
    // One check covers all three failures: none of them may touch the caller's text.
    EXPECT_EQ(text, "old");
}
