/*
 * Passes the text tools' requests on to the frame and keeps no settings of its own. DialogPos and
 * ReseqWithoutN hand out references into the frame, so what a tool writes lands there directly.
 */
#include "app/FrameToolHost.h"

#include "app/FrameProgress.h"
#include "app/frmBase.h"
#include "editor/frmChild.h"

FrameToolHost::FrameToolHost(TMainForm& frame) : QObject(&frame), frame_(frame)
{
    setObjectName(QStringLiteral("textToolHost"));
}

FrameToolHost& FrameToolHost::Of(TMainForm& frame)
{
    // The object name set in the constructor is the key of this search; if the two differed, each
    // call would make another host.
    auto* host = frame.findChild<FrameToolHost*>(QStringLiteral("textToolHost"), Qt::FindDirectChildrenOnly);
    return host ? *host : *new FrameToolHost(frame);
}

TMDIChild* FrameToolHost::ActiveChild()
{
    return frame_.CurrentChild();
}

std::array<int32_t, 2>& FrameToolHost::DialogPos() { return frame_.dialogPos; }
bool& FrameToolHost::ReseqWithoutN() { return frame_.reseqNoN; }
platform::ProgressSink* FrameToolHost::Progress() { return &frame_.progressSink(); }
void FrameToolHost::EndProgress() { frame_.SetProgress(-1); }
bool FrameToolHost::LangLoaded() const { return frame_.langLoaded; }
std::string FrameToolHost::MsgCaption() const { return frame_.msgCaption; }
