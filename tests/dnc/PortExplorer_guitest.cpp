// DNC > Port Explorer on socat pty pairs mapped to COM numbers, and the
// settings dialog's Device... button that maps a COM number to a device.
#include "app/DncFrameFixture.h"
#include "SocatPair.h"

#include "dnc/DncPortControl.h"
#include "dnc/qt/DeviceChoice.h"
#include "dnc/qt/frmDNCParms.h"
#include "dnc/qt/frmDNCTerm.h"
#include "platform/Registry.h"
#include "settings/RegData.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Drives the Port Explorer and the settings dialog through their real widgets, with a pty pair in
// place of a serial line. The frame's Ports key maps a COM number to the pair's A end, which the
// explorer opens; a Peer on the B end plays the machine and sends or reads raw bytes. The dialogs
// are modal, so a test hands its checks to whenModal before it triggers the menu action, and they
// run while the dialog is open. What a dialog stored is read from the registry after it has
// closed.
class PortExplorer : public DncFrameFixture {
protected:
    TMainForm* explorerFrame()
    {
        // The tests rely on these three machines: they compare the list's size with 3 to see that
        // the explorer leaves no entry of its own in it.
        TMainForm* f = shown(threeMachines("A"));
        f->DncPort().ComPort1.lockDir = "";
        return f;
    }
    // A frame whose COM7 is the A end of `pair`.
    TMainForm* explorerOnCom7(const SocatPair& pair)
    {
        TMainForm* f = explorerFrame();
        mapPort(*f, 7, pair.A());
        return f;
    }
    // Returns void because ASSERT needs that. A failed ASSERT leaves only this helper, and the
    // calling test goes on. Creating the key again for a second port must succeed too.
    void mapPort(TMainForm& f, int n, const std::string& device)
    {
        platform::Registry& reg = f.regData->GetRegistry();
        const std::string ports = f.regData->GetKeyPath() + "\\Ports";
        ASSERT_TRUE(reg.CreateKey(ports));
        ASSERT_TRUE(reg.WriteString(ports, "COM" + std::to_string(n), device));
    }
    std::string peKey(TMainForm& f) { return f.regData->GetKeyPath() + "\\PE"; }
    // Opens the explorer through its menu item and runs `inDialog` in it.
    void withExplorer(TMainForm& f, const std::function<void(TDNCTerm&)>& inDialog)
    {
        // Set from inside the callback. Without it a dialog that never opened would pass
        // unnoticed, since the checks of `inDialog` would simply not run.
        bool shown = false;
        whenModal<TDNCTerm>([&](TDNCTerm& t) {
            shown = true;
            // The frame points to the dialog only while it is open; after the action returns the
            // pointer must be null again.
            EXPECT_EQ(f.DNCTerm, &t);
            t.closeWaitMs = 0;
            inDialog(t);
            // `inDialog` may have closed the dialog itself. If it has not, it must be closed here,
            // or the modal loop would not end and the trigger below would not return.
            if (t.isVisible())
                t.cmdClose->click();
        });
        emit f.mnuDNC->aboutToShow();  // the menu sets its items' states as it opens
        f.Action("mnuDNCTerm")->trigger();
        EXPECT_TRUE(shown);
        EXPECT_EQ(f.DNCTerm, nullptr);
    }
    static QStringList items(QComboBox* c)
    {
        QStringList out;
        for (int i = 0; i < c->count(); ++i)
            out << c->itemText(i);
        return out;
    }
    // The machine's end of a pair.
    struct Peer {
        // O_NOCTTY keeps the pty from becoming the test's controlling terminal, and O_NONBLOCK
        // keeps a read without data from hanging the test.
        explicit Peer(const std::string& path) : fd(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
        ~Peer()
        {
            if (fd >= 0)
                ::close(fd);
        }
        // The bytes must go out in one write; a short or failed write fails the test here and is
        // not retried.
        void send(const std::string& bytes) const { EXPECT_EQ(::write(fd, bytes.data(), bytes.size()), ssize_t(bytes.size())); }
        // Waits for `want` bytes, running the event loop.
        std::string read(size_t want) const
        {
            std::string got;
            // Each round polls for at most 10 ms and then lets events run, so that the explorer
            // can do its sending. If the wait ends early the text is short, and the caller's
            // comparison fails.
            testwait::UntilEvents([&] {
                pollfd p{fd, POLLIN, 0};
                if (::poll(&p, 1, 10) > 0) {
                    char buf[256];
                    const ssize_t n = ::read(fd, buf, sizeof buf);
                    if (n > 0)
                        got.append(buf, size_t(n));
                }
                // More than `want` bytes can come back when they arrive together, so the callers'
                // exact comparison also finds surplus output.
                return got.size() >= want;
            });
            return got;
        }
        // -1 if the open failed. The destructor allows for that, but the tests assert a valid
        // descriptor before they use the peer.
        int fd;
    };
};

TEST_F(PortExplorer, ListsPresentPortsAndKeepsItsSettings)
{
    SocatPair one, three;
    ASSERT_TRUE(one.Ready() && three.Ready());
    TMainForm* f = explorerFrame();
    mapPort(*f, 1, one.A());
    // Two kinds of mapping that must not be listed: COM2 names a device that does not exist, COM4
    // a plain file.
    mapPort(*f, 2, path("missing"));
    mapPort(*f, 3, three.A());
    mapPort(*f, 4, write("plain", "not a port"));

    // Without stored settings: 4800, 8, 1, None, None and the first present port.
    withExplorer(*f, [&](TDNCTerm& t) {
        EXPECT_EQ(t.comboSpeed->currentText(), "4800");
        EXPECT_EQ(t.comboDataBits->currentText(), "8");
        EXPECT_EQ(t.comboStopBits->currentText(), "1");
        EXPECT_EQ(t.comboParity->currentText(), "None");
        EXPECT_EQ(t.comboHandshake->currentText(), "None");
        EXPECT_EQ(t.comboPort->currentIndex(), 0);
        // Only membership is tested. Numbers without a mapping stand for /dev/ttyS devices, and
        // the computer running the test may have some of those.
        EXPECT_TRUE(items(t.comboPort).contains("COM1"));
        EXPECT_TRUE(items(t.comboPort).contains("COM3"));
        EXPECT_FALSE(items(t.comboPort).contains("COM2"));
        EXPECT_FALSE(items(t.comboPort).contains("COM4"));
        EXPECT_FALSE(t.cmdClosePort->isEnabled());
        EXPECT_FALSE(t.memoTerm->isEnabled());
        // The choices made here are stored when the dialog closes, although no port was opened.
        t.comboPort->setCurrentText("COM3");
        EXPECT_EQ(t.lblPortDevice->text().toStdString(), three.A());
        t.comboSpeed->setCurrentText("19200");
        t.comboParity->setCurrentIndex(2);
    });
    platform::Registry& reg = f->regData->GetRegistry();
    EXPECT_EQ(reg.ReadString(peKey(*f), "Comm").value_or(""), "3,19200");
    // Handshake 0, 8 data bits, 1 stop bit and parity 2, which the list shows as Even, in bytes 1
    // to 4.
    EXPECT_EQ(reg.ReadBinary(peKey(*f), "DataInfo").value_or(""), std::string("\0\0\x08\x01\x02\0\0\0", 8));

    withExplorer(*f, [&](TDNCTerm& t) {
        EXPECT_EQ(t.comboPort->currentText(), "COM3");
        EXPECT_EQ(t.comboSpeed->currentText(), "19200");
        EXPECT_EQ(t.comboParity->currentText(), "Even");
    });
    EXPECT_EQ(f->machines.size(), 3u); // no temporary entry stays behind
}

TEST_F(PortExplorer, TerminalShowsBothDirectionsAndKeepsALog)
{
    SocatPair pair;
    ASSERT_TRUE(pair.Ready());
    TMainForm* f = explorerOnCom7(pair);
    Peer peer(pair.B());
    ASSERT_GE(peer.fd, 0);
    // Kept outside the callback because the dialog is gone when the log's file is looked for.
    std::string logPath;
    withExplorer(*f, [&](TDNCTerm& t) {
        t.comboPort->setCurrentText("COM7");
        // The log has to be chosen before the port is opened; the box is locked while the port is
        // open.
        t.cboxLog->setChecked(true);
        t.cmdOpenPort->click();
        // A failed ASSERT leaves only the callback. The dialog is then closed as usual, and the
        // still empty logPath stops the test further down.
        ASSERT_TRUE(t.cmdClosePort->isEnabled()) << t.lblStatus->text().toStdString();
        EXPECT_EQ(t.lblStatus->text(), "Port open");
        EXPECT_FALSE(t.cboxLog->isEnabled());
        EXPECT_EQ(f->machines.size(), 3u);
        logPath = t.LogPath();

        // Typed: sent, shown only with Echo, logged either way.
        t.cboxEcho->setChecked(false);
        QTest::keyClick(t.memoTerm, 'A');
        EXPECT_EQ(peer.read(1), "A");
        // The mark of the run appears although the character itself is not shown.
        EXPECT_EQ(t.memoTerm->toPlainText(), "Out->");
        t.cboxEcho->setChecked(true);
        QTest::keyClick(t.memoTerm, 'B');
        EXPECT_EQ(peer.read(1), "B");
        t.cboxEcho->setChecked(false);
        t.cboxCRLF->setChecked(true);
        QTest::keyClick(t.memoTerm, Qt::Key_Return);
        EXPECT_EQ(peer.read(2), "\r\n");
        // B joins the run begun by A, so there is no second mark. The CR and LF sent by Return add
        // two blanks, even with Echo off.
        EXPECT_EQ(t.memoTerm->toPlainText(), "Out->B  ");

        // Received CR LF in the four displays; byte 200.
        const auto received = [&](QRadioButton* mode, const std::string& bytes, const QString& shown) {
            // The mode comes first because it applies to bytes as they arrive. Clearing next keeps
            // endsWith from matching what an earlier call left in the field.
            mode->click();
            t.cmdClear->click();
            peer.send(bytes);
            EXPECT_TRUE(waitFor([&] { return t.memoTerm->toPlainText().endsWith(shown); }))
                << t.memoTerm->toPlainText().toStdString();
        };
        received(t.optNone, "\r\n", "  ");
        // Clearing empties the field but does not end a run: the calls that follow add no new
        // mark, as the log shows below.
        EXPECT_EQ(t.memoTerm->toPlainText(), "\nIn-->  "); // a received run after a typed one
        received(t.optCtrl, "\r\n", "^M^J");
        received(t.optSOH, "\r\n", "[CR][LF]");
        received(t.optSOH, "\xc8", "[0xC8]");
        received(t.optCtrl, "\xc8", "_");
        // The CR LF pair makes one line break in the field; the log keeps both bytes.
        received(t.optReact, "x\r\ny", "x\ny");

        // Runs of each direction start new lines.
        t.cmdClear->click();
        t.cboxEcho->setChecked(true);
        t.optNone->click();
        QTest::keyClick(t.memoTerm, 'Q');
        EXPECT_EQ(peer.read(1), "Q");
        peer.send("R");
        EXPECT_TRUE(waitFor([&] { return t.memoTerm->toPlainText() == "\nOut->Q\nIn-->R"; }))
            << t.memoTerm->toPlainText().toStdString();

        // A speed change reopens the port; data show at once.
        t.comboSpeed->setCurrentText("115200");
        EXPECT_TRUE(t.cmdClosePort->isEnabled());
        // Read from the port itself, so the new speed has reached the open line and not just the
        // list.
        EXPECT_EQ(f->DncPort().ComPort1.Line().baud, 115200);
        peer.send("S");
        // R was received just before, yet S gets a mark of its own: reopening the port ends the
        // run.
        EXPECT_TRUE(waitFor([&] { return t.memoTerm->toPlainText().endsWith("\nIn-->S"); }))
            << t.memoTerm->toPlainText().toStdString();
        EXPECT_EQ(f->machines.size(), 3u);
        // Closed here and not by withExplorer, so that the port can be checked while the callback
        // still runs.
        t.cmdClose->click();
        EXPECT_FALSE(f->DncPort().ComPort1.IsOpen());
    });
    // The log opens read-only as a document and its file is gone.
    ASSERT_FALSE(logPath.empty());
    struct stat st;
    // stat fails once the file is gone.
    EXPECT_NE(::stat(logPath.c_str(), &st), 0);
    DocWindow* log = f->ActiveDocWindow();
    ASSERT_NE(log, nullptr);
    EXPECT_TRUE(log->IsReadOnly());
    const std::string text = log->Document().Text();
    EXPECT_NE(text.find(" Port opened----"), std::string::npos) << text;
    // The opening line holds the settings of the first opening, before the speed was changed.
    EXPECT_NE(text.find("Port: 7 Speed: 4800 Data: 8 Stop: 1 Parity: None Handshaking: None\r\n"),
              std::string::npos);
    EXPECT_NE(text.find("Out->A"), std::string::npos) << text; // logged though not shown
    // One run with a single mark, each piece in the display that was chosen when it arrived.
    EXPECT_NE(text.find("In-->  ^M^J[CR][LF][0xC8]_x\r\ny"), std::string::npos) << text;
    EXPECT_NE(text.find("Speed: 115200"), std::string::npos);
    EXPECT_NE(text.find(" Port closed---"), std::string::npos) << text;
}

// The lamps tell the line while the port is open: RD while data come, SD
// while data go (the flash of a single byte is seen), DSR and CTS (on for a
// pty, which has no modem lines); grey while the port is closed.
TEST_F(PortExplorer, LampsLightWithTheData)
{
    SocatPair pair;
    ASSERT_TRUE(pair.Ready());
    TMainForm* f = explorerOnCom7(pair);
    Peer peer(pair.B());
    ASSERT_GE(peer.fd, 0);
    withExplorer(*f, [&](TDNCTerm& t) {
        // The waits below use this property, which follows the lamp's state; the colour is checked
        // separately.
        const auto lit = [](QLabel* lamp) { return lamp->property("lit").toBool(); };
        const auto allGrey = [&](const char* when) {
            for (QLabel* lamp : {t.statLgtRec, t.statLgtSend, t.statLgtDSR, t.statLgtCTS})
                EXPECT_EQ(lampColour(lamp), QColor(0xc8, 0xc8, 0xc8)) << when << " " << lamp->text().toStdString();
        };
        allGrey("before the opening");
        t.comboPort->setCurrentText("COM7");
        t.cmdOpenPort->click();
        ASSERT_TRUE(t.cmdClosePort->isEnabled()) << t.lblStatus->text().toStdString();
        // An open port shows yellow for on and red for off, so red here means an idle line and
        // grey a closed port.
        EXPECT_EQ(lampColour(t.statLgtDSR), QColor(Qt::yellow));
        EXPECT_EQ(lampColour(t.statLgtCTS), QColor(Qt::yellow));
        EXPECT_EQ(lampColour(t.statLgtRec), QColor(Qt::red));
        EXPECT_EQ(lampColour(t.statLgtSend), QColor(Qt::red));

        // A byte comes: RD lights and goes out again; SD stays out.
        peer.send("R");
        // RD goes out by itself, so the test waits for the change itself and not for a fixed time.
        ASSERT_TRUE(waitFor([&] { return lit(t.statLgtRec); }));
        EXPECT_EQ(lampColour(t.statLgtRec), QColor(Qt::yellow));
        EXPECT_FALSE(lit(t.statLgtSend));
        ASSERT_TRUE(waitFor([&] { return !lit(t.statLgtRec); }));
        EXPECT_EQ(lampColour(t.statLgtRec), QColor(Qt::red));
        // A byte typed goes out: SD lights and goes out again; RD stays out.
        QTest::keyClick(t.memoTerm, 'S');
        // The lamp is checked before the peer reads: that read runs the event loop, and the flash
        // could pass meanwhile.
        ASSERT_TRUE(waitFor([&] { return lit(t.statLgtSend); }));
        EXPECT_EQ(lampColour(t.statLgtSend), QColor(Qt::yellow));
        EXPECT_FALSE(lit(t.statLgtRec));
        EXPECT_EQ(peer.read(1), "S");
        ASSERT_TRUE(waitFor([&] { return !lit(t.statLgtSend); }));
        EXPECT_TRUE(lit(t.statLgtDSR) && lit(t.statLgtCTS));

        t.cmdClosePort->click();
        allGrey("after the closing");
    });
}

TEST_F(PortExplorer, DeviceButtonMapsAPortNumber)
{
    SocatPair pair;
    ASSERT_TRUE(pair.Ready());
    TMainForm* f = explorerFrame();
    bool shown = false;
    whenModal<TDNCParmsForm>([&](TDNCParmsForm& d) {
        shown = true;
        d.comboPort->setCurrentIndex(6);
        EXPECT_EQ(d.comboPort->currentText(), "COM7");
        // Registered inside the outer callback, before the click, because the click returns only
        // when the device dialog has closed.
        whenModal<TDeviceChoice>([&](TDeviceChoice& c) {
            c.txtDevice->setText(QString::fromStdString(pair.A()));
            c.cmdOk->click();
        });
        d.cmdDevice->click();
        // The star marks a number with a device of its own. It appears at once, before anything is
        // stored.
        EXPECT_EQ(d.comboPort->currentText(), "COM7 *");
        EXPECT_EQ(d.lblPortDevice->text().toStdString(), pair.A());
        EXPECT_EQ(d.comboPort->itemData(6, Qt::ToolTipRole).toString().toStdString(), pair.A());
        d.cmdCancel->click();
    });
    configMenu(*f)->actions().at(0)->trigger();
    ASSERT_TRUE(shown);
    // Cancel kept the mapping as it was.
    const std::string ports = f->regData->GetKeyPath() + "\\Ports";
    EXPECT_FALSE(f->regData->GetRegistry().ReadString(ports, "COM7").has_value());
    shown = false;
    whenModal<TDNCParmsForm>([&](TDNCParmsForm& d) {
        shown = true;
        d.comboPort->setCurrentIndex(6);
        EXPECT_EQ(d.comboPort->currentText(), "COM7");
        // Without a stored device COM7 falls back to the default, one number lower: ttyS6.
        EXPECT_EQ(d.lblPortDevice->text(), "/dev/ttyS6");
        whenModal<TDeviceChoice>([&](TDeviceChoice& c) {
            c.txtDevice->setText(QString::fromStdString(pair.A()));
            c.cmdOk->click();
        });
        d.cmdDevice->click();
        d.cmdOk->click();
    });
    configMenu(*f)->actions().at(0)->trigger();
    ASSERT_TRUE(shown);
    EXPECT_EQ(f->regData->GetRegistry().ReadString(ports, "COM7").value_or(""), pair.A()) << "OK stores it";
    withExplorer(*f, [&](TDNCTerm& t) {
        t.comboPort->setCurrentText("COM7");
        // Setting a text that a fixed list does not hold changes nothing, so this makes sure COM7
        // was really offered before the port is opened.
        ASSERT_EQ(t.comboPort->currentText(), "COM7");
        t.cmdOpenPort->click();
        EXPECT_EQ(t.lblStatus->text(), "Port open");
        EXPECT_EQ(f->DncPort().ComPort1.DeviceName(), pair.A());
    });
}

} // namespace
