#include "app/ReseqCommand.h"

#include "app/FrameCommands.h"
#include "app/FrameProgress.h"
#include "app/frmBase.h"
#include "editor/frmChild.h"
#include "syntaxedit/EditDocument.h"
#include "textops/qt/frmReseq.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

class FrameReseqHost : public QObject, public ReseqHost {
public:
    explicit FrameReseqHost(TMainForm& frame) : QObject(&frame), frame_(frame)
    {
        setObjectName(QStringLiteral("reseqHost"));
    }
    TMDIChild* ActiveChild() override
    {
        QMdiSubWindow* sub = frame_.mdiArea()->currentSubWindow();
        if (!sub)
            return nullptr;
        if (auto* child = qobject_cast<TMDIChild*>(sub->widget()))
            return child;
        return sub->findChild<TMDIChild*>();
    }
    std::array<int32_t, 2>& DialogPos() override { return frame_.dialogPos; }
    bool& ReseqWithoutN() override { return frame_.reseqNoN; }
    platform::ProgressSink* Progress() override { return &frame_.progressSink(); }
    void EndProgress() override { frame_.SetProgress(-1); }
    bool LangLoaded() const override { return frame_.langLoaded; }
    std::string MsgCaption() const override { return frame_.msgCaption; }

private:
    TMainForm& frame_;
};

} // namespace

void mnuGReseqClick(TMainForm& frame)
{
    auto* host = frame.findChild<FrameReseqHost*>(QStringLiteral("reseqHost"), Qt::FindDirectChildrenOnly);
    if (!host)
        host = new FrameReseqHost(frame);
    if (Reseq) {
        Reseq->raise();
        Reseq->activateWindow();
        return;
    }
    TMDIChild* child = host->ActiveChild();
    if (!child || child->text1Doc->LineCount() < 2 || (child->docType != 0 && child->docType != 3))
        return;
    Reseq = new TReseq(*host, child);
    Reseq->show();
}

void InstallReseqCommand(TMainForm& frame)
{
    if (frameCommands)
        frameCommands->RouteTo("mnuGReseq", [&frame] { mnuGReseqClick(frame); });
}
