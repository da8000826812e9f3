/*
 * Runs a modal serial terminal on the host's port. Opening the port puts a temporary machine
 * entry, built from the dialog's lists, at the end of the host's machine list and takes it out
 * again afterwards. Received bytes arrive through the SerialBridge signals, are turned into
 * display text in the chosen control character mode and go to the text box and, if logging, to a
 * temporary file. Keys typed in the text box are caught by the event filter and sent to the port.
 * Leaving the dialog closes the port, stores the settings and hands the log to the host.
 */
#include "dnc/qt/frmDNCTerm.h"

#include "dnc/DncPortControl.h"
#include "dnc/MachineSettings.h"
#include "dnc/PortNames.h"
#include "dnc/SerialDevice.h"
#include "dnc/qt/DncHost.h"
#include "dnc/qt/LineLamps.h"
#include "dnc/qt/SerialBridge.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/TempFile.h"
#include "platform/qt/QtText.h"
#include "settings/RegData.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <cerrno>
#include <cstring>
#include <thread>

// Set only while RunPortExplorer has its dialog on the stack, null otherwise; callers must test
// it.
TDNCTerm* DNCTermForm = nullptr;

namespace {

// Passes the English text along as the fallback for text number n and converts the UTF-8 result
// for the widgets.
QString Lang(int n, const char* english)
{
    return platform::fromUtf8(LangTextOr(n, english));
}

const char* const kTempName = "PortExplorer Temporary Machine";
// A terminal line is cut into blocks of this size so that one endless line
// (Hide mode shows every line end as a blank) stays quick to lay out.
constexpr int kBlockLimit = 4096;

} // namespace

