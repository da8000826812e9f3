/*
 * Draws a frame of the plot with fixed-function OpenGL 2.1. Draw sets up the view, has PlanFrame
 * decide what the frame contains, refreshes the buffers whose contents no longer hold and hands
 * over to DrawPlan, which paints in layers from the axes up to the tools. Moves come from a
 * rasterizer as a finished picture, and large sets of tool-axis lines may be split over
 * PlotGLLineLayers; LayOver places both on the frame. Cached buffers are tied to keys containing
 * the scene generation, so SceneChanged has to be called whenever the scene's contents change.
 * Every call that touches OpenGL needs the same context current.
 */
#include "backplot/qt/PlotGLRenderer.h"

#include <QOpenGLFunctions_2_1>

#include <algorithm>

#include "backplot/qt/PlotGLLineLayers.h"
#include "backplot/qt/PlotGLSymbols.h"

using backplot::ColorFromWin;
using backplot::Rgb;
using backplot::SceneSymbol;
using backplot::SymbolKind;

// Without OpenGL functions the renderer stays empty and Draw returns at once.
PlotGLRenderer::PlotGLRenderer(QOpenGLFunctions_2_1* gl) : gl_(gl) {
  if (!gl_) return;
  symbols_ = std::make_unique<PlotGLSymbols>(gl_);
}

// Does not delete the buffers and the move texture; Release must have done that while the context
// was current.
PlotGLRenderer::~PlotGLRenderer() = default;

// Leaves gl_ null, so a later Draw does nothing and a second Release is harmless.
void PlotGLRenderer::Release() {
  if (symbols_) symbols_->Release();
  symbols_.reset();
  if (gl_) {
    // The buffers are generated all together, so the first one tells whether any exist.
    if (buffers_[0]) gl_->glDeleteBuffers(kBufferCount, buffers_);
    if (moveTexture_) gl_->glDeleteTextures(1, &moveTexture_);
  }
  for (unsigned& b : buffers_) b = 0;
  moveTexture_ = 0;
  moveTextureSize_[0] = moveTextureSize_[1] = 0;
  gl_ = nullptr;
}

// The flag makes the next Draw upload the points again; the new generation makes the keys of the
// marks and cylinders differ, so these are rebuilt as well.
void PlotGLRenderer::SceneChanged() {
  sceneUploaded_ = false;
  ++sceneGeneration_;
}

// Leaves its buffer bound, so callers unbind after their last upload. Colours go into the slot
// right after their vertices, which the drawing code relies on when it uses buffer + 1.
template <class T>
void PlotGLRenderer::UploadArray(int buffer, const std::vector<T>& v) {
  gl_->glBindBuffer(GL_ARRAY_BUFFER, buffers_[buffer]);
  gl_->glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(v.size() * sizeof(T)), v.empty() ? nullptr : v.data(),
                    GL_STATIC_DRAW);
}

void PlotGLRenderer::UploadScene(const backplot::SceneArrays& scene) {
  if (!buffers_[0]) gl_->glGenBuffers(kBufferCount, buffers_);
  UploadArray(kPoints, scene.points);
  UploadArray(kPointColors, scene.pointColors);
  // While a buffer is bound, glVertexPointer takes its argument as an offset into it; DrawPlan
  // passes addresses of vectors in places, so no binding may be left over.
  gl_->glBindBuffer(GL_ARRAY_BUFFER, 0);
  sceneUploaded_ = true;
}

