// Sending to a machine tool through the DNC panel: the Send and Receive
// submenus, the panel's set-up, Start and Stop, the handshake with a scripted
// machine on the far end of a socat pty pair, the own send loop with XOFF,
// protocol sends, tracking, Close, Immediate Send (F2, "-d -x") and the DNC
// menu's state.
#include "DncFrameFixture.h"
#include "../dnc/SocatPair.h"
#include "../dnc/XmodemTestKit.h"

#include "app/ChildDocWindow.h"
#include "app/DncPanel.h"
#include "dnc/DncPortControl.h"
#include "dnc/MachineList.h"
#include "dnc/qt/SerialBridge.h"
#include "editor/frmChild.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/qt/DesktopOpen.h"
#include "platform/Registry.h"
#include "settings/RegData.h"
#include "syntaxedit/EditView.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <thread>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Plays both ends of a serial line: a test clicks the panel's buttons and reads its labels, and on
// the far side reads and writes raw bytes at pair.B(). The usual path is shown(), then
// OpenFileInWindow, then sendTo, which prepares sendTempFile and brings up the panel, then Start.
// Byte comparisons are mostly made against sendTempFile, read before Start, because the prepared
// program is what goes to the line. The waits mostly drain the peer inside their condition, so
// sender and reader advance in one thread; only FullSendWithTriggersLeaderAndTrailer needs a
// second thread for the machine.
class DncTransfer : public FrameFixture {
protected:
    // A shown DNC-mode frame with `list` in dnc.ini and COM5 on the pty pair.
    TMainForm* shown(const std::vector<dnc::MEntry>& list, std::vector<std::string> args = {"-dnc"})
    {
        // The machines and the port are registered between creating and showing the frame, so a
        // send asked for on the command line finds them once the frame is shown.
        TMainForm* f = frame(std::move(args));
        SetUpDncMachines(*f, list, pair.A());
        f->show();
        return f;
    }
    // funct is a set of bits, as the menu test shows: 1 lists the machine under Send, 2 under
    // Receive, 3 under both, 4 or 8 under neither. F2 passes over a machine with 1 and takes one
    // with 7.
    static dnc::MEntry machine(const char* name, int funct = 7)
    {
        dnc::MEntry m;
        m.name = name;
        m.funct = funct;
        // Has to agree with the COM5 entry that leads to the pty; another number would miss the
        // test's line.
        m.port = 5;
        m.speed = 115200;
        m.dataBits = 8;
        m.parity = 0;
        m.extDn = ".nc";
        return m;
    }
    // Numbered CRLF blocks, each different from the others, so a lost or doubled block shows in a
    // comparison. program(2) gives "N10 G1 X1 Y2" and "N20 G1 X2 Y4".
    static std::string program(int lines)
    {
        std::string s;
        for (int i = 1; i <= lines; ++i)
            s += "N" + std::to_string(i * 10) + " G1 X" + std::to_string(i) + " Y" + std::to_string(i * 2) + "\r\n";
        return s;
    }
    static QString status(TMainForm* f) { return f->PanelDNC->lblDNCStatus->text(); }
    // item counts the entries of the Send submenu from 0, not the machine list: a machine that may
    // not send has no entry and shifts those after it.
    static void sendTo(TMainForm* f, int item = 0) { f->Action("mnuDNCDown")->menu()->actions().at(item)->trigger(); }
    // The result of Read is dropped, so a test that depends on the content must check that there
    // is some, as the full send does with prepared.
    static std::string bytesOf(const std::string& path)
    {
        std::string b;
        platform::AtomicFile::Read(path, b);
        return b;
    }
    // The cast is to a reference, so a window of another class throws std::bad_cast instead of
    // giving null. The result refers into the window and must not be used after the window is
    // closed.
    static TMDIChild& child(DocWindow* w) { return dynamic_cast<ChildDocWindow&>(*w).Child(); }

    // With ignoreeof socat carries on after an end of file on a side, so a test can close the
    // frame's port and open it again on the same pair.
    SocatPair pair{",ignoreeof"};
};

// The scripted machine: reads what comes, with a log of everything.
struct Machine {
    explicit Machine(const std::string& tty) : end(tty) {}
    // Reads until `text` has arrived (kept in `got`); false when it does not come.
    bool readUntil(const std::string& text)
    {
        // The search starts at `from` in the whole log, not at the newly read bytes, so a text
        // split over two reads is still found: "%" in one read and "E" in the next match "%E".
        if (!testwait::Until([&] {
                got += end.Read(20);
                return got.find(text, from) != std::string::npos;
            }, [] {}))
            return false;
        // Steps past the match, so the next call cannot find the same text again. After "%S" at
        // the very start `from` is 2; bytes that came behind the match stay in `got` for the next
        // search.
        from = got.find(text, from) + text.size();
        return true;
    }
    PeerEnd end;
    std::string got;
    size_t from = 0;
};

// A thread that plays the machine; however the test ends, it is told to give
// up (`quit`) and joined.
struct MachineThread {
    // The thread keeps a reference to `quit` in this object, so the object must stay where it is
    // until join() has returned.
    template <class Run>
    explicit MachineThread(Run run) : thread([this, run] { run(quit); }) {}
    ~MachineThread() { join(); }
    // May be called more than once: after the first time the thread is no longer joinable and only
    // the flag is set again. `run` sees `quit` only where it looks at it, so a read under way
    // first runs to its own limit. After the return, what the thread wrote can be read without a
    // lock.
    void join()
    {
        quit = true;
        if (thread.joinable())
            thread.join();
    }
    // Declared before `thread` on purpose: members are initialised in this order, and the thread
    // may read the flag as soon as it starts.
    std::atomic<bool> quit{false};
    std::thread thread;
};

