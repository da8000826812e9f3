// CNCToBMP through the program's own library loader while a Qt OpenGL context
// of the display is current on the thread: the preview draws, and Qt's context
// still works afterwards.
#include "BmpFile.h"
#include "PreviewCheck.h"
#include "platform/SharedLibrary.h"
#include "rastrel/rastrel.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <gtest/gtest.h>

using namespace rastrel_test;

TEST(PreviewInQtWithContext, LeavesTheHostContextUsable)
{
    QOpenGLContext ctx;
    QOffscreenSurface surface;
    surface.create();
    ASSERT_TRUE(ctx.create() && ctx.makeCurrent(&surface)) << "no OpenGL context on the display";

    TempDir dir;
    const std::string nc = dir.Write("p.nc", kPreviewProgram);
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