// Builds the widgets first, then loads the stored settings and the present ports, and connects the
// handlers last, so that filling the lists cannot start a reopen through comboSpeedChange.
TDNCTerm::TDNCTerm(DncHost& host) : QDialog(host.window()), host_(host)
{
    setObjectName(QStringLiteral("DNCTerm"));
    setWindowTitle(QStringLiteral("Port Explorer"));
    resize(588, 364);

    memoTerm = new QPlainTextEdit(this);
    memoTerm->setObjectName(QStringLiteral("memoTerm"));
    memoTerm->setReadOnly(true);
    memoTerm->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    memoTerm->setWordWrapMode(QTextOption::WrapAnywhere);
    memoTerm->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // The text box is enabled only once a port has been opened; the focus handlers below test this
    // same state.
    memoTerm->setEnabled(false);
    memoTerm->installEventFilter(this);

    auto* panelStatus = new QHBoxLayout;
    lblStatus = new QLabel(Lang(1006, "Status"), this);
    lblStatus->setObjectName(QStringLiteral("lblStatus"));
    panelStatus->addWidget(lblStatus, 1);
    // The order of this list fixes the indexes used with Lamp() below: 0 is RD, 1 SD, 2 DSR and 3
    // CTS.
    lamps_ = new LineLamps(this, "panLights",
                           {{"statLgtRec", "RD"}, {"statLgtSend", "SD"}, {"statLgtDSR", "DSR"}, {"statLgtCTS", "CTS"}});
    statLgtRec = lamps_->Lamp(0);
    statLgtSend = lamps_->Lamp(1);
    statLgtDSR = lamps_->Lamp(2);
    statLgtCTS = lamps_->Lamp(3);
    panelStatus->addWidget(lamps_);

    auto* panelMisc = new QHBoxLayout;
    cmdOpenPort = new QPushButton(Lang(1085, "Open Port"), this);
    cmdOpenPort->setObjectName(QStringLiteral("cmdOpenPort"));
    cmdClosePort = new QPushButton(Lang(1086, "Close Port"), this);
    cmdClosePort->setObjectName(QStringLiteral("cmdClosePort"));
    cmdClosePort->setEnabled(false);
    auto* checks = new QVBoxLayout;
    cboxCRLF = new QCheckBox(Lang(1087, "Send CR/LF"), this);
    cboxCRLF->setObjectName(QStringLiteral("cboxCRLF"));
    cboxEcho = new QCheckBox(Lang(1088, "Echo"), this);
    cboxEcho->setObjectName(QStringLiteral("cboxEcho"));
    cboxEcho->setChecked(true);
    cboxLog = new QCheckBox(Lang(1092, "Log to File"), this);
    cboxLog->setObjectName(QStringLiteral("cboxLog"));
    checks->addWidget(cboxCRLF);
    checks->addWidget(cboxEcho);
    checks->addWidget(cboxLog);
    gboxCCDisp = new QGroupBox(Lang(1089, "Control Characters:"), this);
    gboxCCDisp->setObjectName(QStringLiteral("gboxCCDisp"));
    auto* modes = new QHBoxLayout(gboxCCDisp);
    optNone = new QRadioButton(Lang(1090, "Hide"), gboxCCDisp);
    optNone->setObjectName(QStringLiteral("optNone"));
    optCtrl = new QRadioButton(QStringLiteral("^A"), gboxCCDisp);
    optCtrl->setObjectName(QStringLiteral("optCtrl"));
    optSOH = new QRadioButton(QStringLiteral("[SOH]"), gboxCCDisp);
    optSOH->setObjectName(QStringLiteral("optSOH"));
    optReact = new QRadioButton(Lang(1091, "Honor"), gboxCCDisp);
    optReact->setObjectName(QStringLiteral("optReact"));
    optNone->setChecked(true);
    for (QRadioButton* b : {optNone, optCtrl, optSOH, optReact}) {
        modes->addWidget(b);
        // A click would leave the focus on the button, so it goes back to the text box and typing
        // continues to reach the port.
        connect(b, &QRadioButton::clicked, this, [this] {
            if (memoTerm->isEnabled())
                memoTerm->setFocus();
        });
    }
    for (QCheckBox* b : {cboxCRLF, cboxEcho})
        connect(b, &QCheckBox::clicked, this, [this] {
            if (memoTerm->isEnabled())
                memoTerm->setFocus();
        });
    cmdClear = new QPushButton(Lang(314, "Clear"), this);
    cmdClear->setObjectName(QStringLiteral("cmdClear"));
    cmdClose = new QPushButton(Lang(300, "Close"), this);
    cmdClose->setObjectName(QStringLiteral("cmdClose"));
    // Push buttons in a QDialog are auto-default, so Enter pressed in another control could
    // trigger one of them, for example Close.
    for (QPushButton* b : {cmdOpenPort, cmdClosePort, cmdClear, cmdClose})
        b->setAutoDefault(false);
    auto* closeClear = new QVBoxLayout;
    closeClear->addWidget(cmdClear);
    closeClear->addWidget(cmdClose);
    auto* openClose = new QVBoxLayout;
    openClose->addWidget(cmdOpenPort);
    openClose->addWidget(cmdClosePort);
    panelMisc->addLayout(openClose);
    panelMisc->addLayout(checks);
    panelMisc->addWidget(gboxCCDisp);
    panelMisc->addStretch(1);
    panelMisc->addLayout(closeClear);

    auto* panelParms = new QHBoxLayout;
    // Takes the member pointer by reference, so that each call creates the combo box, stores it in
    // the member and adds it to the row in the order of the calls.
    const auto list = [this, panelParms](QComboBox*& c, const char* name, int hint, const char* english,
                                         const QStringList& items) {
        c = new QComboBox(this);
        c->setObjectName(QString::fromLatin1(name));
        c->setToolTip(Lang(hint, english));
        c->addItems(items);
        panelParms->addWidget(c);
    };
    list(comboPort, "comboPort", 1062, "Port", {});
    list(comboSpeed, "comboSpeed", 1063, "Speed",
         {"110", "300", "1200", "2400", "4800", "9600", "14400", "19200", "38400", "57600", "115200"});
    list(comboDataBits, "comboDataBits", 1058, "Data Bits", {"7", "8"});
    list(comboStopBits, "comboStopBits", 1059, "Stop Bits", {"1", "2"});
    list(comboParity, "comboParity", 1060, "Parity", {Lang(1109, "None"), Lang(1110, "Odd"), Lang(1111, "Even")});
    list(comboHandshake, "comboHandshake", 1054, "Handshake",
         {Lang(1109, "None"), Lang(1112, "Xon / Xoff"), Lang(1113, "Hardware"), Lang(1114, "Xon/Xoff/Hardware")});
    lblPortDevice = new QLabel(this);
    lblPortDevice->setObjectName(QStringLiteral("lblPortDevice"));
    panelParms->addWidget(lblPortDevice, 1);

    auto* main = new QVBoxLayout(this);
    main->addWidget(memoTerm, 1);
    main->addLayout(panelStatus);
    main->addLayout(panelMisc);
    main->addLayout(panelParms);
    setWindowTitle(Lang(1084, "Port Explorer"));
    setMinimumSize(minimumSizeHint().width(), 360);

    // The stored settings.
    RegData* settings = host.regData();
    // Without a settings store the initial values of the struct stay in use.
    dnc::ExplorerSettings s;
    if (settings)
        s = dnc::ReadExplorerSettings(settings->GetRegistry(), settings->GetKeyPath());
    // findText gives -1 for a speed that is not in the list, which leaves the box with nothing
    // selected.
    comboSpeed->setCurrentIndex(comboSpeed->findText(QString::number(s.speed)));
    // These lists hold consecutive values, so a position is the value less the first one: 8 data
    // bits with a first value of 7 is position 1. done() does the reverse when it stores them.
    comboDataBits->setCurrentIndex(dnc::ListPosition(s.dataBits, 7, 2));
    comboStopBits->setCurrentIndex(dnc::ListPosition(s.stopBits, 1, 2));
    comboParity->setCurrentIndex(dnc::ListPosition(s.parity, 0, 3));
    comboHandshake->setCurrentIndex(dnc::ListPosition(s.handshake, 0, 4));

    // The present ports.
    dnc::PortNames ports(settings ? &settings->GetRegistry() : nullptr,
                         settings ? settings->GetKeyPath() : std::string("\\Software\\tessik10"));
    // Only available ports are listed, so a position in the list says nothing about the port
    // number. The number is kept as item data and the device path as the tooltip, and later code
    // reads the data, not the "COM" text.
    for (int n = 1; n <= 1024; ++n)
        if (ports.IsPortAvailable(n)) {
            const QString device = platform::fromUtf8(ports.DevicePath(n));
            comboPort->addItem(QStringLiteral("COM%1").arg(n), n);
            comboPort->setItemData(comboPort->count() - 1, device, Qt::ToolTipRole);
        }
    const auto showDevice = [this] { lblPortDevice->setText(comboPort->currentData(Qt::ToolTipRole).toString()); };
    connect(comboPort, &QComboBox::currentIndexChanged, this, showDevice);
    if (comboPort->count() > 0) {
        // A stored 0, which done() writes when no port could be chosen, stands for port 1. A port
        // that is no longer present falls back to the first one listed.
        const int port = s.port == 0 ? 1 : s.port;
        const int at = comboPort->findData(port);
        comboPort->setCurrentIndex(at >= 0 ? at : 0);
        // Called directly because adding the first item already selected position 0; choosing 0
        // again sends no change signal and would leave the label empty.
        showDevice();
    } else {
        cmdOpenPort->setEnabled(false);
        cmdClosePort->setEnabled(false);
    }

    connect(cmdOpenPort, &QPushButton::clicked, this, &TDNCTerm::cmdOpenPortClick);
    connect(cmdClosePort, &QPushButton::clicked, this, &TDNCTerm::cmdClosePortClick);
    connect(cmdClear, &QPushButton::clicked, memoTerm, &QPlainTextEdit::clear);
    // accept() ends in done(), as do Escape and the window's close button through reject(), so the
    // clean-up there runs for each of these ways out.
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::accept);
    for (QComboBox* c : {comboSpeed, comboDataBits, comboStopBits, comboParity, comboHandshake})
        connect(c, &QComboBox::currentIndexChanged, this, &TDNCTerm::comboSpeedChange);
}

