// Receiving from a machine tool through the DNC panel: the ASCII receive with
// its triggers from a scripted machine on a socat pty pair, the receive that
// waits for Stop, Auto Save, Xmodem from lrzsz, Stop and Close with data
// pending.
#include "DncFrameFixture.h"
#include "../dnc/SocatPair.h"
#include "../dnc/XmodemTestKit.h"

#include "app/DncPanel.h"
#include "dnc/DncPortControl.h"
#include "dnc/MachineList.h"
#include "dnc/TapeCode.h"
#include "dnc/XmodemBlock.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"
#include "settings/RegData.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>

#include <unistd.h>

namespace {

class DncReceive : public DncLinkFixture {
protected:
    // Long enough that no pause of a busy machine ends a receive early.
    TMainForm* shown(const std::vector<dnc::MEntry>& list, const std::string& tty)
    {
        return onPort(list, tty, std::chrono::milliseconds(2000));
    }
    static std::string program(int lines)
    {
        std::string s;
        for (int i = 1; i <= lines; ++i)
            s += "N" + std::to_string(i * 10) + " G1 X" + std::to_string(i) + "\r\n";
        return s;
    }
    static std::string text(DocWindow* w) { return w->Document().Text(); }
    // An ASCII machine with the receive's start command, ready response and
    // end of data.
    static dnc::MEntry receiveTriggers(const char* name, const char* start, const char* ready, const char* end)
    {
        dnc::MEntry m = machine(name);
        m.SetTrigger(dnc::kReceiveStartCommand, start);
        m.SetTrigger(dnc::kReceiveReadyResponse, ready);
        m.SetTrigger(dnc::kReceiveStopCommand, end);
        return m;
    }
};

} // namespace

// The end of data stores the program once the line is quiet for a moment,
// not after the end-of-file time (which here would never run out); the
// status bar's word about Stop goes with the transfer.
TEST_F(DncReceive, AsciiReceiveWithTriggersIntoANewWindow)
{
    SocatPair pair(",ignoreeof");
    ASSERT_TRUE(pair.Ready());
    TMainForm* f = onPort({receiveTriggers("Mill", "%R", "GO", "%E")}, pair.A(), testwait::kNever);
    emit f->mnuDNC->aboutToShow();
    ASSERT_TRUE(f->Action("mnuDNCUp")->isEnabled());
    receiveFrom(f);
    EXPECT_EQ(f->PanelDNC->lblDNCOper->text(), "Receive 'Untitled' from Mill");
    EXPECT_EQ(status(f), "Ready");
    const size_t windows = f->DocWindows().size();
    PeerEnd peer(pair.B());
    peer.Write("noise before the start");
    f->PanelDNC->cmdStart->click();
    std::string got;
    ASSERT_TRUE(waitFor([&] {
        got += peer.Read(1);
        return got.find("%R") != std::string::npos;
    }));
    EXPECT_EQ(status(f), "Waiting for machine tool");
    EXPECT_EQ(f->statusPanels[0]->text(), "Click Stop to cancel transfer");
    const std::string prog = program(300);
    // The program follows the ready response at once.
    peer.Write("junkGO" + prog);
    ASSERT_TRUE(waitFor([&] { return status(f) == "Receive in progress" || status(f).startsWith("Waiting for data"); }));
    peer.Write("%E");
    ASSERT_TRUE(waitFor([&] {
        got += peer.Read(1);
        return got.find("%E") != std::string::npos;
    })) << "Trig6 goes back to the machine";
    // Shown until the line has been quiet for that moment.
    EXPECT_TRUE(waitFor([&] { return status(f) == "End-of-data received from machine tool - Closing Files"; }));
    ASSERT_TRUE(waitFor([&] { return status(f) == "End-of-data received - File stored in editor"; }));
    EXPECT_EQ(f->statusPanels[0]->text(), "");
    ASSERT_EQ(f->DocWindows().size(), windows + 1);
    DocWindow* w = f->ActiveDocWindow();
    EXPECT_TRUE(w->IsUntitled());
    EXPECT_EQ(text(w), prog + "%E\r\n");
    EXPECT_TRUE(f->PanelDNC->cmdStart->isEnabled());
    EXPECT_FALSE(f->PanelDNC->cmdStop->isEnabled());
}

