// TMainForm: a transfer with a machine tool. The Send and Receive submenus,
// the DNC panel's set-up, Start, Stop and Close, the port's and the
// protocol's events, progress and times, the send start with its handshake,
// the own send loop for Xon/Xoff machines, Immediate Send, the DNC menu's
// state and the DNC help.
//
// Nothing here waits in a loop: every wait for the machine (CTS, the ready
// and done responses, room for the NULs, the output draining) is a stage of
// the send that the port's events or a short timer move on. The own send loop
// runs on the port's I/O thread and reports back through queued calls.
#include "app/ChildDocWindow.h"
#include "app/DncPanel.h"
#include "app/DncTransferParts.h"
#include "app/FrameCommands.h"
#include "app/frmBase.h"
#include "dnc/DncPortControl.h"
#include "dnc/SendLoop.h"
#include "dnc/TransferState.h"
#include "dnc/qt/SerialBridge.h"
#include "editor/frmChild.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/TraceCodes.h"
#include "platform/qt/QtText.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"

#include <QAction>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kNulCount = 120;

QString Lang(int n, const char* english) { return platform::fromUtf8(LangTextOr(n, english)); }
QString Lang(const dnc::StatusText& t) { return Lang(t.number, t.english); }

// Machine names are kept in Windows-1252, as dnc.ini holds them.
QString MachineName(const dnc::MEntry& m) { return platform::fromCp1252(m.name); }

std::string BaseName(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

TMDIChild* ChildOf(DocWindow* w)
{
    auto* c = dynamic_cast<ChildDocWindow*>(w);
    return c ? &c->Child() : nullptr;
}

} // namespace

// The own send loop of one run; its reports reach the frame on the GUI
// thread, tagged with the run (Stop starts a new one, so late reports are
// dropped). Queued calls to the panel go with it when the frame goes.
class FrameSendLoopJob : public dnc::SendLoopEvents, public dnc::SendLoopJob {
public:
    FrameSendLoopJob(TMainForm& frame, QObject* context, int run, int fd, int64_t size, uint8_t eob,
                     dnc::SendPacing pacing)
        : dnc::SendLoopJob(fd, size, eob, pacing, this), frame_(&frame), context_(context), run_(run)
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
        QMetaObject::invokeMethod(
            context_, [f = frame_, r = run_, stopped, sent] { f->SendLoopFinished(r, stopped, sent); },
            Qt::QueuedConnection);
    }

private:
    TMainForm* frame_;
    QObject* context_;
    int run_;
};


// ------------------------------------------------------------------ set-up

void TMainForm::InstallDncPanel()
{
    PanelDNC = new DncPanel(centre_);
    if (auto* box = qobject_cast<QBoxLayout*>(centre_->layout()))
        box->addWidget(PanelDNC);
    dncTransfer_ = {new DncTransferParts(*this), [](DncTransferParts* p) { delete p; }};
    dncTransfer_->retry = new QTimer(PanelDNC);
    dncTransfer_->retry->setSingleShot(true);
    connect(dncTransfer_->retry, &QTimer::timeout, this, [this] { SendStep(); });

    connect(PanelDNC->cmdStart, &QPushButton::clicked, this, &TMainForm::cmdStartClick);
    connect(PanelDNC->cmdStop, &QPushButton::clicked, this, &TMainForm::cmdStopClick);
    connect(PanelDNC->cmdCloseDNC, &QPushButton::clicked, this, &TMainForm::cmdCloseDNCClick);
    connect(PanelDNC->cmdDNCSaveAs, &QPushButton::clicked, this, &TMainForm::cmdDNCSaveAsClick);
    connect(PanelDNC->optBtnTrack, &QToolButton::toggled, this, [this](bool down) {
        SetTraceCode(10086);
        dncTrackBlocks = down;
    });
    connect(PanelDNC->Timer2, &QTimer::timeout, this, &TMainForm::Timer2Timer);
    connect(PanelDNC->Timer3, &QTimer::timeout, this,
            [this] { UpdateTransferTimes(dncTotalChars, dncSentChars); });
    connect(PanelDNC->Timer4, &QTimer::timeout, this, [this] {
        if (PanelDNC->cmdStart->isEnabled())
            PanelDNC->SetStartUnderline(!PanelDNC->cmdStart->font().underline());
    });
    lblDNCStatus = PanelDNC->lblDNCStatus;

    // mnuDNCDown and mnuDNCUp hold the machines; the DNC menu sets its items'
    // state each time it opens.
    for (const char* name : {"mnuDNCDown", "mnuDNCUp"}) {
        QAction* item = Action(name);
        auto* sub = new QMenu(this);
        sub->setObjectName(QString::fromLatin1(name));
        item->setMenu(sub);
        item->setEnabled(false); // until machines fill it
    }
    connect(mnuDNC, &QMenu::aboutToShow, this, &TMainForm::mnuDNCClick);
    // "DNC Help..." belongs in the Help menu after "Help...".
    if (QAction* help = Action("mnuDNCHelp"); help && mnuHelp) {
        mnuDNC->removeAction(help);
        QAction* after = nullptr;
        const QList<QAction*> items = mnuHelp->actions();
        for (int i = 0; i < items.size(); ++i)
            if (items[i]->objectName() == QLatin1String("mnuHHelp") && i + 1 < items.size())
                after = items[i + 1];
        mnuHelp->insertAction(after, help);
        help->setText(QStringLiteral("&DNC Help..."));
    }
    if (frameCommands) {
        frameCommands->RouteTo("mnuDNCHelp", [this] { mnuDNCHelpClick(); });
        // The Port Explorer opens through openPortExplorer; without it the item stays disabled.
        frameCommands->RouteTo("mnuDNCTerm", [this] { mnuDNCTermClick(); });
        Action("mnuDNCTerm")->setEnabled(false);
    }
}

