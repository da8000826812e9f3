#pragma once
// The main window as the text tool windows see it: the active document
// window, the shared tool-window position, the progress bar and the language.
#include "textops/qt/frmReseq.h"

#include <QObject>

class TMainForm;

class FrameToolHost : public QObject, public ReseqHost {
public:
    // The frame's one host, made on first use and owned by the frame.
    static FrameToolHost& Of(TMainForm& frame);

    TMDIChild* ActiveChild() override;
    std::array<int32_t, 2>& DialogPos() override;
    bool& ReseqWithoutN() override;
    platform::ProgressSink* Progress() override;
    void EndProgress() override;
    bool LangLoaded() const override;
    std::string MsgCaption() const override;

private:
    explicit FrameToolHost(TMainForm& frame);
    TMainForm& frame_;
};