// A quick machine answers the start command DC2 with its ready response, the
// program and its end of data DC4 in one write, or in two whose split lies
// anywhere: the program is stored and DC4 goes back each time.
TEST_F(DncReceive, AQuickMachinesEndOfDataCountsWhereverItArrives)
{
    SocatPair pair(",ignoreeof");
    ASSERT_TRUE(pair.Ready());
    TMainForm* f = onPort({receiveTriggers("Quick", "\x12", "RDY", "\x14")}, pair.A(), std::chrono::milliseconds(1000));
    receiveFrom(f);
    PeerEnd peer(pair.B());
    const std::string prog = "N1 G0\r\nM30\r\n";
    const std::string answer = "RDY" + prog + "\x14";
    // 0: all in one write; else the first write ends before answer[split].
    for (size_t split = 0; split < answer.size(); ++split) {
        SCOPED_TRACE("split before byte " + std::to_string(split));
        const size_t windows = f->DocWindows().size();
        f->PanelDNC->cmdStart->click();
        std::string back;
        ASSERT_TRUE(waitFor([&] {
            back += peer.Read(1);
            return back == "\x12";
        })) << back;
        if (split == 0) {
            peer.Write(answer);
        } else {
            peer.Write(answer.substr(0, split));
            dnc::SerialPort& port = f->DncPort().ComPort1;
            if (split < 3) // the ready response is not complete: the port holds the bytes
                ASSERT_TRUE(testwait::Until([&] { return port.InBuffUsed() == split; }));
            else // the frame has taken the ready response before the rest comes
                ASSERT_TRUE(waitFor([&] { return status(f) != "Waiting for machine tool"; }));
            peer.Write(answer.substr(split));
        }
        ASSERT_TRUE(waitFor([&] {
            back += peer.Read(1);
            return back.size() >= 2;
        }));
        EXPECT_EQ(back, "\x12\x14");
        ASSERT_TRUE(waitFor([&] { return status(f) == "End-of-data received - File stored in editor"; }))
            << status(f).toStdString();
        ASSERT_EQ(f->DocWindows().size(), windows + 1);
        EXPECT_EQ(text(f->ActiveDocWindow()), prog + "\x14\r\n");
    }
}

// An EIA machine's program comes with blank tape (NUL) before and after it
// and a delete code over a mistyped character: the stored program holds its
// lines alone, without a "?" of tape feed.
TEST_F(DncReceive, EiaBlankTapeAndDeleteCodesLeaveNoTrace)
{
    SocatPair pair(",ignoreeof");
    ASSERT_TRUE(pair.Ready());
    dnc::MEntry m = machine("Eia");
    m.charCode = 1;
    m.noReceiveNulls = m.noReceiveLT32 = true; // no help against tape feed read as "?"
    TMainForm* f = onPort({m}, pair.A(), std::chrono::milliseconds(300));
    receiveFrom(f);
    PeerEnd peer(pair.B());
    f->PanelDNC->cmdStart->click();
    EXPECT_EQ(status(f), "Waiting for data from machine tool");
    dnc::TapeTable eia{};
    dnc::BuildTapeCodeTable(eia, 0);
    // Each block in tape code; "|" ends it (0x80), "~" is a delete code.
    const auto punch = [&eia](const std::string& ascii) {
        std::string out;
        for (char c : ascii)
            out += c == '|' ? '\x80' : c == '~' ? '\x7F' : static_cast<char>(eia[static_cast<unsigned char>(c)]);
        return out;
    };
    const std::string blank(120, '\0');
    peer.Write(blank + punch("%|N10 G0 X0 Y0|N20 G1 X1~0.5 F200|M30|%|") + blank);
    ASSERT_TRUE(waitFor([&] { return f->dncReceivePending; })) << status(f).toStdString();
    f->PanelDNC->cmdStop->click();
    EXPECT_EQ(text(f->ActiveDocWindow()), "%\r\nN10 G0 X0 Y0\r\nN20 G1 X10.5 F200\r\nM30\r\n%\r\n");
}

