// TMainForm: a transfer with a machine tool. The Send and Receive submenus,
// the DNC panel's set-up, Start, Stop and Close, the port's and the
// protocol's events, progress and times, the DNC menu's state and the DNC
// help. The send itself is in frmBaseSend.cpp, the receive in
// frmBaseReceive.cpp; nothing waits in a loop: every wait for the machine is
// a stage of the transfer that the port's events or a short timer move on.
#include "app/ChildDocWindow.h"
#include "app/DncPanel.h"
#include "app/DncTransferParts.h"
#include "app/FrameCommands.h"
#include "app/frmBase.h"
#include "dnc/DncPortControl.h"
#include "dnc/TransferState.h"
#include "dnc/qt/SerialBridge.h"
#include "editor/frmChild.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/TraceCodes.h"
#include "platform/qt/QtText.h"
#include "syntaxedit/EditDocument.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <functional>


namespace dnctransfer {

QString Lang(int n, const char* english) { return platform::fromUtf8(LangTextOr(n, english)); }
QString Lang(const dnc::StatusText& t) { return Lang(t.number, t.english); }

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

void WithdrawStoreQuestion()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->text() == kStoreQuestion)
            box->reject();
}

} // namespace dnctransfer

namespace {

// A menu tells no hint of a disabled item: this shows the hint of the
// disabled item under the mouse as the status bar shows the others'.
class DisabledItemHints : public QObject {
public:
    DisabledItemHints(QMenu* menu, std::function<void(const QString&)> show)
        : QObject(menu), menu_(menu), show_(std::move(show))
    {
        menu->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::MouseMove) {
            QAction* a = menu_->actionAt(static_cast<QMouseEvent*>(e)->position().toPoint());
            if (a && !a->isEnabled() && a != shown_)
                show_(a->statusTip());
            shown_ = a;
        }
        return false;
    }

private:
    QMenu* menu_;
    std::function<void(const QString&)> show_;
    QAction* shown_ = nullptr;
};

} // namespace

using namespace dnctransfer;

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
    connect(PanelDNC->Timer3, &QTimer::timeout, this, [this] {
        UpdateTransferTimes(dncTotalChars, dncSentChars);
        ShowMachineSilence();
    });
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
    new DisabledItemHints(mnuDNC, [this](const QString& hint) {
        if (statusPanels[0])
            statusPanels[0]->setText(hint);
    });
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
    connect(events, &SerialBridge::lights, this, [this](int bits) {
        // A light event queued before the line stopped being watched tells nothing now.
        if (DncPort().ComPort1.Monitoring())
            PanelDNC->SetLights(unsigned(bits));
    });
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

bool TMainForm::OpenTransferPort(int machine)
{
    DncPanel& p = *PanelDNC;
    // Nothing of the previous transfer stays beside this one (or beside the
    // reason why its port did not open).
    p.lblDNCStatus->clear();
    p.lblDNCOper->clear();
    p.lblDNCTotChars->clear();
    p.lblDNCSentChars->clear();
    p.lblDNCTElapsed->clear();
    p.lblDNCcps->clear();
    p.lblDNCTEstFinish->clear();
    p.DNCProgress->setValue(0);
    dncCancel = false;
    dncReceivePending = false;
    curMachine = machine;
    ConnectDncPortEvents();
    if (!OpenDNCPort()) {
        SetDncMonitoring(false);
        p.lblDNCOper->setText(MachineName(machines[static_cast<size_t>(machine)]));
        return false;
    }
    SetDncMonitoring(true);
    SetDNCProtocol();
    return true;
}

