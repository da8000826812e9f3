/*
 * Checks how backplot settings are loaded, defaulted and saved through a registry key and an
 * optional INI section, and how machine type and window placement are decided. The fixture class
 * gives each of its tests a registry in a temporary directory and a BackplotStore pointing at it;
 * a test creates the key or attaches a section before it loads or saves. The store holds bare
 * pointers, so the registry and the INI file must stay alive during those calls. The table tests
 * at the end use no store.
 */
#include "backplot/BackplotSettings.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/IniFile.h"
#include "platform/Registry.h"

using namespace backplot;

namespace {

class BackplotSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("bpset_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A directory left by an earlier run with the same seed and test name would bring old values
    // into this test.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    reg_ = std::make_unique<platform::Registry>((dir_ / "registry").string());
    store_.registry = reg_.get();
    store_.keyPath = "\\Software\\tessik10\\Backplot";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  // Whether the key exists is an input in itself: without it hideStartCond loads as 96, with a key
  // that lacks the value as 464.
  void MakeKey() { ASSERT_TRUE(reg_->CreateKey(store_.keyPath)); }

  std::filesystem::path dir_;
  std::unique_ptr<platform::Registry> reg_;
  BackplotStore store_;
};

// The settings start with values other than the defaults, so the checks show that the load
// overwrites them and spares only the fixture table.
TEST_F(BackplotSettingsTest, FirstRunGivesNoKeyDefaults) {
  BackplotSettings s;
  s.colorBG = 1;
  s.hideStartCond = 0;
  s.fixtures[4] = {1, 2, 3};
  platform::IniFile ebo;
  ebo.WriteInteger("nc", "ColorBG", 5);
  store_.ebo = &ebo;
  store_.section = "nc";
  LoadBackplotSettings(s, store_);
  EXPECT_EQ(s.colorBG, 16777215u);  // the section is not read without the key
  EXPECT_EQ(s.colorFeed, 16711680u);
  EXPECT_EQ(s.hideStartCond, 96);
  EXPECT_EQ(s.startCond, 8);
  EXPECT_EQ(s.mainCC, kColorNone);
  EXPECT_EQ(s.numDec, 4);
  EXPECT_DOUBLE_EQ(s.edmZ, 1.0);
  EXPECT_DOUBLE_EQ(s.bAxisZ, -5.0);
  EXPECT_EQ(s.toolImageStart, "(*TOOL INFORMATION*)");
  EXPECT_DOUBLE_EQ(s.fixtures[4].Y, 2);  // the fixture table stays
}

TEST_F(BackplotSettingsTest, KeyWithoutValuesGivesMissingDefaults) {
  MakeKey();
  reg_->WriteDword(store_.keyPath, "StartCond", 12);
  reg_->WriteString(store_.keyPath, "ToolImageSaveStart", "");
  BackplotSettings s;
  LoadBackplotSettings(s, store_);
  EXPECT_EQ(s.hideStartCond, 464);
  EXPECT_EQ(s.startCond, 8);  // the run-time bit 2 is cleared
  EXPECT_EQ(s.toolImageStart, "(*TOOL INFORMATION*)");
  EXPECT_DOUBLE_EQ(s.userViews[kLathe].rot[0], 90);
}

TEST_F(BackplotSettingsTest, ShowFlagsStoredInvertedInLowByte) {
  // 464: rapids, cycle symbols, opskip, axes and coordinates on; tool axis on.
  const int f = BackplotSettings::ShowFlagsFromStored(464);
  // 464 is 0x1D0. Inverting its low byte turns 0xD0 into 0x2F while bit 8 stays set, which gives
  // 0x12F: six bits for the six flags.
  EXPECT_EQ(f & 0x1FF, show::Rapids | show::CycleSymbols | show::OpskipOn | show::Axis | show::Coordinates |
                           show::ToolAxis);
  const int g = BackplotSettings::ShowFlagsFromStored(96);
  EXPECT_EQ(g & 0x1FF, show::Rapids | show::CycleSymbols | show::OpskipOn | show::Axis | show::ToolSymbol |
                           show::RotaryBlocks);
  EXPECT_EQ(BackplotSettings::StoredFromShowFlags(f), 464);
}

TEST_F(BackplotSettingsTest, RegistryRoundTrip) {
  MakeKey();
  BackplotSettings s;
  s.colorBG = 0x123456;
  s.userViews[2].rot[1] = 12.5;
  s.userViews[3].useAtOpen = true;
  s.reverseZoom = true;
  s.fixtures[0] = {1, 2, 3};
  s.fixtures[305] = {-0.5, 0, 7.25};
  // The sum is 76 and comes back as 72, because the 4 does not survive a save and load.
  s.startCond = 8 | 4 | 64;
  s.edmZ = 2.5;
  s.bAxisYN = true;
  s.bAxisZ = -7;
  s.toolImageEnd = "(END)";
  SaveBackplotSettings(s, store_);
  // Value names count from 1 and the table from 0, so fixtures[0] becomes WCSCoord1. The untouched
  // fixtures[1] is all zero and gets no value.
  EXPECT_EQ(reg_->ReadString(store_.keyPath, "WCSCoord1").value_or(""), "1.00000,2.00000,3.00000");
  EXPECT_FALSE(reg_->ValueExists(store_.keyPath, "WCSCoord2"));
  BackplotSettings t;
  LoadBackplotSettings(t, store_);
  EXPECT_EQ(t.colorBG, 0x123456u);
  EXPECT_DOUBLE_EQ(t.userViews[2].rot[1], 12.5);
  EXPECT_TRUE(t.userViews[3].useAtOpen);
  EXPECT_TRUE(t.reverseZoom);
  EXPECT_DOUBLE_EQ(t.fixtures[305].Z, 7.25);
  EXPECT_EQ(t.startCond, 8 | 64);
  EXPECT_DOUBLE_EQ(t.edmZ, 2.5);
  EXPECT_TRUE(t.bAxisYN);
  EXPECT_DOUBLE_EQ(t.bAxisZ, -7);
  EXPECT_EQ(t.toolImageEnd, "(END)");
  // An entry changed to zero loses its value.
  s.fixtures[0] = {};
  // Skipping zero entries is not enough here: the save must delete the old value, or the next load
  // would bring the offset back.
  SaveBackplotSettings(s, store_);
  EXPECT_FALSE(reg_->ValueExists(store_.keyPath, "WCSCoord1"));
}

TEST_F(BackplotSettingsTest, FixtureTextIsRead) {
  MakeKey();
  reg_->WriteString(store_.keyPath, "WCSCoord5", "1.50000,-2.00000,0.00000");
  reg_->WriteString(store_.keyPath, "WCSCoord6", "1.5,abc,0");  // unreadable: left alone
  BackplotSettings s;
  // The bad text begins with a readable 1.5, so an X that is still 9 shows that the entry is not
  // filled in part.
  s.fixtures[5] = {9, 9, 9};
  LoadBackplotSettings(s, store_);
  EXPECT_DOUBLE_EQ(s.fixtures[4].X, 1.5);
  EXPECT_DOUBLE_EQ(s.fixtures[4].Y, -2);
  EXPECT_DOUBLE_EQ(s.fixtures[5].X, 9);
}

TEST_F(BackplotSettingsTest, EboSectionOverridesAndDefaults) {
  MakeKey();
  reg_->WriteDword(store_.keyPath, "ColorBG", 77);
  // This is the opposite of the fixed default, so a fallback to the registry would show up as
  // true.
  reg_->WriteDword(store_.keyPath, "BAxisYN", 1);
  reg_->WriteString(store_.keyPath, "WCSCoord3", "1.00000,1.00000,1.00000");
  platform::IniFile ebo;
  ebo.WriteInteger("nc", "MainCC", 2);
  ebo.WriteBool("nc", "ForceLatheMode", true);
  store_.ebo = &ebo;
  store_.section = "nc";
  BackplotSettings s;
  LoadBackplotSettings(s, store_);
  EXPECT_EQ(s.colorBG, 77u);     // section lacks it: the registry's value
  EXPECT_FALSE(s.bAxisYN);       // section lacks it: fixed default
  EXPECT_DOUBLE_EQ(s.bAxisZ, -5.0);
  EXPECT_EQ(s.mainCC, 2);
  EXPECT_TRUE(s.forceLatheMode);

  // Saving with the section: offsets go to the section, the registry's stay.
  s.fixtures[2] = {};
  s.fixtures[0] = {1, 2, 3};
  SaveBackplotSettings(s, store_);
  // In the section X is written with six decimals and Y and Z with five, while the registry text
  // has five for all three.
  EXPECT_EQ(ebo.ReadString("nc", "WCSCoord1", ""), "1.000000,2.00000,3.00000");
  EXPECT_FALSE(reg_->ValueExists(store_.keyPath, "WCSCoord1"));
  EXPECT_TRUE(reg_->ValueExists(store_.keyPath, "WCSCoord3"));
  BackplotSettings t;
  // The zeroed fixtures[2] was not written to the section, so nothing there hides the registry's
  // WCSCoord3.
  LoadBackplotSettings(t, store_);
  EXPECT_DOUBLE_EQ(t.fixtures[2].X, 1);  // the registry's offset reappears
}

// MakeKey is not called, so the close save must leave readable values even when no key existed.
// The forced modes go to the section; without one, ForceLatheMode is not written at all.
TEST_F(BackplotSettingsTest, CloseStateStoresBoxModeAsNone) {
  BackplotSettings s;
  s.mainCC = kColorBox;
  s.hideStartCond = 300;
  SaveBackplotCloseState(s, store_);
  EXPECT_EQ(reg_->ReadDword(store_.keyPath, "MainCC").value_or(-1), kColorNone);
  EXPECT_EQ(reg_->ReadDword(store_.keyPath, "HideStartCond").value_or(-1), 300);
  EXPECT_FALSE(reg_->ValueExists(store_.keyPath, "ForceLatheMode"));
  platform::IniFile ebo;
  store_.ebo = &ebo;
  store_.section = "nc";
  s.forceEDMMode = true;
  SaveBackplotCloseState(s, store_);
  EXPECT_TRUE(ebo.ReadBool("nc", "ForceEDMMode", false));
  EXPECT_EQ(ebo.ReadInteger("nc", "HideStartCond", 0), 300);
}

// The rows fix the order of the rules. After a good build multiaxis comes first, then lathe (no Y
// word, or forced), then EDM (U and V, or forced), and otherwise the kMill passed in is returned.
// After a failed build the multiaxis, missing Y and forced lathe inputs are ignored, and U and V
// still give EDM.
TEST(AutomaticMachineType, Table) {
  struct Case {
    const char* name;
    bool built, multiaxis, y, uv, forceLathe, forceEdm;
    int expected;
  } cases[] = {
      {"multiaxis wins over lathe", true, true, false, false, false, false, kMultiaxisLathe},
      {"no Y word is a lathe", true, false, false, false, false, false, kLathe},
      {"forced lathe with Y", true, false, true, false, true, false, kLathe},
      {"lathe wins over EDM", true, false, false, true, false, false, kLathe},
      {"U and V with Y is EDM", true, false, true, true, false, false, kWireEdm},
      {"forced EDM", true, false, true, false, false, true, kWireEdm},
      {"mill stays", true, false, true, false, false, false, kMill},
      {"failed build: only EDM", false, true, false, true, true, false, kWireEdm},
      {"failed build keeps type", false, true, false, false, true, false, kMill},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AutomaticMachineType(c.built, c.multiaxis, c.y, c.uv, c.forceLathe, c.forceEdm, kMill), c.expected)
        << c.name;
}

}  // namespace

