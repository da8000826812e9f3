/*
 * Prepares the converter dialog for the active document and runs it. The dialog reaches the frame
 * only through the hooks: one opens the output window, others show and end progress. The lathe
 * options come from the backplot settings of the same document.
 */
#include "app/ConvertCommand.h"

#include "app/BackplotCommand.h"
#include "app/ChildDocWindow.h"
#include "app/FrameProgress.h"
#include "app/frmBase.h"
#include "editor/DocumentHost.h"
#include "editor/frmChild.h"
#include "interp/IsoReader.h"
#include "settings/RegData.h"
#include "platform/TraceCodes.h"
#include "syntaxedit/EditDocument.h"
#include "textops/qt/frmConvert.h"

#include <QAction>

#include <algorithm>
#include <vector>

namespace {

} // namespace

void mnuGConvertClick(TMainForm& frame)
{
    TMDIChild* active = frame.CurrentChild();
    if (!active || !active->text1Doc || active->text1Doc->LineCount() < 2)
        return;
    ConvertFrameHooks hooks;
    hooks.newWindow = [&frame]() -> TMDIChild* {
        // mnuFNewClick returns no window, so the new one is found by comparison: the first window
        // missing from this earlier list is it. If none was added, the hook returns null.
        const std::vector<DocWindow*> before = frame.DocWindows();
        frame.mnuFNewClick();
        for (DocWindow* w : frame.DocWindows()) {
            if (std::find(before.begin(), before.end(), w) != before.end())
                continue;
            frame.MakeCurrent(w->Window());
            if (auto* child = dynamic_cast<ChildDocWindow*>(w))
                return &child->Child();
        }
        return nullptr;
    };
    hooks.progress = &frame.progressSink();
    hooks.endProgress = [&frame] { frame.SetProgress(-1); };
    hooks.msgCaption = frame.msgCaption;
    // A turning program is read as the backplotter reads this document: a
    // lathe when its option set says so or the program names no Y, X as a
    // diameter when its start conditions say so.
    backplot::BackplotSettings plot;
    backplot::LoadBackplotSettings(plot, BackplotStoreFor(active->host().regData(), active));
    hooks.forceLathe = plot.forceLatheMode;
    // startCond keeps its flags eight bits lower than the reader's constants, so the mask is
    // shifted down before the test.
    hooks.diameterProgramming = (plot.startCond & (interp::rf::Diameter >> 8)) != 0;
    TConvert convert(active, std::move(hooks), &frame);
    // exec() returns only when the dialog is closed, so the frame captured by the hooks is there
    // throughout.
    convert.exec();
}

void InstallConvertCommand(TMainForm& frame)
{
    if (QAction* item = frame.Action("mnuGConvert"))
        QObject::connect(item, &QAction::triggered, &frame, [&frame] { mnuGConvertClick(frame); });
}
