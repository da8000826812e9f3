// CNCToBMP called through the program's own library loader from inside a
// running QApplication, whose Qt already holds glvnd's libOpenGL in the global
// symbol scope: the picture must still be drawn (not silently black).
#include "BmpFile.h"
#include "platform/SharedLibrary.h"
#include "rastrel/rastrel.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <gtest/gtest.h>

using namespace rastrel_test;

namespace {

const char* kProgram = "G0 X0 Y0\nG1 X100 F100\nY50\nX0\nY0\nG0 X100 Y50\nM30\n";

void ExpectDrawn(const std::string& bmpPath)
{
    Bmp b;
    ASSERT_TRUE(b.Load(bmpPath));
    EXPECT_EQ(b.At(0, 0), 0xFFFFFFu);
    EXPECT_GT(b.Count(0xFF0000), 500) << "tool path in blue";
    EXPECT_GT(b.Count(0x0000FF), 50) << "rapid move in red";
}

class PreviewInQt : public ::testing::TestWithParam<unsigned> {};

}  // namespace

TEST_P(PreviewInQt, DrawsThroughTheProgramLoader)
{
    TempDir dir;
    const std::string nc = dir.Write("p.nc", kProgram);
    platform::SharedLibrary lib;
    ASSERT_TRUE(lib.loadFromDir(TESSIK_BIN_DIR, "rastrel.so", GetParam())) << lib.error();
    auto render = lib.function<CNCToBMPFunc>("CNCToBMP");
    ASSERT_NE(render, nullptr);
    const double angles[3] = {0, 0, 0};
    const std::string bmp = dir.File("p.bmp");
    ASSERT_EQ(render(nc.c_str(), bmp.c_str(), 300, 200, nullptr, angles, 0), 0);
    ExpectDrawn(bmp);
}

INSTANTIATE_TEST_SUITE_P(LoadFlags, PreviewInQt,
                         ::testing::Values(unsigned(platform::SharedLibrary::Default),
                                           unsigned(platform::SharedLibrary::DeepBind)));

// With a Qt OpenGL context current on the thread (a display is needed), the
// preview draws and Qt's context still works afterwards.
TEST(PreviewInQtWithContext, LeavesTheHostContextUsable)
{
    QOpenGLContext ctx;
    QOffscreenSurface surface;
    surface.create();
    if (!ctx.create() || !ctx.makeCurrent(&surface))
        GTEST_SKIP() << "no OpenGL context on this platform";

    TempDir dir;
    const std::string nc = dir.Write("p.nc", kProgram);
    platform::SharedLibrary lib;
    ASSERT_TRUE(lib.loadFromDir(TESSIK_BIN_DIR, "rastrel.so")) << lib.error();
    auto render = lib.function<CNCToBMPFunc>("CNCToBMP");
    const std::string bmp = dir.File("p.bmp");
    ASSERT_EQ(render(nc.c_str(), bmp.c_str(), 300, 200, nullptr, nullptr, 0), 0);
    ExpectDrawn(bmp);

    ASSERT_TRUE(ctx.makeCurrent(&surface));
    QOpenGLFunctions* f = ctx.functions();
    f->glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
    f->glClear(GL_COLOR_BUFFER_BIT);
    f->glFinish();
    unsigned char px[4] = {};
    f->glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(f->glGetError(), GLenum(GL_NO_ERROR));
    EXPECT_EQ(px[1], 255) << "Qt's context clears in green again";
    EXPECT_EQ(px[0], 0);
    ctx.doneCurrent();
}
