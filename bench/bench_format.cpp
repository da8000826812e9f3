// Word Format and the CNC Program Formatting workers.
//
//   bench_format FILE -o OUT
//     Runs Word Format with its default number format (decimal point, leading
//     zeros suppressed, one zero after the point, 3 and 4 digits) on the X, Y,
//     Z and F words of FILE (a conversational program when it reads as one,
//     else G-code) and writes OUT. Exit status 0 on success.
//
//   bench_format [-n LINES]
//     Times each worker on a generated 1,000,000-line commented milling
//     program, then each whole command of the CNC Program Formatting window
//     and Word Format's Start in a document window: replacement in one undo
//     step and repaint included. Run offscreen or under xvfb-run.
#include "BenchUsage.h"
#include "BenchHost.h"
#include "BenchProgram.h"
#include "BigProgram.h"
#include "editor/frmChild.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"
#include "textops/qt/frmCNCFormat.h"
#include "textops/qt/frmWordFormat.h"
#include "ncwords/ProgramKind.h"
#include "platform/AtomicFile.h"
#include "textops/CncFormat.h"
#include "textops/TextLines.h"
#include "textops/WordFormat.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <unistd.h>

namespace {

// Works from nanoseconds to keep fractions: 2,500,000 ns gives 2.5 ms. The timer runs on.
double Ms(QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

// Used for real conversions, not timing. A failed read returns before anything is written, so OUT
// is then left alone; both failures give status 1.
int RunFile(const char* in, const char* out)
{
    std::string bytes;
    if (!platform::AtomicFile::Read(in, bytes)) {
        std::fprintf(stderr, "bench_format: cannot read %s\n", in);
        return 1;
    }
    // Every kind other than conversational is formatted as G-code, so detection cannot leave the
    // context undecided.
    NcWordContext context;
    context.kind = DetectProgramKind(bytes) == ProgramKind::Conversational ? ProgramKind::Conversational
                                                                             : ProgramKind::GCode;
    const textops::FormatResult r = textops::FormatWords(bytes, context, "XYZF", textops::WordFormatOptions{});
    std::string error;
    if (!platform::AtomicFile::Write(out, r.text, 0666, &error)) {
        std::fprintf(stderr, "bench_format: cannot write %s: %s\n", out, error.c_str());
        return 1;
    }
    return 0;
}

// Keeps the fastest of three runs, which disturbances from other processes affect least. The
// callback returns only the size of its result, so building and freeing the result are both inside
// the measured time. The size printed is that of the last run.
void Time(const char* name, const std::function<size_t()>& run)
{
    double best = 1e300;
    size_t size = 0;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer t;
        t.start();
        size = run();
        best = std::min(best, Ms(t));
    }
    std::printf("%-34s %8.1f ms  (%.1f MB out)\n", name, best, static_cast<double>(size) / 1e6);
}

// Stands in for the application towards the tool windows: whichever window asks for the active
// document gets the one child given here. It keeps only a reference, so the child must outlive it.
// The sink is public because main reads its count after the last command.
class Host : public TextToolHost {
public:
    explicit Host(TMDIChild& child) : child_(child) {}
    TMDIChild* ActiveChild() override { return &child_; }
    std::array<int32_t, 2>& DialogPos() override { return pos_; }
    platform::ProgressSink* Progress() override { return &sink; }
    std::string MsgCaption() const override { return "bench"; }
    CountingSink sink;

private:
    TMDIChild& child_;
    std::array<int32_t, 2> pos_{-12345678, 0};
};

// One click on a document holding text: the command, its one undo step and
// the repaint; the best of three.
void TimeClick(const char* name, TMDIChild& child, const std::string& text, QPushButton* button)
{
    double best = 1e300;
    for (int run = 0; run < 3; ++run) {
        // The click changes the document, so each run loads the text again; otherwise the second
        // run would find its work already done.
        child.text1Doc->SetText(text);
        // Emptied after loading, so that CanUndo below speaks of the click alone.
        child.text1Doc->EmptyUndoBuffer();
        // Halfway down the default program of 1,000,000 lines, so the repaint has text above and
        // below the visible part.
        child.text1View->SetTopLine(500000);
        // Handles the events left by the load before the clock starts, so they are not charged to
        // the command.
        QApplication::processEvents();
        QElapsedTimer t;
        t.start();
        button->click();
        QApplication::processEvents();
        // Draws the view into a pixmap at once, so painting is measured even when the platform has
        // no screen.
        child.text1View->grab();
        best = std::min(best, Ms(t));
    }
    std::printf("%-34s %8.1f ms  (%.1f MB, undo %s)\n", name, best,
                static_cast<double>(child.text1Doc->Length()) / 1e6, child.text1Doc->CanUndo() ? "yes" : "no");
}

} // namespace