// Reads at the peer, running the event loop, until the line has been quiet for
// half a second: what was on its way when the sender stopped.
std::string readUntilQuiet(PeerEnd& peer)
{
    std::string got;
    auto last = std::chrono::steady_clock::now();
    // Each arriving byte restarts the half second, and the first one counts from the call, so a
    // silent line gives an empty string after 500 ms. Events run meanwhile, so a sender that had
    // not really stopped would show up in the result.
    testwait::UntilEvents([&] {
        const std::string more = peer.Read(1);
        got += more;
        if (!more.empty())
            last = std::chrono::steady_clock::now();
        return std::chrono::steady_clock::now() - last >= 500ms;
    });
    return got;
}

} // namespace

// Covers the whole handshake in order: start command, ready response, leader, program, stop
// command, done response, trailer. The second run repeats it without a new sendTo, so one prepared
// file must serve more than one Start.
TEST_F(DncTransfer, FullSendWithTriggersLeaderAndTrailer)
{
    ASSERT_TRUE(pair.Ready());
    dnc::MEntry m = machine("Mill");
    m.SetTrigger(dnc::kSendStartCommand, "%S");
    m.SetTrigger(dnc::kSendReadyResponse, "RD");
    m.SetTrigger(dnc::kSendStopCommand, "%E");
    m.SetTrigger(dnc::kSendDoneResponse, "OK");
    m.nullsAtStart = m.nullsAtEnd = true;
    TMainForm* f = shown({m});
    ASSERT_TRUE(f->OpenFileInWindow(write("prog.nc", program(300)), false));
    sendTo(f);
    DncPanel& p = *f->PanelDNC;
    EXPECT_TRUE(f->DncPanelShown());
    EXPECT_EQ(status(f), "Ready");
    EXPECT_EQ(p.lblDNCOper->text(), "Send 'prog.nc' to Mill ");
    ASSERT_TRUE(p.cmdStart->isEnabled());
    EXPECT_FALSE(p.cmdStop->isEnabled());
    const std::string prepared = bytesOf(f->sendTempFile);
    ASSERT_FALSE(prepared.empty());

    Machine peer(pair.B());
    // `step` tells the test how far the machine has come, while the two flags below go the other
    // way and hold the machine back. Without them the answer could arrive so fast that the waiting
    // status is never seen.
    std::atomic<int> step{0};
    // The machine answers each command only once the panel has shown that it waits for the answer.
    std::atomic<bool> sawWaiting{false}, sawFileSent{false};
    // Plain strings written by the machine's thread; the test reads them only after join().
    std::string data, trailer;
    MachineThread machineTool([&](const std::atomic<bool>& quit) {
        if (!peer.readUntil("%S"))
            return;
        step = 1;
        if (!testwait::Until([&] { return sawWaiting || quit; }) || quit)
            return;
        peer.end.Write("RD");
        if (!peer.readUntil("%E"))
            return;
        // Cuts off the two bytes of "%S" and ends just behind "%E". With a prepared file of 1000
        // bytes `from` is 2 + 120 + 1000 + 2 = 1124, and data holds 1122 bytes.
        data = peer.got.substr(2, peer.from - 2);
        step = 2;
        if (!testwait::Until([&] { return sawFileSent || quit; }) || quit)
            return;
        peer.end.Write("OK");
        // The trailer is collected only after the done response was written; NULs sent together
        // with "%E" would land in peer.got and be missed here.
        trailer = peer.end.Read(testwait::kPatience, 120);
        step = 3;
    });
    for (int run = 0; run < 2; ++run) {
        p.cmdStart->click();
        EXPECT_FALSE(p.cmdStart->isEnabled());
        EXPECT_TRUE(p.cmdStop->isEnabled());
        if (run == 0) {
            ASSERT_TRUE(waitFor([&] { return step >= 1; }));
            EXPECT_TRUE(waitFor([&] { return status(f) == "Waiting for machine tool"; }));
            sawWaiting = true;
            ASSERT_TRUE(waitFor([&] { return status(f) == "File sent - Waiting for response from machine tool"; }));
            sawFileSent = true;
            // Has to come before join(), which sets `quit` and would make a machine still waiting
            // for its turn give up early.
            ASSERT_TRUE(waitFor([&] { return step >= 3; }));
            machineTool.join();
            EXPECT_EQ(data, std::string(120, '\0') + prepared + "%E");
            EXPECT_EQ(trailer, std::string(120, '\0'));
            EXPECT_TRUE(waitFor([&] { return status(f) == "Machine tool indicates completion"; }));
            EXPECT_TRUE(waitFor([&] { return p.cmdStart->isEnabled() && !p.cmdStop->isEnabled(); }));
        } else {
            // A second Start sends again (this thread plays the machine now).
            peer.got.clear();
            // The log must start afresh, or the "%S" of the first run would count as the second
            // one's. This thread may touch peer only because the machine's thread has been joined.
            peer.from = 0;
            // Used in place of peer.readUntil because the frame sends from this same thread: the
            // wait has to run its events between the reads.
            auto until = [&](const char* text) {
                return waitFor([&] {
                    peer.got += peer.end.Read(1);
                    return peer.got.find(text) != std::string::npos;
                });
            };
            ASSERT_TRUE(until("%S"));
            peer.end.Write("RD");
            ASSERT_TRUE(until("%E")) << status(f).toStdString();
            // "%S", the 120 NULs of the leader, the program and "%E". The exact size also shows
            // that no trailer goes out before the machine has answered.
            EXPECT_EQ(peer.got.size(), 2 + 120 + prepared.size() + 2);
            peer.end.Write("ok"); // the own loop takes the response in any case
            EXPECT_TRUE(waitFor([&] { return status(f) == "Machine tool indicates completion"; }));
        }
    }
}

