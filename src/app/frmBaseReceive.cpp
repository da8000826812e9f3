// TMainForm: receiving a program from a machine tool. The Receive items'
// panel set-up, the receive start with its handshake (a stage of the transfer
// that the port's events move on), the received bytes turned into a new
// document window, and Auto Save.
#include "app/ChildDocWindow.h"
#include "app/DncPanel.h"
#include "app/DncTransferParts.h"
#include "app/DocWindow.h"
#include "app/frmBase.h"
#include "dnc/DncPortControl.h"
#include "dnc/ReceivedText.h"
#include "platform/AtomicFile.h"
#include "platform/FileFilter.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/TempFile.h"
#include "platform/TraceCodes.h"
#include "platform/qt/QtText.h"
#include "settings/RegData.h"
#include "syntaxedit/EditDocument.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <unistd.h>

namespace {

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

} // namespace

using namespace dnctransfer;

void TMainForm::ReceiveMachineItemClick(int machine)
{
    SetTraceCode(10061);
    if (!OfferPendingReceive())
        return;
    DncPanel& p = *PanelDNC;
    p.show();
    p.cmdStart->setEnabled(false);
    p.cmdStop->setEnabled(false);
    p.cmdDNCSaveAs->setEnabled(true);
    p.lblDNCSentCharsDesc->setText(Lang(1005, "Characters Received:"));
    p.lblDNCTEstFinishDesc->hide();
    p.lblDNCTEstFinish->hide();
    p.optBtnTrack->hide();
    p.cmdDNCSaveAs->show();
    if (!OpenTransferPort(machine)) {
        p.cmdDNCSaveAs->setEnabled(false);
        return;
    }
    ShowReceiveOperation();
    SetDncStatus(Lang(1007, "Ready"));
    p.cmdStart->setEnabled(true);
    p.Timer4->stop();
    dncDirection = 'u';
}

void TMainForm::StartReceive()
{
    SetTraceCode(10084);
    DncTransferParts& t = *dncTransfer_;
    dncEndOfData = false;
    dncEndTrigger = 0;
    dncWaitTrigger = false;
    if (!sendTempFile.empty())
        ::unlink(sendTempFile.c_str());
    // A file of our own, made for this receive alone.
    sendTempFile = platform::createTempFile("vxk");
    UpdateTransferTimes(-1, 0);
    PanelDNC->Timer3->start();
    PanelDNC->DNCProgress->setValue(0);
    t.protocolRunning = false;
    t.startedAt = std::chrono::steady_clock::now();
    t.lastStatus = 0;
    t.lastBytes = 0;
    if (sendTempFile.empty()) {
        SetDncStatus(Lang(1039, "Receive stopped ") + "Unable to create the receive file in the temporary folder");
        t.stage = DncTransferParts::Stage::Idle;
        EndOfTransfer();
        return;
    }
    const MEntry& m = machines[static_cast<size_t>(curMachine)];
    dnc::SerialPort& port = DncPort().ComPort1;
    t.readyResponse.clear();
    t.stage = DncTransferParts::Stage::ReceiveReady;
    if (m.protocol == 0) {
        const std::string ready = m.Trigger(dnc::kReceiveReadyResponse);
        if (!ready.empty()) {
            // What came before the ready response is not the program; what
            // comes from the start command on is neither missed nor flushed.
            port.FlushInBuffer();
            t.readyResponse = ready;
        }
        if (CommandAwaitingResponse(m.Trigger(dnc::kReceiveStartCommand), ready, false)) {
            SetDncStatus(Lang(1014, "Waiting for machine tool"));
            return; // the trigger event comes back here
        }
    }
    ReceiveStep();
}

void TMainForm::ReceiveTriggerArrived()
{
    if (dncTransfer_->stage == DncTransferParts::Stage::ReceiveReady)
        ReceiveStep();
}

