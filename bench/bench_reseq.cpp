// Resequencing with sequence-number reference repair.
//
//   bench_reseq FILE -o OUT
//     Resequences FILE with the Resequence window's default settings (as a
//     G-code program), repairs the references and writes OUT byte for byte as
//     Save would (CR LF). References the run could not keep right are counted
//     on stderr (the window would ask; this goes on). Exit status 0 on success.
//
//   bench_reseq
//     Times a generated 1,000,000-line program with 10,000 GOTO, M97 and M99 P
//     references: the engine (numbering, collection, repair and check), then
//     the whole "Add / Change" in a document window, replacement in one undo
//     step and repaint included. Run offscreen or under xvfb-run.
#include "BenchUsage.h"
#include "BenchHost.h"
#include "BigProgram.h"
#include "editor/frmChild.h"
#include "platform/AtomicFile.h"
#include "settings/RegData.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"
#include "textops/Reseq.h"
#include "textops/ReseqSettings.h"
#include "textops/qt/frmReseq.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Line ends as a document holds them: CR LF, LF and CR all become CR LF.
std::string WithCrLf(const std::string& in)
{
    std::string out;
    out.reserve(in.size() + in.size() / 16);
    for (size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        if (c == '\r' || c == '\n') {
            out += "\r\n";
            if (c == '\r' && i + 1 < in.size() && in[i + 1] == '\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string TempPath(const char* name)
{
    return (std::filesystem::temp_directory_path() / (std::string(name) + std::to_string(::getpid()))).string();
}

int RunFile(const char* in, const char* out)
{
    std::string bytes;
    if (!platform::AtomicFile::Read(in, bytes)) {
        std::fprintf(stderr, "bench_reseq: cannot read %s\n", in);
        return 1;
    }
    const std::string registry = TempPath("tessik_bench_reseq_registry");
    platform::Registry reg(registry);
    RegData settings(&reg);
    settings.SetDefaults();
    textops::ReseqOptions o = textops::ReseqOptionsFromSettings(settings, nullptr);
    o.checkReferences = true;
    NcWordContext words;
    words.comments = settings.GetComments();
    const textops::ReseqResult r = textops::ResequenceText(WithCrLf(bytes), o, words);
    std::remove(registry.c_str());
    if (!r.unkept.empty())
        std::fprintf(stderr, "bench_reseq: %zu blocks with references that could not be kept right (%s)\n",
                     r.unkept.size(), textops::UnkeptBlockList(r.unkept, 10).c_str());
    std::string error;
    if (!platform::AtomicFile::Write(out, r.text, 0666, &error)) {
        std::fprintf(stderr, "bench_reseq: cannot write %s: %s\n", out, error.c_str());
        return 1;
    }
    return 0;
}

double Ms(QElapsedTimer& t) { return static_cast<double>(t.nsecsElapsed()) / 1e6; }

class Host : public ReseqHost {
public:
    explicit Host(TMDIChild& child) : child_(child) {}
    TMDIChild* ActiveChild() override { return &child_; }
    std::array<int32_t, 2>& DialogPos() override { return pos_; }
    bool& ReseqWithoutN() override { return withoutN_; }
    std::string MsgCaption() const override { return "bench"; }

private:
    TMDIChild& child_;
    std::array<int32_t, 2> pos_{-12345678, 0};
    bool withoutN_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: bench_reseq FILE -o OUT\n"
                          "       bench_reseq   (no arguments: a generated 1,000,000-line program)"))
        return 0;
    if (argc == 4 && std::strcmp(argv[2], "-o") == 0)
        return RunFile(argv[1], argv[3]);
    if (argc != 1) {
        std::fprintf(stderr, "usage: bench_reseq [FILE -o OUT]\n");
        return 2;
    }

    const std::string text = bench::GenerateProgram("refs", 1000000);
    std::printf("program: %.1f MB\n", static_cast<double>(text.size()) / 1e6);
    textops::ReseqOptions o;
    o.firstLine = 1;
    o.digits = 8;  // 1,000,000 blocks by 10 without wrapping round
    o.checkReferences = true;
    NcWordContext words;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        const textops::ReseqResult r = textops::ResequenceText(text, o, words);
        std::printf("numbering, collection, repair and check: %.1f ms (%d references, %zu not kept)\n", Ms(t),
                    r.references, r.unkept.size());
    }

    if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    const std::string registry = TempPath("tessik_bench_reseq_registry");
    BenchHost host(registry);
    TMDIChild child(host);
    child.docType = 0;
    child.resize(1000, 800);
    child.text1Doc->SetText(text);
    child.show();
    app.processEvents();
    child.text1View->SetTopLine(500000);
    Host reseqHost(child);
    TReseq window(reseqHost, &child);
    window.txtNumDigits->setText(QStringLiteral("8"));
    QElapsedTimer t;
    t.start();
    window.cmdReseq->click();
    app.processEvents();
    child.text1View->grab();
    std::printf("whole Add / Change (one undo step, repaint): %.1f ms, top line %d\n", Ms(t),
                child.text1View->TopLine());
    std::remove(registry.c_str());
    return 0;
}