int main(int argc, char** argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: bench_format FILE -o OUT\n"
                          "       bench_format [-n LINES]"))
        return 0;
    // Handled before QApplication exists, so converting a file needs no display. The order is
    // fixed: FILE first, then -o and OUT.
    if (argc == 4 && std::strcmp(argv[2], "-o") == 0)
        return RunFile(argv[1], argv[3]);
    // A first argument other than -n is a usage error with status 2, while a program that cannot
    // be read gives status 1.
    if (argc > 1 && std::strcmp(argv[1], "-n") != 0) {
        std::fprintf(stderr, "usage: bench_format [FILE -o OUT | -n LINES]\n");
        return 2;
    }
    BenchProgram p = ReadBenchProgram(argc, argv, [](long n) { return bench::CommentedProgram(n); });
    if (!p.ok)
        return 1;
    const std::string& text = p.text;
    using namespace textops;
    NcWordContext gcode;
    // The workers run on plain strings, without window, undo or repaint. Comparing these times
    // with the whole commands further down shows what the document window adds.
    Time("FormatWords X Y Z F", [&] { return FormatWords(text, gcode, "XYZF", WordFormatOptions{}).text.size(); });
    Time("FormatEndOfBlock add", [&] { return FormatEndOfBlock(text, ';', EobMode::Add).text.size(); });
    Time("FormatEndOfBlock remove", [&] { return FormatEndOfBlock(text, ';', EobMode::Remove).text.size(); });
    Time("FormatEndOfBlock break after", [&] { return FormatEndOfBlock(text, ';', EobMode::BreakAfter).text.size(); });
    Time("FormatSpaces insert", [&] { return FormatSpaces(text, true, "(;:").text.size(); });
    Time("FormatSpaces remove", [&] { return FormatSpaces(text, false, "(;:").text.size(); });
    Time("RemoveComments strip and drop", [&] {
        return RemoveComments(text, kCommentsStrip | kCommentsDropLines, "(;:", 1, 2147483640).text.size();
    });
    Time("RemoveBlankLines", [&] { return RemoveBlankLines(text).text.size(); });
    SpecialBytes special;
    // All three classes of bytes are switched on, as with the three matching check boxes ticked in
    // the window later.
    special.nulls = special.control = special.above127 = true;
    Time("RemoveSpecialBytes", [&] { return RemoveSpecialBytes(text, special).text.size(); });
    Time("UpperCaseLetters", [&] { return UpperCaseLetters(text).size(); });

    // QApplication reads this variable while it is constructed, so it has to be set first. A
    // platform or display chosen by the caller is kept.
    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt gets only the program name, not -n and its number. It keeps a reference to this count, so
    // the variable must live as long as app.
    int qargc = 1;
    QApplication app(qargc, argv);
    // The process id keeps two benchmarks running at once from sharing one settings file.
    const std::string registry =
        (std::filesystem::temp_directory_path() / ("tessik_bench_format" + std::to_string(::getpid()))).string();
    BenchHost host(registry);
    host.settings.SetWarnInfo(0);
    TMDIChild child(host);
    child.docType = 0;
    child.resize(1000, 800);
    child.show();
    // Host, child and toolHost each refer to the one before, and are destroyed in the reverse
    // order; keep them declared this way round.
    Host toolHost(child);
    std::printf("whole commands:\n");
    {
        // The block ends this window before the Word Format one is built, and before the child it
        // was given is destroyed.
        TCNCFormat w(toolHost, &child);
        w.show();
        // Has to be the same character that withEob and joined are built with, or the two commands
        // that look for it would find nothing.
        w.txtEOBChar->setText(QStringLiteral(";"));
        w.ckNulls->setChecked(true);
        w.ckBelow32->setChecked(true);
        w.ckAbove127->setChecked(true);
        w.ckRemoveTabs->setChecked(true);
        // Each command gets a program it has something to do in.
        const std::string withEob = FormatEndOfBlock(text, ';', EobMode::Add).text;
        std::string blanks, joined, tabs, lower;
        LineCursor lines(text);
        TextLine line;
        for (long n = 0; lines.Next(line); ++n) {
            blanks.append(line.text).append(line.end);
            if (n % 10 == 0)
                blanks += "  \r\n";
            joined.append(line.text).append(n % 2 ? ";\r\n" : ";");
        }
        for (char c : text) {
            // One tab for each space, so the text keeps its length.
            tabs.push_back(c == ' ' ? '\t' : c);
            // Adding 32 turns an ASCII capital into its small letter: 'A' is 65 and 'a' is 97.
            // Other bytes are copied unchanged.
            lower.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c);
        }
        // TimeClick loads its own text every time, so no command sees the result of the one before
        // and their order does not matter.
        TimeClick("Remove Spaces", child, text, w.cmdRemove);
        TimeClick("Insert Spaces", child, text, w.cmdInsert);
        TimeClick("Remove Blank Lines (every 11th)", child, blanks, w.cmdRemoveBlankLines);
        TimeClick("Remove Comments", child, text, w.cmdRemoveCommentBlocks);
        TimeClick("Add EOB Characters", child, text, w.cmdAddEOB);
        TimeClick("Remove EOB Characters", child, withEob, w.cmdDelEOB);
        TimeClick("Add CR/LF After EOB's", child, joined, w.cmdCRLF);
        TimeClick("Remove Special Characters (TABs)", child, tabs, w.cmdRemoveSpecial);
        TimeClick("Convert to Upper Case", child, lower, w.cmdConvertToUpper);
    }
    {
        TWordFormat d(toolHost, &child);
        for (char c : {'X', 'Y', 'Z', 'F'})
            d.letterButtons[static_cast<size_t>(c - 'A')]->setChecked(true);
        // main does not show this window first: click() needs an enabled button, not a visible
        // one.
        TimeClick("Word Format Start X Y Z F", child, text, d.cmdOK);
    }
    // One total for all clicks of both windows, three for each command; the worker timings above
    // use no sink.
    std::printf("progress reports: %d\n", toolHost.sink.reports);
    std::remove(registry.c_str());
    return 0;
}
