// Transfers that end before their end, over a socat pty pair whose peer
// really dies: a receive broken off keeps every received byte in a window,
// closing the frame offers received data first, an Xmodem send whose EOT is
// never acknowledged ends with that reason, and a device lost under a send
// is told with the device, the reason and the count.
#include "DncFrameFixture.h"
#include "../dnc/SocatPair.h"
#include "support/PeerProcess.h"

#include "app/DncPanel.h"
#include "app/StatusLineLabel.h"
#include "dnc/DncPortControl.h"
#include "platform/AtomicFile.h"
#include "platform/qt/QtPrompter.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QToolTip>

#include <cstdio>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

class DncFailures : public DncLinkFixture {
protected:
    // What a window shows of received bytes that stop anywhere: the last line
    // is ended with CR LF.
    static std::string asShown(std::string data)
    {
        if (data.empty() || data.back() == '\n')
            return data.empty() ? "\r\n" : data;
        return data + (data.back() == '\r' ? "\n" : "\r\n");
    }
    static int64_t shownCount(TMainForm* f) { return f->PanelDNC->lblDNCSentChars->text().toLongLong(); }

    // Starts an ASCII receive from the machine on `pair` and sends it `data`;
    // returns once the panel counts every byte.
    TMainForm* receiving(SocatPair& pair, PeerEnd& peer, const std::string& data,
                         std::chrono::milliseconds eofTimeout = 60s)
    {
        TMainForm* f = onPort({machine("Mill")}, pair.A(), eofTimeout);
        receiveFrom(f);
        f->PanelDNC->cmdStart->click();
        // The first bytes start the receive; the rest go straight into its file.
        const size_t head = std::min<size_t>(data.size(), 64);
        peer.Write(data.substr(0, head));
        EXPECT_TRUE(waitFor([&] { return status(f) == "Receive in progress"; })) << status(f).toStdString();
        peer.Write(data.substr(head));
        EXPECT_TRUE(waitFor([&] { return shownCount(f) == static_cast<int64_t>(data.size()); }))
            << shownCount(f) << " of " << data.size();
        return f;
    }
};

} // namespace

