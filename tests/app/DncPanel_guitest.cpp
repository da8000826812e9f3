// What the DNC panel tells: the figures of a transfer while it runs and after
// its end, why a restart failed, machine names with their 8-bit letters, the
// lamps and the hints of the panel and of the DNC menu while it is open.
#include "DncFrameFixture.h"
#include "../dnc/SocatPair.h"

#include "app/DncPanel.h"
#include "dnc/DncPortControl.h"
#include "dnc/qt/LineLamps.h"
#include "dnc/qt/SerialBridge.h"
#include "dnc/XmodemBlock.h"
#include "platform/AtomicFile.h"
#include "platform/LangText.h"

#include <QDateTime>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <fstream>

namespace {

using namespace std::chrono_literals;

class DncPanelTells : public DncLinkFixture {};

} // namespace

// Characters/Sec and Estimated Finish fill while a send runs (own loop and
// protocol); at its end the count, the elapsed time and the average rate stay
// and Estimated Finish shows when it ended.
TEST_F(DncPanelTells, FiguresWhileSendingAndAfterTheEnd)
{
    struct Case {
        const char* name;
        int handshake;
    };
    for (const Case& c : {Case{"own loop", 1}, Case{"protocol", 0}}) {
        SCOPED_TRACE(c.name);
        SocatPair pair(",ignoreeof");
        ASSERT_TRUE(pair.Ready());
        PeerEnd peer(pair.B());
        TMainForm* f = onPort({slowMachine(c.handshake)}, pair.A());
        auto now = std::chrono::system_clock::now();
        f->dncClock = [&] { return now; };
        ASSERT_TRUE(f->OpenFileInWindow(write("p.nc", program(1500)), false));
        sendTo(f);
        const std::string prepared = bytesOf(f->sendTempFile);
        DncPanel& p = *f->PanelDNC;
        p.Timer3->setInterval(10);
        p.cmdStart->click();
        std::string got;
        ASSERT_TRUE(waitFor([&] {
            got += peer.Read(5);
            return got.size() >= 100;
        })) << status(f).toStdString() << " " << got.size();
        now += 5s; // five seconds into the send
        ASSERT_TRUE(waitFor([&] {
            got += peer.Read(5);
            return p.lblDNCTElapsed->text() == "00:00:05" && !p.lblDNCTEstFinish->text().isEmpty() &&
                   p.lblDNCcps->text().toLongLong() > 0;
        })) << p.lblDNCTElapsed->text().toStdString() << " " << p.lblDNCcps->text().toStdString();
        EXPECT_LT(got.size(), prepared.size()) << "seen while it ran";
        ASSERT_TRUE(waitFor([&] {
            got += peer.Read(5);
            return got.size() >= prepared.size() && p.cmdStart->isEnabled();
        }));
        EXPECT_EQ(f->PanelDNC->lblDNCStatus->text(), "Send complete");
        EXPECT_EQ(p.lblDNCSentChars->text().toStdString(), std::to_string(prepared.size()));
        EXPECT_EQ(p.lblDNCTElapsed->text(), "00:00:05");
        EXPECT_EQ(p.lblDNCcps->text().toStdString(), std::to_string(prepared.size() / 5));
        const QString end = QDateTime::fromSecsSinceEpoch(
                                std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count())
                                .toString(QStringLiteral("hh:mm"));
        EXPECT_EQ(p.lblDNCTEstFinish->text(), end);
        p.cmdCloseDNC->click();
    }
}

// An Xmodem receive at the panel's own pace (its one-second timer, which may
// tick a moment early): the first tick that shows an elapsed time shows the
// rate too. The test plays the sender, a block for each request or ACK.
TEST_F(DncPanelTells, AnXmodemReceiveShowsItsRateFromTheFirstSecond)
{
    SocatPair pair(",ignoreeof");
    ASSERT_TRUE(pair.Ready());
    PeerEnd peer(pair.B());
    dnc::MEntry m = machine("Xm");
    m.protocol = 2;
    TMainForm* f = onPort({m}, pair.A());
    DncPanel& p = *f->PanelDNC;
    receiveFrom(f);
    p.cmdStart->click();
    std::string block;
    while (block.size() < 128)
        block += "G1 X1\r\n";
    block.resize(128);
    uint8_t next = 1;
    bool started = false, ending = false, ended = false;
    // Answers what the receiver sent: the next block, or EOT once `ending`.
    const auto answer = [&] {
        for (char c : peer.Read(0)) {
            if ((c == 'C' && !started) || (c == '\x06' && started && !ended)) {
                started = true;
                std::vector<uint8_t> frame;
                if (ending) {
                    frame.push_back(dnc::xmodem::EOT);
                    ended = true;
                } else {
                    dnc::xmodem::FrameBlock(frame, next++, reinterpret_cast<const uint8_t*>(block.data()), 128, 128,
                                            true);
                }
                peer.Write(frame.data(), frame.size());
            }
        }
    };
    ASSERT_TRUE(waitFor([&] {
        answer();
        return !p.lblDNCTElapsed->text().isEmpty();
    }));
    EXPECT_NE(p.lblDNCTElapsed->text(), "00:00:00");
    EXPECT_GT(p.lblDNCcps->text().toLongLong(), 0) << p.lblDNCTElapsed->text().toStdString();
    ending = true;
    EXPECT_TRUE(waitFor([&] {
        answer();
        return status(f) == "Receive complete";
    })) << status(f).toStdString();
}

