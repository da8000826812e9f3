// The Editor Options dialog's OK with a big program open: stores every value,
// re-applies the settings to the document window and re-colours what it
// shows. bench_editor_options [FILE] (default: a generated 1,000,000-line
// milling program). Run offscreen or under xvfb-run.
#include "BenchUsage.h"
#include "BenchHost.h"
#include "BigProgram.h"
#include "editor/DocumentCommands.h"
#include "editor/frmChild.h"
#include "platform/qt/ColorBox.h"
#include "settings/forms/EditorOptionsHost.h"
#include "settings/forms/frmEOptions.h"
#include "syntaxedit/EditView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Gives the options dialog what it needs from a single document window. It owns neither the host
// nor the window, so both must outlive it, and its settings are the ones the window itself was
// created with.
class OptionsHost : public EditorOptionsHost {
public:
    OptionsHost(BenchHost& docs, TMDIChild& child) : docs_(docs), child_(child) {}
    RegData& regData() override { return docs_.settings; }
    const SettingsWindow* window() const override { return &child_; }
    int documentType() const override { return child_.docType; }
    std::array<int32_t, 2>& dialogPos() override { return pos_; }
    std::string distributedReferenceFile() const override { return {}; }
    std::string userReferenceFile() const override { return {}; }
    // The leading :: is needed because this method hides the free function of the same name. The
    // list holds just the one window, so the time is that of re-applying the settings to one
    // document.
    void ApplyEditorSettingsToAll() override { ::ApplyEditorSettingsToAll({&child_}, docs_); }

private:
    BenchHost& docs_;
    TMDIChild& child_;
    // Handed out by reference and kept here, so the position outlasts each dialog and is shared by
    // the three runs.
    std::array<int32_t, 2> pos_{-12345678, 0};
};

double Ms(QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: bench_editor_options [FILE]"))
        return 0;
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tessik_bench_options_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string file = argc > 1 ? argv[1] : "";
    if (file.empty()) {
        file = (dir / "BIG.NC").string();
        // The temporary stream closes the file at the end of this statement, so LoadFile finds it
        // complete.
        std::ofstream(file, std::ios::binary) << bench::MillingProgram(1000000, 0);
    }

    BenchHost docs((dir / "registry").string());
    TMDIChild child(docs);
    child.resize(1000, 800);
    if (!child.LoadFile(file, false)) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return 1;
    }
    child.show();
    app.processEvents();
    // The first paint is done here, before any timing, so the first run does not pay for it.
    child.text1View->grab();
    std::printf("file: %d lines\n", child.text1Doc->LineCount());

    OptionsHost host(docs, child);
    for (int run = 0; run < 3; ++run) {
        TeditOptions dialog(host);
        dialog.show();
        app.processEvents();
        // Runs 0 and 2 use one pair of colours and run 1 the other, so every OK changes the values
        // the run before it stored.
        const uint32_t colour = run % 2 ? 0xFFFFFF : 0xF0FBFF;
        dialog.colBG->setColor(colour);
        // The signal is emitted by hand, since no user picks the colour here, so that whatever the
        // dialog connects to it runs as well.
        emit dialog.colBG->colorChosen(colour);
        dialog.syntaxColours[23].textColor = run % 2 ? 0x0000FF : 0x008000;  // X words
        QElapsedTimer t;
        // Started only after the dialog is built, shown and filled in, so the figure covers OK and
        // the repaint alone.
        t.start();
        dialog.cmdOKClick();
        // Forces the repaint of the shown lines before the timer is read; otherwise it could wait
        // for the event loop and be missed.
        child.text1View->grab();
        std::printf("OK, re-apply and re-colour the shown lines: %.1f ms\n", Ms(t));
    }
    fs::remove_all(dir);
    return 0;
}
