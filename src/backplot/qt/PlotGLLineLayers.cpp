/*
 * Splits the drawing of lines over threads that each render one range into a texture. The
 * constructor starts the threads and waits until each has reported whether its context works.
 * Start then publishes a job under a new generation number, the helpers draw it, and Finish waits
 * until all have answered that number. One mutex guards the exchange, but drawing runs outside it;
 * the destructor raises quit and joins the threads.
 */
#include "backplot/qt/PlotGLLineLayers.h"

#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions_2_1>
#include <QOpenGLVersionFunctionsFactory>
#include <QThread>

#include <condition_variable>
#include <mutex>

namespace {

struct Helper {
  QOffscreenSurface* surface = nullptr;  // made and destroyed in the caller's thread
  QOpenGLContext* context = nullptr;     // lives in the helper's thread while it runs
  QThread* thread = nullptr;
  // Guarded by Shared::mutex.
  bool ready = false, failed = false;
  long long first = 0, count = 0;
  // done is the generation this helper answered last; Finish compares it with the current one.
  unsigned long long job = 0, done = 0;
  unsigned texture = 0;
};

}  // namespace

struct PlotGLLineLayers::Shared {
  std::mutex mutex;
  // wake goes from the caller to the helpers, answer from a helper to the caller.
  std::condition_variable wake, answer;
  bool quit = false;
  Job job;
  // Counts the jobs. A helper compares it with the number it saw last, so it neither misses a job
  // published before it began to wait nor draws one twice.
  unsigned long long generation = 0;
  // Sized once before the threads start; they hold pointers to the elements, so it must not grow
  // or shrink later.
  std::vector<Helper> helpers;
  QOpenGLContext* share = nullptr;
  bool usable = false;

  void Run(Helper& h);
};

void PlotGLLineLayers::Shared::Run(Helper& h) {
  const bool current = h.context->makeCurrent(h.surface);
  auto* gl = current ? QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(h.context) : nullptr;
  {
    std::lock_guard lock(mutex);
    // Reported on failure as well, because the constructor waits for every started thread.
    h.ready = true;
    h.failed = !gl;
  }
  answer.notify_all();
  std::unique_ptr<QOpenGLFramebufferObject> fbo;
  for (unsigned long long seen = 0;;) {
    Job j;
    long long first = 0, count = 0;
    {
      std::unique_lock lock(mutex);
      wake.wait(lock, [&] { return quit || generation != seen; });
      if (quit) break;
      seen = generation;
      // Copied under the lock, so the drawing below needs no lock.
      j = job;
      first = h.first, count = h.count;
    }
    unsigned texture = 0;
    // A helper without work or without OpenGL skips the drawing but still answers, with texture 0;
    // otherwise Finish would wait forever.
    if (gl && count > 0) {
      // The framebuffer is kept from job to job and made anew when the viewport's size changes.
      if (!fbo || fbo->width() != j.width || fbo->height() != j.height) {
        fbo.reset();
        fbo = std::make_unique<QOpenGLFramebufferObject>(j.width, j.height);  // RGBA, no depth
      }
      if (fbo->isValid() && fbo->bind()) {
        gl->glViewport(0, 0, j.width, j.height);
        gl->glDisable(GL_DEPTH_TEST);
        gl->glDisable(GL_BLEND);
        gl->glClearColor(0, 0, 0, 0);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        gl->glMatrixMode(GL_PROJECTION);
        gl->glLoadMatrixd(j.projection);
        gl->glMatrixMode(GL_MODELVIEW);
        gl->glLoadMatrixd(j.modelView);
        gl->glShadeModel(j.smooth ? GL_SMOOTH : GL_FLAT);
        gl->glLineWidth(1);
        gl->glEnableClientState(GL_VERTEX_ARRAY);
        gl->glEnableClientState(GL_COLOR_ARRAY);
        gl->glBindBuffer(GL_ARRAY_BUFFER, j.vertexBuffer);
        gl->glVertexPointer(3, GL_FLOAT, 0, nullptr);
        gl->glBindBuffer(GL_ARRAY_BUFFER, j.colorBuffer);
        gl->glColorPointer(4, GL_UNSIGNED_BYTE, 0, nullptr);
        // Two vertices a line: first = 250 and count = 250 draw vertices 500 to 999.
        gl->glDrawArrays(GL_LINES, static_cast<GLint>(first * 2), static_cast<GLsizei>(count * 2));
        gl->glBindBuffer(GL_ARRAY_BUFFER, 0);
        gl->glDisableClientState(GL_COLOR_ARRAY);
        gl->glDisableClientState(GL_VERTEX_ARRAY);
        fbo->release();
        // The caller reads the texture as soon as it hears of it.
        gl->glFinish();
        texture = fbo->texture();
      }
    }
    {
      std::lock_guard lock(mutex);
      h.texture = texture;
      h.done = seen;
    }
    answer.notify_all();
  }
  // The framebuffer belongs to this context and has to go while it is current.
  fbo.reset();
  if (current) h.context->doneCurrent();
  // Back to the caller's thread, which deletes it.
  h.context->moveToThread(share->thread());
}