TEST_F(DncReceive, WithoutEndOfDataStopStoresTheData)
{
    SocatPair pair(",ignoreeof");
    ASSERT_TRUE(pair.Ready());
    TMainForm* f = shown({machine("Lathe")}, pair.A());
    receiveFrom(f);
    PeerEnd peer(pair.B());
    f->PanelDNC->cmdStart->click();
    EXPECT_EQ(status(f), "Waiting for data from machine tool");
    const std::string prog = program(50);
    peer.Write(prog);
    ASSERT_TRUE(waitFor([&] {
        return status(f) == "Sender has stopped transmitting - Probable end of data - Press Stop to store file";
    }));
    EXPECT_TRUE(f->PanelDNC->cmdStop->isEnabled());
    EXPECT_FALSE(f->PanelDNC->cmdStart->isEnabled()) << "no new receive over data not stored";
    f->PanelDNC->cmdStop->click();
    EXPECT_EQ(status(f).toStdString(),
              "File copied to editor - " + std::to_string(prog.size()) + " characters received, stored in a new window");
    EXPECT_EQ(text(f->ActiveDocWindow()), prog);
    EXPECT_TRUE(f->PanelDNC->cmdStart->isEnabled());

    // Pending data are offered before Close drops them.
    receiveFrom(f);
    f->PanelDNC->cmdStart->click();
    peer.Write("G1 X5\r\n");
    ASSERT_TRUE(waitFor([&] { return f->dncReceivePending; }));
    prompts.answer(platform::Answer::Yes);
    const size_t windows = f->DocWindows().size();
    f->PanelDNC->cmdCloseDNC->click();
    EXPECT_FALSE(f->DncPanelShown());
    ASSERT_EQ(f->DocWindows().size(), windows + 1);
    EXPECT_EQ(text(f->ActiveDocWindow()), "G1 X5\r\n");
}

TEST_F(DncReceive, AutoSaveStoresSavesAndClosesThePanel)
{
    SocatPair pair(",ignoreeof");
    ASSERT_TRUE(pair.Ready());
    TMainForm* f = shown({machine("Mill")}, pair.A());
    receiveFrom(f);
    // "prog." with "prog" there: the question is about "prog".
    write("prog", "old");
    prompts.pickFiles({path("prog.")}).answer(platform::Answer::No);
    f->PanelDNC->cmdDNCSaveAs->click();
    ASSERT_GE(prompts.shown().size(), 2u);
    EXPECT_EQ(prompts.shown()[1].text, "prog exists. Do you want to overwrite it?");
    EXPECT_EQ(prompts.shown()[1].defaultButton, 1);
    EXPECT_TRUE(f->autoSaveFile.empty());
    prompts.clear();
    prompts.pickFiles({path("got.nc")});
    f->PanelDNC->cmdDNCSaveAs->click();
    EXPECT_EQ(f->autoSaveFile, path("got.nc"));
    EXPECT_EQ(f->PanelDNC->lblDNCOper->text(), "Receive 'got.nc' from Mill");
    PeerEnd peer(pair.B());
    f->PanelDNC->cmdStart->click();
    const std::string prog = program(20);
    peer.Write(prog);
    ASSERT_TRUE(waitFor([&] { return !f->DncPanelShown(); }));
    DocWindow* w = f->ActiveDocWindow();
    EXPECT_EQ(w->FileName(), path("got.nc"));
    EXPECT_EQ(w->Caption(), "got.nc");
    EXPECT_FALSE(w->Document().Modified());
    std::string onDisk;
    platform::AtomicFile::Read(path("got.nc"), onDisk);
    EXPECT_EQ(onDisk, prog);
    ASSERT_FALSE(f->mruList().empty());
    EXPECT_EQ(f->mruList().front(), path("got.nc"));
    EXPECT_EQ(prompts.shown().back().text, "Received file saved as got.nc");
    EXPECT_TRUE(f->autoSaveFile.empty()) << "the next receive is untitled again";
}

TEST_F(DncReceive, AFailedAutoSaveKeepsTheProgramInAnUntitledWindow)
{
    SocatPair pair(",ignoreeof");
    ASSERT_TRUE(pair.Ready());
    TMainForm* f = shown({machine("Mill")}, pair.A());
    receiveFrom(f);
    const std::string target = path("missing-folder") + "/got.nc";
    prompts.pickFiles({target});
    f->PanelDNC->cmdDNCSaveAs->click();
    ASSERT_EQ(f->autoSaveFile, target);
    const std::string tempBefore = f->sendTempFile;
    PeerEnd peer(pair.B());
    f->PanelDNC->cmdStart->click();
    EXPECT_NE(f->sendTempFile, tempBefore) << "every receive gets a file of its own";
    const std::string receiveFile = f->sendTempFile;
    const std::string prog = program(20);
    peer.Write(prog);
    ASSERT_TRUE(waitFor([&] { return !f->DncPanelShown(); }));
    DocWindow* w = f->ActiveDocWindow();
    EXPECT_TRUE(w->IsUntitled());
    EXPECT_TRUE(w->Document().Modified());
    EXPECT_EQ(text(w), prog);
    for (const auto& shown : prompts.shown())
        EXPECT_EQ(shown.text.find("Received file saved as"), std::string::npos) << shown.text;
    EXPECT_EQ(prompts.shown().back().icon, platform::Icon::Error) << "the failed save is reported";
    EXPECT_NE(::access(receiveFile.c_str(), F_OK), 0) << "the receive file goes once the text is in a window";
    EXPECT_NE(::access(target.c_str(), F_OK), 0);
}