// A 1 MB upload broken off by the death of the line at any point: every byte
// that came is in a new window, the panel says why and how many, and the
// receive file is gone only once its data are in the window.
TEST_F(DncFailures, ReceiveBrokenOffByTheLineKeepsEveryByte)
{
    const std::string upload = program(1 << 20);
    // After one byte; mid-line; between CR and LF; after a whole line; at the
    // issue's 190,000-400,000; one byte short of the end.
    const size_t lineEnd = upload.find("\r\n", 200000) + 2;
    for (size_t breakAt : {size_t(1), size_t(4095), upload.find('\r', 150000) + 1, lineEnd, size_t(190000),
                           size_t(400001), upload.size() - 1}) {
        SCOPED_TRACE("broken off after " + std::to_string(breakAt));
        SocatPair pair(",ignoreeof");
        ASSERT_TRUE(pair.Ready());
        PeerEnd peer(pair.B());
        const std::string sent = upload.substr(0, breakAt);
        TMainForm* f = receiving(pair, peer, sent);
        const std::string receiveFile = f->sendTempFile;
        const size_t windows = f->DocWindows().size();
        pair.Kill(); // the line dies with the program half sent
        ASSERT_TRUE(waitFor([&] { return status(f).startsWith("Receive stopped"); })) << status(f).toStdString();
        // The reason is the system's (a pty says it was hung up).
        const std::string text = status(f).toStdString();
        const std::string head = "Receive stopped - the device " + pair.A() + " is gone: ";
        const std::string tail = " - " + std::to_string(breakAt) + " characters received, stored in a new window";
        ASSERT_GT(text.size(), head.size() + tail.size()) << text;
        EXPECT_EQ(text.substr(0, head.size()), head) << text;
        EXPECT_EQ(text.substr(text.size() - tail.size()), tail) << text;
        EXPECT_EQ(text.find("Line error"), std::string::npos);
        // At the frame's first width on a 1366x768 screen the panel shows the
        // whole status on two lines; in a narrower frame the end stays in
        // view and the tooltip has the whole.
        auto* label = dynamic_cast<StatusLineLabel*>(f->PanelDNC->lblDNCStatus);
        ASSERT_NE(label, nullptr);
        for (int width : {756, 560}) {
            SCOPED_TRACE(width);
            f->resize(width, f->height());
            QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const QStringList lines = label->ShownLines();
            ASSERT_EQ(lines.size(), 2);
            const std::string shown = lines.join(' ').toStdString();
            if (width == 756)
                EXPECT_EQ(shown, text);
            EXPECT_EQ(shown.substr(0, 15), "Receive stopped") << shown;
            ASSERT_GE(shown.size(), tail.size()) << shown;
            EXPECT_EQ(shown.substr(shown.size() - tail.size()), tail) << shown;
            QHelpEvent tip(QEvent::ToolTip, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(label, &tip);
            if (shown != text)
                EXPECT_EQ(QToolTip::text().toStdString(), text);
            QToolTip::hideText();
        }
        ASSERT_EQ(f->DocWindows().size(), windows + 1);
        DocWindow* w = f->ActiveDocWindow();
        EXPECT_TRUE(w->IsUntitled());
        EXPECT_TRUE(w->Document().Modified());
        EXPECT_TRUE(w->Document().Text() == asShown(sent)) << "window holds " << w->Document().Text().size();
        EXPECT_EQ(shownCount(f), static_cast<int64_t>(breakAt));
        EXPECT_NE(::access(receiveFile.c_str(), F_OK), 0) << "the receive file goes once its data are in a window";
        EXPECT_TRUE(f->PanelDNC->cmdStart->isEnabled());
        EXPECT_FALSE(f->PanelDNC->cmdStop->isEnabled());
    }
}

// Closing the frame while received data are not stored: the question comes
// first; Cancel keeps everything running, Yes puts the data into a window and
// keeps the program, No closes and drops them. The same once the receive
// waits for Stop.
TEST_F(DncFailures, ClosingTheFrameOffersReceivedData)
{
    const std::string question = "Received data have not been stored. Store them?";
    SocatPair pair(",ignoreeof");
    ASSERT_TRUE(pair.Ready());
    PeerEnd peer(pair.B());
    const std::string part = program(5000);
    TMainForm* f = receiving(pair, peer, part);
    const size_t windows = f->DocWindows().size();

    prompts.answer(platform::Answer::Cancel);
    EXPECT_FALSE(f->close());
    ASSERT_FALSE(prompts.shown().empty());
    EXPECT_EQ(prompts.last().text, question);
    EXPECT_EQ(prompts.last().buttons, platform::Buttons::YesNoCancel);
    EXPECT_TRUE(f->isVisible());
    EXPECT_EQ(f->DocWindows().size(), windows);
    peer.Write("G1 X9\r\n");
    ASSERT_TRUE(waitFor([&] { return shownCount(f) == static_cast<int64_t>(part.size() + 7); }))
        << "the receive goes on";

    prompts.answer(platform::Answer::Yes);
    EXPECT_FALSE(f->close()) << "the program stays so that the data can be saved";
    EXPECT_TRUE(f->isVisible());
    ASSERT_EQ(f->DocWindows().size(), windows + 1);
    EXPECT_EQ(f->ActiveDocWindow()->Document().Text(), part + "G1 X9\r\n");

    // Waiting for Stop: No closes the frame and drops them.
    f->DncPort().DNCProtocol.asciiEofTimeout = 200ms;
    f->PanelDNC->cmdStart->click();
    peer.Write("G1 X1\r\n");
    ASSERT_TRUE(waitFor([&] { return f->dncReceivePending; }));
    const std::string receiveFile = f->sendTempFile;
    ASSERT_EQ(bytesOf(receiveFile), "G1 X1\r\n");
    prompts.clear();
    // The documents are asked first (the window of the first store: not saved).
    prompts.answer(platform::Answer::No).answer(platform::Answer::No);
    EXPECT_TRUE(f->close());
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.last().text, question);
    EXPECT_FALSE(f->isVisible());
    EXPECT_NE(::access(receiveFile.c_str(), F_OK), 0);
}

TEST_F(DncFailures, ClosingTheFrameWithAPendingReceiveStoresOnYes)
{
    SocatPair pair(",ignoreeof");
    ASSERT_TRUE(pair.Ready());
    PeerEnd peer(pair.B());
    const std::string part = program(3000);
    TMainForm* f = receiving(pair, peer, part, 200ms);
    ASSERT_TRUE(waitFor([&] { return f->dncReceivePending; }));
    EXPECT_FALSE(f->PanelDNC->cmdStart->isEnabled()) << "no new receive over data not stored";
    const size_t windows = f->DocWindows().size();
    prompts.answer(platform::Answer::Yes);
    EXPECT_FALSE(f->close());
    ASSERT_EQ(f->DocWindows().size(), windows + 1);
    EXPECT_EQ(f->ActiveDocWindow()->Document().Text(), asShown(part));
    EXPECT_FALSE(f->dncReceivePending);
    EXPECT_TRUE(f->PanelDNC->cmdStart->isEnabled());
    // Stored: the next close asks nothing about them.
    prompts.clear();
    prompts.answer(platform::Answer::No); // the new window's save question
    EXPECT_TRUE(f->close());
    for (const auto& shown : prompts.shown())
        EXPECT_NE(shown.text, "Received data have not been stored. Store them?");
}

