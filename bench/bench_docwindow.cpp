// Opens a generated 1,000,000-line G-code file (about 30 MB) from disk in a
// document window with NC colouring, the way File > Open does, and prints how
// long it takes until the window is usable (read, first paint, caret moves,
// scrolling to the end) and the resident memory against the file size.
// Run offscreen or under xvfb-run.
#include "BenchUsage.h"
#include "BenchMemory.h"
#include "BenchHost.h"
#include "editor/DocumentHost.h"
#include "editor/frmChild.h"
#include "platform/Registry.h"
#include "settings/RegData.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Two header lines and the closing M30 make up the three lines the loop leaves out, so the file
// has exactly the requested number of lines.
void WriteProgram(const std::string& path, int lines)
{
    std::ofstream out(path, std::ios::binary);
    char buf[128];
    out << "%\r\nO1000 (BENCH PROGRAM)\r\n";
    for (int i = 0; i < lines - 3; ++i) {
        // Every 5000th line, starting with the first, is a tool change and the rest are moves. The
        // remainders keep X within 0 to 124.5 and Y within 0 to 115.5: i = 1000 gives 3 * 0.125
        // and 74 * 0.25, written as N1000 G1 X0.375 Y18.500.
        if (i % 5000 == 0)
            std::snprintf(buf, sizeof buf, "N%d T%d M6 (TOOL %d)\r\n", i, i % 20 + 1, i % 20 + 1);
        else
            std::snprintf(buf, sizeof buf, "N%d G1 X%.3f Y%.3f\r\n", i, (i % 997) * 0.125, (i % 463) * 0.25);
        out << buf;
    }
    // This is the one M30 in the file, so the regex search in main has to go through the whole
    // text to find it.
    out << "M30\r\n";
}

// Reads the timer without restarting it, so each step needs its own restart() while the total runs
// on.
double Ms(QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// sendEvent delivers the event directly and returns once it is handled, so the work falls inside
// the caller's timing and the event can live on the stack. It carries no text, which suits
// movement keys only.
void Key(QWidget* w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent e(QEvent::KeyPress, key, mods);
    QApplication::sendEvent(w, &e);
}

} // namespace

int main(int argc, char** argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: bench_docwindow   (no arguments: a generated 1,000,000-line file)"))
        return 0;
    // Must come before QApplication is constructed, because the platform plugin is chosen there.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tessik_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string file = (dir / "BIG.NC").string();
    WriteProgram(file, 1000000);
    const double fileMb = static_cast<double>(fs::file_size(file)) / 1e6;
    std::printf("file: 1000000 lines, %.1f MB\n", fileMb);

    // Declared before the window that refers to it, so it is destroyed after it.
    BenchHost host((dir / "registry").string());
    // Taken once Qt and the host are up, so that the difference at the end leaves their memory
    // out.
    const long rssBefore = StatusKb("VmRSS:");
    QElapsedTimer total, t;
    total.start();
    t.start();
    TMDIChild child(host);
    child.resize(1000, 800);
    const bool ok = child.LoadFile(file, false);
    child.SetCaption(file);
    std::printf("read into the window: %.1f ms (%s, type %d, scheme %s)\n", Ms(t), ok ? "ok" : "FAILED",
                child.docType, child.text1Doc->ActiveSyntaxScheme().toLatin1().constData());

    EditView* view = child.text1View;
    t.restart();
    child.show();
    app.processEvents();
    // grab() renders the view into a pixmap, which forces a complete paint within the measured
    // time even when no screen is attached.
    view->grab();
    std::printf("show and first paint: %.1f ms (styled %ld bytes)\n", Ms(t), view->LastStyledBytes());

    t.restart();
    for (int i = 0; i < 20; ++i) {
        Key(view, Qt::Key_Down);
        view->grab();
    }
    std::printf("20 caret moves with paint: %.1f ms\n", Ms(t));

    t.restart();
    Key(view, Qt::Key_End, Qt::ControlModifier);
    view->grab();
    std::printf("Ctrl+End with paint: %.1f ms (styled %ld bytes), caret line %d, token '%s'\n", Ms(t),
                view->LastStyledBytes(), view->CaretLine(),
                view->TokenAt(child.text1Doc->LineStart(view->CaretLine() - 1)).toLatin1().constData());

    t.restart();
    for (int i = 0; i < 20; ++i) {
        Key(view, Qt::Key_PageUp);
        view->grab();
    }
    std::printf("20 page-ups near the end with paint: %.1f ms\n", Ms(t));
    // Stopped here on purpose: the keystroke and the search below are timed separately and do not
    // count towards the 2000 ms limit.
    const double usable = Ms(total);

    t.restart();
    // Unlike the events made by Key, this one carries the text "X", which an editor needs to
    // insert a character.
    QKeyEvent typed(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "X");
    QApplication::sendEvent(view, &typed);
    view->grab();
    std::printf("first keystroke with paint: %.1f ms, caption '%s'\n", Ms(t),
                child.Caption().substr(child.Caption().size() - 2).c_str());

    t.restart();
    FindOptions re;
    re.regex = true;
    // The earlier steps left the caret near the end, and the search is meant to cover the file
    // from the top.
    view->SetCaret(0, 0);
    const bool found = view->Find("M30", re);
    std::printf("regex search from the top to the last line: %.1f ms (%s)\n", Ms(t), found ? "found" : "not found");

    // Measured after the search, so whatever the edit and the search still hold is included.
    const long rss = StatusKb("VmRSS:") - rssBefore;
    std::printf("usable (read, paint, moves, end): %.1f ms  [limit 2000 ms]\n", usable);
    std::printf("resident memory added: %.1f MB = %.2fx file size  [limit 10x]\n", rss / 1024.0, rss / 1024.0 / fileMb);
    child.text1Doc->SetModified(false);
    fs::remove_all(dir);
    return 0;
}
