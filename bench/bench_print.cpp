// Printing program listings.
//
//   bench_print [FILE] [-o OUT.png] [-p OUT.pdf]
//     Reads FILE (default: a generated 1,000,000-line milling job) into a
//     document window as the program opens a file (line ends, NUL bytes and
//     the kind of program as the editor has them), then times its pagination
//     with tool-change and program-start breaks on a 1200-dpi
//     PDF printer, then colouring and drawing one page of it into a preview
//     image of the preview window's size (editor colours: X, Y, Z, F, S, N and
//     comments coloured). -o writes that image as PNG, -p prints the first two
//     pages with editor colours into a PDF file. Run offscreen or under xvfb-run.
#include "BenchUsage.h"
#include "BenchHost.h"
#include "BigProgram.h"
#include "app/PrintLayout.h"
#include "app/PrintPage.h"
#include "app/frmBase.h"
#include "editor/frmChild.h"
#include "settings/RegData.h"
#include "syntaxedit/EditDocument.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPrinter>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (bench::AnswerHelp(argc, argv,
                          "usage: bench_print [FILE] [-o OUT.png] [-p OUT.pdf]"))
        return 0;
    // This has to come before QApplication is constructed, because Qt picks its platform plugin
    // there. A platform or display already set in the environment is left alone.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !qEnvironmentVariableIsSet("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::string file, png, pdf;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "-o") && i + 1 < argc)
            png = argv[++i];
        else if (!std::strcmp(argv[i], "-p") && i + 1 < argc)
            pdf = argv[++i];
        else
            file = argv[i];
    }
    // The process id keeps two runs at the same time apart. The same stem serves the settings
    // path, the generated program and the stand-by PDF name.
    const std::string reg = (std::filesystem::temp_directory_path() / ("bench_print" + std::to_string(::getpid()))).string();
    const bool generated = file.empty();
    if (generated) {
        file = reg + ".nc";
        // The unnamed stream is destroyed at the end of this statement, so the program is flushed
        // and closed before LoadFile opens it.
        std::ofstream(file, std::ios::binary) << bench::GenerateProgram("job", 1000000);
    } else if (!std::ifstream(file, std::ios::binary)) {
        std::fprintf(stderr, "bench_print: cannot read %s\n", file.c_str());
        return 1;
    }
    int status = 0;
    {
        // The host, the document window and the printer live in this block, so they are gone
        // before the temporary files are removed below it.
        BenchHost host(reg);
        RegData& s = host.settings;
        // The colours go into the settings before the window and the print source are made from
        // them. Categories are looked up by address letter, except the last call, which passes
        // category 2 directly.
        s.SetSyntaxColour(0x0000C0, CDataEntry::kDefaultColour, 0, print::ColourCategory('X'));
        s.SetSyntaxColour(0x008000, CDataEntry::kDefaultColour, 0, print::ColourCategory('Y'));
        s.SetSyntaxColour(0xC00000, CDataEntry::kDefaultColour, 0, print::ColourCategory('Z'));
        s.SetSyntaxColour(0x0080FF, CDataEntry::kDefaultColour, 1, print::ColourCategory('F'));
        s.SetSyntaxColour(0x800080, CDataEntry::kDefaultColour, 0, print::ColourCategory('S'));
        s.SetSyntaxColour(0x808080, CDataEntry::kDefaultColour, 2, 2);
        TMDIChild child(host);
        if (!child.LoadFile(file, true)) {
            std::fprintf(stderr, "bench_print: cannot read %s\n", file.c_str());
            std::filesystem::remove(reg);
            return 1;
        }
        const std::array<std::string, 4> apt{"$$", "PPRINT", "PARTNO", "REMARK"};
        const PrintSource source = MakePrintSource(child, s, apt);

        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        // The printer gets a file name even without -p, although then it only supplies resolution
        // and page measures and nothing is printed.
        printer.setOutputFileName(QString::fromStdString(pdf.empty() ? reg + ".pdf" : pdf));
        const PageSetup setup = SetUpPage(printer, ChosenPrintFont(child, s, false), false, source.scheme, 0.2, true);
        std::printf("%d lines, %d lines per page at %d dpi\n", source.lineCount, setup.linesPerPage, printer.resolution());

        QElapsedTimer t;
        t.start();
        // The line range is inclusive, hence lineCount - 1. The page setup is finished before the
        // timer starts, so only the pagination is measured.
        const std::vector<print::Page> pages =
            print::Paginate(source.lineAt, source.colouring.words, 0, source.lineCount - 1, setup.linesPerPage,
                            print::kBreakToolChange | print::kBreakProgramStart, 7);
        std::printf("paginate with both break kinds: %lld ms, %zu pages\n", static_cast<long long>(t.elapsed()),
                    pages.size());

        // The whole sheet in printer pixels, margins included; it gives both the image's
        // proportions and the painter's scale.
        const QRect full = printer.pageLayout().fullRectPixels(printer.resolution());
        // The height is 689 pixels and the width follows the sheet: 210 by 297 paper gives 689 *
        // 210 / 297 = 487.2, cut to 487.
        const int imgH = 740 - 41 - 10;
        const int imgW = static_cast<int>(imgH * static_cast<double>(full.width()) / full.height());
        // The middle page is drawn: of 5 pages, index 2, the third. This needs at least one page.
        const print::Page& page = pages[pages.size() / 2];
        t.restart();
        QImage image(imgW, imgH, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            // The painter's own block ends the painting before the time is taken and the image is
            // saved.
            QPainter p(&image);
            p.setRenderHint(QPainter::TextAntialiasing);
            // PrintPage can go on working in printer pixels, since the painter shrinks them to the
            // image: a sheet 9920 pixels wide drawn 487 wide is scaled by about 0.049.
            p.scale(static_cast<double>(imgW) / full.width(), static_cast<double>(imgH) / full.height());
            TMainForm::PrintPage(p, source, setup, print::kPageNumbers | print::kEditorColours | print::kLineNumbers,
                                 page.number, page.first, page.last, print::Heading{"BENCH.NC", {}, {}}, setup.left,
                                 source.lineCount);
        }
        std::printf("colour and draw one page (%d lines) into a %d x %d preview: %lld ms\n", page.last - page.first + 1,
                    imgW, imgH, static_cast<long long>(t.elapsed()));
        // A failed write only sets the status, so the PDF step and the removal of the temporary
        // files still run.
        if (!png.empty() && !image.save(QString::fromStdString(png))) {
            std::fprintf(stderr, "bench_print: cannot write %s\n", png.c_str());
            status = 1;
        }
        if (!pdf.empty()) {
            // The setup is made again with the last argument false, where the preview passed true.
            // The page breaks are still those computed with the preview setup's lines per page.
            const PageSetup paper = SetUpPage(printer, ChosenPrintFont(child, s, false), false, source.scheme, 0.2, false);
            // The minimum keeps the range inside the vector when the program fills only one page.
            std::vector<print::Page> two(pages.begin(), pages.begin() + std::min<size_t>(2, pages.size()));
            const PrintOutcome out = PrintPages(printer, source, paper, print::kPageNumbers | print::kEditorColours, two,
                                                print::Heading{"BENCH.NC", {}, {}}, source.lineCount, {});
            if (!out.error.empty()) {
                std::fprintf(stderr, "bench_print: %s\n", out.error.c_str());
                status = 1;
            }
        }
    }
    // Removing a path that does not exist is no error, so the PDF name needs no check. A PDF asked
    // for with -p has its own path and stays, and the program file is deleted only if it was
    // generated here.
    std::filesystem::remove(reg);
    std::filesystem::remove(reg + ".pdf");
    if (generated)
        std::filesystem::remove(file);
    return status;
}