// The receive ends and stores its data while the question about them is
// open (the frame's close): the question closes by itself and the close goes
// on. The window the data went into is asked about as any other; saved under
// the Auto Save name, they leave nothing to ask.
TEST_F(DncFailures, TheCloseGoesOnOnceTheReceiveStoredTheData)
{
    const QString question = "Received data have not been stored. Store them?";
    // A box on the screen whose text holds `part`.
    const auto boxWith = [](const QString& part) {
        return std::function<QMessageBox*()>([part]() -> QMessageBox* {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible() && box->text().contains(part))
                    return box;
            return nullptr;
        });
    };
    // What the boxes showed (kept beyond a case whose close did not go on,
    // when its look for the next box is still running).
    bool asked = false;
    QString then;
    for (bool autoSave : {false, true}) {
        SCOPED_TRACE(autoSave ? "Auto Save" : "untitled");
        asked = false;
        then.clear();
        SocatPair pair(",ignoreeof");
        ASSERT_TRUE(pair.Ready());
        PeerEnd peer(pair.B());
        dnc::MEntry m = machine("Mill");
        m.SetTrigger(dnc::kReceiveStopCommand, "\x14");
        TMainForm* f = onPort({m}, pair.A(), 1500ms);
        receiveFrom(f);
        const std::string saved = path(autoSave ? "got.nc" : "none.nc");
        if (autoSave) {
            prompts.pickFiles({saved});
            f->PanelDNC->cmdDNCSaveAs->click();
            ASSERT_EQ(f->autoSaveFile, saved);
        }
        f->PanelDNC->cmdStart->click();
        const std::string part = program(2000);
        peer.Write(part);
        ASSERT_TRUE(waitFor([&] { return shownCount(f) == static_cast<int64_t>(part.size()); }));
        platform::QtPrompter onScreen(f);
        platform::ScopedPrompter use(onScreen);
        testwait::WhenFound<QMessageBox>(boxWith(question), [&asked, &peer](QMessageBox* box) {
            asked = box != nullptr;
            if (box)
                peer.Write("M30\r\n\x14"); // the end of data: the receive ends and stores
        });
        // What comes once the data are stored: the new window's save question
        // (answered No), or where Auto Save put them.
        const QString next = autoSave ? "Received file saved as got.nc" : "File has been changed";
        testwait::WhenFound<QMessageBox>(boxWith(next), [&then, autoSave](QMessageBox* box) {
            if (!box) { // never came: nothing may stay open
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible())
                        b->reject();
                return;
            }
            then = box->text();
            box->button(autoSave ? QMessageBox::Ok : QMessageBox::No)->click();
        });
        EXPECT_TRUE(f->close());
        EXPECT_TRUE(asked);
        EXPECT_TRUE(then.contains(next)) << then.toStdString();
        EXPECT_FALSE(f->isVisible());
        EXPECT_EQ(bytesOf(saved), autoSave ? part + "M30\r\n\x14\r\n" : "");
    }
}