void TMainForm::ReceiveStep()
{
    using Stage = DncTransferParts::Stage;
    DncTransferParts& t = *dncTransfer_;
    dnc::DncPortControl& control = DncPort();
    dnc::SerialPort& port = control.ComPort1;
    if (dncCancel || !port.IsOpen())
        return;
    const MEntry& m = machines[static_cast<size_t>(curMachine)];
    if (t.stage == Stage::ReceiveReady) {
        if (dncWaitTrigger)
            return;
        if (!t.readyResponse.empty()) {
            // Drop the bytes up to and with the ready response; those right
            // behind it are the program's.
            std::string seen;
            while (seen.size() < t.readyResponse.size() ||
                   seen.compare(seen.size() - t.readyResponse.size(), std::string::npos, t.readyResponse) != 0) {
                const int c = port.GetChar();
                if (c < 0)
                    break;
                seen.push_back(static_cast<char>(c));
            }
            t.readyResponse.clear();
        }
        SetDncStatus(Lang(1044, "Waiting for data from machine tool"));
        control.DNCProtocol.fileMask = sendTempFile;
        t.stage = Stage::ReceiveFirst;
        if (m.protocol == 0) {
            const std::string end = m.Trigger(dnc::kReceiveStopCommand);
            if (!end.empty()) {
                // A quick machine's end of data may already be in, behind the
                // ready response and read with it: it counts as well.
                dncEndTrigger = port.AddDataTrigger(end, false, true);
                dncEndOfData = false;
            }
        }
    }
    if (t.stage == Stage::ReceiveFirst) {
        // The ASCII receive starts with the first character (the data-available event).
        if (m.protocol == 0 && !port.CharReady())
            return;
        t.stage = Stage::Receiving;
        t.protocolRunning = control.DNCProtocol.StartReceive();
        // The end of data may have come with the first characters.
        if (t.protocolRunning && dncEndOfData)
            control.DNCProtocol.EndOfData();
        if (!t.protocolRunning) {
            SetDncStatus(Lang(1039, "Receive stopped ") + "the receive could not start");
            t.stage = Stage::Idle;
            EndOfTransfer();
        }
    }
}

TMainForm::ReceiveStored TMainForm::ReceiveFinished()
{
    SetTraceCode(10085);
    if (sendTempFile.empty()) {
        platform::MessageRequest box;
        box.text = LangTextOr(1042, "No current received file");
        platform::prompter().message(box);
        return ReceiveStored::Nothing;
    }
    std::string data;
    platform::AtomicFile::Read(sendTempFile, data); // a file that cannot be read counts as empty
    const MEntry& m = machines[static_cast<size_t>(curMachine)];
    // Xmodem fills the last block with SUB (0x1A): the program ends before them.
    if (m.protocol != 0)
        while (!data.empty() && data.back() == '\x1A')
            data.pop_back();
    const std::string text = dnc::ProcessReceivedData(data, dnc::ReceiveFilter::Of(m));
    data.clear();
    data.shrink_to_fit();
    mnuFNewClick();
    DocWindow* w = ActiveDocWindow();
    if (!w)
        return ReceiveStored::Nothing; // the receive file stays
    w->Document().SetText(text);
    w->Document().SetModified(true);
    w->View().SetCaret(0, 0);
    WithdrawStoreQuestion();
    // The text is in a window: the receive file can go.
    ::unlink(sendTempFile.c_str());
    if (autoSaveFile.empty() || !SaveDocument(*w, autoSaveFile, true))
        return ReceiveStored::Window;
    AddToMRU(autoSaveFile);
    w->SetFileName(autoSaveFile);
    const std::string base = BaseName(autoSaveFile);
    const size_t dot = base.find_last_of('.');
    w->SetFileExt(dot == std::string::npos ? std::string() : base.substr(dot + 1));
    w->SetCaption(base);
    UpdateWindowListEntry(w->Window());
    return ReceiveStored::Saved;
}

bool TMainForm::ReceiveHoldsData() const
{
    if (dncDirection != 'u')
        return false;
    if (dncReceivePending || dncTransfer_->stage == DncTransferParts::Stage::Receiving)
        return HasData(sendTempFile) || dncTransfer_->lastBytes > 0;
    return false;
}

void TMainForm::KeepReceived(const QString& why)
{
    DncPanel& p = *PanelDNC;
    dncReceivePending = false;
    const int64_t received = std::max<int64_t>(0, FileSize(sendTempFile));
    const std::string name = BaseName(autoSaveFile);
    const ReceiveStored stored = ReceiveFinished();
    // A name given for this receive has been used.
    autoSaveFile.clear();
    QString text = why;
    if (stored != ReceiveStored::Nothing)
        text += " - " + platform::fromUtf8(dnc::KeptCount(received, stored == ReceiveStored::Saved ? name : ""));
    p.lblDNCSentChars->setText(QString::number(received));
    SetDncStatus(text);
    ShowReceiveOperation();
}