// An EIA machine gets a program with a comment and lower-case letters: those
// characters go as 0xFF, the rest in its tape codes, each block ended by 0x80.
TEST_F(DncTransfer, EiaSendCarriesCharactersWithoutTapeCodeAs0xFF)
{
    ASSERT_TRUE(pair.Ready());
    dnc::MEntry m = machine("Eia");
    m.charCode = 1;
    TMainForm* f = shown({m});
    ASSERT_TRUE(f->OpenFileInWindow(write("prog.nc", "%\r\nN10 G1 X-1.5 (face it)\r\ng0 x1\r\n"), false));
    sendTo(f);
    ASSERT_TRUE(f->PanelDNC->cmdStart->isEnabled()) << status(f).toStdString();
    PeerEnd peer(pair.B());
    f->PanelDNC->cmdStart->click();
    // The CR LF of a block becomes the single 0x80. In the comment "(face it)" the space has a
    // tape code, so five 0xFF, one 0x10 and three 0xFF stand for its nine characters. The literal
    // contains no zero byte, which would cut it short when it is turned into a std::string.
    const std::string expected = "\x0b\x80"
                                 "\x45\x01\x20\x10\x67\x01\x10\x37\x40\x01\x6b\x15\x10"
                                 "\xff\xff\xff\xff\xff\x10\xff\xff\xff\x80"
                                 "\xff\x20\x10\xff\x01\x80";
    std::string got;
    ASSERT_TRUE(waitFor([&] {
        got += peer.Read(1);
        // Stops at "at least" so that surplus bytes end the wait as well and then fail the
        // comparison.
        return got.size() >= expected.size();
    })) << status(f).toStdString();
    EXPECT_EQ(got, expected);
    EXPECT_TRUE(waitFor([&] { return status(f) == "Send complete"; })) << status(f).toStdString();
}

// At the panel's own pace (the frame's default status interval and timers),
// the first second of a protocol send already shows a count and a rate.
TEST_F(DncTransfer, TheFirstSecondOfASendShowsItsCountAndRate)
{
    ASSERT_TRUE(pair.Ready());
    dnc::MEntry m = machine("Slow");
    // With handshake 0 the protocol component sends instead of the frame's own loop. The send has
    // to be still running when the elapsed time leaves 00:00:00, which the delay and the 400 lines
    // provide for.
    m.handshake = 0;
    m.cDelay = 2;
    TMainForm* f = shown({m});
    ASSERT_TRUE(f->OpenFileInWindow(write("prog.nc", program(400)), false));
    sendTo(f);
    PeerEnd peer(pair.B());
    DncPanel& p = *f->PanelDNC;
    p.cmdStart->click();
    ASSERT_TRUE(waitFor([&] {
        // Nobody looks at the data, but they must be taken off the line: a full pty buffer would
        // hold the sender and with it the count.
        peer.Read(0);
        const QString elapsed = p.lblDNCTElapsed->text();
        // The label is empty before its first update, and a time of zero gives no rate, so both
        // are waited out.
        return !elapsed.isEmpty() && elapsed != "00:00:00";
    }));
    EXPECT_GT(p.lblDNCSentChars->text().toLongLong(), 0) << p.lblDNCTElapsed->text().toStdString();
    EXPECT_GT(p.lblDNCcps->text().toLongLong(), 0) << p.lblDNCTElapsed->text().toStdString();
    p.cmdStop->click();
}

TEST_F(DncTransfer, XoffHoldsTheOwnLoopAndNothingIsLost)
{
    ASSERT_TRUE(pair.Ready());
    TMainForm* f = shown({machine("Lathe")});
    // Large enough that the program cannot be through before the XOFF takes effect; the check of
    // `held` against the prepared size depends on it.
    ASSERT_TRUE(f->OpenFileInWindow(write("big.nc", program(20000)), false));
    sendTo(f);
    ASSERT_EQ(status(f), "Ready");
    const std::string prepared = bytesOf(f->sendTempFile);
    PeerEnd peer(pair.B());
    f->PanelDNC->cmdStart->click();
    std::string got;
    ASSERT_TRUE(waitFor([&] {
        got += peer.Read(1);
        return !got.empty();
    })) << "the data start right after Start; " << status(f).toStdString();
    peer.Write("\x13");
    ASSERT_TRUE(waitFor([&] {
        got += peer.Read(1);
        return status(f) == "Waiting (Xoff received from machine tool)";
    }));
    // An XOFF stops further writing but cannot call back bytes already on the line. They are
    // collected first, so that `held` is a fixed mark and later bytes can only be new ones.
    got += readUntilQuiet(peer); // what was on its way
    const size_t held = got.size();
    runEventsFor(300); // the send loop has its chances to write
    got += peer.Read(100);
    EXPECT_EQ(got.size(), held) << "nothing while XOFF holds";
    // Makes the silence mean something: part of the program was still to be sent.
    EXPECT_LT(held, prepared.size());
    peer.Write("\x11");
    ASSERT_TRUE(waitFor([&] {
        got += peer.Read(1);
        return status(f) == "Send complete";
    }));
    // The status speaks for the sender's side; the last bytes may still lie in the pty, so reading
    // goes on until the full size is there.
    ASSERT_TRUE(waitFor([&] {
        got += peer.Read(1);
        return got.size() >= prepared.size();
    }));
    // Compared as a bool so that a failure prints two sizes and not two programs of 20000 lines.
    EXPECT_TRUE(got == prepared) << got.size() << " of " << prepared.size();
    EXPECT_TRUE(f->PanelDNC->cmdStart->isEnabled());
}

