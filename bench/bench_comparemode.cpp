// Compares two generated 100,000-line programs in a document window, the way
// the user does (Compare with "Ignore numeric format differences" and a
// tolerance, then Return), and prints the time of each step: entering compare
// mode, the run (walk, filler lines, colouring), stepping through differences,
// Return. Then the same for two programs with no line in common (plain).
// Run offscreen or under xvfb-run.
#include "BenchUsage.h"
#include "editor/ComparePanel.h"
#include "BenchHost.h"
#include "editor/DocumentHost.h"
#include "editor/frmChild.h"
#include "platform/Registry.h"
#include "settings/RegData.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <unistd.h>

namespace {

// changeEvery > 0: every changeEvery-th line is changed; with shuffle, of
// every 20 lines one is changed, one left out and one new line put in.
void WriteProgram(const std::string& path, int lines, unsigned seed, int changeEvery, const char* prefix,
                  bool shuffle = false)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> coord(-500, 500);
    std::ofstream out(path, std::ios::binary);
    char buf[128];
    for (int i = 0; i < lines; ++i) {
        // Drawn before the skip below, so a left-out line still uses up its three values and the
        // lines after it keep the coordinates they have in an unshuffled program of the same seed.
        // Separate declarators also fix the order of the draws.
        const double x = coord(rng), y = coord(rng), z = coord(rng);
        const bool changed = (changeEvery > 0 && i % changeEvery == changeEvery / 2) || (shuffle && i % 20 == 3);
        if (shuffle && i % 20 == 11)
            continue;
        std::snprintf(buf, sizeof buf, "%sN%d G1 X%.3f Y%.3f Z%.3f F250.%s\r\n", prefix, i * 10, x, y, z,
                      changed ? " M8" : "");
        out << buf;
        if (shuffle && i % 20 == 17)
            out << "G4 P1.\r\n";
    }
}

double Seconds(QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e9; }

void Run(BenchHost& host, const std::string& left, const std::string& right, bool numeric, const char* what)
{
    // The host is shared by all runs, so the option is set each time instead of carrying over from
    // the run before. Numeric runs add the 0x08 bit.
    host.settings.SetACOpts(numeric ? 0x18 : 0x10);
    TMDIChild window(host);
    window.resize(1200, 800);
    window.show();
    window.LoadFile(left, false);
    // Work left from showing and loading is handled before the clock starts, so it does not count
    // as entering.
    QApplication::processEvents();
    const std::string before = window.text1Doc->Text();

    QElapsedTimer t;
    t.start();
    window.EnterCompareWithFile(right);
    // Events are handled inside the timed span, so updates and repaints queued by the step count
    // towards it. The later steps do the same.
    QApplication::processEvents();
    const double enter = Seconds(t);
    ComparePanel& p = *window.panCControls;
    // Done after the enter time is taken and before the restart, so filling in the tolerance is in
    // neither figure.
    if (numeric) {
        p.cbToleranceYN->setChecked(true);
        p.txtToler->setText(QStringLiteral("0.001"));
    }
    t.restart();
    p.cmdCompare->click();
    QApplication::processEvents();
    const double run = Seconds(t);
    t.restart();
    int steps = 0;
    // Ends after 100 clicks or once the button is disabled. Events are handled once after the
    // loop, not after each click.
    for (; steps < 100 && p.cmdFindNext->isEnabled(); ++steps)
        p.cmdFindNext->click();
    QApplication::processEvents();
    const double next = Seconds(t);
    // Marks and rows are read while the comparison still stands, because Return is expected to
    // bring back the loaded text.
    const size_t marks = window.leftCompMarks.size() + window.rightCompMarks.size();
    const int rows = window.text1Doc->LineCount();
    t.restart();
    p.cmdCompare->click();
    QApplication::processEvents();
    const double again = Seconds(t);
    t.restart();
    p.cmdClose->click();
    QApplication::processEvents();
    const double back = Seconds(t);
    std::printf("%s: enter %.3f s, run %.3f s (%d rows, %zu marked lines), %d x Next %.3f s, "
                "second run %.3f s, Return %.3f s, text back %s\n",
                what, enter, run, rows, marks, steps, next, again, back,
                window.text1Doc->Text() == before ? "exactly" : "CHANGED");
}

} // namespace

int main(int argc, char** argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: bench_comparemode   (no arguments: generated 100,000-line programs in a document window)"))
        return 0;
    // QApplication chooses its platform when constructed, so this must come first. A platform or
    // display already set is left alone.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("tessik_bench_compare_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string a = (dir / "A.NC").string(), b = (dir / "B.NC").string(), c = (dir / "C.NC").string();
    const int n = 100000;
    WriteProgram(a, n, 1, 0, "");
    WriteProgram(b, n, 1, 10, "");
    WriteProgram(c, n, 2, 0, "/");
    const std::string d = (dir / "D.NC").string();
    // Seed 1 again, so D shares its coordinates with A. Three of every 20 lines differ, which
    // gives the 15% in the label.
    WriteProgram(d, n, 1, 0, "", true);
    {
        // The block ends the life of the host before remove_all deletes the folder that its
        // registry path lies in.
        BenchHost host((dir / "registry").string());
        Run(host, a, b, true, "10% different, numeric, tolerance 0.001");
        Run(host, a, d, true, "15% changed, left out or new, numeric, tolerance 0.001");
        Run(host, a, c, false, "all different, plain");
        Run(host, a, c, true, "all different, numeric");
    }
    fs::remove_all(dir);
    return 0;
}
