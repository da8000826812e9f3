#pragma once
// What the preview tests inside a QApplication draw and check.
#include "BmpFile.h"

#include <gtest/gtest.h>

#include <string>

namespace rastrel_test {

inline const char* kPreviewProgram = "G0 X0 Y0\nG1 X100 F100\nY50\nX0\nY0\nG0 X100 Y50\nM30\n";

// The picture of kPreviewProgram: white ground, the feed moves in blue, the rapid in red.
inline void ExpectDrawn(const std::string& bmpPath)
{
    Bmp b;
    ASSERT_TRUE(b.Load(bmpPath));
    EXPECT_EQ(b.At(0, 0), 0xFFFFFFu);
    EXPECT_GT(b.Count(0xFF0000), 500) << "tool path in blue";
    EXPECT_GT(b.Count(0x0000FF), 50) << "rapid move in red";
}

}  // namespace rastrel_test
