// The frame opens its DNC port for the current machine and sets its protocol;
// the outcome goes to the DNC panel's status line, or an error to the Port
// Explorer while that is shown.
#include "FrameFixture.h"
#include "../dnc/SocatPair.h"
#include "dnc/DncPortControl.h"
#include "platform/Registry.h"
#include "settings/RegData.h"

#include <QLabel>

TEST_F(FrameFixture, OpenDNCPortShowsItsOutcome) {
  SocatPair pair;
  ASSERT_TRUE(pair.Ready());
  TMainForm* f = frame();
  platform::Registry& reg = f->regData->GetRegistry();
  const std::string ports = f->regData->GetKeyPath() + "\\Ports";
  ASSERT_TRUE(reg.CreateKey(ports));
  ASSERT_TRUE(reg.WriteString(ports, "COM7", pair.A()));
  ASSERT_TRUE(reg.WriteString(ports, "COM8", pair.Dir() + "/gone"));
  f->DncPort().ComPort1.lockDir = "";
  QLabel panelStatus, explorerStatus;
  f->lblDNCStatus = &panelStatus;
  f->dncTermStatus = &explorerStatus;

  TMainForm::MEntry m;
  m.port = 8;
  m.speed = 115200;
  m.handshake = 1;
  m.protocol = 0;
  f->machines.push_back(m);
  m.port = 7;
  f->machines.push_back(m);

  f->curMachine = 0;  // a port that does not exist
  EXPECT_FALSE(f->OpenDNCPort());
  EXPECT_EQ(panelStatus.text().toStdString(), "Port does not exist: " + pair.Dir() + "/gone (No such file or directory)");
  EXPECT_FALSE(f->DncPort().ComPort1.IsOpen());

  f->curMachine = 1;
  EXPECT_TRUE(f->OpenDNCPort());
  EXPECT_EQ(panelStatus.text(), "Port open - Ready");
  EXPECT_TRUE(f->DncPort().ComPort1.SoftwareFlow());
  EXPECT_EQ(f->DncPort().ComPort1.OutBuffFree(), 4096u);

  // With the Port Explorer shown: errors go there, success leaves the panel alone.
  QWidget explorer;
  f->DNCTerm = &explorer;
  panelStatus.clear();
  f->curMachine = 0;
  EXPECT_FALSE(f->OpenDNCPort());
  EXPECT_TRUE(explorerStatus.text().startsWith("Port does not exist"));
  f->curMachine = 1;
  EXPECT_TRUE(f->OpenDNCPort());
  EXPECT_EQ(panelStatus.text(), "");
  f->DNCTerm = nullptr;

  // The protocol follows the machine.
  f->machines[1].dripFeed = true;
  f->SetDNCProtocol();
  EXPECT_EQ(f->DncPort().DNCProtocol.protocolType, dnc::DncProtocol::ptAscii);
  EXPECT_EQ(f->DncPort().DNCProtocol.asciiLineDelay, 1);
  f->machines[1].protocol = 2;
  f->SetDNCProtocol();
  EXPECT_EQ(f->DncPort().DNCProtocol.protocolType, dnc::DncProtocol::ptXmodemCRC);
  f->lblDNCStatus = nullptr;
  f->dncTermStatus = nullptr;
}