// Start after the device went away names the device and the system's reason.
TEST_F(DncPanelTells, UnableToRestartNamesTheDeviceAndTheReason)
{
    SocatPair pair(",ignoreeof");
    ASSERT_TRUE(pair.Ready());
    TMainForm* f = onPort({machine("Mill")}, pair.A());
    receiveFrom(f);
    f->PanelDNC->cmdStart->click();
    f->PanelDNC->cmdStop->click();
    ASSERT_EQ(status(f), "Receive cancelled");
    pair.Kill();
    ::unlink(pair.A().c_str()); // whether socat took its link along or not
    f->PanelDNC->cmdStart->click();
    EXPECT_EQ(status(f).toStdString(),
              "Unable to restart - Port does not exist: " + pair.A() + " (No such file or directory)");
    EXPECT_TRUE(f->PanelDNC->cmdStart->isEnabled());
}

// Each set-up starts from an empty panel: a receive after a send shows no
// count, total or times of the send; a port that does not open leaves only
// the machine's name and the reason, and the lamps grey.
TEST_F(DncPanelTells, EachSetUpStartsFromAnEmptyPanel)
{
    SocatPair pair(",ignoreeof");
    ASSERT_TRUE(pair.Ready());
    PeerEnd peer(pair.B());
    TMainForm* f = onPort({machine("Mill")}, pair.A());
    ASSERT_TRUE(f->OpenFileInWindow(write("p.nc", program(40)), false));
    DncPanel& p = *f->PanelDNC;
    sendTo(f);
    p.cmdStart->click();
    ASSERT_TRUE(waitFor([&] { return status(f) == "Send complete" && p.cmdStart->isEnabled(); }))
        << status(f).toStdString();
    ASSERT_FALSE(p.lblDNCSentChars->text().isEmpty());
    ASSERT_FALSE(p.lblDNCTotChars->text().isEmpty());
    p.cmdCloseDNC->click();

    receiveFrom(f);
    EXPECT_EQ(p.lblDNCOper->text(), "Receive 'Untitled' from Mill");
    for (QLabel* figure : {p.lblDNCSentChars, p.lblDNCTotChars, p.lblDNCTElapsed, p.lblDNCcps})
        EXPECT_EQ(figure->text(), "") << figure->objectName().toStdString();
    p.cmdCloseDNC->click();

    sendTo(f);
    ASSERT_FALSE(p.lblDNCTotChars->text().isEmpty());
    p.cmdCloseDNC->click();
    pair.Kill();
    ::unlink(pair.A().c_str()); // whether socat took its link along or not
    receiveFrom(f);
    EXPECT_EQ(status(f).toStdString(), "Port does not exist: " + pair.A() + " (No such file or directory)");
    EXPECT_EQ(p.lblDNCOper->text(), "Mill");
    for (QLabel* figure : {p.lblDNCSentChars, p.lblDNCTotChars, p.lblDNCTElapsed, p.lblDNCcps})
        EXPECT_EQ(figure->text(), "") << figure->objectName().toStdString();
    for (QLabel* lamp : {p.lgtTX, p.lgtRX, p.lgtDSR})
        EXPECT_EQ(lampColour(lamp), QColor(0xc8, 0xc8, 0xc8)) << lamp->objectName().toStdString();
}

