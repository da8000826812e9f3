#pragma once
// Renders Search for Files previews on a thread of its own, one at a time:
// a request that arrives while one renders replaces any request still
// waiting, so the last selection wins. The renderer library is loaded at the
// first request and stays loaded until the worker ends. Ending the worker
// stops a render in progress.
#include <QImage>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class PreviewWorker {
public:
    struct Request {
        int generation = 0;
        std::string path;
        int width = 0, height = 0;
    };
    struct Result {
        int generation = 0;
        int kind = -1;             // DetectFileKind of the file
        bool noRenderer = false;   // library or export missing
        int rendered = -99;        // CNCToBMP's result (kinds 0, 2, 3)
        QImage image;              // the picture on result 0
    };
    // done runs on the worker's thread with every result.
    PreviewWorker(std::string libraryDir, std::function<void(Result)> done);
    ~PreviewWorker(); // stops a render in progress and waits for the thread
    PreviewWorker(const PreviewWorker&) = delete;
    PreviewWorker& operator=(const PreviewWorker&) = delete;

    void Post(Request r);

    // The colours given to the renderer: white background, blue path, red rapids.
    static constexpr uint32_t kColors[3] = {0xFFFFFF, 0xFF0000, 0x0000FF};

private:
    void Loop();

    std::string libraryDir_;
    std::function<void(Result)> done_;
    std::mutex m_;
    std::condition_variable cv_;
    bool pending_ = false, quit_ = false;
    int32_t stop_ = 0; // read by the renderer as it goes; written atomically
    Request next_;
    std::thread thread_;
};