void PlotGLRenderer::Draw(const backplot::SceneArrays& scene, const backplot::PlotView& view,
                          const PlotRenderOptions& o) {
  if (!gl_) return;
  auto* gl = gl_;
  gl->glViewport(0, 0, static_cast<int>(o.viewportWidth), static_cast<int>(o.viewportHeight));
  const Rgb bg = ColorFromWin(o.background);
  gl->glClearColor(bg.r, bg.g, bg.b, o.clearAlpha);
  gl->glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // With the depth test off, what is drawn later covers what came before; the order in DrawPlan
  // decides what is seen.
  gl->glDisable(GL_DEPTH_TEST);
  const double a = view.Aspect();
  gl->glMatrixMode(GL_PROJECTION);
  gl->glLoadIdentity();
  // The aspect ratio widens the horizontal limits only: -10 to 10 with an aspect of 1.5 becomes
  // -15 to 15.
  gl->glOrtho(view.volume[0] * a, view.volume[1] * a, view.volume[2], view.volume[3], view.volume[4],
              view.volume[5]);
  gl->glMatrixMode(GL_MODELVIEW);
  gl->glLoadIdentity();
  gl->glPushMatrix();
  // Each call multiplies on the right, so a point is turned about Z first, then Y, then X, and
  // shifted last.
  gl->glTranslated(view.pan[0], view.pan[1], view.pan[2]);
  gl->glRotated(view.rot[0], 1, 0, 0);
  gl->glRotated(view.rot[1], 0, 1, 0);
  gl->glRotated(view.rot[2], 0, 0, 1);

  backplot::FrameParams params;
  params.viewWidth = view.volume[1] - view.volume[0];
  for (int i = 0; i < 3; ++i) params.viewRot[i] = view.rot[i];
  params.showFlags = o.showFlags;
  params.breakpoints = o.breakpoints;
  params.replayPos = o.replayPos;
  // The length found by the previous frame; PlanFrame returns the one for the next.
  params.axisLength = axisLength_;
  {
    double projection[16], modelView[16];
    gl->glGetDoublev(GL_PROJECTION_MATRIX, projection);
    gl->glGetDoublev(GL_MODELVIEW_MATRIX, modelView);
    backplot::Mat4 pm, mv;
    std::copy(projection, projection + 16, pm.begin());
    std::copy(modelView, modelView + 16, mv.begin());
    // Projection times model-view, taken before any symbol's own frame is applied; PlanFrame and
    // the rasterizer project with this same matrix.
    mvp_ = backplot::MultiplyMatrix(pm, mv);
  }
  params.mvp = mvp_;
  params.viewportWidth = o.viewportWidth;
  params.viewportHeight = o.viewportHeight;
  if (!sceneUploaded_) UploadScene(scene);
  // Gathers the values that decide whether the tool-axis lines in the buffers still hold. It is
  // built before PlanFrame runs and so contains the axis length that went into the plan.
  MarksKey marks{sceneGeneration_,      params.viewWidth, params.axisLength, params.showFlags, params.replayPos,
                 backplot::RefArrowsShown(params.viewRot), params.breakpoints};
  // Tells PlanFrame that the lines uploaded earlier remain in use; the buffers below are then left
  // untouched.
  params.keepMarks = buffers_[kMarks] && marks == marksKey_;
  backplot::PlanFrame(scene, params, o.replayData, plan_);
  axisLength_ = plan_.axisLength;
  if (!params.keepMarks && buffers_[kMarks]) {
    UploadArray(kMarks, plan_.marks);
    UploadArray(kMarkColors, plan_.markColors);
    UploadArray(kMarkRapids, plan_.markRapids);
    UploadArray(kMarkRapidColors, plan_.markRapidColors);
    gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Three floats make a vertex. The counts are kept because DrawPlan needs them in later frames,
    // when the marks are not uploaded again.
    markVertices_ = plan_.marks.size() / 3;
    markRapidVertices_ = plan_.markRapids.size() / 3;
    marksKey_ = std::move(marks);
  }
  DrawPlan(scene, view, o);
  gl->glPopMatrix();
}

// Draws lines from a vertex buffer and the colour buffer after it. The caller must have enabled
// both client arrays.
void PlotGLRenderer::DrawLines(int buffer, long long lines, bool smooth, const PlotRenderOptions& o) {
  auto* gl = gl_;
  if (lines <= 0 || !buffers_[buffer]) return;
  // Helpers join in from layersFrom_ lines on; below that, or without usable layers, everything is
  // drawn here.
  const int helpers = layers_ && layers_->Usable() && lines >= layersFrom_ ? layers_->Helpers() : 0;
  // The first part is drawn here while the helpers draw the rest, a part each.
  const long long part = lines / (helpers + 1), own = lines - part * helpers;
  if (helpers > 0 && part > 0) {
    PlotGLLineLayers::Job job;
    job.vertexBuffer = buffers_[buffer];
    job.colorBuffer = buffers_[buffer + 1];
    job.smooth = smooth;
    job.width = std::max(1, static_cast<int>(o.viewportWidth));
    job.height = std::max(1, static_cast<int>(o.viewportHeight));
    gl->glGetDoublev(GL_PROJECTION_MATRIX, job.projection);
    gl->glGetDoublev(GL_MODELVIEW_MATRIX, job.modelView);
    std::vector<long long> first, count;
    for (int i = 0; i < helpers; ++i) first.push_back(own + part * i), count.push_back(part);
    layers_->Start(job, first, count);
  }
  gl->glBindBuffer(GL_ARRAY_BUFFER, buffers_[buffer]);
  gl->glVertexPointer(3, GL_FLOAT, 0, nullptr);
  gl->glBindBuffer(GL_ARRAY_BUFFER, buffers_[buffer + 1]);
  gl->glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
  gl->glDrawArrays(GL_LINES, 0, static_cast<GLsizei>((helpers > 0 && part > 0 ? own : lines) * 2));
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  // The layers go on after the own part and in helper order, so later lines cover earlier ones as
  // in a single draw.
  if (helpers > 0 && part > 0) LayOver(layers_->Finish());
}

