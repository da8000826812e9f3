/*
 * Renders a plot into a QImage without a window. It makes a private OpenGL context and
 * framebuffer, lets a PlotGLRenderer draw into them, reads the pixels back and tears everything
 * down again. Teardown order matters throughout: OpenGL objects go while their context is current,
 * and the caller's context returns last.
 */
#include "backplot/qt/PlotGLImage.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QSurfaceFormat>

#include <algorithm>

namespace {

// Makes the context current that was current at construction, at the end.
class RestoreContext {
 public:
  // The surface is remembered too, since makeCurrent needs both; with no current context both are
  // null and nothing is restored.
  RestoreContext() : context_(QOpenGLContext::currentContext()), surface_(context_ ? context_->surface() : nullptr) {}
  ~RestoreContext() {
    if (context_ && surface_) context_->makeCurrent(surface_);
  }
  RestoreContext(const RestoreContext&) = delete;
  RestoreContext& operator=(const RestoreContext&) = delete;

 private:
  QOpenGLContext* context_;
  QSurface* surface_;
};

}  // namespace

QImage RenderPlotImage(const backplot::SceneArrays& scene, const backplot::PlotView& view, PlotRenderOptions options,
                       int width, int height, std::string& error) {
  error.clear();
  if (width < 1 || height < 1) {
    error = "The picture has no size.";
    return {};
  }
  // Declared before the surface and the context, so it is destroyed after them and the caller's
  // context comes back once the private one is gone.
  RestoreContext restore;
  QSurfaceFormat format = QSurfaceFormat::defaultFormat();
  format.setProfile(QSurfaceFormat::CompatibilityProfile);
  if (format.depthBufferSize() < 16) format.setDepthBufferSize(24);
  QOffscreenSurface surface;
  surface.setFormat(format);
  surface.create();
  QOpenGLContext context;
  context.setFormat(format);
  if (!surface.isValid() || !context.create() || !context.makeCurrent(&surface)) {
    error = "No OpenGL context could be made for the picture.";
    return {};
  }
  auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(&context);
  if (!gl) {
    context.doneCurrent();
    error = "The OpenGL context cannot draw the plot.";
    return {};
  }
  // The framebuffer's sides are bounded by the renderer's limits.
  GLint maxTexture = 0, maxViewport[2] = {0, 0};
  gl->glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxTexture);
  gl->glGetIntegerv(GL_MAX_VIEWPORT_DIMS, maxViewport);
  // The smallest of the three limits counts, with 2048 standing in for one reported as 0. A
  // texture limit of 16384 and a viewport limit of 16384 x 8192 give 8192.
  const int limit = std::max(1, std::min({maxTexture > 0 ? maxTexture : 2048, maxViewport[0] > 0 ? maxViewport[0] : 2048,
                                          maxViewport[1] > 0 ? maxViewport[1] : 2048}));
  if (width > limit || height > limit) {
    // One factor for both sides keeps the proportions: 16384 x 4096 under a limit of 8192 gets f =
    // 0.5 and becomes 8192 x 2048. The clamp keeps a very thin picture at least 1 pixel wide and
    // high.
    const double f = static_cast<double>(limit) / std::max(width, height);
    width = std::clamp(static_cast<int>(width * f), 1, limit);
    height = std::clamp(static_cast<int>(height * f), 1, limit);
  }
  QImage image;
  {
    // The inner block destroys the framebuffer before doneCurrent below.
    QOpenGLFramebufferObjectFormat fboFormat;
    fboFormat.setAttachment(QOpenGLFramebufferObject::CombinedDepthStencil);
    QOpenGLFramebufferObject fbo(width, height, fboFormat);
    if (!fbo.isValid() || !fbo.bind()) {
      error = "No off-screen framebuffer of " + std::to_string(width) + " x " + std::to_string(height) +
              " pixels could be made.";
    } else {
      PlotGLRenderer renderer(gl);
      // The size may have been reduced above, so the caller's viewport values are replaced.
      options.viewportWidth = width;
      options.viewportHeight = height;
      renderer.Draw(scene, view, options);
      gl->glFinish();
      // The colours as drawn, alpha left out (as a 24-bit bitmap holds them).
      QImage read(width, height, QImage::Format_RGBX8888);
      gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
      gl->glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, read.bits());
      // OpenGL delivers the bottom row first and QImage starts at the top, hence the flip.
      image = read.mirrored().convertToFormat(QImage::Format_RGB32);
      // Has to run while the context is current, as it deletes the renderer's OpenGL objects.
      renderer.Release();
      fbo.release();
    }
  }
  context.doneCurrent();
  return image;
}
