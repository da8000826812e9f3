// TMainForm: sending a program to a machine tool. The Send items' panel
// set-up, the send start with its handshake, the own send loop for Xon/Xoff
// machines with block tracking, the send's end, and Immediate Send.
//
// Nothing here waits in a loop: every wait for the machine (CTS, the ready
// and done responses, room for the NULs, the output draining) is a stage of
// the send that the port's events or a short timer move on. The own send loop
// runs on the port's I/O thread and reports back through queued calls.
#include "app/ChildDocWindow.h"
#include "app/DncPanel.h"
#include "app/DncTransferParts.h"
#include "app/frmBase.h"
#include "dnc/DncPortControl.h"
#include "dnc/SendLoop.h"
#include "dnc/TransferState.h"
#include "editor/frmChild.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/TraceCodes.h"
#include "platform/qt/QtText.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"

#include <QDateTime>
#include <QFile>
#include <QLabel>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>


using namespace dnctransfer;

// The own send loop of one run; its reports reach the frame on the GUI
// thread, tagged with the run (Stop starts a new one, so late reports are
// dropped). Queued calls to the panel go with it when the frame goes.
class FrameSendLoopJob : public dnc::SendLoopEvents, public dnc::SendLoopJob {
public:
    FrameSendLoopJob(TMainForm& frame, QObject* context, int run, std::shared_ptr<std::atomic<int64_t>> sentAtEnd,
                     int fd, int64_t size, uint8_t eob, dnc::SendPacing pacing)
        : dnc::SendLoopJob(fd, size, eob, pacing, this), frame_(&frame), context_(context), run_(run),
          sentAtEnd_(std::move(sentAtEnd))
    {
    }
    void sendLoopProgress(int64_t sent, int64_t blocks) override
    {
        QMetaObject::invokeMethod(
            context_, [f = frame_, r = run_, sent, blocks] { f->SendLoopProgress(r, sent, blocks); },
            Qt::QueuedConnection);
    }
    void sendLoopFinished(bool stopped, int64_t sent) override
    {
        sentAtEnd_->store(sent);
        QMetaObject::invokeMethod(
            context_, [f = frame_, r = run_, stopped, sent] { f->SendLoopFinished(r, stopped, sent); },
            Qt::QueuedConnection);
    }

private:
    TMainForm* frame_;
    QObject* context_;
    int run_;
    std::shared_ptr<std::atomic<int64_t>> sentAtEnd_;
};

// ------------------------------------------------------------------ panel set-up

void TMainForm::SendMachineItemClick(int machine)
{
    SetTraceCode(10060);
    DncPanel& p = *PanelDNC;
    ShowSendPanel();
    TMDIChild* child = ChildOf(ActiveDocWindow());
    if (!child)
        return;
    dncTrackBlocks = false;
    child->dncTracking = false;
    p.optBtnTrack->setChecked(false);
    const MEntry& m = machines[static_cast<size_t>(machine)];
    p.optBtnTrack->setVisible((m.delay != 0 || m.dripFeed) && !m.processIncludes);
    if (!OpenTransferPort(machine))
        return;
    const std::string name = child->IsUntitled() ? std::string("untitled") : BaseName(child->fileName);
    SetDncStatus(Lang(1026, "Preparing '") + platform::fromUtf8(name) + Lang(1027, "' for transmission to ") +
                 MachineName(m));
    const std::string operName = child->IsUntitled() ? child->Caption() : BaseName(child->fileName);
    p.lblDNCOper->setText(Lang(1009, "Send '") + platform::fromUtf8(operName) + Lang(1011, "' to ") +
                          MachineName(m) + " ");
    FinishSendSetUp();
}

// The panel shown for a send, by a Send item and by Immediate Send (also
// after a receive, whose count caption and Auto Save button do not belong).
void TMainForm::ShowSendPanel()
{
    DncPanel& p = *PanelDNC;
    p.show();
    p.cmdStart->setEnabled(false);
    p.cmdStop->setEnabled(false);
    p.DNCProgress->setValue(0);
    p.lblDNCSentChars->clear();
    p.lblDNCSentCharsDesc->setText(Lang(1001, "Characters Sent:"));
    p.lblDNCTEstFinishDesc->show();
    p.lblDNCTEstFinish->show();
    p.optBtnTrack->show();
    p.cmdDNCSaveAs->hide();
}