// Has the rasterizer make one picture of lines, arcs and rapids, loads it into a texture and lays
// it over what is drawn so far.
void PlotGLRenderer::DrawMoves(const backplot::SceneArrays& scene, const PlotRenderOptions& o) {
  auto* gl = gl_;
  backplot::RasterFrame f;
  f.mvp = mvp_;
  f.width = std::max(1, static_cast<int>(o.viewportWidth));
  f.height = std::max(1, static_cast<int>(o.viewportHeight));
  f.lines = plan_.lines;
  f.arcs = plan_.arcs;
  // Hidden rapids count as 0, so they neither appear nor keep an otherwise empty frame from
  // returning early.
  f.rapids = plan_.rapidsShown ? plan_.rapids : 0;
  f.sceneKey = sceneGeneration_;
  if (f.lines == 0 && f.arcs == 0 && f.rapids == 0) return;
  const std::vector<uint32_t>& picture = raster_.Draw(scene, f);
  if (!moveTexture_) gl->glGenTextures(1, &moveTexture_);
  gl->glBindTexture(GL_TEXTURE_2D, moveTexture_);
  gl->glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  // Storage is allocated only when the size changes; otherwise the pixels are replaced in place.
  if (moveTextureSize_[0] != f.width || moveTextureSize_[1] != f.height) {
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, f.width, f.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
    moveTextureSize_[0] = f.width, moveTextureSize_[1] = f.height;
  } else {
    gl->glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, f.width, f.height, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
  }
  gl->glBindTexture(GL_TEXTURE_2D, 0);
  LayOver({moveTexture_});
}

// Covers the viewport with each texture in turn. Identity matrices make -1 to 1 span the whole
// viewport, and the caller's matrices are restored at the end.
void PlotGLRenderer::LayOver(const std::vector<unsigned>& textures) {
  auto* gl = gl_;
  gl->glMatrixMode(GL_PROJECTION);
  gl->glPushMatrix();
  gl->glLoadIdentity();
  gl->glMatrixMode(GL_MODELVIEW);
  gl->glPushMatrix();
  gl->glLoadIdentity();
  // Texel for pixel; what no line covered stays transparent and is left out.
  gl->glEnable(GL_TEXTURE_2D);
  // Takes the texel's colour as it is; the default, set again below, would multiply it by the
  // current colour.
  gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
  gl->glEnable(GL_ALPHA_TEST);
  gl->glAlphaFunc(GL_GREATER, 0);
  for (unsigned texture : textures) {
    // 0 comes from a helper that drew nothing.
    if (!texture) continue;
    gl->glBindTexture(GL_TEXTURE_2D, texture);
    // The default minification filter expects mipmaps, which these textures lack; without this
    // setting they would count as incomplete.
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    gl->glBegin(GL_QUADS);
    gl->glTexCoord2f(0, 0);
    gl->glVertex2f(-1, -1);
    gl->glTexCoord2f(1, 0);
    gl->glVertex2f(1, -1);
    gl->glTexCoord2f(1, 1);
    gl->glVertex2f(1, 1);
    gl->glTexCoord2f(0, 1);
    gl->glVertex2f(-1, 1);
    gl->glEnd();
  }
  gl->glBindTexture(GL_TEXTURE_2D, 0);
  gl->glDisable(GL_ALPHA_TEST);
  gl->glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  gl->glDisable(GL_TEXTURE_2D);
  gl->glPopMatrix();
  gl->glMatrixMode(GL_PROJECTION);
  gl->glPopMatrix();
  // DrawPlan pushes and multiplies symbol frames without choosing a matrix mode, so the model-view
  // matrix must be the selected one on return.
  gl->glMatrixMode(GL_MODELVIEW);
}