void TMainForm::ReceiveFinishOutcome(const dnc::FinishOutcome& o, int code, QString text)
{
    DncPanel& p = *PanelDNC;
    DncTransferParts& t = *dncTransfer_;
    using K = dnc::FinishOutcome::Kind;
    if (o.kind == K::ReceivePending) {
        SetDncStatus(text);
        p.lblDNCSentChars->setText(QString::number(t.lastBytes));
        dncReceivePending = true;
        return;
    }
    if (o.kind != K::ReceiveStore) {
        // Ended before its end (time-out, protocol error, the device gone):
        // what came is kept. A cancel is Stop's, which keeps it itself.
        if (code != dnc::ecCancelRequested && (HasData(sendTempFile) || t.lastBytes > 0)) {
            KeepReceived(text);
            return;
        }
        SetDncStatus(text);
        p.lblDNCSentChars->setText(QString::number(t.lastBytes));
        return;
    }
    SetDncStatus(text);
    dncReceivePending = false;
    const bool stored = ReceiveFinished() == ReceiveStored::Saved;
    p.DNCProgress->setValue(0);
    if (o.text.number == 1037) {
        p.lblDNCTotChars->clear();
        p.lblDNCSentChars->setText(QString::number(t.lastBytes));
        dncEndOfData = false;
    }
    if (!autoSaveFile.empty())
        AutoSaveEnding(stored);
}

// After a receive under an Auto Save name: the panel closes and a box says
// where the file went (or that the save failed: the window keeps the text).
void TMainForm::AutoSaveEnding(bool saved)
{
    const std::string name = BaseName(autoSaveFile);
    autoSaveFile.clear();
    if (statusPanels[0])
        statusPanels[0]->clear();
    cmdCloseDNCClick();
    if (saved) {
        dncStatusText = LangTextOr(1103, "Received file saved as ") + name;
        platform::MessageRequest box;
        box.caption = msgCaption;
        box.text = dncStatusText;
        box.icon = platform::Icon::Information;
        platform::prompter().message(box);
    }
    dncStatusText.clear();
}

// Stop's storing of pending data, without Stop's closing of the port.
void TMainForm::StorePendingReceive()
{
    KeepReceived(Lang(1023, "File copied to editor"));
    PanelDNC->cmdStop->setEnabled(false);
    PanelDNC->cmdStart->setEnabled(true);
    PanelDNC->cmdDNCSaveAs->setEnabled(true);
}

bool TMainForm::OfferPendingReceive()
{
    if (!dncReceivePending)
        return true;
    if (!HasData(sendTempFile)) {
        dncReceivePending = false;
        return true;
    }
    switch (platform::prompter().ask(msgCaption, kStoreQuestion, platform::Buttons::YesNoCancel)) {
    case platform::Answer::Yes:
        StorePendingReceive();
        return true;
    case platform::Answer::No:
        dncReceivePending = false;
        ::unlink(sendTempFile.c_str());
        return true;
    default:
        return false;
    }
}

void TMainForm::cmdDNCSaveAsClick()
{
    SetTraceCode(10087);
    platform::FileRequest req;
    if (!autoSaveFile.empty()) {
        req.initialDir = FolderOf(autoSaveFile);
        req.fileName = BaseName(autoSaveFile);
    } else {
        req.initialDir = regData->GetDefaultSaveDir();
    }
    req.filter = regData->GetFilter();
    req.filterIndex = openFilterIndex;
    req.title = "Specify file name for uploaded file";
    req.overwritePrompt = false;
    const platform::FileResult r = platform::prompter().saveFile(req);
    if (r.accepted && !r.file().empty()) {
        std::string name = r.file();
        const std::string base = BaseName(name);
        if (base.find('.') == std::string::npos)
            name += platform::extensionFromFilter(req.filter, r.filterIndex);
        // The checks look at the name the file will have: a final "." goes.
        if (!name.empty() && name.back() == '.')
            name.pop_back();
        bool take = true;
        if (::access(name.c_str(), F_OK) == 0) {
            if (::access(name.c_str(), W_OK) != 0) {
                platform::prompter().error(msgCaption, BaseName(name) + LangTextOr(1104, " is read-only and can not be overwritten."));
                take = false;
            } else {
                platform::MessageRequest ask;
                ask.caption = msgCaption;
                ask.text = BaseName(name) + LangTextOr(99, " exists. Do you want to overwrite it?");
                ask.buttons = platform::Buttons::YesNo;
                ask.icon = platform::Icon::Question;
                ask.defaultButton = 1; // No
                take = platform::prompter().message(ask) == platform::Answer::Yes;
            }
        }
        if (take)
            autoSaveFile = name;
    }
    ShowReceiveOperation();
}

void TMainForm::ShowReceiveOperation()
{
    const QString name = autoSaveFile.empty() ? Lang(132, "Untitled") : platform::fromUtf8(BaseName(autoSaveFile));
    PanelDNC->lblDNCOper->setText(Lang(1010, "Receive '") + name + Lang(1105, "' from ") +
                                  MachineName(machines[static_cast<size_t>(curMachine)]));
}