void TMainForm::ConnectDncPortEvents()
{
    if (dncEventsConnected_)
        return;
    dncEventsConnected_ = true;
    SerialBridge* events = PortEvents();
    connect(events, &SerialBridge::triggerData, this, &TMainForm::ComPort1TriggerData);
    connect(events, &SerialBridge::lineError, this, &TMainForm::ComPort1TriggerLineError);
    connect(events, &SerialBridge::protocolStatusChanged, this,
            [this](int status, qint64 bytes, qint64 total) { DNCProtocolProtocolStatus(status, bytes, total); });
    connect(events, &SerialBridge::protocolFailed, this, &TMainForm::DNCProtocolProtocolError);
    connect(events, &SerialBridge::protocolFinished, this, &TMainForm::DNCProtocolProtocolFinish);
    connect(events, &SerialBridge::lights, this, [this](int bits) { PanelDNC->SetLights(unsigned(bits)); });
    connect(events, &SerialBridge::deviceLost, this, &TMainForm::DncDeviceLost);
    connect(events, &SerialBridge::dataAvailable, this, [this](int) {
        if (dncTransfer_->stage == DncTransferParts::Stage::ReceiveFirst)
            ReceiveStep();
    });
    connect(events, &SerialBridge::modemLines, this, [this](int) {
        if (dncTransfer_->stage == DncTransferParts::Stage::Cts)
            SendStep();
    });
}

bool TMainForm::DncPanelShown() const { return PanelDNC && !PanelDNC->isHidden(); }

void TMainForm::SetDncStatus(const QString& text)
{
    PanelDNC->lblDNCStatus->setText(text);
}

void TMainForm::SetDncMonitoring(bool on)
{
    dnc::SerialPort& port = DncPort().ComPort1;
    port.SetMonitoring(on);
    // Off: the lamps say nothing any more, rather than an old state.
    if (on)
        PanelDNC->SetLights(port.IsOpen() ? port.Lights() : 0u);
    else
        PanelDNC->ShowLightsIdle();
}

// ------------------------------------------------------------------ menus

int TMainForm::BuildSendReceiveMenus(int count)
{
    SetTraceCode(10059);
    if (!dncMode)
        return 0;
    int result = 0;
    const std::pair<const char*, int> lists[] = {{"mnuDNCDown", 1}, {"mnuDNCUp", 2}};
    for (const auto& [name, bit] : lists) {
        QMenu* sub = Action(name)->menu();
        sub->clear();
        for (int i = 0; i < count && i < static_cast<int>(machines.size()); ++i) {
            if (!(machines[static_cast<size_t>(i)].funct & bit))
                continue;
            QAction* item = sub->addAction(MachineName(machines[static_cast<size_t>(i)]));
            item->setData(i);
            if (bit == 1)
                connect(item, &QAction::triggered, this, [this, i] { SendMachineItemClick(i); });
            else
                connect(item, &QAction::triggered, this, [this, i] { ReceiveMachineItemClick(i); });
            result |= bit;
        }
    }
    return result;
}