TEST_F(DncTransfer, StopMidSendSendsNothingMore)
{
    ASSERT_TRUE(pair.Ready());
    dnc::MEntry m = machine("Mill");
    m.delay = 30;
    // The stop command and the closing NULs are set up just so that their absence after a Stop can
    // be checked.
    m.SetTrigger(dnc::kSendStopCommand, "%E");
    m.nullsAtEnd = true;
    TMainForm* f = shown({m});
    ASSERT_TRUE(f->OpenFileInWindow(write("prog.nc", program(200)), false));
    sendTo(f);
    EXPECT_FALSE(f->PanelDNC->optBtnTrack->isHidden()) << "a block delay offers tracking";
    PeerEnd peer(pair.B());
    f->PanelDNC->cmdStart->click();
    std::string got;
    ASSERT_TRUE(waitFor([&] {
        got += peer.Read(1);
        // More than 100 bytes puts the Stop well inside the program, past its first blocks. It
        // also keeps the later front check from passing on an empty string.
        return got.size() > 100;
    })) << status(f).toStdString();
    f->PanelDNC->cmdStop->click();
    EXPECT_EQ(status(f), "Send cancelled");
    EXPECT_TRUE(f->PanelDNC->cmdStart->isEnabled());
    EXPECT_FALSE(f->PanelDNC->cmdStop->isEnabled());
    got += readUntilQuiet(peer);
    EXPECT_EQ(got.find("%E"), std::string::npos);
    EXPECT_EQ(got.find('\0'), std::string::npos);
    // A find() of 0 means that `got` is how the program begins, with no gap and nothing foreign in
    // it; a block cut in the middle is allowed.
    EXPECT_TRUE(program(200).find(got) == 0) << "a clean front of the program";
    EXPECT_EQ(peer.Read(200), "");
    // Gives queued events a chance to run: one left over from the send must not replace the word
    // about the cancel.
    runEventsFor(100);
    EXPECT_EQ(status(f), "Send cancelled");
    // Ties the panel's count to the bytes that really arrived, so a block prepared but never
    // written must not be counted.
    EXPECT_EQ(f->PanelDNC->lblDNCSentChars->text().toStdString(), std::to_string(got.size()))
        << "the count is what went to the line";
    EXPECT_TRUE(f->PanelDNC->optBtnTrack->isEnabled()) << "Track is offered again for the next send";

    // Close after a Stop hides the panel and deletes the send file.
    const std::string sendFile = f->sendTempFile;
    f->PanelDNC->cmdCloseDNC->click();
    EXPECT_FALSE(f->DncPanelShown());
    EXPECT_NE(access(sendFile.c_str(), F_OK), 0);
}

TEST_F(DncTransfer, CloseDuringASendStopsItFirst)
{
    ASSERT_TRUE(pair.Ready());
    dnc::MEntry m = machine("Mill");
    // The test never sends this response, so the send stays in its waiting state for as long as
    // Close needs to find it there.
    m.SetTrigger(dnc::kSendReadyResponse, "RD");
    TMainForm* f = shown({m});
    ASSERT_TRUE(f->OpenFileInWindow(write("prog.nc", program(20)), false));
    sendTo(f);
    // Copied now because Close empties sendTempFile, and the name is needed afterwards to see that
    // the file is gone.
    const std::string sendFile = f->sendTempFile;
    f->PanelDNC->cmdStart->click();
    EXPECT_TRUE(waitFor([&] { return status(f) == "Waiting for machine tool"; }));
    f->PanelDNC->cmdCloseDNC->click();
    EXPECT_EQ(status(f), "Send cancelled");
    EXPECT_FALSE(f->DncPanelShown());
    EXPECT_NE(access(sendFile.c_str(), F_OK), 0);
    EXPECT_TRUE(f->sendTempFile.empty());
    EXPECT_FALSE(f->DncPort().ComPort1.IsOpen());
}

// Close gives the keys back to the document the panel served: with a.nc and
// big.nc (active) open, Send and the panel's Close (clicked, so that it held
// the focus) leave big.nc the active document in the tabs and the title, and
// the next Send prepares big.nc again.
TEST_F(DncTransfer, CloseLeavesTheActiveDocumentAsItWas)
{
    ASSERT_TRUE(pair.Ready());
    TMainForm* f = shown({machine("Mill")});
    // Keyboard focus belongs to the active window; without one QApplication::focusWidget() would
    // be null and the last check of each round would fail.
    QApplication::setActiveWindow(f);
    ASSERT_TRUE(f->OpenFileInWindow(write("a.nc", program(3)), false));
    ASSERT_TRUE(f->OpenFileInWindow(write("big.nc", program(400)), false));
    DocWindow* big = f->ActiveDocWindow();
    ASSERT_EQ(big->FileName(), path("big.nc"));
    // Joins the tab and the title into one string, so a change in either of them shows in a single
    // comparison.
    const auto shows = [f] {
        return f->tabsWList->tabText(f->tabsWList->currentIndex()).trimmed() + " | " + f->windowTitle();
    };
    const QString bigShown = shows();
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        sendTo(f);
        EXPECT_EQ(f->PanelDNC->lblDNCOper->text(), "Send 'big.nc' to Mill ");
        // A mouse click moves the focus to the button as a user's click does, whereas click()
        // would only fire its signal and leave the focus in the document.
        QTest::mouseClick(f->PanelDNC->cmdCloseDNC, Qt::LeftButton);
        settle();
        EXPECT_FALSE(f->DncPanelShown());
        EXPECT_EQ(f->ActiveDocWindow(), big);
        EXPECT_EQ(shows(), bigShown);
        EXPECT_TRUE(big->Window()->isAncestorOf(QApplication::focusWidget())) << "the keys go to big.nc";
    }
}

