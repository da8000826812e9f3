// CNCToBMP called through the program's own library loader from inside a
// running QApplication, whose Qt already holds glvnd's libOpenGL in the global
// symbol scope: the picture must still be drawn (not silently black).
#include "BmpFile.h"
#include "PreviewCheck.h"
#include "platform/SharedLibrary.h"
#include "rastrel/rastrel.h"

#include <gtest/gtest.h>

using namespace rastrel_test;

namespace {

class PreviewInQt : public ::testing::TestWithParam<unsigned> {};

}  // namespace

TEST_P(PreviewInQt, DrawsThroughTheProgramLoader)
{
    TempDir dir;
    const std::string nc = dir.Write("p.nc", kPreviewProgram);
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
