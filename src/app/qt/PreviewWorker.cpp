/*
 * Hands preview requests to one rendering thread through a single slot: Post fills next_, Loop
 * empties it, renders to a temporary BMP and passes a Result to done_. m_ guards next_, pending_
 * and quit_; stop_ stays outside it because the renderer reads it through a pointer during the
 * call.
 */
#include "app/qt/PreviewWorker.h"

#include "app/ProgramFileKind.h"
#include "platform/SharedLibrary.h"
#include "platform/TempFile.h"
#include "rastrel/rastrel.h"

#include <QFile>

PreviewWorker::PreviewWorker(std::string libraryDir, std::function<void(Result)> done)
    : libraryDir_(std::move(libraryDir)), done_(std::move(done)), thread_([this] { Loop(); })
{
}

// quit_ ends the wait or drops a finished result, while stop_ reaches a render already running.
// Both must be set before join, which would otherwise wait for the whole render or, when idle, for
// ever.
PreviewWorker::~PreviewWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_);
        quit_ = true;
    }
    __atomic_store_n(&stop_, 1, __ATOMIC_RELAXED);
    cv_.notify_all();
    thread_.join();
}

void PreviewWorker::Post(Request r)
{
    {
        std::lock_guard<std::mutex> lock(m_);
        next_ = std::move(r);
        pending_ = true;
    }
    cv_.notify_all();
}

void PreviewWorker::Loop()
{
    platform::SharedLibrary lib;
    // One load attempt only: after a failure, later requests of a renderable kind report
    // noRenderer.
    bool tried = false;
    CNCToBMPStoppableFunc render = nullptr;
    for (;;) {
        Request r;
        {
            std::unique_lock<std::mutex> lock(m_);
            cv_.wait(lock, [this] { return pending_ || quit_; });
            if (quit_)
                return;
            r = std::move(next_);
            pending_ = false;
        }
        Result res;
        res.generation = r.generation;
        res.kind = filesearch::DetectFileKind(r.path);
        // Other kinds go straight to done_ with rendered still -99 and a null image.
        if (res.kind == 0 || res.kind == 2 || res.kind == 3) {
            if (!tried) {
                tried = true;
                if (lib.loadFromDir(libraryDir_, "rastrel.so", platform::SharedLibrary::DeepBind))
                    render = lib.function<CNCToBMPStoppableFunc>("CNCToBMPStoppable");
            }
            if (!render) {
                res.noRenderer = true;
            } else {
                // A private file of our own, never a fixed name in the shared temp folder.
                platform::TempFileGuard bmp(platform::createTempFile("vxk", ".bmp"));
                if (!bmp.path().empty()) {
                    const double angles[3] = {0.0, 0.0, 0.0};
                    res.rendered = render(r.path.c_str(), bmp.path().c_str(), r.width, r.height, kColors, angles,
                                          res.kind, &stop_);
                    if (res.rendered == 0)
                        res.image.load(QFile::decodeName(QByteArray::fromStdString(bmp.path())), "BMP");
                } else {
                    res.rendered = -3;
                }
            }
        }
        {
            std::lock_guard<std::mutex> lock(m_);
            if (quit_)
                return; // no one waits for a result any more
        }
        // Called without m_ held, so done_ may itself call Post.
        done_(std::move(res));
    }
}