void TMainForm::RefreshDncMenus()
{
    const int menus = BuildSendReceiveMenus(static_cast<int>(machines.size()));
    Action("mnuDNCDown")->setEnabled(menus == 1 || menus == 3);
    Action("mnuDNCUp")->setEnabled(menus == 2 || menus == 3);
}

void TMainForm::mnuDNCClick()
{
    SetTraceCode(10081);
    const bool hidden = !DncPanelShown();
    DocWindow* active = ActiveDocWindow();
    QAction* send = Action("mnuDNCDown");
    QAction* receive = Action("mnuDNCUp");
    send->setEnabled(hidden && active && active->Document().LineCount() >= 2 && !send->menu()->isEmpty());
    receive->setEnabled(hidden && !receive->menu()->isEmpty());
    Action("mnuDNCTerm")->setEnabled(hidden && static_cast<bool>(openPortExplorer));
    if (QAction* config = Action("mnuODNCCfg"))
        config->setEnabled(hidden && FrameCommands::Routable("mnuODNCCfg"));
    // What the open panel holds back says why, in the status bar and as a tip.
    const QString why = QStringLiteral("Not available while the DNC panel is open: close the panel first");
    mnuDNC->setToolTipsVisible(true);
    for (const char* name : {"mnuDNCDown", "mnuDNCUp", "mnuDNCTerm", "mnuODNCCfg"}) {
        QAction* item = Action(name);
        if (!item)
            continue;
        if (!item->property("ownStatusTip").isValid())
            item->setProperty("ownStatusTip", item->statusTip());
        item->setStatusTip(hidden ? item->property("ownStatusTip").toString() : why);
        item->setToolTip(hidden ? QString() : why);
    }
}

void TMainForm::mnuDNCTermClick()
{
    if (openPortExplorer && !DncPanelShown())
        openPortExplorer();
}

void TMainForm::mnuDNCHelpClick()
{
    // The DNC help file's topic 1001, through the frame's help (which says
    // when the file is missing or no program can show it).
    AppHelp(1, 1001);
}

// ------------------------------------------------------------------ panel set-up

void TMainForm::SendMachineItemClick(int machine)
{
    SetTraceCode(10060);
    DncPanel& p = *PanelDNC;
    ShowSendPanel();
    TMDIChild* child = ChildOf(ActiveDocWindow());
    if (!child)
        return;
    SetDncMonitoring(true);
    p.lblDNCStatus->clear();
    dncCancel = false;
    dncReceivePending = false;
    curMachine = machine;
    dncTrackBlocks = false;
    child->dncTracking = false;
    p.optBtnTrack->setChecked(false);
    const MEntry& m = machines[static_cast<size_t>(machine)];
    p.optBtnTrack->setVisible((m.delay != 0 || m.dripFeed) && !m.processIncludes);
    ConnectDncPortEvents();
    if (!OpenDNCPort())
        return;
    SetDNCProtocol();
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
    p.lblDNCTotChars->clear();
    p.lblDNCTEstFinishDesc->hide();
    p.lblDNCTEstFinish->hide();
    p.optBtnTrack->hide();
    p.cmdDNCSaveAs->show();
    SetDncMonitoring(true);
    p.lblDNCStatus->clear();
    dncCancel = false;
    dncReceivePending = false;
    curMachine = machine;
    ConnectDncPortEvents();
    if (!OpenDNCPort()) {
        p.cmdDNCSaveAs->setEnabled(false);
        return;
    }
    SetDNCProtocol();
    const MEntry& m = machines[static_cast<size_t>(machine)];
    const QString name = autoSaveFile.empty() ? Lang(132, "Untitled") : platform::fromUtf8(BaseName(autoSaveFile));
    p.lblDNCOper->setText(Lang(1010, "Receive '") + name + Lang(1105, "' from ") + MachineName(m));
    SetDncStatus(Lang(1007, "Ready"));
    p.cmdStart->setEnabled(true);
    p.Timer4->stop();
    dncDirection = 'u';
}