namespace {

TEST(PlotPos, RoundTripAndMarkers) {
  struct Case {
    const char* name;
    std::array<int32_t, 4> stored;
    PlacementKind kind;
  } cases[] = {
      {"maximised", {12345678, 0, 0, 0}, PlacementKind::Maximised},
      {"never stored", {-12345678, 0, 0, 0}, PlacementKind::None},
      {"normal", {10, 20, 700, 400}, PlacementKind::Normal},
      {"no size", {10, 20, 0, 400}, PlacementKind::None},
  };
  for (const Case& c : cases) {
    const Placement p = DecodePlotPos(c.stored);
    EXPECT_EQ(p.kind, c.kind) << c.name;
    // Two different stored arrays decode to None, so encoding could not give both back and the
    // round trip is checked for the other kinds only.
    if (c.kind != PlacementKind::None) EXPECT_EQ(EncodePlotPos(p), c.stored) << c.name;
  }
}

// Each edge is judged alone. On a screen 1920 wide the limit for left is 1920 - 10 = 1910: 1910 is
// moved to 1, 1909 stays. Negative positions and the width are left as they are.
TEST(PlotPlacement, OffScreenEdgesComeBack) {
  struct Case {
    const char* name;
    int left, top, wantLeft, wantTop;
  } cases[] = {
      {"inside", 100, 50, 100, 50},
      {"left at the width minus 10", 1910, 50, 1, 50},
      {"left one short of it", 1909, 50, 1909, 50},
      {"top beyond the height", 100, 2000, 100, 1},
      {"both", 5000, 5000, 1, 1},
      {"negative left stays", -40, 20, -40, 20},
  };
  for (const Case& c : cases) {
    Placement p = DecodePlotPos({c.left, c.top, 700, 400});
    p = FitPlacementToScreen(p, 1920, 1080);
    EXPECT_EQ(p.left, c.wantLeft) << c.name;
    EXPECT_EQ(p.top, c.wantTop) << c.name;
    EXPECT_EQ(p.width, 700) << c.name;
  }
  EXPECT_EQ(FitPlacementToScreen(DecodePlotPos({kPlotPosMaximised, 0, 0, 0}), 10, 10).kind, PlacementKind::Maximised);
}

}  // namespace
