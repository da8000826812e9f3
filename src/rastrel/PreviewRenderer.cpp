/*
 * Takes a program file to a finished bitmap: read the text, build the points, then render them.
 * One shared state object carries the builder's findings, and these decide whether the path is
 * built again before drawing. Failures end the run early with a negative code.
 */
#include "rastrel/PreviewRenderer.h"

#include "rastrel/NcFileReader.h"
#include "rastrel/OffscreenRenderer.h"
#include "rastrel/ToolpathBuilder.h"

#include <cstdlib>

namespace rastrel {

std::string DefaultBitmapPath(const char* ncPath)
{
    std::string name(ncPath ? ncPath : "");
    const std::size_t slash = name.find_last_of("/\\:");
    // With TMPDIR unset, "/jobs/part.nc" becomes "/tmp/part.bmp".
    if (slash != std::string::npos)
        name.erase(0, slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string::npos)
        name.erase(dot);
    name += ".bmp";
    const char* tmp = std::getenv("TMPDIR");
    std::string folder = tmp && *tmp ? tmp : "/tmp";
    if (folder.back() != '/')
        folder += '/';
    return folder + name;
}

int PreviewRenderer::CNCToBMP(const char* ncPath, const char* bmpPath, int width, int height,
                              const uint32_t* colors, const double* viewAngles, int fileKind,
                              const int32_t* stop)
{
    // Checked before any file is touched, so the renderer gets no zero height to divide by.
    if (width < 50 || width > 2000 || height < 30 || height > 2000)
        return -5;
    std::string text;
    const int read = ReadNCFile(text, ncPath, false);
    if (read < 0)
        return read;

    PreviewState state;
    state.stop = StopFlag(stop);
    OffscreenRenderer renderer;
    renderer.InitRenderState(colors, viewAngles);
    renderer.SetStop(state.stop);
    ToolpathBuilder builder(state);
    builder.BuildToolpath(text, fileKind, 0);
    // Tested ahead of readStopped, so a raised stop flag takes precedence in the result.
    if (state.stop.Raised())
        return kStopped;
    if (state.readStopped)
        return -4;
    // Without extents the view could not be fitted, so the text is built again with 1 as the last
    // argument.
    if (!state.extentsSet)
        builder.BuildToolpath(text, fileKind, 1);
    if (!state.ySeen) {
        // No Y axis: a lathe program, shown with Z to the right and X up.
        renderer.SetViewAngles(90.0, 90.0, 0.0);
        state.lathe = true;
        // Set before the rebuild; the OR keeps the options already there.
        state.readerOptions |= 4;
        builder.BuildToolpath(text, fileKind, 0);
    }
    if (state.stop.Raised())
        return kStopped;
    const std::string path = bmpPath ? std::string(bmpPath) : DefaultBitmapPath(ncPath);
    return renderer.RenderToBitmap(width, height, path, builder.Points(), builder.GetExtents());
}

}  // namespace rastrel