void TMainForm::cmdCloseDNCClick()
{
    SetTraceCode(10062);
    if (!OfferPendingReceive())
        return;
    DncPanel& p = *PanelDNC;
    if (!p.cmdStart->isEnabled() && p.cmdStop->isEnabled())
        cmdStopClick();
    else
        DncPort().ComPort1.Close();
    dncTransfer_->stage = DncTransferParts::Stage::Idle;
    dncTransfer_->retry->stop();
    p.Timer4->stop();
    p.SetStartUnderline(false);
    if (!sendTempFile.empty()) {
        ::unlink(sendTempFile.c_str());
        sendTempFile.clear();
    }
    for (DocWindow* w : DocWindows())
        if (TMDIChild* c = ChildOf(w)) {
            c->dncTracking = false;
            c->UpdateGutterPictures();
        }
    autoSaveFile.clear();
    p.hide();
    if (DocWindow* w = ActiveDocWindow())
        w->View().update();
}

// ------------------------------------------------------------------ Start and Stop

void TMainForm::cmdStartClick()
{
    SetTraceCode(10072);
    DncPanel& p = *PanelDNC;
    TMDIChild* child = ChildOf(ActiveDocWindow());
    if (dncDirection == 'd' && !child)
        return;
    if (dncDirection == 'u' && !OfferPendingReceive())
        return;
    const MEntry& m = machines[static_cast<size_t>(curMachine)];
    // A port that went away since the set-up is opened again too.
    if (dncStartedOnce || !DncPort().ComPort1.IsOpen()) {
        if (!OpenDNCPort()) {
            // The opening's own text names the device and the reason.
            SetDncStatus(Lang(1024, "Unable to restart") + " - " + lblDNCStatus->text());
            return;
        }
        SetDNCProtocol();
    }
    if (dncDirection == 'd') {
        const std::string name = child->IsUntitled() ? child->Caption() : BaseName(child->fileName);
        if (!child->dncPrepared) {
            child->dncChanged = true;
            p.lblDNCOper->setText(Lang(1009, "Send '") + platform::fromUtf8(name) + Lang(1011, "' to ") +
                                  MachineName(m) + " ");
        }
        // A window edited since its preparation is prepared again, the first
        // Start included.
        if (child->dncChanged) {
            SetDncStatus(Lang(1026, "Preparing '") + platform::fromUtf8(name) + Lang(1027, "' for transmission to ") +
                         MachineName(m));
            std::string error;
            if (!PrepareSendFile(error)) {
                SetDncStatus(error.empty() ? Lang(1008, "Could not process file") : platform::fromUtf8(error));
                p.cmdStart->setEnabled(false);
                return;
            }
        }
    }
    SetDncMonitoring(true);
    p.lblDNCStatus->clear();
    p.lblDNCSentChars->setText(QStringLiteral("0"));
    dncCancel = false;
    dncTransfer_->lossTold = false;
    p.cmdStop->setEnabled(true);
    p.cmdDNCSaveAs->setEnabled(false);
    dncStartedOnce = true;
    p.Timer4->stop();
    p.SetStartUnderline(false);
    dncReceivePending = false;
    dncStatusText = LangTextOr(1137, "Click Stop to cancel transfer");
    if (statusPanels[0])
        statusPanels[0]->setText(platform::fromUtf8(dncStatusText));
    p.cmdStart->setEnabled(false);
    if (dncDirection == 'd')
        StartSend();
    else
        StartReceive();
}

void TMainForm::cmdStopClick()
{
    StopTransfer(true);
}