// done() normally has closed and removed the log already and cleared both members; this covers a
// dialog destroyed without it. The file is closed before it is removed, since Windows refuses to
// delete a file that is open this way.
TDNCTerm::~TDNCTerm()
{
    Hook(false);
    if (log_)
        std::fclose(log_);
    if (!logPath_.empty())
        platform::removeFile(logPath_);
}

// The numbers are cast straight to dnc::CharDisplay by the callers, so they must stay in step with
// that enum. Hide is 0 and also the result if no button is checked.
int TDNCTerm::CharMode() const
{
    return optCtrl->isChecked() ? 1 : optSOH->isChecked() ? 2 : optReact->isChecked() ? 3 : 0;
}

// Writes the bytes as they are, since the file is open in binary mode, and flushes each time so
// that a full disk shows up at once. After the first failure logFailed_ turns further calls into
// no-ops, so the user sees one message and not one for each block received.
void TDNCTerm::Log(const std::string& bytes)
{
    if (!log_ || logFailed_ || bytes.empty())
        return;
    if (std::fwrite(bytes.data(), 1, bytes.size(), log_) != bytes.size() || std::fflush(log_) != 0) {
        logFailed_ = true;
        platform::prompter().error(host_.msgCaption(),
                                   "Unable to write the Port Explorer log " + logPath_ + ": " + std::strerror(errno));
    }
}