// The preparation and the Ready state shared by a Send item and Immediate Send.
void TMainForm::FinishSendSetUp()
{
    DncPanel& p = *PanelDNC;
    std::string error;
    if (PrepareSendFile(error)) {
        SetDncStatus(Lang(1007, "Ready"));
        p.cmdStart->setEnabled(true);
        p.cmdStart->setFocus();
        p.Timer4->start();
        dncDirection = 'd';
    } else {
        SetDncStatus(error.empty() ? Lang(1008, "Could not process file") : platform::fromUtf8(error));
    }
}

// ------------------------------------------------------------------ sending

bool TMainForm::StartSend()
{
    SetTraceCode(10068);
    DncTransferParts& t = *dncTransfer_;
    UpdateTransferTimes(-1, 0);
    PanelDNC->Timer3->start();
    PanelDNC->DNCProgress->setValue(0);
    t.ownLoop = false;
    t.protocolRunning = false;
    t.startedAt = std::chrono::steady_clock::now();
    t.lastStatus = 0;
    dncWaitTrigger = false;
    dncEndOfData = false;
    t.stage = DncTransferParts::Stage::Cts;
    SendStep();
    return !dncCancel;
}

// Moves the send on as far as it can go now; a stage that waits returns and
// is entered again by the event or timer it waits for.
void TMainForm::SendStep()
{
    using Stage = DncTransferParts::Stage;
    DncTransferParts& t = *dncTransfer_;
    dnc::SerialPort& port = DncPort().ComPort1;
    if (dncCancel || !port.IsOpen()) {
        t.stage = Stage::Idle;
        return;
    }
    const MEntry& m = machines[static_cast<size_t>(curMachine)];
    while (true) {
        switch (t.stage) {
        case Stage::Idle:
        case Stage::Finished:
        case Stage::ReceiveReady:
        case Stage::ReceiveFirst:
        case Stage::Receiving:
            return;
        case Stage::Cts:
            if (port.HardwareFlow()) {
                port.SetRTS(true);
                if (!port.CTS()) {
                    SetDncStatus(Lang(1014, "Waiting for machine tool"));
                    return; // the modem-line event comes back here
                }
            }
            // XON and XOFF must not stall the exchange of the triggers.
            t.softwareFlowWasOn = port.SoftwareFlow();
            port.SetSoftwareFlow(false);
            t.stage = Stage::Ready;
            if (CommandAwaitingResponse(m.Trigger(dnc::kSendStartCommand), m.Trigger(dnc::kSendReadyResponse), false)) {
                SetDncStatus(Lang(1014, "Waiting for machine tool"));
                return; // the trigger event comes back here
            }
            break;
        case Stage::Ready:
            if (dncWaitTrigger)
                return;
            port.SetSoftwareFlow(t.softwareFlowWasOn);
            t.nulsLeft = m.nullsAtStart ? kNulCount : 0;
            t.stage = Stage::Leader;
            break;
        case Stage::Leader:
        case Stage::Trailer: {
            if (t.nulsLeft > 0) {
                const std::string nuls(static_cast<size_t>(t.nulsLeft), '\0');
                t.nulsLeft -= static_cast<int>(port.PutSome(nuls.data(), nuls.size()));
                if (t.nulsLeft > 0) {
                    t.retry->start(5);
                    return;
                }
            }
            if (t.stage == Stage::Trailer) {
                FinishSend();
                return;
            }
            SetDncStatus(Lang(1015, "Machine tool indicates ready to receive"));
            t.stage = Stage::Data;
            if (port.SoftwareFlow()) {
                SendLoop();
            } else {
                dncSendLoopActive = false;
                dnc::DncProtocol& protocol = DncPort().DNCProtocol;
                protocol.fileMask = sendTempFile;
                protocol.asciiEolChar = sendEobChar;
                t.protocolRunning = protocol.StartTransmit();
                if (!t.protocolRunning) {
                    SetDncStatus(Lang(1032, "Send stopped"));
                    t.stage = Stage::Idle;
                    EndOfTransfer();
                    return;
                }
            }
            if (PanelDNC->optBtnTrack->isVisible() && !dncSendLoopActive)
                PanelDNC->optBtnTrack->setEnabled(true);
            return;
        }
        case Stage::Data:
            return; // the loop's or the protocol's end comes to SendCompletion
        case Stage::Done:
            if (dncWaitTrigger)
                return;
            port.SetSoftwareFlow(t.softwareFlowWasOn);
            SetDncStatus(Lang(1020, "Machine tool indicates completion"));
            t.nulsLeft = m.nullsAtEnd ? kNulCount : 0;
            t.stage = Stage::Trailer;
            break;
        }
    }
}

