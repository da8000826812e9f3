/*
 * Prints a document window, either through the Print Options dialog or straight to the stored
 * printer. The menu command reaches mnuFPrintClick through frameCommands and works on the active
 * window. PrintDirect instead chooses the printer, sets up the page, splits the lines into pages
 * and prints them while a small cancel window is shown. Each way out of PrintDirect passes through
 * its finish step, which closes the frame and requests termination with status 0 or 1.
 */
#include "app/PrintCommand.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QLabel>
#include <QLocale>
#include <QPrinter>

#include <cstdio>

#include "app/ChildDocWindow.h"
#include "app/FrameCommands.h"
#include "app/PrintPage.h"
#include "app/frmBase.h"
#include "app/qt/frmKillCmdLinePrt.h"
#include "app/qt/frmSelPrinter.h"
#include "editor/frmChild.h"
#include "platform/Prompter.h"
#include "platform/TraceCodes.h"
#include "platform/qt/Printers.h"
#include "platform/qt/QtText.h"
#include "settings/RegData.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"

void mnuFPrintClick(TMainForm& frame)
{
    SetTraceCode(10027);
    TMDIChild* child = frameCommands ? frameCommands->ActiveChild() : nullptr;
    RegData* settings = frameCommands ? frameCommands->Settings() : nullptr;
    if (!child || !settings)
        return;
    TSelPrinter dialog(frame, child, *settings);
    // The pointer refers to a dialog on the stack, so it is set just for the time exec runs and
    // cleared before the dialog goes.
    TSelPrinter::SelPrinter = &dialog;
    const int result = dialog.exec();
    TSelPrinter::SelPrinter = nullptr;
    if (result != QDialog::Rejected && child->text1View)
        child->text1View->update();
}

void InstallPrintCommand(TMainForm& frame)
{
    // frameCommands has to exist by now; otherwise the menu item is not routed here.
    if (frameCommands)
        frameCommands->RouteTo("mnuFPrint", [&frame] { mnuFPrintClick(frame); });
}

namespace {

// The stored printer: by name while it is listed, else by index, else the default.
int StoredPrinter(const RegData& settings, const std::vector<std::string>& names)
{
    const std::string& name = settings.GetCPrinterName();
    for (size_t i = 0; i < names.size(); ++i)
        if (!name.empty() && names[i] == name)
            return static_cast<int>(i);
    const int index = settings.GetCPrinter();
    // A stored index beyond the present list is ignored: index 3 with two printers listed falls
    // through to the default.
    if (index >= 0 && index < static_cast<int>(names.size()))
        return index;
    return platform::printers().DefaultIndex();
}

} // namespace

void TMainForm::PrintDirect(DocWindow* w)
{
    auto* window = dynamic_cast<ChildDocWindow*>(w);
    // Without frameCommands the frame's own settings are used, so a direct print does not depend
    // on the menu commands.
    RegData* settings = frameCommands ? frameCommands->Settings() : regData.get();
    auto finish = [this](int status) {
        close();
        RequestTerminate(status);
    };
    const std::vector<std::string> names = platform::printers().Names();
    // Missing settings give -1, and a negative index from StoredPrinter is handled alike: a line
    // on stderr and status 1, with no dialog.
    const int index = settings ? StoredPrinter(*settings, names) : -1;
    if (!window || !settings || index < 0) {
        std::fprintf(stderr, "tessik10_5: no printer is installed; nothing was printed.\n");
        finish(1);
        return;
    }
    TMDIChild& child = window->Child();
    auto* kill = new TKillCmdLinePrt(this);
    kill->setAttribute(Qt::WA_DeleteOnClose);
    kill->show();

    auto fail = [&](const std::string& text) {
        platform::prompter().message({msgCaption, text, platform::Icon::Error, platform::Buttons::Ok, 0});
        delete kill;
        finish(1);
    };
    const int options = settings->GetPrtMiscOpt();
    QPrinter printer(QPrinter::HighResolution);
    if (!platform::printers().Select(printer, index)) {
        fail("The printer \"" + names[static_cast<size_t>(index)] + "\" cannot be opened.");
        return;
    }
    // Set before SetUpPage receives the printer, so that the page is laid out for the orientation
    // it is printed in.
    printer.setPageOrientation(options & print::kLandscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    // Stays empty for an untitled document, which then gives the heading no path and the print job
    // no name.
    std::string path;
    if (!child.IsUntitled()) {
        path = child.fileName;
        // The path is kept as file-system bytes; decodeName turns them into text for the label and
        // the job name.
        const QString shortName = QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName();
        kill->lblPrtFileInfo->setText(shortName);
        printer.setDocName(shortName);
    }
    const print::Heading heading =
        JobHeading(platform::toUtf8(QFile::decodeName(QByteArray::fromStdString(path))), (options & print::kDateTime) != 0);
    const PrintSource source = MakePrintSource(child, *settings, aptCommentWords);
    // A left margin that cannot be read with the user's decimal separator counts as 0.
    const PageSetup setup =
        SetUpPage(printer, ChosenPrintFont(child, *settings, settings->GetPrintAssignedFont()),
                  (options & print::kGrayscale) != 0, source.scheme,
                  print::ParseMargin(settings->GetLeftMargin(), UserDecimalSeparator()).value_or(0), false);
    SetTraceCode(13009);
    SetTraceStep(setup.lineHeight);
    // Has to come before the page split, which adds one to this number: 0 would become 1 and pass
    // as a usable page.
    if (setup.linesPerPage < 1) {
        fail("Not one line of this font fits on the page: nothing was printed.");
        return;
    }
    // One line more per page than the Print Options dialog puts; no breaks.
    const std::vector<print::Page> pages =
        print::Paginate(source.lineAt, source.colouring.words, 0, source.lineCount - 1, setup.linesPerPage + 1, 0);
    // Closing the cancel window deletes it, and that can happen while events run during printing;
    // the QPointer then turns null instead of dangling.
    QPointer<TKillCmdLinePrt> watch(kill);
    const PrintOutcome outcome = PrintPages(printer, source, setup, options, pages, heading, source.lineCount,
                                            [&watch](int, int) {
                                                // Lets a click on the cancel window take effect
                                                // during the job. The answer is false once the
                                                // window is cancelled or gone.
                                                QCoreApplication::processEvents();
                                                return watch && !watch->cancelled();
                                            });
    if (!outcome.error.empty()) {
        // Hidden first, so the cancel window does not stay up beside the error message.
        if (watch)
            watch->hide();
        platform::prompter().message({msgCaption, outcome.error, platform::Icon::Error, platform::Buttons::Ok, 0});
    }
    // Does nothing when the user has already closed the window, as the pointer is null then.
    delete watch.data();
    // Status 0 needs some output, no error and no cancel; a job cancelled after its first pages
    // still ends with 1.
    finish(outcome.printed > 0 && outcome.error.empty() && !outcome.cancelled ? 0 : 1);
}
