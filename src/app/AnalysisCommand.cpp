/*
 * Gathers what the General Analysis dialog needs from the document, the settings and the frame
 * into one AnalysisContext, which is then moved into TAnalysis. The dialog is constructed first
 * and shown only if it does not report itself stopped.
 */
#include "app/AnalysisCommand.h"

#include <memory>

#include "analysis/frmAnalysis.h"
#include "app/FrameCommands.h"
#include "app/FrameProgress.h"
#include "app/frmBase.h"
#include "editor/DocumentHost.h"
#include "editor/frmChild.h"
#include "interp/PrompterPrompts.h"
#include "settings/RegData.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"
#include "syntaxedit/ViewHelpers.h"

void mnuAGeneralClick(TMainForm& frame, TMDIChild* child)
{
    if (!child || !child->text1Doc || child->text1Doc->LineCount() < 2)
        return;
    RegData& reg = child->host().regData();
    // The context holds only a pointer to this object, so it must outlive the dialog; being
    // declared earlier, it is destroyed later.
    interp::PrompterPrompts prompts(frame.msgCaption);
    AnalysisContext ctx;
    ctx.text = GetDocumentText(*child->text1Doc);
    ctx.lineCount = child->text1Doc->LineCount();
    if (!child->IsUntitled())
        ctx.filePath = child->fileName;
    ctx.view = child->text1View;
    ctx.words = child->WordContext();
    ctx.words.kind = static_cast<ProgramKind>(child->docType);
    ctx.macroOpts = reg.GetMacroOpts(child);
    ctx.variables = &child->macroVars;
    ctx.prompts = &prompts;
    ctx.progress = &frame.progressSink();
    ctx.progressDone = [&frame] { frame.SetProgress(-1); };
    ctx.store.registry = &reg.GetRegistry();
    ctx.store.keyPath = reg.GetKeyPath();
    // When no option set applies to the document, these two store fields stay unset and only the
    // registry is given.
    if (auto section = reg.Ebo().SectionFor(child)) {
        ctx.store.ebo = &reg.Ebo().Ini();
        ctx.store.section = *section;
    }
    ctx.badChars = reg.GetBadChars();
    ctx.saveBadChars = [&reg](const std::string& chars) { reg.SetBadChars(chars); };
    ctx.dialogPos = &frame.dialogPos;
    ctx.langLoaded = frame.langLoaded;
    ctx.msgCaption = frame.msgCaption;
    auto dialog = std::make_unique<TAnalysis>(std::move(ctx), &frame);
    // A stop seen here came during construction, since exec has not run yet.
    if (dialog->stopped())
        return;
    dialog->exec();
}

void InstallAnalysisCommand(TMainForm& frame)
{
    if (!frameCommands)
        return;
    frameCommands->RouteTo("mnuAGeneral", [&frame] { mnuAGeneralClick(frame, frame.CurrentChild()); });
}
