/*
 * Checks how bar positions are turned into comma-separated texts and back, and where a layout is
 * kept. A store names a registry key and, if wanted, an ini section. Loading takes the section's
 * entries first and the registry's where the section has none; saving with a section set writes
 * the values there. The storage tests work in their own folders below the system's temporary
 * directory, emptied at the start and removed at the end.
 */
#include "backplot/ToolbarLayout.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "backplot/BackplotSettings.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"

using namespace backplot;

namespace {

TEST(ToolbarLayout, PosTexts) {
  ToolbarPlacement p;
  ASSERT_TRUE(ParseBarPos("0,100,200,30,400", p));
  EXPECT_EQ(p.dock, kBarFloating);
  EXPECT_EQ(p.left, 100);
  EXPECT_EQ(p.top, 200);
  EXPECT_EQ(p.floatHeight, 30);  // height before width
  EXPECT_EQ(p.floatWidth, 400);
  EXPECT_EQ(FormatBarPos(p), "0,100,200,30,400");

  ASSERT_TRUE(ParseBarPos("4,0,26,0,0,1,1", p));
  EXPECT_EQ(p.dock, kBarBottom);
  EXPECT_EQ(p.top, 26);
  EXPECT_EQ(p.row, 1);
  EXPECT_TRUE(p.oneOnRow);
  EXPECT_EQ(FormatBarPos(p), "4,0,26,0,0,1,1");

  // p still holds row 1 and oneOnRow from the text before, so this shows that the short form
  // resets both instead of leaving them.
  ASSERT_TRUE(ParseBarPos("2,10,0,0,0", p));  // five items: row 0, shares its row
  EXPECT_EQ(p.row, 0);
  EXPECT_FALSE(p.oneOnRow);

  for (const char* bad : {"", "2,10", "2,a,0,0,0,0,0", "7,0,0,0,0,0,0", "2,1.5,0,0,0,0,0", "2,,0,0,0",
                          "2,0,0,0,0,1"}) {
    ToolbarPlacement q;
    // A refused text must leave the placement as it was; 77 would be overwritten by a parser that
    // stores items while it is still checking them. Six items are refused too: the row and its
    // flag come together or not at all.
    q.left = 77;
    EXPECT_FALSE(ParseBarPos(bad, q)) << bad;
    EXPECT_EQ(q.left, 77) << bad;
  }
}

TEST(ToolbarLayout, StoreChoosesEboSectionOrRegistry) {
  const auto dir = std::filesystem::temp_directory_path() / "bp_toolbarlayout_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  platform::Registry reg((dir / "registry").string());
  BackplotStore store;
  store.registry = &reg;
  store.keyPath = "\\Software\\tessik10\\Backplot";
  ToolbarLayoutValues v;
  EXPECT_FALSE(LoadToolbarLayoutValues(store, v));  // no key: bars as designed

  // The values are indexed by bar. The "y" for bar 3 is there to be skipped, as the check for 3POS
  // below shows.
  v.pos = {"2,0,0,0,0,0,0", "2,300,0,0,0,0,0", "x", "y", "4,0,26,0,0,1,1"};
  v.hide = {0, 5, 0, 0, 2};
  SaveToolbarLayoutValues(store, 9, v);
  EXPECT_EQ(reg.ReadDword(store.keyPath, "ToolbarSwB").value_or(-1), 9);
  EXPECT_FALSE(reg.ReadString(store.keyPath, "3POS").has_value());  // bar 3 has no layout values

  platform::IniFile ebo((dir / "ebo.ini").string());
  store.ebo = &ebo;
  store.section = "nc";
  // The section gets this one entry, so the load has to merge: position 1 comes from here, while
  // hide value 5 and the other positions come from the registry.
  ebo.WriteString("nc", "1POS", "0,5,6,20,100");
  ToolbarLayoutValues loaded;
  ASSERT_TRUE(LoadToolbarLayoutValues(store, loaded));
  EXPECT_EQ(loaded.pos[0], "2,0,0,0,0,0,0");  // the registry's where the section has none
  EXPECT_EQ(loaded.pos[1], "0,5,6,20,100");
  EXPECT_EQ(loaded.hide[1], 5);
  EXPECT_EQ(loaded.pos[4], "4,0,26,0,0,1,1");

  loaded.hide[1] = 1;
  SaveToolbarLayoutValues(store, 1, loaded);
  // The section takes the new word 1, and the bar's hide value changes from 5 to 1 here alone.
  EXPECT_EQ(ebo.ReadInteger("nc", "ToolbarSwB", -1), 1);
  EXPECT_EQ(ebo.ReadInteger("nc", "1HIDE", -1), 1);
  EXPECT_EQ(reg.ReadDword(store.keyPath, "1HIDE").value_or(-1), 5);  // the registry keeps its own
  std::filesystem::remove_all(dir);
}

// The layout goes to the option set, yet the key it leaves behind is what
// lets the next opening read that option set at all.
TEST(ToolbarLayout, SavingToTheEboSectionMakesTheKey) {
  const auto dir = std::filesystem::temp_directory_path() / "bp_toolbarlayout_key_test";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  platform::Registry reg((dir / "registry").string());
  platform::IniFile ebo((dir / "ebo.ini").string());
  BackplotStore store{&reg, "\\Software\\tessik10\\Backplot", &ebo, "nc"};
  // The colour is written to the section and never to the registry, so reading it back below
  // proves that the section was consulted.
  ebo.WriteInteger("nc", "MainCC", kColorFeed);
  SaveToolbarLayoutValues(store, 0, ToolbarLayoutValues{});
  EXPECT_TRUE(reg.KeyExists(store.keyPath));
  BackplotSettings s;
  LoadBackplotSettings(s, store);
  EXPECT_EQ(s.mainCC, kColorFeed);
  std::filesystem::remove_all(dir);
}

}  // namespace