TEST_F(DncTransfer, ProtocolSendsAndTheirOutcomes)
{
    ASSERT_TRUE(pair.Ready());
    // Handshake none with the ASCII protocol: the protocol component sends.
    dnc::MEntry ascii = machine("Ascii");
    ascii.handshake = 0;
    ascii.SetTrigger(dnc::kSendDoneResponse, "OK");
    dnc::MEntry xmodem = machine("Xmodem");
    xmodem.handshake = 0;
    xmodem.protocol = 2;
    TMainForm* f = shown({ascii, xmodem});
    ASSERT_TRUE(f->OpenFileInWindow(write("prog.nc", program(50)), false));
    sendTo(f, 0);
    const std::string prepared = bytesOf(f->sendTempFile);
    Machine peer(pair.B());
    f->PanelDNC->cmdStart->click();
    // Tells which of the two senders is at work. They also word their status differently: this one
    // says "File Sent - waiting", the frame's own loop "File sent - Waiting".
    EXPECT_FALSE(f->dncSendLoopActive);
    ASSERT_TRUE(waitFor([&] {
        peer.got += peer.end.Read(1);
        return peer.got.size() >= prepared.size();
    }));
    EXPECT_TRUE(peer.got == prepared);
    ASSERT_TRUE(waitFor([&] { return status(f) == "File Sent - waiting for response from machine tool"; }));
    peer.end.Write("OK");
    EXPECT_TRUE(waitFor([&] { return status(f) == "Machine tool indicates completion"; }));

    // The protocol's error event shows its code.
    f->PortEvents()->protocolError(4);
    EXPECT_TRUE(waitFor([&] { return status(f) == "Error4"; }));
    f->PanelDNC->cmdCloseDNC->click();

    // An Xmodem receiver that never answers.
    f->DncPort().DNCProtocol.xmodem.handshakeWait = std::chrono::milliseconds(300);
    // Together with the shorter wait this lets the handshake fail soon. Both are set before Start,
    // so that the whole attempt runs with them.
    f->DncPort().DNCProtocol.xmodem.handshakeRetry = 1;
    sendTo(f, 1);
    f->PanelDNC->cmdStart->click();
    EXPECT_TRUE(waitFor([&] { return status(f) == "Unable to handshake with machine tool"; })) << status(f).toStdString();
    EXPECT_TRUE(f->PanelDNC->cmdStart->isEnabled());
}

// Does by hand what shown() does, because the port must lead to the terminal of the rx program and
// not to the pty pair of the fixture.
TEST_F(DncTransfer, XmodemMachineReceivesWithRx)
{
    xmtest::TempDir dir;
    // rx starts once the panel's set-up has opened the port.
    xmtest::Socat rx(dir.path, "rx -X -c -b got.bin", true);
    ASSERT_TRUE(rx.Ready());
    dnc::MEntry m = machine("Xm");
    m.handshake = 0;
    m.protocol = 2;
    TMainForm* f = frame({"-dnc"});
    // A second object on the same file writes the machines, so the frame's own dncIni has to
    // reload before it can know them.
    platform::IniFile ini(f->dncIni->FileName());
    dnc::WriteMachineSections(ini, {m});
    ASSERT_TRUE(ini.UpdateFile());
    f->dncIni->Reload();
    platform::Registry& reg = f->regData->GetRegistry();
    const std::string ports = f->regData->GetKeyPath() + "\\Ports";
    ASSERT_TRUE(reg.CreateKey(ports));
    ASSERT_TRUE(reg.WriteString(ports, "COM5", rx.tty));
    f->DncPort().ComPort1.lockDir = "";
    f->show();
    ASSERT_TRUE(f->OpenFileInWindow(write("prog.nc", program(100)), false));
    sendTo(f);
    const std::string prepared = bytesOf(f->sendTempFile);
    f->PanelDNC->cmdStart->click();
    // A failed transfer also ends the wait, so it is reported with its status at once instead of
    // running out the patience.
    ASSERT_TRUE(waitFor([&] { return status(f) == "Send complete" || status(f).startsWith("Send stopped"); }))
        << status(f).toStdString();
    EXPECT_EQ(status(f), "Send complete");
    EXPECT_TRUE(rx.programSucceeded());
    std::string got = bytesOf(dir.file("got.bin"));
    // Xmodem sends whole blocks and fills up the last one, so the received file may be longer than
    // the program: 300 bytes in blocks of 128 arrive as 384. Only the front is compared.
    ASSERT_GE(got.size(), prepared.size());
    EXPECT_TRUE(got.compare(0, prepared.size(), prepared) == 0);
}