void TMainForm::SendLoop()
{
    SetTraceCode(10069);
    DncTransferParts& t = *dncTransfer_;
    DncPanel& p = *PanelDNC;
    const MEntry& m = machines[static_cast<size_t>(curMachine)];
    // The file is read on the port's thread as the loop goes: a big program
    // keeps the GUI thread free.
    int64_t size = 0;
    const int fd = dnc::OpenSendFile(sendTempFile, size);
    if (fd < 0) {
        platform::MessageRequest box;
        box.text = LangTextOr(1016, "Insufficient memory to send file");
        platform::prompter().message(box);
        return;
    }
    dncSendLoopActive = true;
    dncStopRequest = false;
    t.ownLoop = true;
    xoffText = LangTextOr(1043, "Waiting (Xoff received from machine tool)");
    sendingText = LangTextOr(1017, "Send in progress");
    p.Timer2->start();
    dncTotalChars = size;
    dncSentChars = 0;
    SetDncStatus(platform::fromUtf8(sendingText));
    p.DNCProgress->setValue(0);
    t.tracked = nullptr;
    t.cursor = dnc::BlockLineCursor(&skippedLines);
    if (dncTrackBlocks) {
        t.tracked = ChildOf(ActiveDocWindow());
        if (!t.tracked) {
            dncTrackBlocks = false;
            p.optBtnTrack->setChecked(false);
        }
    } else {
        p.optBtnTrack->setEnabled(false);
    }
    const int run = ++t.run;
    t.loopSentAtEnd = std::make_shared<std::atomic<int64_t>>(-1);
    auto job = std::make_unique<FrameSendLoopJob>(*this, PanelDNC, run, t.loopSentAtEnd, fd, size, sendEobChar,
                                                  dnc::SendPacing::For(m.delay, m.cDelay, m.dripFeed));
    if (!DncPort().ComPort1.StartJob(std::move(job)))
        SendLoopFinished(run, true, 0);
}

void TMainForm::SendLoopProgress(int run, int64_t sent, int64_t blocks)
{
    DncTransferParts& t = *dncTransfer_;
    if (run != t.run || !dncSendLoopActive)
        return;
    dncSentChars = sent;
    UpdateSendProgress(dncTotalChars);
    if (dncTrackBlocks && blocks > 0)
        TrackBlock(blocks);
}

void TMainForm::TrackBlock(int64_t blocks)
{
    DncTransferParts& t = *dncTransfer_;
    const int line = t.cursor.Line(blocks);
    TMDIChild* active = ChildOf(ActiveDocWindow());
    if (!t.tracked || active != t.tracked) {
        StopTracking();
        return;
    }
    TMDIChild& c = *t.tracked;
    const int target = sendStartLine + line - 1;
    if (target == c.dncTrackLine && c.dncTracking)
        return;
    c.dncTrackLine = target;
    c.dncTracking = true;
    c.text1View->SetCaret(target, 0);
    c.text1View->SetTopLine(std::max(0, target - c.text1View->VisibleLineCount() + 5));
    c.UpdateGutterPictures();
}

void TMainForm::StopTracking()
{
    DncTransferParts& t = *dncTransfer_;
    if (!dncTrackBlocks && !t.tracked)
        return;
    dncTrackBlocks = false;
    PanelDNC->optBtnTrack->setChecked(false);
    if (t.tracked) {
        t.tracked->dncTracking = false;
        t.tracked->UpdateGutterPictures();
    }
    t.tracked = nullptr;
}

