#pragma once
// The plot drawn off screen into an image: a compatibility-profile context of
// its own on an off-screen surface, a framebuffer object of the size asked
// for, and the panel's drawing (PlotGLRenderer.h). The context that was
// current before is current again afterwards. Needs a platform with OpenGL
// (not the offscreen or minimal one).

#include <QImage>

#include <string>

#include "backplot/qt/PlotGLRenderer.h"

// The scene in the view, `width` x `height` pixels (made smaller, keeping the
// proportions, when the framebuffer cannot be that large), opaque RGB. A null
// image and the reason in `error` when no context or framebuffer could be made.
QImage RenderPlotImage(const backplot::SceneArrays& scene, const backplot::PlotView& view, PlotRenderOptions options,
                       int width, int height, std::string& error);