// Machine names are kept in Windows-1252: the submenus and the panel show
// their letters.
TEST_F(DncPanelTells, MachineNamesShowTheirLetters)
{
    SocatPair pair(",ignoreeof");
    ASSERT_TRUE(pair.Ready());
    TMainForm* f = onPort({machine("Fr\xE4se")}, pair.A());
    const QString name = QString::fromUtf8("Fr\u00e4se");
    EXPECT_EQ(f->Action("mnuDNCDown")->menu()->actions().at(0)->text(), name);
    EXPECT_EQ(f->Action("mnuDNCUp")->menu()->actions().at(0)->text(), name);
    ASSERT_TRUE(f->OpenFileInWindow(write("p.nc", program(200)), false));
    sendTo(f);
    EXPECT_EQ(f->PanelDNC->lblDNCOper->text(), "Send 'p.nc' to " + name + " ");
    f->PanelDNC->cmdCloseDNC->click();
    receiveFrom(f);
    EXPECT_EQ(f->PanelDNC->lblDNCOper->text(), "Receive 'Untitled' from " + name);
    prompts.pickFiles({path("got.nc")});
    f->PanelDNC->cmdDNCSaveAs->click();
    EXPECT_EQ(f->PanelDNC->lblDNCOper->text(), "Receive 'got.nc' from " + name);
}

// The lamps: small, yellow and red while the line is watched, grey once it
// is not; the Auto Save button's hint; the DNC menu says why its items are
// off while the panel is open.
TEST_F(DncPanelTells, LampsHintsAndTheMenuWhileThePanelIsOpen)
{
    SocatPair pair(",ignoreeof");
    ASSERT_TRUE(pair.Ready());
    PeerEnd peer(pair.B());
    TMainForm* f = onPort({machine("Mill")}, pair.A());
    DncPanel& p = *f->PanelDNC;
    EXPECT_EQ(p.cmdDNCSaveAs->toolTip(), "Automatically save file to disk after receiving it");
    emit f->mnuDNC->aboutToShow();
    const QString ownTip = f->Action("mnuDNCUp")->statusTip();
    ASSERT_TRUE(f->Action("mnuDNCUp")->isEnabled());

    receiveFrom(f);
    for (QLabel* lamp : {p.lgtTX, p.lgtRX, p.lgtDSR})
        EXPECT_LE(lamp->height(), 2 * lamp->fontMetrics().height()) << "a lamp, not a bar";
    // The longest status and large figures leave the buttons and lamps their
    // room, down to a narrow frame (756 is the frame's first size on a
    // 1366x768 screen): nothing overlaps, nothing is cut.
    p.lblDNCStatus->setText(
        "Sender has stopped transmitting - Probable end of data - Press Stop to store file - and more words");
    p.lblDNCSentChars->setText(QStringLiteral("1555975"));
    p.lblDNCcps->setText(QStringLiteral("450354"));
    p.lblDNCTElapsed->setText(QStringLiteral("00:00:03"));
    for (int width : {1366, 756, 600}) {
        SCOPED_TRACE(width);
        f->resize(width, f->height());
        settle();
        const QWidget* controls[] = {p.cmdStart, p.cmdStop, p.cmdDNCSaveAs, p.panLights, p.cmdCloseDNC};
        for (const QWidget* a : controls) {
            EXPECT_TRUE(p.rect().contains(a->geometry())) << a->objectName().toStdString();
            EXPECT_GE(a->width(), a->sizeHint().width()) << a->objectName().toStdString();
            for (const QWidget* b : controls)
                EXPECT_TRUE(a == b || !a->geometry().intersects(b->geometry()))
                    << a->objectName().toStdString() << " over " << b->objectName().toStdString();
            for (const QWidget* figure : {p.lblDNCSentChars, p.lblDNCTotCharsDesc, p.lblDNCcps, p.lblDNCStatus})
                EXPECT_FALSE(a->geometry().intersects(figure->geometry()))
                    << figure->objectName().toStdString() << " under " << a->objectName().toStdString();
        }
    }
    emit f->mnuDNC->aboutToShow();
    for (const char* item : {"mnuDNCDown", "mnuDNCUp", "mnuDNCTerm", "mnuODNCCfg"}) {
        QAction* a = f->Action(item);
        EXPECT_FALSE(a->isEnabled()) << item;
        EXPECT_EQ(a->statusTip(), "Not available while the DNC panel is open: close the panel first") << item;
        EXPECT_EQ(a->toolTip(), a->statusTip()) << item;
    }
    // The mouse on a disabled item: the status bar says why, as it gives
    // the hint of an enabled one.
    f->mnuDNC->popup(f->mapToGlobal(QPoint(10, 10)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f->mnuDNC));
    for (const char* item : {"mnuDNCUp", "mnuDNCDown"}) {
        f->statusPanels[0]->clear();
        QTest::mouseMove(f->mnuDNC, f->mnuDNC->actionGeometry(f->Action(item)).center());
        EXPECT_TRUE(waitFor([&] {
            return f->statusPanels[0]->text() == "Not available while the DNC panel is open: close the panel first";
        })) << item << ": " << f->statusPanels[0]->text().toStdString();
    }
    f->mnuDNC->hide();
    settle(); // the status bar's text from before the menu is back

    // Watched during the receive: RX lights while data come.
    f->PanelDNC->cmdStart->click();
    EXPECT_EQ(f->statusPanels[0]->text(), "Click Stop to cancel transfer");
    EXPECT_EQ(lampColour(p.lgtRX), QColor(Qt::red));
    ASSERT_TRUE(waitFor([&] {
        peer.Write("G1 X1\r\n");
        return p.lgtRX->property("lit").toBool();
    }));
    EXPECT_EQ(lampColour(p.lgtRX), QColor(Qt::yellow));
    // Ended: the lamps no longer tell a state, and the status bar's word
    // about Stop has gone.
    ASSERT_TRUE(waitFor([&] { return f->dncReceivePending; }));
    EXPECT_EQ(f->statusPanels[0]->text(), "");
    for (QLabel* lamp : {p.lgtTX, p.lgtRX, p.lgtDSR})
        EXPECT_EQ(lampColour(lamp), QColor(0xc8, 0xc8, 0xc8)) << lamp->objectName().toStdString();
    // A light event queued before the end changes nothing when it comes late.
    emit f->PortEvents()->lights(dnc::kLightTx | dnc::kLightRx | dnc::kLightDsr);
    for (QLabel* lamp : {p.lgtTX, p.lgtRX, p.lgtDSR})
        EXPECT_EQ(lampColour(lamp), QColor(0xc8, 0xc8, 0xc8)) << lamp->objectName().toStdString();
    p.cmdStop->click();
    EXPECT_EQ(f->statusPanels[0]->text(), "");
    p.cmdCloseDNC->click();
    emit f->mnuDNC->aboutToShow();
    EXPECT_TRUE(f->Action("mnuDNCUp")->isEnabled());
    EXPECT_EQ(f->Action("mnuDNCUp")->statusTip(), ownTip);
}