// An Xmodem receiver that takes every block and ends without acknowledging
// the EOT (it counts the EOTs it saw and ends at the third): the send repeats
// the EOT, then fails naming the missing acknowledgement.
TEST_F(DncFailures, XmodemSendWhoseEotIsNeverAcknowledgedFails)
{
    SocatPair pair(",ignoreeof");
    ASSERT_TRUE(pair.Ready());
    const std::string got = path("got.bin"), eots = path("eots.txt");
    const char* receiver = R"(
import os, sys, tty, select
fd = os.open(sys.argv[1], os.O_RDWR | os.O_NOCTTY)
tty.setraw(fd)
out = open(sys.argv[2], 'wb')
def read(n):
    b = b''
    while len(b) < n:
        if not select.select([fd], [], [], 30)[0]:
            sys.exit(2)
        b += os.read(fd, n - len(b))
    return b
blocks = eots = 0
while eots < 3:
    if not select.select([fd], [], [], 0.5)[0]:
        if blocks == 0:
            os.write(fd, b'C')
        continue
    h = read(1)
    if h == b'\x04':
        eots += 1
    elif h in (b'\x01', b'\x02'):
        size = 128 if h == b'\x01' else 1024
        body = read(size + 4)
        out.write(body[2:2 + size])
        out.flush()
        blocks += 1
        os.write(fd, b'\x06')
out.close()
open(sys.argv[3], 'w').write(str(eots))
)";
    testpeer::PeerProcess rx({"/usr/bin/python3", "-c", receiver, pair.B(), got, eots});
    ASSERT_TRUE(rx.Started());
    dnc::MEntry m = machine("Xm");
    m.protocol = 2;
    TMainForm* f = onPort({m}, pair.A());
    f->DncPort().DNCProtocol.xmodem.eotWait = 200ms;
    ASSERT_TRUE(f->OpenFileInWindow(write("p.nc", program(1000)), false));
    sendTo(f);
    ASSERT_EQ(status(f), "Ready");
    const std::string prog = bytesOf(f->sendTempFile);
    f->PanelDNC->cmdStart->click();
    ASSERT_TRUE(waitFor([&] { return status(f).startsWith("Send stopped"); }))
        << status(f).toStdString();
    EXPECT_EQ(status(f).toStdString(), "Send stopped The machine did not acknowledge the end of the transfer (EOT) - " +
                                           std::to_string(prog.size()) + " of " + std::to_string(prog.size()) +
                                           " characters sent");
    EXPECT_EQ(rx.WaitExit(), 0);
    EXPECT_EQ(bytesOf(eots), "3") << "the EOT was sent again";
    std::string received = bytesOf(got);
    received.erase(received.find_last_not_of('\x1A') + 1);
    EXPECT_EQ(received, prog);
    EXPECT_TRUE(f->PanelDNC->cmdStart->isEnabled());
    EXPECT_FALSE(f->PanelDNC->cmdStop->isEnabled());
}

// The line dies in mid-send, for the own loop (held by an XOFF) and for the
// protocol's ASCII send: the panel names the device and the system's reason
// and says how far the send got.
TEST_F(DncFailures, DeviceLostUnderASendIsToldWithItsReason)
{
    struct Case {
        const char* name;
        int handshake;
    };
    // The slow machine keeps the program from filling the line's buffers at once.
    for (const Case& c : {Case{"own loop, then held by XOFF", 1}, Case{"protocol", 0}}) {
        SCOPED_TRACE(c.name);
        SocatPair pair(",ignoreeof");
        ASSERT_TRUE(pair.Ready());
        PeerEnd peer(pair.B());
        TMainForm* f = onPort({slowMachine(c.handshake)}, pair.A());
        const std::string prog = program(4000);
        ASSERT_TRUE(f->OpenFileInWindow(write("p.nc", prog), false));
        sendTo(f);
        ASSERT_EQ(status(f), "Ready");
        f->PanelDNC->cmdStart->click();
        std::string seen;
        ASSERT_TRUE(waitFor([&] {
            seen += peer.Read(5);
            return seen.size() >= 200;
        }));
        if (c.handshake)
            peer.Write("\x13"); // XOFF: the loop holds
        pair.Kill();
        ASSERT_TRUE(waitFor([&] { return status(f).startsWith("Send stopped"); })) << status(f).toStdString();
        // Whatever events the port's thread had left come now: the reason stays.
        f->DncPort().ComPort1.Close();
        settle();
        // "Send stopped - the device <A> is gone: <reason> - <n> of <size> characters sent"
        const std::string text = status(f).toStdString();
        const std::string head = "Send stopped - the device " + pair.A() + " is gone: ";
        ASSERT_EQ(text.substr(0, head.size()), head) << text;
        const size_t count = text.rfind(" - ");
        ASSERT_NE(count, std::string::npos);
        EXPECT_GT(count, head.size()) << "a reason is given: " << text;
        int64_t sent = 0, total = 0;
        ASSERT_EQ(std::sscanf(text.c_str() + count, " - %ld of %ld characters sent", &sent, &total), 2) << text;
        EXPECT_EQ(text.substr(text.size() - 16), " characters sent");
        EXPECT_GE(total, static_cast<int64_t>(prog.size())) << "the prepared file's size";
        EXPECT_GE(sent, 200);
        EXPECT_LT(sent, total);
        EXPECT_EQ(f->PanelDNC->lblDNCSentChars->text().toLongLong(), sent);
        EXPECT_EQ(f->PanelDNC->DNCProgress->value(), 0);
        EXPECT_TRUE(f->PanelDNC->cmdStart->isEnabled());
        EXPECT_FALSE(f->PanelDNC->cmdStop->isEnabled());
    }
}