void PlotGLRenderer::DrawPlan(const backplot::SceneArrays& sc, const backplot::PlotView& view,
                              const PlotRenderOptions& o) {
  auto* gl = gl_;
  const backplot::FramePlan& plan = plan_;
  // Symbols of a turned frame are drawn with its matrix on top of the view's.
  auto inFrame = [&](uint32_t frame, auto&& draw) {
    // Frame 0 and an index beyond the list mean the view's own axes, with no extra matrix.
    if (frame == 0 || frame >= sc.frames.size()) return draw();
    gl->glPushMatrix();
    gl->glMultMatrixd(sc.frames[frame].data());
    draw();
    gl->glPopMatrix();
  };
  const int toward = backplot::AxisTowardViewer(view.rot);
  gl->glShadeModel(GL_SMOOTH);
  if (symbols_)
    for (const backplot::FrameItem& item : plan.before) {
      const SceneSymbol& s = sc.symbols[item.symbol];
      inFrame(s.frame, [&] {
        if (s.kind == SymbolKind::Axes)
          symbols_->DrawAxes(false, item.size, toward);
        else
          symbols_->DrawRotaryMarker(s.kind == SymbolKind::MarkerA ? 'A' : 'B', sc);
      });
    }
  if (!plan.turnedAxes.empty()) {
    gl->glLineWidth(1);
    gl->glEnableClientState(GL_VERTEX_ARRAY);
    gl->glEnableClientState(GL_COLOR_ARRAY);
    // Read straight from the plan's vectors, which requires that no array buffer is bound.
    gl->glVertexPointer(3, GL_FLOAT, 0, plan.turnedAxes.data());
    gl->glColorPointer(4, GL_UNSIGNED_BYTE, 0, plan.turnedAxisColors.data());
    gl->glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(plan.turnedAxes.size() / 3));
    gl->glDisableClientState(GL_COLOR_ARRAY);
    gl->glDisableClientState(GL_VERTEX_ARRAY);
  }
  if (symbols_)
    for (const backplot::FrameLetter& l : plan.letters) {
      // Red is the lowest byte, so 0x0000FF is pure red. The colour must precede glRasterPos,
      // which fixes the colour of the text printed after it.
      gl->glColor3ub(l.color & 0xFF, (l.color >> 8) & 0xFF, (l.color >> 16) & 0xFF);
      gl->glRasterPos3fv(l.p);
      const char text[2] = {l.letter, 0};
      symbols_->GLPrint(text);
    }

  // The moves: one colour per move, its end point's (the provoking vertex).
  gl->glShadeModel(GL_FLAT);
  gl->glLineWidth(1);
  gl->glEnableClientState(GL_VERTEX_ARRAY);
  gl->glEnableClientState(GL_COLOR_ARRAY);
  // Skips empty sets and buffers not generated yet. It leaves the colour buffer bound, so an
  // unbind has to follow before a vector's address is passed.
  auto drawBuffers = [&](int vertexBuffer, GLenum mode, size_t vertices) {
    if (vertices == 0 || !buffers_[vertexBuffer]) return;
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffers_[vertexBuffer]);
    gl->glVertexPointer(3, GL_FLOAT, 0, nullptr);
    gl->glBindBuffer(GL_ARRAY_BUFFER, buffers_[vertexBuffer + 1]);
    gl->glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
    gl->glDrawArrays(mode, 0, static_cast<GLsizei>(vertices));
  };
  // Lines, arcs and the rapids (dashed), drawn as one picture.
  DrawMoves(sc, o);
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  gl->glPointSize(2);
  drawBuffers(kPoints, GL_POINTS, plan.points);
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);

  // Two-coloured tool-axis lines, kept in buffers while they hold.
  gl->glShadeModel(GL_SMOOTH);
  // Smooth shading blends between the two end colours, where flat shading would show the second
  // alone.
  DrawLines(kMarks, static_cast<long long>(markVertices_ / 2), true, o);
  if (plan.rapidsShown && markRapidVertices_) {
    gl->glLineStipple(backplot::kRapidStippleFactor, backplot::kRapidStipple);
    gl->glEnable(GL_LINE_STIPPLE);
    drawBuffers(kMarkRapids, GL_LINES, markRapidVertices_);
    gl->glDisable(GL_LINE_STIPPLE);
  }
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  // With the colour array off, the single colour set by drawPlain applies.
  gl->glDisableClientState(GL_COLOR_ARRAY);

  // Breakpoint moves: 4 pixels wide in the highlight colour.
  const uint32_t hl = sc.highlight;
  auto drawPlain = [&](const std::vector<float>& v, uint32_t color) {
    if (v.empty()) return;
    gl->glColor3ub(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
    gl->glVertexPointer(3, GL_FLOAT, 0, v.data());
    gl->glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(v.size() / 3));
  };
  gl->glLineWidth(4);
  drawPlain(plan.thickLines, hl);
  if (plan.rapidsShown && !plan.thickRapids.empty()) {
    gl->glLineStipple(backplot::kRapidStippleFactor, backplot::kRapidStipple);
    gl->glEnable(GL_LINE_STIPPLE);
    drawPlain(plan.thickRapids, hl);
    gl->glDisable(GL_LINE_STIPPLE);
  }
  // Cycle crosses: dashed, 2 pixels wide, in the cycle colour.
  if (!plan.crosses.empty()) {
    gl->glLineWidth(2);
    // The pattern is read from its lowest bit and each bit covers 2 pixels: 10 drawn, 2 left out,
    // 2 drawn, 2 left out, then the same again.
    gl->glLineStipple(2, 0x5F5F);
    gl->glEnable(GL_LINE_STIPPLE);
    drawPlain(plan.crosses, sc.cycle);
    gl->glDisable(GL_LINE_STIPPLE);
  }
  gl->glLineWidth(1);

  // Drill and cycle cylinders: translucent triangles, kept in buffers while
  // the view width stays.
  const CylinderKey key{view.volume[1] - view.volume[0], sceneGeneration_, plan.cylinders.size(), plan.cutMove};
  if (!(key == cylinderKey_) && buffers_[kCylinders]) {
    std::vector<float> v;
    std::vector<uint32_t> c;
    backplot::CylinderMesh(sc, plan.cylinders, v, c);
    UploadArray(kCylinders, v);
    UploadArray(kCylinderColors, c);
    cylinderVertices_ = v.size() / 3;
    cylinderKey_ = key;
  }
  // The plan is asked as well as the stored count, so a mesh left in the buffers is not drawn in a
  // frame without cylinders.
  if (cylinderVertices_ && !plan.cylinders.empty()) {
    gl->glEnable(GL_BLEND);
    // Blending mixes with what is already in the frame, so the moves drawn before show through.
    gl->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    gl->glEnableClientState(GL_COLOR_ARRAY);
    drawBuffers(kCylinders, GL_TRIANGLES, cylinderVertices_);
    gl->glDisableClientState(GL_COLOR_ARRAY);
    gl->glDisable(GL_BLEND);
  }
  gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
  gl->glDisableClientState(GL_VERTEX_ARRAY);

  if (!symbols_) return;
  const double w = view.volume[1] - view.volume[0];
  for (const backplot::FrameItem& item : plan.after) {
    const SceneSymbol& s = sc.symbols[item.symbol];
    inFrame(s.frame, [&] {
      switch (s.kind) {
        case SymbolKind::RefReturn:
          // Reference-return arrows are left out of prints, as are the tool symbols below.
          if (!o.print) symbols_->DrawRefReturnArrow(s.e, item.size);
          break;
        case SymbolKind::CycleMark:
          symbols_->DrawTappingMark(s.e, s.color);
          break;
        case SymbolKind::MarkedMove:
          symbols_->DrawMarkedMove(s.s, s.e);
          break;
        default:
          break;
      }
    });
  }
  // Tools come last and so lie on top of everything else.
  if (!o.print)
    for (const backplot::ToolAt& t : plan.tools)
      inFrame(t.frame, [&] { symbols_->DrawToolSymbol(t.p, t.diameter, t.type, w, sc); });
  gl->glShadeModel(GL_FLAT);
}