void TMainForm::SendLoopFinished(int run, bool stopped, int64_t sent)
{
    DncTransferParts& t = *dncTransfer_;
    if (run != t.run || !dncSendLoopActive)
        return;
    DncPanel& p = *PanelDNC;
    dncSendLoopActive = false;
    p.Timer2->stop();
    dncSentChars = sent;
    UpdateTransferTimes(dncTotalChars, -1);
    OfferTracking();
    if (stopped) {
        // The port went away under the loop.
        SendFailed(Lang(1032, "Send stopped"));
        t.stage = DncTransferParts::Stage::Idle;
        EndOfTransfer();
        return;
    }
    SetDncStatus(Lang(1018, "Send complete"));
    p.DNCProgress->setValue(0);
    SendCompletion();
}

// The stop command, the wait for the done response and the trailing NULs,
// after the own loop or the protocol sent the whole file.
void TMainForm::SendCompletion()
{
    DncTransferParts& t = *dncTransfer_;
    dnc::SerialPort& port = DncPort().ComPort1;
    const MEntry& m = machines[static_cast<size_t>(curMachine)];
    t.softwareFlowWasOn = port.SoftwareFlow();
    port.SetSoftwareFlow(false);
    t.stage = DncTransferParts::Stage::Done;
    // The own loop takes the response in any letter case.
    if (CommandAwaitingResponse(m.Trigger(dnc::kSendStopCommand), m.Trigger(dnc::kSendDoneResponse), t.ownLoop)) {
        SetDncStatus(t.ownLoop ? Lang(1019, "File sent - Waiting for response from machine tool")
                               : Lang(1030, "File Sent - waiting for response from machine tool"));
        return;
    }
    // No done response: the trailer follows "Send complete" directly.
    port.SetSoftwareFlow(t.softwareFlowWasOn);
    t.nulsLeft = m.nullsAtEnd ? kNulCount : 0;
    t.stage = DncTransferParts::Stage::Trailer;
    SendStep();
}

void TMainForm::FinishSend()
{
    DncTransferParts& t = *dncTransfer_;
    t.stage = DncTransferParts::Stage::Finished;
    SetDncMonitoring(false);
    // The whole program is out: the finish is now.
    const auto now = dncClock ? dncClock() : std::chrono::system_clock::now();
    PanelDNC->lblDNCTEstFinish->setText(
        QDateTime::fromSecsSinceEpoch(std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count())
            .toString(QStringLiteral("hh:mm")));
    EndOfTransfer();
    if (exitAfterSend)
        ExitWhenDrained();
}

// A send that ended before its end: why, and how far it got.
void TMainForm::SendFailed(const QString& why)
{
    QString text = why;
    if (!DncPort().ComPort1.IsOpen() && !DncPort().ComPort1.LostReason().empty() && !dncTransfer_->lossTold) {
        text = Lang(1032, "Send stopped") + " - " + LostText();
        dncTransfer_->lossTold = true;
    }
    if (dncSentChars > 0)
        text += " - " + platform::fromUtf8(dnc::SentCount(dncSentChars, dncTotalChars));
    PanelDNC->lblDNCSentChars->setText(QString::number(dncSentChars));
    PanelDNC->DNCProgress->setValue(0);
    SetDncStatus(text);
}

// ------------------------------------------------------------------ Immediate Send

void TMainForm::ImmediateSend()
{
    SetTraceCode(10082);
    if (!dncMode || DncPanelShown())
        return;
    DocWindow* active = ActiveDocWindow();
    TMDIChild* child = ChildOf(active);
    if (!child)
        return;
    const int machine = dnc::ImmediateSendMachine(child->fileName, active->Document().LineCount(), machines);
    if (machine < 0)
        return;
    DncPanel& p = *PanelDNC;
    ShowSendPanel();
    const MEntry& m = machines[static_cast<size_t>(machine)];
    p.optBtnTrack->setChecked(false);
    p.optBtnTrack->setVisible((m.delay != 0 || m.dripFeed) && !m.processIncludes);
    if (!OpenTransferPort(machine))
        return;
    const QString name = platform::fromUtf8(BaseName(child->fileName));
    SetDncStatus(Lang(1026, "Preparing '") + name + Lang(1027, "' for transmission to ") + MachineName(m));
    p.lblDNCOper->setText(Lang(1009, "Send '") + name + Lang(1011, "' to ") + MachineName(m));
    FinishSendSetUp();
}
