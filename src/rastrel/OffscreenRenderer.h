// Draws the point list off-screen with OSMesa into a 24-bit picture and writes
// it as a BMP file: the drawing fitted into the picture and turned by the view
// angles, an axis triad with letters at the model origin, feed moves solid in
// the path colour and rapid moves dashed in the rapid colour. Needs no display.
#pragma once

#include "rastrel/StopFlag.h"
#include "rastrel/ToolpathBuilder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rastrel {

struct GlApi;

// Colours are COLORREF values 0x00BBGGRR.
inline constexpr uint32_t kDefaultBackground = 0xFFFFFF;
inline constexpr uint32_t kDefaultPath = 0xFF0000;
inline constexpr uint32_t kDefaultRapid = 0x0000FF;

struct RenderState {
    double angles[3] = {0.0, 0.0, 0.0};  // degrees about X, Y, Z
    double translation[3] = {0.0, 0.0, -8.0};
    double volume[6] = {-10.0, 10.0, -10.0, 10.0, -9000000.0, 9000000.0};
    uint32_t colors[3] = {kDefaultBackground, kDefaultPath, kDefaultRapid};
    float background[3] = {1.0f, 1.0f, 1.0f};
    double path[3] = {0.0, 0.0, 1.0};
    double rapid[3] = {1.0, 0.0, 0.0};
    double axisLength = 0.0;
    unsigned fontBase = 0;
};

class OffscreenRenderer {
public:
    // colors may be null (defaults); viewAngles null means (0, 0, 0).
    void InitRenderState(const uint32_t* colors, const double* viewAngles);
    void SetViewAngles(double x, double y, double z);
    // A raised flag ends the drawing; RenderToBitmap then writes nothing.
    void SetStop(StopFlag stop) { stop_ = stop; }
    const RenderState& State() const { return state_; }

    // Renders and writes the BMP file: 0, or -3 when the off-screen context
    // could not be had (nothing written) or the file could not be written,
    // or kStopped when the stop flag was raised (nothing written).
    // Extents that no point entered leave the default view volume.
    int RenderToBitmap(int width, int height, const std::string& path,
                       const std::vector<CoordVal>& points, const Extents& extents);

    // Point (x, y, z) through a 4 x 4 matrix in OpenGL's column order; left
    // unchanged when w is 0.
    static void TransformPoint(double& x, double& y, double& z, const double m[16]);

private:
    void Draw(const GlApi& gl, int width, int height, const std::vector<CoordVal>& points,
              const Extents& extents);
    void SetProjection(const GlApi& gl, int width, int height);
    void FitView(const GlApi& gl, int width, int height, const Extents& extents);
    void ApplyRotations(const GlApi& gl);
    void DrawAxes(const GlApi& gl);
    void DrawPath(const GlApi& gl, int width, int height, const std::vector<CoordVal>& points);
    void BuildFontLists(const GlApi& gl);
    void FreeFontLists(const GlApi& gl);
    void GLPrint(const GlApi& gl, const char* text);
    void ScreenToModel(const GlApi& gl, int x, int y, double& mx, double& my, double& mz);

    RenderState state_;
    StopFlag stop_;
};

// The result of a preview ended by its stop flag.
inline constexpr int kStopped = -6;

}  // namespace rastrel