TEST_F(DncTransfer, TrackingFollowsTheBlocksAndStopsOnAnotherWindow)
{
    ASSERT_TRUE(pair.Ready());
    dnc::MEntry m = machine("Mill");
    m.dripFeed = true;
    m.noSendComments = true;
    TMainForm* f = shown({m});
    std::string text = "(HEADER)\r\n" + program(400);
    ASSERT_TRUE(f->OpenFileInWindow(write("prog.nc", text), false));
    DocWindow* doc = f->ActiveDocWindow();
    sendTo(f);
    ASSERT_FALSE(f->PanelDNC->optBtnTrack->isHidden());
    f->PanelDNC->optBtnTrack->click();
    EXPECT_TRUE(f->dncTrackBlocks) << f->PanelDNC->optBtnTrack->isEnabled() << f->PanelDNC->optBtnTrack->isChecked();
    PeerEnd peer(pair.B());
    // The machine reads slowly, so the caret has blocks to follow.
    f->PanelDNC->cmdStart->click();
    std::vector<int> lines;
    ASSERT_TRUE(waitFor([&] {
        peer.Read(1, 40);
        // A sample per poll and not per block: a line may be recorded several times or be skipped.
        // The checks below therefore ask for a rising order and a late last line, not for all 400.
        if (child(doc).dncTracking)
            lines.push_back(child(doc).dncTrackLine);
        return status(f) == "Send complete";
    }));
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(std::is_sorted(lines.begin(), lines.end()));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), 0), 0) << "the dropped comment line is never highlighted";
    EXPECT_GE(lines.back(), 300);
    // The tracked line must also be where the caret stands, not just a number kept in the child
    // window.
    EXPECT_EQ(doc->View().CaretLine(), lines.back());

    // Another window becomes active: tracking stops and the button comes up.
    ASSERT_TRUE(f->PanelDNC->optBtnTrack->isChecked()) << "tracking stays on for the next Start";
    ASSERT_TRUE(f->dncTrackBlocks);
    f->PanelDNC->cmdStart->click();
    ASSERT_TRUE(waitFor([&] {
        peer.Read(1, 40);
        return child(doc).dncTracking;
    }));
    f->mnuFNewClick();
    ASSERT_TRUE(waitFor([&] {
        // Takes larger portions than before, as only the end of tracking matters now and no lines
        // are recorded.
        peer.Read(1, 400);
        return !f->dncTrackBlocks;
    }));
    EXPECT_FALSE(f->PanelDNC->optBtnTrack->isChecked());
    EXPECT_FALSE(child(doc).dncTracking);
    // Closing a tracked window in mid-send harms nothing.
    f->PanelDNC->optBtnTrack->setEnabled(true);
    // The send does not depend on tracking and runs to its end; large reads shorten the wait.
    EXPECT_TRUE(waitFor([&] {
        peer.Read(1, 4000);
        return status(f) == "Send complete";
    }));
}

TEST_F(DncTransfer, ClosingTheTrackedWindowOrTheFrameMidSend)
{
    ASSERT_TRUE(pair.Ready());
    dnc::MEntry m = machine("Mill");
    // 400 blocks at 20 ms apart take about 8 seconds, which leaves the window and then the frame
    // to be closed in mid-send. A block delay is also what makes the panel offer Track.
    m.delay = 20;
    TMainForm* f = shown({m});
    ASSERT_TRUE(f->OpenFileInWindow(write("prog.nc", program(400)), false));
    sendTo(f);
    const std::string prepared = bytesOf(f->sendTempFile);
    f->PanelDNC->optBtnTrack->click();
    PeerEnd peer(pair.B());
    f->PanelDNC->cmdStart->click();
    DocWindow* doc = f->ActiveDocWindow();
    std::string got;
    ASSERT_TRUE(waitFor([&] {
        got += peer.Read(1);
        return child(doc).dncTracking;
    }));
    // From here on `doc` must not be used, since its window has been closed.
    f->mnuFCloseClick();
    settle();
    ASSERT_TRUE(waitFor([&] {
        got += peer.Read(1);
        return !f->dncTrackBlocks;
    }));
    // The send outlives its document: the bytes come from the prepared file, not from the window.
    EXPECT_TRUE(f->dncSendLoopActive);
    // Closing the frame stops the send and the port.
    f->close();
    EXPECT_TRUE(f->isClosed());
    EXPECT_FALSE(f->DncPort().ComPort1.IsOpen());
    // No write may still be running on the port once the frame is closed.
    EXPECT_FALSE(f->DncPort().ComPort1.JobRunning());
    // What was on its way still arrives, the rest of the program (400 blocks
    // 20 ms apart) does not.
    got += peer.ReadUntilQuiet();
    // Compares `got` with as many bytes from the start of the prepared file; a surplus or a wrong
    // byte gives a result other than 0.
    EXPECT_EQ(prepared.compare(0, got.size(), got), 0) << "a clean front of the program";
    EXPECT_LT(got.size(), prepared.size()) << "the close let the send run to its end";
}

TEST_F(DncTransfer, EditBeforeTheFirstStartIsSent)
{
    ASSERT_TRUE(pair.Ready());
    TMainForm* f = shown({machine("Mill")});
    ASSERT_TRUE(f->OpenFileInWindow(write("prog.nc", program(3)), false));
    sendTo(f);
    DocWindow* doc = f->ActiveDocWindow();
    // Puts the typed letter in front of "N10", where the first four bytes sent can prove it.
    doc->View().SetCaret(0, 0);
    QKeyEvent key(QEvent::KeyPress, Qt::Key_M, Qt::NoModifier, QStringLiteral("M"));
    // sendEvent delivers to exactly the widget it is given, so a view that hands its keys to a
    // focus proxy has to be addressed through that proxy.
    QApplication::sendEvent(doc->View().focusProxy() ? doc->View().focusProxy() : &doc->View(), &key);
    // The file was prepared by sendTo, before the edit. This flag shows that the change was
    // noticed, and the bytes checked below show that Start did not send the stale file.
    ASSERT_TRUE(child(doc).dncChanged);
    PeerEnd peer(pair.B());
    f->PanelDNC->cmdStart->click();
    std::string got;
    ASSERT_TRUE(waitFor([&] {
        got += peer.Read(1);
        return status(f) == "Send complete";
    }));
    got += peer.Read(100);
    EXPECT_EQ(got.substr(0, 4), "MN10");
}