PlotGLLineLayers::PlotGLLineLayers(QOpenGLContext* share, int helpers) : shared_(std::make_unique<Shared>()) {
  Shared& s = *shared_;
  s.share = share;
  s.helpers.resize(static_cast<size_t>(std::max(helpers, 0)));
  bool made = share != nullptr && !s.helpers.empty();
  for (Helper& h : s.helpers) {
    if (!made) break;
    h.surface = new QOffscreenSurface;
    h.surface->setFormat(share->format());
    h.surface->create();
    h.context = new QOpenGLContext;
    h.context->setFormat(share->format());
    h.context->setShareContext(share);
    // Creation can succeed without sharing, and then the caller's buffers would be unknown here,
    // so the share group is compared too.
    made = h.surface->isValid() && h.context->create() && h.context->shareGroup() == share->shareGroup();
    Helper* hp = &h;
    h.thread = QThread::create([&s, hp] { s.Run(*hp); });
    // The context must belong to the helper's thread before Run makes it current there.
    h.context->moveToThread(h.thread);
    h.thread->start();
  }
  std::unique_lock lock(s.mutex);
  // Helpers without a thread, left over when the loop above broke off, are not waited for.
  s.answer.wait(lock, [&] {
    for (const Helper& h : s.helpers)
      if (h.thread && !h.ready) return false;
    return true;
  });
  // One failed helper makes the whole set unusable; threads already running stay until the
  // destructor.
  for (const Helper& h : s.helpers) made = made && h.thread && !h.failed;
  s.usable = made;
}

PlotGLLineLayers::~PlotGLLineLayers() {
  Shared& s = *shared_;
  {
    std::lock_guard lock(s.mutex);
    s.quit = true;
  }
  s.wake.notify_all();
  for (Helper& h : s.helpers) {
    // Only after the thread has ended is its context back in this thread and free to be deleted,
    // before the surface it used.
    if (h.thread) h.thread->wait();
    delete h.thread;
    delete h.context;
    delete h.surface;
  }
}

bool PlotGLLineLayers::Usable() const { return shared_->usable; }

int PlotGLLineLayers::Helpers() const { return static_cast<int>(shared_->helpers.size()); }

void PlotGLLineLayers::Start(const Job& job, const std::vector<long long>& first, const std::vector<long long>& count) {
  Shared& s = *shared_;
  // Also completes pending buffer uploads, which the helpers are about to read through their own
  // contexts.
  if (auto* gl = QOpenGLVersionFunctionsFactory::get<QOpenGLFunctions_2_1>(s.share)) gl->glFinish();
  {
    std::lock_guard lock(s.mutex);
    s.job = job;
    ++s.generation;
    for (size_t i = 0; i < s.helpers.size(); ++i) {
      // Vectors shorter than the number of helpers give the rest an empty range.
      s.helpers[i].first = i < first.size() ? first[i] : 0;
      s.helpers[i].count = i < count.size() ? count[i] : 0;
    }
  }
  s.wake.notify_all();
}

// The textures still belong to the helpers' framebuffers: use them before the next Start, and do
// not delete them.
std::vector<unsigned> PlotGLLineLayers::Finish() {
  Shared& s = *shared_;
  std::unique_lock lock(s.mutex);
  s.answer.wait(lock, [&] {
    for (const Helper& h : s.helpers)
      if (h.done != s.generation) return false;
    return true;
  });
  std::vector<unsigned> textures;
  for (const Helper& h : s.helpers) textures.push_back(h.texture);
  return textures;
}