void TDNCTerm::LogTime()
{
    Log("\r\n" + QTime::currentTime().toString(QStringLiteral("hh:mm:ss")).toStdString());
}

// Reads temp_, so PushTempMachine must have filled it for the attempt being logged. Parity and
// handshake values equal their list positions and are therefore used to look up the item text, for
// example "Parity: None" for 0.
void TDNCTerm::LogSettings()
{
    if (!logging_)
        return;
    const auto item = [](QComboBox* c, int i) { return platform::toCp1252(c->itemText(i)); };
    Log("Port: " + std::to_string(temp_.port) + " Speed: " + std::to_string(temp_.speed) +
        " Data: " + std::to_string(temp_.dataBits) + " Stop: " + std::to_string(temp_.stopBits) +
        " Parity: " + item(comboParity, temp_.parity) + " Handshaking: " + item(comboHandshake, temp_.handshake) +
        "\r\n");
}

// Appends a copy of temp_ to the host's machines and makes it the current one, ready for
// host_.openPort(). Each call must be matched by a PopTempMachine, or the temporary entry stays in
// the list.
void TDNCTerm::PushTempMachine()
{
    // Must come first: it resets what an earlier attempt left in temp_, and the lines below pass
    // the default values on as their last argument.
    dnc::SetEntryDefaults(temp_);
    temp_.name = kTempName;
    const QVariant port = comboPort->currentData();
    temp_.port = port.isValid() ? port.toInt() : 1;
    temp_.speed = dnc::SpeedOfText(comboSpeed->currentText().toStdString());
    temp_.dataBits = dnc::ValueOfPosition(comboDataBits->currentIndex(), 7, temp_.dataBits);
    temp_.stopBits = dnc::ValueOfPosition(comboStopBits->currentIndex(), 1, temp_.stopBits);
    temp_.parity = dnc::ValueOfPosition(comboParity->currentIndex(), 0, temp_.parity);
    temp_.handshake = dnc::ValueOfPosition(comboHandshake->currentIndex(), 0, temp_.handshake);
    host_.machines().push_back(temp_);
    host_.curMachine() = static_cast<int>(host_.machines().size()) - 1;
}

// Removes whatever entry is last, so nothing may be added to the list between the push and this
// call.
void TDNCTerm::PopTempMachine()
{
    if (!host_.machines().empty())
        host_.machines().pop_back();
}

void TDNCTerm::Hook(bool on)
{
    // Old connections go first even when switching on, so that a repeated Hook(true) cannot
    // deliver the same data event twice. Disconnecting a connection that was never made does
    // nothing.
    QObject::disconnect(dataHook_);
    QObject::disconnect(lightHook_);
    QObject::disconnect(linesHook_);
    if (!on)
        return;
    SerialBridge* bridge = host_.portEvents();
    dataHook_ = connect(bridge, &SerialBridge::dataAvailable, this, &TDNCTerm::PortTriggerAvail);
    lightHook_ = connect(bridge, &SerialBridge::lights, this, [this](int bits) { ShowLights(unsigned(bits)); });
    linesHook_ = connect(bridge, &SerialBridge::modemLines, this,
                         [this](int bits) { lamps_->SetLit(statLgtCTS, bits & dnc::kLineCts); });
    // The state at the start; the port tells each change.
    const dnc::SerialPort& port = host_.port().ComPort1;
    ShowLights(port.Lights());
    lamps_->SetLit(statLgtCTS, port.CTS());
}

