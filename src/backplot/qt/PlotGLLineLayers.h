#pragma once
// Helper threads that draw parts of the move lines, each into a layer of its
// own, while the caller draws the first part itself. A software renderer
// prepares every line on the thread that draws it, so a million lines keep
// one processor busy for most of a frame; split over helpers, that work runs
// side by side. Each helper owns an OpenGL context sharing objects with the
// caller's (the buffer objects of the moves, the layers' textures) and draws
// into a framebuffer of the viewport's size, cleared to transparent. Laid
// over the caller's picture in order, with the alpha test letting through
// what the lines covered, the layers give the picture one draw would give:
// without blending a pixel shows the last line drawn over it.
//
// Made, used and destroyed in the thread of the sharing context, with that
// context current.

#include <memory>
#include <vector>

class QOpenGLContext;

class PlotGLLineLayers {
 public:
  // Starts `helpers` threads whose contexts share objects with `share`.
  // Usable() is false when a helper's context could not be made.
  PlotGLLineLayers(QOpenGLContext* share, int helpers);
  ~PlotGLLineLayers();
  PlotGLLineLayers(const PlotGLLineLayers&) = delete;
  PlotGLLineLayers& operator=(const PlotGLLineLayers&) = delete;

  bool Usable() const;
  int Helpers() const;

  // What the helpers draw: GL_LINES from the two buffer objects (3 floats a
  // vertex; 4 bytes of colour a vertex, flat shaded by the second vertex or
  // smooth) with the caller's matrices into a viewport of width x height.
  struct Job {
    unsigned vertexBuffer = 0, colorBuffer = 0;
    bool smooth = false;
    int width = 1, height = 1;
    double projection[16] = {}, modelView[16] = {};
  };
  // Helper i draws the lines [first[i], first[i] + count[i]). Waits for the
  // caller's context to finish its earlier work first (the layers' textures
  // may still be read by it).
  void Start(const Job& job, const std::vector<long long>& first, const std::vector<long long>& count);
  // Waits for the helpers; the layers' textures in helper order (0 where a
  // helper drew nothing).
  std::vector<unsigned> Finish();

 private:
  struct Shared;
  std::unique_ptr<Shared> shared_;
};