// An Xmodem machine that falls silent keeps its transfer waiting: the panel
// says for how long, and what Stop does then. A receive that had a block
// keeps it, and its count says so.
TEST_F(DncReceive, AQuietXmodemMachineIsToldOnThePanel)
{
    SocatPair pair(",ignoreeof");
    ASSERT_TRUE(pair.Ready());
    dnc::MEntry m = machine("Xm");
    m.protocol = 2;
    TMainForm* f = shown({m}, pair.A());
    f->dncSilenceNotice = std::chrono::milliseconds(1000);
    const std::string quietFor = "No answer from the machine for ";
    PeerEnd peer(pair.B());

    // A send waiting for its receiver.
    ASSERT_TRUE(f->OpenFileInWindow(write("prog.nc", program(5)), false));
    sendTo(f);
    f->PanelDNC->cmdStart->click();
    EXPECT_TRUE(waitFor([&] { return status(f) == "Waiting for machine tool"; })) << status(f).toStdString();
    ASSERT_TRUE(waitFor([&] { return status(f).startsWith(QString::fromStdString(quietFor)); }))
        << status(f).toStdString();
    EXPECT_TRUE(status(f).endsWith(" s - Stop cancels the send")) << status(f).toStdString();
    f->PanelDNC->cmdStop->click();
    EXPECT_EQ(status(f), "Send cancelled");
    f->PanelDNC->cmdCloseDNC->click();
    peer.ReadUntilQuiet();

    // A receive whose sender stops after its first block.
    receiveFrom(f);
    f->PanelDNC->cmdStart->click();
    ASSERT_TRUE(waitFor([&] { return peer.Read(1).find('C') != std::string::npos; }));
    std::string block;
    while (block.size() < 128)
        block += "G1 X12\r\n";
    std::vector<std::uint8_t> frame;
    dnc::xmodem::FrameBlock(frame, 1, reinterpret_cast<const std::uint8_t*>(block.data()), block.size(), 128, true);
    peer.Write(frame.data(), frame.size());
    ASSERT_TRUE(waitFor([&] { return peer.Read(1).find('\x06') != std::string::npos; }));
    ASSERT_TRUE(waitFor([&] { return status(f).startsWith(QString::fromStdString(quietFor)); }))
        << status(f).toStdString();
    EXPECT_TRUE(status(f).endsWith(" s - Stop keeps what was received")) << status(f).toStdString();
    f->PanelDNC->cmdStop->click();
    EXPECT_EQ(status(f), "File copied to editor - 128 characters received, stored in a new window");
    EXPECT_EQ(f->PanelDNC->lblDNCSentChars->text(), "128");
    EXPECT_EQ(text(f->ActiveDocWindow()), block);
}

TEST_F(DncReceive, XmodemFromSxWithoutPaddingAndCancel)
{
    for (const char* program : {"sx -X -b f.bin", "sx -X -k -b f.bin"}) {
        xmtest::TempDir dir;
        const std::string prog = DncReceive::program(120);
        std::ofstream(dir.file("f.bin"), std::ios::binary) << prog;
        xmtest::Socat sx(dir.path, program, true);
        ASSERT_TRUE(sx.Ready());
        dnc::MEntry m = machine("Xm");
        m.protocol = std::string(program).find("-k") != std::string::npos ? 3 : 2;
        TMainForm* f = shown({m}, sx.tty);
        receiveFrom(f);
        f->PanelDNC->cmdStart->click();
        ASSERT_TRUE(waitFor([&] { return status(f) == "Receive complete"; })) << status(f).toStdString();
        EXPECT_EQ(text(f->ActiveDocWindow()), prog) << program;
    }
    // Stop while the Xmodem receive waits: "Receive cancelled" is the last word.
    xmtest::TempDir dir;
    xmtest::Socat silent(dir.path, "sleep 600", true);
    ASSERT_TRUE(silent.Ready());
    dnc::MEntry m = machine("Xm");
    m.protocol = 1;
    TMainForm* f = shown({m}, silent.tty);
    receiveFrom(f);
    f->PanelDNC->cmdStart->click();
    ASSERT_TRUE(waitFor([&] { return f->DncPort().DNCProtocol.InProgress(); }));
    f->PanelDNC->cmdStop->click();
    runEventsFor(200); // room for a later status that should not come
    EXPECT_EQ(status(f), "Receive cancelled");
}