void TDNCTerm::ShowLights(unsigned bits)
{
    lamps_->SetLit(statLgtRec, bits & dnc::kLightRx);
    lamps_->SetLit(statLgtSend, bits & dnc::kLightTx);
    lamps_->SetLit(statLgtDSR, bits & dnc::kLightDsr);
}

void TDNCTerm::cmdOpenPortClick()
{
    // Lifts the discarding of input that ClosePortQuietly switched on.
    closing_ = false;
    // The choice is fixed here for as long as the port is open; the check box is disabled after a
    // successful open. One log file serves every open and close of the dialog, as it is created
    // only while logPath_ is empty.
    logging_ = cboxLog->isChecked();
    if (logging_ && logPath_.empty()) {
        logPath_ = platform::createTempFile("Log");
        log_ = logPath_.empty() ? nullptr : std::fopen(logPath_.c_str(), "wb");
        if (!log_ && !logFailed_) {
            logFailed_ = true;
            platform::prompter().error(host_.msgCaption(), "Unable to create the Port Explorer log" +
                                                                (logPath_.empty() ? std::string() : " " + logPath_) +
                                                                ": " + std::strerror(errno));
        }
    }
    PushTempMachine();
    if (host_.openPort()) {
        cmdOpenPort->setEnabled(false);
        cmdClosePort->setEnabled(true);
        comboPort->setEnabled(false);
        host_.port().ComPort1.SetMonitoring(true);
        cboxLog->setEnabled(false);
        // 9999 matches neither direction, so the next byte in or out gets a new prefix on a new
        // line even if the direction is the same as before the port was reopened. 0 is kept, since
        // nothing has been shown yet.
        if (direction_ != 0)
            direction_ = 9999;
        memoTerm->setEnabled(true);
        memoTerm->setFocus();
        Hook(true);
        lblStatus->setText(Lang(1132, "Port open"));
        if (logging_) {
            LogTime();
            Log(" " + LangTextOr(1135, "Port opened") + std::string(40, '-') + "\r\n");
            LogSettings();
        }
    } else if (logging_) {
        LogTime();
        Log(" " + LangTextOr(1136, "Port open request failed"));
        LogSettings();
    }
    // Reached after success and failure alike, so the temporary entry never outlasts the attempt.
    PopTempMachine();
    // Data that came before the hook was in place.
    if (host_.port().ComPort1.IsOpen() && host_.port().ComPort1.InBuffUsed() > 0)
        QTimer::singleShot(0, this, [this] { PortTriggerAvail(int(host_.port().ComPort1.InBuffUsed())); });
}

// Used for closing and for reopening with new settings, so it leaves buttons, status text and log
// alone. The steps depend on their order: the hook goes and closing_ is set before pending events
// are delivered, so that these no longer write to the terminal.
void TDNCTerm::ClosePortQuietly()
{
    dnc::SerialPort& port = host_.port().ComPort1;
    port.SetMonitoring(false);
    Hook(false);
    closing_ = true;
    port.FlushInBuffer();
    host_.portEvents()->DeliverPending();
    // This wait blocks the calling thread, and the window with it; 0 or less skips it.
    if (closeWaitMs > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(closeWaitMs));
    port.Close();
}

void TDNCTerm::cmdClosePortClick()
{
    ClosePortQuietly();
    memoTerm->setEnabled(false);
    cmdClosePort->setEnabled(false);
    cmdOpenPort->setEnabled(true);
    comboPort->setEnabled(true);
    lblStatus->setText(Lang(1133, "Port closed"));
    cboxLog->setEnabled(true);
    lamps_->ShowIdle();
    if (logging_) {
        LogTime();
        Log(" " + platform::toCp1252(lblStatus->text()) + std::string(39, '-') + "\r\n");
    }
}