TEST_F(DncTransfer, MenusFollowTheMachinesAndThePanel)
{
    ASSERT_TRUE(pair.Ready());
    TMainForm* f = shown({machine("Both", 3), machine("SendOnly", 1), machine("None", 4), machine("RecvOnly", 2)});
    QMenu* send = f->Action("mnuDNCDown")->menu();
    QMenu* receive = f->Action("mnuDNCUp")->menu();
    ASSERT_EQ(send->actions().size(), 2);
    EXPECT_EQ(send->actions()[1]->text(), "SendOnly");
    EXPECT_EQ(receive->actions().size(), 2);
    // The argument is how many machines of the list count, and the result has bit 1 for a Send
    // entry and bit 2 for a Receive entry. With 3 the last machine, RecvOnly, drops out, yet Both
    // alone still gives 3.
    EXPECT_EQ(f->BuildSendReceiveMenus(4), 3);
    EXPECT_EQ(f->BuildSendReceiveMenus(4), 3);
    EXPECT_EQ(send->actions().size(), 2) << "a rebuild leaves no duplicates";
    EXPECT_EQ(f->BuildSendReceiveMenus(3), 3);
    EXPECT_EQ(receive->actions().size(), 1);
    f->machines = {machine("S", 1)};
    EXPECT_EQ(f->BuildSendReceiveMenus(1), 1);
    f->machines = {machine("R", 2)};
    EXPECT_EQ(f->BuildSendReceiveMenus(1), 2);
    f->machines = {machine("X", 4), machine("Y", 8)};
    EXPECT_EQ(f->BuildSendReceiveMenus(2), 0);
    EXPECT_TRUE(send->isEmpty());

    // Send needs a document of 2 lines and a hidden panel.
    f->machines = {machine("Mill", 3)};
    // Needed because `machines` was replaced directly; the submenus still show the state of the
    // last build.
    f->RefreshDncMenus();
    // The actions are enabled or disabled when the menu is about to open, so the signal is sent by
    // hand after each change and before each check.
    auto opened = [&] { emit f->mnuDNC->aboutToShow(); };
    f->ActiveDocWindow()->Document().SetText("G1");
    opened();
    EXPECT_FALSE(f->Action("mnuDNCDown")->isEnabled());
    f->ActiveDocWindow()->Document().SetText("G1\r\nG2\r\n");
    opened();
    EXPECT_TRUE(f->Action("mnuDNCDown")->isEnabled());
    EXPECT_TRUE(f->Action("mnuDNCUp")->isEnabled()) << "Receive does not need a document";
    EXPECT_TRUE(f->Action("mnuDNCTerm")->isEnabled()) << "the Port Explorer while no transfer is set up";
    sendTo(f);
    ASSERT_TRUE(f->DncPanelShown());
    opened();
    EXPECT_FALSE(f->Action("mnuDNCTerm")->isEnabled()) << "not beside the panel";
    EXPECT_FALSE(f->Action("mnuDNCDown")->isEnabled());
    EXPECT_FALSE(f->Action("mnuDNCUp")->isEnabled());

    // Untitled document: its status and operation lines.
    f->PanelDNC->cmdCloseDNC->click();
    f->machines[0].SetTrigger(dnc::kSendReadyResponse, "RD");
    f->mnuFNewClick();
    f->ActiveDocWindow()->Document().SetText("G1\r\nG2\r\n");
    // Read before the send, as an untitled document has no file name and the operation line shows
    // its caption instead.
    const std::string caption = f->ActiveDocWindow()->Caption();
    // sendTo has to start from a closed port here, and "Ready" shows that the set-up still ends
    // well. The ready response set above must not change the status before Start.
    f->DncPort().ComPort1.Close();
    sendTo(f);
    EXPECT_EQ(f->PanelDNC->lblDNCOper->text().toStdString(), "Send '" + caption + "' to Mill ");
    EXPECT_EQ(status(f), "Ready");
}

TEST_F(DncTransfer, ImmediateSendByF2AndItsRefusals)
{
    ASSERT_TRUE(pair.Ready());
    dnc::MEntry a = machine("First"), b = machine("NotAllowed", 1), c = machine("Third");
    a.extDn = ".nc";
    b.extDn = "NC";
    c.extDn = "nc";
    TMainForm* f = shown({a, b, c});
    ASSERT_TRUE(f->OpenFileInWindow(write("X.NC", program(5)), false));
    auto f2 = [&] {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
        QWidget* view = &f->ActiveDocWindow()->View();
        QApplication::sendEvent(view->focusProxy() ? view->focusProxy() : view, &key);
    };
    f2();
    ASSERT_TRUE(f->DncPanelShown());
    // Counted from 0, so this is Third: "nc" fits X.NC without regard to case. NotAllowed fits as
    // well but its funct of 1 rules it out.
    EXPECT_EQ(f->curMachine, 2);
    EXPECT_EQ(status(f), "Ready");
    // Without the space at the end that a send from the menu leaves after the machine's name.
    EXPECT_EQ(f->PanelDNC->lblDNCOper->text(), "Send 'X.NC' to Third");
    // F2 while the panel shows does nothing, whatever window is active.
    ASSERT_TRUE(f->OpenFileInWindow(write("Y.nc", program(5)), false));
    // A marker: had F2 done its work for Y.nc, which would qualify by its name, the number would
    // no longer be 1.
    f->curMachine = 1;
    f2();
    EXPECT_EQ(f->curMachine, 1);
    f->PanelDNC->cmdCloseDNC->click();
    // An untitled document never qualifies.
    f->mnuFNewClick();
    // Five lines are enough for a send, so being untitled is the only thing left to hold F2 back.
    f->ActiveDocWindow()->Document().SetText(program(5));
    f2();
    EXPECT_FALSE(f->DncPanelShown());
}