// Start blinks (its caption underlined every other tick) while a send waits
// for it, and is plain once clicked; a receive's Start does not blink.
TEST_F(DncPanelTells, StartBlinksWhileASendIsReady)
{
    SocatPair pair(",ignoreeof");
    ASSERT_TRUE(pair.Ready());
    PeerEnd peer(pair.B());
    TMainForm* f = onPort({machine("Mill")}, pair.A());
    ASSERT_TRUE(f->OpenFileInWindow(write("p.nc", program(200)), false));
    DncPanel& p = *f->PanelDNC;
    p.Timer4->setInterval(10);
    const auto underlined = [&] { return p.cmdStart->font().underline(); };
    sendTo(f);
    ASSERT_EQ(status(f), "Ready");
    EXPECT_TRUE(waitFor(underlined));
    EXPECT_TRUE(waitFor([&] { return !underlined(); }));
    EXPECT_TRUE(waitFor(underlined));
    p.cmdStart->click();
    EXPECT_FALSE(p.Timer4->isActive());
    EXPECT_FALSE(underlined());
    EXPECT_TRUE(waitFor([&] { return p.cmdStart->isEnabled(); })) << status(f).toStdString();
    EXPECT_FALSE(p.Timer4->isActive()) << "no blink once the send has run";
    p.cmdCloseDNC->click();
    receiveFrom(f);
    EXPECT_FALSE(p.Timer4->isActive());
    EXPECT_FALSE(underlined());
}

// A language file beside the program translates the DNC panel and menu as
// the frame starts; the status shows "---" until a transfer tells more.
TEST_F(DncPanelTells, TheLanguageFileTranslatesThePanelAtStart)
{
    const std::string lan = platform::langFilePath();
    std::ofstream(lan, std::ios::binary) << "Deutsch\r\n310,Beginnen\r\n1100,Uebertragung beginnen\r\n"
                                            "1006,Zustand:\r\n718,&DNC-Menue\r\n";
    struct Forget {
        std::string path;
        ~Forget()
        {
            std::remove(path.c_str());
            LoadLangTable("/nonexistent/tessik.lan"); // later tests run untranslated
        }
    } forget{lan};
    TMainForm* f = shown("");
    ASSERT_TRUE(LangLoaded());
    DncPanel& p = *f->PanelDNC;
    EXPECT_EQ(p.cmdStart->text(), "Beginnen");
    EXPECT_EQ(p.cmdStart->toolTip(), "Uebertragung beginnen");
    EXPECT_EQ(p.lblDNCStatusDesc->text(), "Zustand:");
    EXPECT_EQ(p.lblDNCStatus->text(), "---");
    EXPECT_EQ(f->mnuDNC->title(), "&DNC-Menue");
    EXPECT_EQ(p.cmdStop->text(), "Stop") << "no text of its own in the file";
}