bool TMainForm::CommandAwaitingResponse(const std::string& command, const std::string& response, bool anyCase)
{
    dnc::SerialPort& port = DncPort().ComPort1;
    // The response is armed before the command goes, so a quick machine's
    // answer is not missed.
    if (!response.empty()) {
        dncTransfer_->waitHandle = port.AddDataTrigger(response, anyCase);
        dncWaitTrigger = true;
    }
    if (!command.empty())
        port.PutString(command);
    return !response.empty();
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
    const int count = static_cast<int>(machines.size());
    if (QAction* configs = Action("mnuODNCMCfg"))
        configs->setEnabled(BuildMachineConfigMenu(count) != 0);
    const int menus = BuildSendReceiveMenus(count);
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
    ClearTransferHint();
    // The keys go back to the active document: a hidden panel would pass
    // them on to the next window in the frame, which would become active.
    DocWindow* active = ActiveDocWindow();
    if (active && p.isAncestorOf(QApplication::focusWidget()))
        active->View().setFocus(Qt::OtherFocusReason);
    p.hide();
    if (active)
        active->View().update();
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
        // Its count is what went to the line; its queued reports are dropped.
        if (const int64_t sent = t.loopSentAtEnd->load(); sent >= 0)
            dncSentChars = sent;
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
    ClearTransferHint();
    StopTracking();
    OfferTracking();
    if (dncReceivePending && keepReceived)
        KeepReceived(Lang(1023, "File copied to editor"));
}

// Track, which an untracked own-loop send disables, is offered again for the
// next send once a send has ended, however it ended.
void TMainForm::OfferTracking()
{
    if (PanelDNC->optBtnTrack->isVisible())
        PanelDNC->optBtnTrack->setEnabled(true);
}

void TMainForm::ClearTransferHint()
{
    if (statusPanels[0] && !dncStatusText.empty() && statusPanels[0]->text() == platform::fromUtf8(dncStatusText))
        statusPanels[0]->clear();
    dncStatusText.clear();
}

// The panel's buttons once a transfer has ended.
void TMainForm::EndOfTransfer()
{
    DncPanel& p = *PanelDNC;
    ClearTransferHint();
    OfferTracking();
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
        // What follows at once still comes in; then the receive ends.
        DncPort().DNCProtocol.EndOfData();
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
        p.lblDNCSentChars->setText(QString::number(bytes));
        if (dncDirection == 'u') {
            if (!dncEndOfData)
                SetDncStatus(Lang(1040, "Receive in progress"));
            dncTotalChars = 0;
            if (DncPort().DNCProtocol.protocolType != dnc::DncProtocol::ptAscii && bytes == 0)
                SetDncStatus(Lang(1041, "Initializing XModem protocol"));
        } else {
            SetDncStatus(Lang(1017, "Send operation in progress"));
            dncTotalChars = total;
            p.lblDNCTotChars->setText(QString::number(total));
            if (total > 0)
                p.DNCProgress->setValue(static_cast<int>(bytes * 100 / total));
        }
    } else if (status == dnc::psProtocolHandshake) {
        SetDncStatus(Lang(1014, "Waiting for machine tool"));
    }
    ShowMachineSilence();
}

void TMainForm::ShowMachineSilence()
{
    DncTransferParts& t = *dncTransfer_;
    dnc::DncPortControl& control = DncPort();
    if (!t.protocolRunning || control.DNCProtocol.protocolType == dnc::DncProtocol::ptAscii)
        return;
    const auto silent =
        std::chrono::steady_clock::now() - std::max(t.startedAt, control.ComPort1.LastReceived());
    if (silent < dncSilenceNotice)
        return;
    const QString stop = dncDirection == 'd' ? QStringLiteral("Stop cancels the send")
                         : t.lastBytes > 0   ? QStringLiteral("Stop keeps what was received")
                                             : QStringLiteral("Stop cancels the receive");
    SetDncStatus(QStringLiteral("No answer from the machine for %1 s - %2")
                     .arg(std::chrono::duration_cast<std::chrono::seconds>(silent).count())
                     .arg(stop));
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

// ------------------------------------------------------------------ closing

bool TMainForm::DncCloseQuery()
{
    dncDropReceived_ = false;
    if (!PanelDNC || !ReceiveHoldsData())
        return true;
    const platform::Answer answer =
        platform::prompter().ask(msgCaption, kStoreQuestion, platform::Buttons::YesNoCancel);
    // The receive may have ended and stored them while the question was open
    // (and closed it): the close the user asked for goes on.
    if (!ReceiveHoldsData())
        return true;
    switch (answer) {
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