// Applies a changed setting to an open port by closing and reopening it; with the port closed the
// lists are simply read at the next open. The button states serve as the record of whether this
// dialog has opened a port.
void TDNCTerm::comboSpeedChange()
{
    if (cmdOpenPort->isEnabled() || !cmdClosePort->isEnabled())
        return;
    PushTempMachine();
    ClosePortQuietly();
    // Lets events still queued from the old connection run while closing_ is set, so that a late
    // PortTriggerAvail discards its data instead of showing it after the reopen.
    QCoreApplication::processEvents();
    const bool open = host_.openPort();
    if (open) {
        closing_ = false;
        host_.port().ComPort1.SetMonitoring(true);
        if (direction_ != 0)
            direction_ = 9999;
        memoTerm->setFocus();
        Hook(true);
    }
    if (logging_) {
        LogTime();
        Log(" ");
        LogSettings();
    }
    PopTempMachine();
    if (open && host_.port().ComPort1.InBuffUsed() > 0)
        QTimer::singleShot(0, this, [this] { PortTriggerAvail(int(host_.port().ComPort1.InBuffUsed())); });
}

// Writes a prefix only when the direction changes: 1 is received, 2 is sent. The first prefix in
// the window has no line break before it, while the log always gets one because a time or settings
// line precedes it.
void TDNCTerm::ShowDirection(int direction)
{
    if (direction == direction_)
        return;
    const std::string prefix = direction == 1 ? "In-->" : "Out->";
    std::string text = direction_ != 0 ? "\r\n" + prefix : prefix;
    Append(text);
    if (logging_)
        Log("\r\n" + prefix);
    direction_ = direction;
}

void TDNCTerm::Append(const std::string& display)
{
    // CR LF, CR and LF each make one line break; the rest shows as it is.
    std::string text;
    text.reserve(display.size());
    for (char c : display) {
        // lastWasCr_ outlives the call because a CR LF pair may be split between two blocks: "A\r"
        // followed by "\nB" still gives a single break between A and B.
        if (c == '\n' && lastWasCr_) {
            lastWasCr_ = false;
            continue;
        }
        lastWasCr_ = c == '\r';
        text += c == '\r' ? '\n' : c;
    }
    if (text.empty())
        return;
    // Inserting through an own cursor at the end keeps a selection or click position of the user
    // from deciding where the text lands.
    QTextCursor cursor(memoTerm->document());
    cursor.movePosition(QTextCursor::End);
    QString q = platform::fromCp1252(text);
    // Keep blocks short: one endless line is cut where the widget wraps anyway.
    int room = kBlockLimit - cursor.block().length();
    while (!q.isEmpty()) {
        const int newline = q.indexOf(QLatin1Char('\n'));
        const int run = newline < 0 ? int(q.size()) : newline;
        // Example: a block with 4000 characters has length 4001, as Qt counts the separator, so
        // room is 95. A run of 200 then puts 95 into this block and the other 105 into a new one.
        // A block already over the limit makes room negative; nothing is added to it and a new
        // block is started.
        if (run > room) {
            cursor.insertText(q.left(std::max(room, 0)));
            cursor.insertBlock();
            q.remove(0, std::max(room, 0));
            room = kBlockLimit;
            continue;
        }
        cursor.insertText(q);
        break;
    }
    memoTerm->setTextCursor(cursor);
    memoTerm->ensureCursorVisible();
}

// Ignores the count passed in and reads until the port has no more, so an event that finds the
// buffer already emptied by an earlier one does no harm.
void TDNCTerm::PortTriggerAvail(int)
{
    dnc::SerialPort& port = host_.port().ComPort1;
    // The zero timers set after an open are not undone by Hook(false), so a call can still come in
    // while the port is closing.
    if (closing_) {
        port.FlushInBuffer();
        return;
    }
    memoTerm->setFocus();
    ShowDirection(1);
    const auto mode = static_cast<dnc::CharDisplay>(CharMode());
    std::string display, log;
    uint8_t buffer[4096];
    int inEvent = 0;
    while (size_t n = port.GetBlock(buffer, sizeof buffer)) {
        for (size_t i = 0; i < n; ++i) {
            const std::string shown = dnc::DisplayText(buffer[i], mode, false);
            display += shown;
            if (logging_) {
                // Counts received bytes, not characters shown, so "[SOH]" counts as one. The 60th
                // byte starts a new prefixed line: the first line of a call holds 59 bytes and
                // later ones 60.
                if (++inEvent % 60 == 0)
                    log += "\r\nIn-->";
                log += shown;
            }
        }
        // Checked after each block of up to 4096 bytes; past 1 MiB of display text the loop stops,
        // so that a steady stream cannot keep the window from being updated.
        if (display.size() > (1u << 20))
            break; // the rest comes with the next event
    }
    if (display.empty() && log.empty())
        return;
    Append(display);
    Log(log);
}