void TMainForm::StopTransfer(bool keepReceived)
{
    SetTraceCode(10071);
    DncPanel& p = *PanelDNC;
    DncTransferParts& t = *dncTransfer_;
    dnc::DncPortControl& port = DncPort();
    dncCancel = true;
    p.cmdStop->setEnabled(false);
    t.retry->stop();
    const DncTransferParts::Stage stageAtStop = t.stage;
    t.stage = DncTransferParts::Stage::Idle;
    dncStopRequest = true;
    if (dncSendLoopActive) {
        // The own loop: nothing after the write in flight goes out.
        ++t.run;
        port.ComPort1.CancelJob();
        dncSendLoopActive = false;
        dncStopRequest = false;
    } else {
        dncWaitTrigger = false;
        port.DNCProtocol.CancelProtocol();
    }
    port.ComPort1.FlushOutBuffer();
    port.ComPort1.Close();
    // The protocol's own finish comes first; Stop's text is the last word.
    PortEvents()->DeliverPending();
    t.protocolRunning = false;
    // A receive keeps what it received (the Xmodem blocks as well): Stop stores it.
    if (dncDirection == 'u' && stageAtStop == DncTransferParts::Stage::Receiving && HasData(sendTempFile))
        dncReceivePending = true;
    p.Timer2->stop();
    if (stageAtStop != DncTransferParts::Stage::Idle && stageAtStop != DncTransferParts::Stage::Finished)
        UpdateTransferTimes(dncTotalChars, -1);
    SetDncMonitoring(false);
    p.cmdDNCSaveAs->setEnabled(true);
    p.cmdStart->setEnabled(true);
    SetDncStatus(dncDirection == 'd' ? Lang(1021, "Send cancelled") : Lang(1022, "Receive cancelled"));
    p.DNCProgress->setValue(0);
    StopTracking();
    if (dncReceivePending && keepReceived)
        KeepReceived(Lang(1023, "File copied to editor"));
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
            // The ready response is armed before the start command goes, so
            // a quick machine's answer is not missed.
            if (!m.Trigger(dnc::kSendReadyResponse).empty()) {
                t.waitHandle = port.AddDataTrigger(m.Trigger(dnc::kSendReadyResponse), false);
                dncWaitTrigger = true;
                SetDncStatus(Lang(1014, "Waiting for machine tool"));
            }
            if (!m.Trigger(dnc::kSendStartCommand).empty())
                port.PutString(m.Trigger(dnc::kSendStartCommand));
            if (dncWaitTrigger)
                return; // the trigger event comes back here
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
    auto job = std::make_unique<FrameSendLoopJob>(*this, PanelDNC, run, fd, size, sendEobChar,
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
    if (p.optBtnTrack->isVisible())
        p.optBtnTrack->setEnabled(true);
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
    if (!m.Trigger(dnc::kSendStopCommand).empty())
        port.PutString(m.Trigger(dnc::kSendStopCommand));
    t.stage = DncTransferParts::Stage::Done;
    if (!m.Trigger(dnc::kSendDoneResponse).empty()) {
        // The own loop takes the response in any letter case.
        t.waitHandle = port.AddDataTrigger(m.Trigger(dnc::kSendDoneResponse), t.ownLoop);
        dncWaitTrigger = true;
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

// The panel's buttons once a transfer has ended.
void TMainForm::EndOfTransfer()
{
    DncPanel& p = *PanelDNC;
    // Received data waiting for Stop: no new receive over them.
    p.cmdStart->setEnabled(!dncReceivePending);
    if (dncReceivePending) {
        p.cmdStop->setEnabled(true);
    } else {
        p.cmdStop->setEnabled(false);
        p.cmdDNCSaveAs->setEnabled(true);
    }
}

void TMainForm::ExitWhenDrained()
{
    dnc::SerialPort& port = DncPort().ComPort1;
    if (port.IsOpen() && port.OutBuffUsed() > 0) {
        QTimer::singleShot(20, this, [this] { ExitWhenDrained(); });
        return;
    }
    QTimer::singleShot(500, this, [this] { close(); });
}

void TMainForm::UpdateSendProgress(int64_t total)
{
    SetTraceCode(10070);
    if (total > 0)
        PanelDNC->DNCProgress->setValue(static_cast<int>(dncSentChars * 100 / total));
    PanelDNC->lblDNCSentChars->setText(QString::number(dncSentChars));
}

void TMainForm::UpdateTransferTimes(int64_t total, int64_t done)
{
    SetTraceCode(10079);
    DncPanel& p = *PanelDNC;
    const auto now = dncClock ? dncClock() : std::chrono::system_clock::now();
    if (total < 0) {
        dncTimes_.Reset(now);
        dncTotalChars = 0;
        dncSentChars = 0;
        p.lblDNCTElapsed->clear();
        p.lblDNCcps->clear();
        p.lblDNCTEstFinish->clear();
        return;
    }
    if (done < 0) {
        // The end: the figures of the whole transfer stay on the panel.
        p.Timer3->stop();
        const auto d = dncTimes_.Final(dncSentChars, now);
        p.lblDNCTElapsed->setText(QString::fromStdString(d.elapsed));
        p.lblDNCcps->setText(QString::number(*d.rate));
        p.lblDNCSentChars->setText(QString::number(dncSentChars));
        p.lblDNCTEstFinish->clear();
        return;
    }
    const auto d = dncTimes_.Update(total, done, dncDirection == 'd', now);
    p.lblDNCTElapsed->setText(QString::fromStdString(d.elapsed));
    if (d.rate)
        p.lblDNCcps->setText(QString::number(*d.rate));
    if (d.finish == dnc::TransferTimes::Display::Finish::Clear)
        p.lblDNCTEstFinish->clear();
    else if (d.finish == dnc::TransferTimes::Display::Finish::Show) {
        const QDateTime at = QDateTime::fromSecsSinceEpoch(
            std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count() + d.remainingSeconds);
        p.lblDNCTEstFinish->setText(at.toString(QStringLiteral("hh:mm")));
    }
}

void TMainForm::Timer2Timer()
{
    SetTraceCode(10083);
    const bool held = DncPort().ComPort1.FlowState() == dnc::FlowControlState::fcXOutHold;
    SetDncStatus(platform::fromUtf8(held ? xoffText : sendingText));
}

// ------------------------------------------------------------------ port and protocol events

void TMainForm::ComPort1TriggerData(int handle)
{
    SetTraceCode(10073);
    dnc::SerialPort& port = DncPort().ComPort1;
    if (dncEndTrigger && handle == dncEndTrigger) {
        port.RemoveTrigger(static_cast<uint16_t>(handle));
        const std::string end = machines[static_cast<size_t>(curMachine)].Trigger(dnc::kReceiveStopCommand);
        if (!end.empty())
            port.PutString(end);
        dncEndOfData = true;
        SetDncStatus(Lang(1025, "End-of-data received from machine tool - Closing Files"));
        return;
    }
    port.RemoveTrigger(static_cast<uint16_t>(handle));
    if (!dncWaitTrigger)
        return;
    dncWaitTrigger = false;
    SendStep();
    ReceiveTriggerArrived();
}

void TMainForm::ComPort1TriggerLineError(int error, bool)
{
    SetTraceCode(10075);
    // A device that went away is told by its own event, with the reason.
    if ((error & 0xFFFF & ~dnc::kLineErrorDeviceLost) != 0)
        SetDncStatus(Lang(1028, "Line error"));
}

void TMainForm::DNCProtocolProtocolError(int code)
{
    SetTraceCode(10076);
    SetDncStatus(QStringLiteral("Error%1").arg(code));
}

void TMainForm::DNCProtocolProtocolStatus(int status, int64_t bytes, int64_t total)
{
    SetTraceCode(10078);
    DncTransferParts& t = *dncTransfer_;
    if (!t.protocolRunning)
        return;
    t.lastStatus = status;
    t.lastBytes = bytes;
    // Every status carries the current count (the last one, at the end, the whole).
    dncSentChars = bytes;
    DncPanel& p = *PanelDNC;
    if (status == dnc::psOK) {
        dncSentChars = bytes;
        if (dncDirection == 'u') {
            if (!dncEndOfData)
                SetDncStatus(Lang(1040, "Receive in progress"));
            dncTotalChars = 0;
            p.lblDNCSentChars->setText(QString::number(bytes));
            if (DncPort().DNCProtocol.protocolType != dnc::DncProtocol::ptAscii && bytes == 0)
                SetDncStatus(Lang(1041, "Initializing XModem protocol"));
        } else {
            SetDncStatus(Lang(1017, "Send operation in progress"));
            dncTotalChars = total;
            p.lblDNCSentChars->setText(QString::number(bytes));
            p.lblDNCTotChars->setText(QString::number(total));
            if (total > 0)
                p.DNCProgress->setValue(static_cast<int>(bytes * 100 / total));
        }
    } else if (status == dnc::psProtocolHandshake) {
        SetDncStatus(Lang(1014, "Waiting for machine tool"));
    }
}

void TMainForm::DNCProtocolProtocolFinish(int code)
{
    SetTraceCode(10077);
    DncTransferParts& t = *dncTransfer_;
    if (!t.protocolRunning)
        return;
    t.protocolRunning = false;
    DncPanel& p = *PanelDNC;
    SetDncMonitoring(false);
    UpdateTransferTimes(dncTotalChars, -1);
    const MEntry& m = machines[static_cast<size_t>(curMachine)];
    const bool send = dncDirection == 'd';
    const dnc::FinishOutcome o =
        send ? dnc::SendFinishOutcome(code, t.lastStatus, m.protocol)
             : dnc::ReceiveFinishOutcome(code, t.lastStatus, dncEndOfData, !autoSaveFile.empty());
    QString text = Lang(o.text);
    if (code == dnc::ecPortLost) {
        text = Lang(o.text.number, send ? "Send stopped" : "Receive stopped").trimmed() + " - " + LostText();
        dncTransfer_->lossTold = true;
    } else if (o.withMessage) {
        // Without its UI text the prefix is the English one, a blank included.
        if (HasLangText(o.text.number))
            text = platform::fromUtf8(LangTextOr(o.text.number, ""));
        text += platform::fromUtf8(dnc::DncProtocol::ErrorMessage(code));
    }
    if (o.clearProgress)
        p.DNCProgress->setValue(0);
    if (o.kind == dnc::FinishOutcome::Kind::SendComplete) {
        SetDncStatus(text);
        SendCompletion();
        return;
    }
    if (send) {
        if (code != 0 && code != dnc::ecCancelRequested) {
            dncSentChars = t.lastBytes;
            SendFailed(text);
        } else {
            SetDncStatus(text);
        }
    } else {
        ReceiveFinishOutcome(o, code, text);
    }
    t.stage = DncTransferParts::Stage::Idle;
    EndOfTransfer();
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

QString TMainForm::LostText()
{
    const std::string reason = DncPort().ComPort1.LostReason();
    return reason.empty() ? platform::fromUtf8(dnc::DncProtocol::ErrorMessage(dnc::ecPortLost))
                          : QString::fromLocal8Bit(reason.c_str());
}

void TMainForm::DncDeviceLost(const QString& reason)
{
    DncTransferParts& t = *dncTransfer_;
    DncPanel& p = *PanelDNC;
    // A running protocol or own loop tells it at its finish.
    if (t.protocolRunning || dncSendLoopActive || t.lossTold || !DncPanelShown())
        return;
    t.lossTold = true;
    SetDncMonitoring(false);
    using Stage = DncTransferParts::Stage;
    const bool started = t.stage != Stage::Idle && t.stage != Stage::Finished;
    if (!started) {
        // Nothing runs: the next Start opens the port again.
        QString text = reason;
        if (!text.isEmpty())
            text[0] = text[0].toUpper();
        SetDncStatus(text);
        return;
    }
    // A wait of the send or the receive (CTS, a response, the first character).
    t.stage = Stage::Idle;
    t.retry->stop();
    dncWaitTrigger = false;
    p.Timer2->stop();
    UpdateTransferTimes(dncTotalChars, -1);
    if (dncDirection == 'd')
        SendFailed(Lang(1032, "Send stopped") + " - " + reason);
    else
        SetDncStatus(Lang(1039, "Receive stopped").trimmed() + " - " + reason);
    EndOfTransfer();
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
    SetDncMonitoring(true);
    p.lblDNCStatus->clear();
    dncCancel = false;
    dncReceivePending = false;
    curMachine = machine;
    ConnectDncPortEvents();
    if (!OpenDNCPort())
        return;
    SetDNCProtocol();
    const QString name = platform::fromUtf8(BaseName(child->fileName));
    SetDncStatus(Lang(1026, "Preparing '") + name + Lang(1027, "' for transmission to ") + MachineName(m));
    p.lblDNCOper->setText(Lang(1009, "Send '") + name + Lang(1011, "' to ") + MachineName(m));
    FinishSendSetUp();
}

// ------------------------------------------------------------------ closing

bool TMainForm::DncCloseQuery()
{
    dncDropReceived_ = false;
    if (!PanelDNC || !ReceiveHoldsData())
        return true;
    switch (platform::prompter().ask(msgCaption, "Received data have not been stored. Store them?",
                                     platform::Buttons::YesNoCancel)) {
    case platform::Answer::Yes:
        // Into a window; the program stays so that they can be saved.
        if (dncReceivePending)
            StorePendingReceive();
        else
            StopTransfer(true);
        return false;
    case platform::Answer::No:
        dncDropReceived_ = true;
        return true;
    default:
        return false;
    }
}

void TMainForm::StopDncForClose()
{
    if (!PanelDNC)
        return;
    if (DncPanelShown() && !PanelDNC->cmdStart->isEnabled() && PanelDNC->cmdStop->isEnabled())
        StopTransfer(!dncDropReceived_);
    dncTransfer_->stage = DncTransferParts::Stage::Idle;
    dncTransfer_->retry->stop();
    PanelDNC->Timer2->stop();
    PanelDNC->Timer3->stop();
    PanelDNC->Timer4->stop();
    if (dncPortParts_) {
        DncPort().DNCProtocol.CancelProtocol();
        DncPort().ComPort1.Close();
    }
}