TEST_F(DncTransfer, OutsideDncModeF2DoesNothing)
{
    TMainForm* f = frame({});
    f->show();
    ASSERT_TRUE(f->OpenFileInWindow(write("X.nc", program(5)), false));
    QKeyEvent key(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier);
    QWidget* view = &f->ActiveDocWindow()->View();
    QApplication::sendEvent(view->focusProxy() ? view->focusProxy() : view, &key);
    EXPECT_FALSE(f->DncPanelShown());
    // The key is ignored in silence; a message would be wrong here too.
    EXPECT_TRUE(prompts.shown().empty());
}

TEST_F(DncTransfer, SendOnTheCommandLineAndExitWhenDrained)
{
    ASSERT_TRUE(pair.Ready());
    const std::string prog = write("prog.nc", program(500));
    TMainForm* f = shown({machine("Mill")}, {"-dnc", "-d", "-x", prog});
    // No sendTo was needed: the panel is already set up for the file named on the command line,
    // and only Start is left to the user.
    ASSERT_TRUE(f->DncPanelShown());
    ASSERT_EQ(status(f), "Ready");
    const std::string prepared = bytesOf(f->sendTempFile);
    PeerEnd peer(pair.B());
    f->PanelDNC->cmdStart->click();
    std::string got;
    ASSERT_TRUE(waitFor([&] {
        got += peer.Read(1);
        return f->isClosed();
    }));
    // The frame is gone by now, but its last bytes may still be in the pty. Reading on to the full
    // size shows that closing did not cut the program short.
    ASSERT_TRUE(waitFor([&] {
        got += peer.Read(1);
        return got.size() >= prepared.size();
    }));
    EXPECT_TRUE(got == prepared) << got.size() << " of " << prepared.size();
}

TEST_F(DncTransfer, TimesFromAFakeClock)
{
    TMainForm* f = shown({machine("Mill")});
    auto now = std::chrono::system_clock::now();
    // The frame asks this function for the time, so changing `now` moves the transfer's clock
    // without any waiting.
    f->dncClock = [&] { return now; };
    f->dncDirection = 'd';
    // Marks the start of the transfer at the present `now`; the 14 seconds added next become the
    // elapsed time.
    f->UpdateTransferTimes(-1, 0);
    now += std::chrono::seconds(14);
    f->dncTotalChars = 100000;
    f->dncSentChars = 2800;
    // The timer refreshes the labels, and one millisecond makes that happen almost at once.
    f->PanelDNC->Timer3->setInterval(1);
    f->PanelDNC->Timer3->start();
    ASSERT_TRUE(waitFor([&] { return !f->PanelDNC->lblDNCcps->text().isEmpty(); }));
    // 2800 characters in 14 seconds make 200 a second.
    EXPECT_EQ(f->PanelDNC->lblDNCcps->text(), "200");
    EXPECT_EQ(f->PanelDNC->lblDNCTElapsed->text(), "00:00:14");
    // (100000 - 2800) / 200 = 486 seconds to go.
    const auto at = [&](int64_t ahead) {
        return QDateTime::fromSecsSinceEpoch(
                   std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count() + ahead)
            .toString(QStringLiteral("hh:mm"));
    };
    EXPECT_EQ(f->PanelDNC->lblDNCTEstFinish->text(), at(486));
    now += std::chrono::seconds(6);
    f->dncSentChars = 4000;
    ASSERT_TRUE(waitFor([&] { return f->PanelDNC->lblDNCTElapsed->text() == "00:00:20"; }));
    // 4000 characters in 20 seconds are again 200 a second, and (100000 - 4000) / 200 = 480. The
    // finish stays where it was: 14 + 486 and 20 + 480 are both 500 seconds after the start.
    EXPECT_EQ(f->PanelDNC->lblDNCTEstFinish->text(), at(480));
    // The clock refers to the local `now`, so the timer that reads it has to stand still before
    // the test returns.
    f->PanelDNC->Timer3->stop();
}

TEST_F(DncTransfer, DncHelpOpensTheDncPageBesideTheProgram)
{
    // An empty machine list will do, as the help entry must not depend on a machine.
    TMainForm* f = shown({});
    QAction* help = f->Action("mnuDNCHelp");
    ASSERT_TRUE(help->isVisible());
    ASSERT_TRUE(help->isEnabled());
    ASSERT_TRUE(f->mnuHelp->actions().contains(help));
    std::vector<std::string> opened;
    bool desktopShows = true;
    // Replaces the opener for the whole program, so no real browser starts and the pages asked for
    // are recorded. It refers to locals of this test, which is why the old one is put back at the
    // end.
    const platform::DesktopOpener old = platform::setDesktopOpener([&](const std::string& page) {
        opened.push_back(page);
        return desktopShows;
    });
    // The DNC page is found from this name by a "d" before the extension: prog.html leads to
    // progd.html in the same folder.
    f->helpFile = path("prog.html");
    help->trigger();
    ASSERT_EQ(prompts.shown().size(), 1u);
    EXPECT_EQ(prompts.shown()[0].text, "The help file was not found:\n" + path("progd.html"));
    EXPECT_TRUE(opened.empty());
    write("progd.html", "<html></html>");
    help->trigger();
    EXPECT_EQ(opened, std::vector<std::string>{path("progd.html")});
    // Topic 1001 has a page of its own when there is one.
    write("progd-1001.html", "<html></html>");
    // The same action now opens another page, so the files are looked up at each call and the
    // topic's own page comes before the general one.
    help->trigger();
    ASSERT_EQ(opened.size(), 2u);
    EXPECT_EQ(opened[1], path("progd-1001.html"));
    // No program can show it: said, with the page.
    desktopShows = false;
    help->trigger();
    // The prompts add up over the test: the first is still the missing file, and the openings in
    // between added none.
    ASSERT_EQ(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[1].text, "No program is set up to show the help file:\n" + path("progd-1001.html"));
    platform::setDesktopOpener(old);
}