void TDNCTerm::memoTermKeyPress(const QString& text, int key)
{
    dnc::SerialPort& port = host_.port().ComPort1;
    // Both tests are needed: after a failed reopen in comboSpeedChange the close button is still
    // enabled although the port is not open.
    if (!port.IsOpen() || !cmdClosePort->isEnabled())
        return;
    unsigned char c = 0;
    // Return and Enter are recognised by key, so both send CR whatever text the event carries.
    // Keys without text, such as the arrows or Shift, send nothing.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
        c = '\r';
    else if (!text.isEmpty())
        c = static_cast<unsigned char>(platform::toCp1252(text.left(1))[0]);
    else
        return;
    ShowDirection(2);
    const auto mode = static_cast<dnc::CharDisplay>(CharMode());
    if (c == '\r' && cboxCRLF->isChecked()) {
        port.PutString("\r\n");
        // Each character is converted separately, so the pair appears in the chosen mode just as
        // it would when received.
        const std::string shown = dnc::ControlCharText('\r', mode) + dnc::ControlCharText('\n', mode);
        Append(shown);
        if (logging_)
            Log(shown);
        return;
    }
    port.PutChar(c);
    const std::string shown = dnc::DisplayText(c, mode, true);
    if (cboxEcho->isChecked())
        Append(shown);
    if (logging_)
        Log(shown);
}

// Consumes key presses in the text box so that they are sent and not used for its own scrolling or
// shortcuts. Escape and the Tab keys pass through, which keeps closing the dialog and moving the
// focus possible from the keyboard.
bool TDNCTerm::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == memoTerm && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (key->key() == Qt::Key_Escape || key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)
            return false;
        memoTermKeyPress(key->text(), key->key());
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TDNCTerm::done(int result)
{
    // Must come before the log is closed below, since closing the port writes the closing time to
    // it.
    if (cmdClosePort->isEnabled() && host_.port().ComPort1.IsOpen())
        cmdClosePortClick();
    // Stored for every result, so leaving with Escape keeps the chosen settings too.
    if (RegData* settings = host_.regData()) {
        dnc::ExplorerSettings s;
        const QVariant port = comboPort->currentData();
        s.port = port.isValid() ? port.toInt() : 0;
        s.speed = dnc::SpeedOfText(comboSpeed->currentText().toStdString());
        s.dataBits = comboDataBits->currentIndex() + 7;
        s.stopBits = comboStopBits->currentIndex() + 1;
        s.parity = comboParity->currentIndex();
        s.handshake = comboHandshake->currentIndex();
        dnc::WriteExplorerSettings(settings->GetRegistry(), settings->GetKeyPath(), s);
    }
    if (!logPath_.empty()) {
        // fclose can still report a write error; it is shown only if no log failure was reported
        // before.
        if (log_ && std::fclose(log_) != 0 && !logFailed_) {
            logFailed_ = true;
            platform::prompter().error(host_.msgCaption(), "Unable to write the Port Explorer log " + logPath_ +
                                                                ": " + std::strerror(errno));
        }
        log_ = nullptr;
        // The file is closed before the host opens it and is deleted as soon as this call returns,
        // so openTextFile must have finished with it by then. Clearing the path afterwards keeps
        // the destructor from deleting it again.
        host_.openTextFile(logPath_);
        platform::removeFile(logPath_);
        logPath_.clear();
    }
    QDialog::done(result);
}

// Blocks until the dialog is closed. The host gets pointers to the dialog and its status label,
// which live on this stack frame, so they are withdrawn before the function returns.
void RunPortExplorer(DncHost& host)
{
    TDNCTerm term(host);
    DNCTermForm = &term;
    host.portExplorerShown(&term, term.lblStatus);
    term.exec();
    host.portExplorerShown(nullptr, nullptr);
    DNCTermForm = nullptr;
}
