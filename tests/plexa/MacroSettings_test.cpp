/*
 * Checks how the window settings and the engine's persistent variables survive a trip through the
 * registry. The first test pins the text form of a number with its decimals, which the round trip
 * then expects to find under V1001. The round trip saves from one engine and loads into a second,
 * so a value can arrive there only through the registry. The fixture gives each test an empty
 * registry and an engine without a host.
 */
#include "plexa/MacroSettings.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "ncwords/MathParser.h"
#include "platform/Registry.h"
#include "plexa/engine/MacroEngine.h"

namespace {

using plexa::MacroEngine;
using plexa::MacroSettings;

struct Settings : ::testing::Test {
  Settings() {
    // The process id keeps test processes that run side by side apart. Within one process the name
    // repeats, so the destructor has to remove the folder.
    dir = std::filesystem::temp_directory_path() / ("plexa_settings_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    registry = std::make_unique<platform::Registry>((dir / "registry").string());
  }
  ~Settings() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
  std::unique_ptr<platform::Registry> registry;
  MacroEngine engine{nullptr};
};

TEST_F(Settings, ValueTexts) {
  // The number is padded to 13 characters with six decimals, then come a comma and the decimals:
  // 1.5 takes 8 characters and gets five blanks. Longer numbers are not cut, and the vacant value
  // has enough digits to read back as the same double.
  struct {
    const char* name;
    double value;
    int decimals;
    const char* text;
  } cases[] = {{"Padded", 1.5, 4, "     1.500000,4"},
               {"Negative", -12.25, 2, "   -12.250000,2"},
               {"Wide", 123456789.125, 3, "123456789.125000,3"},
               {"Vacant", kVacantValue, 4, "1.7976931348623157e+308,4"}};
  for (const auto& c : cases) {
    EXPECT_EQ(MacroSettings::PersistentValueText(c.value, c.decimals), c.text) << c.name;
    double v = 0;
    int d = 0;
    MacroSettings::ParsePersistentValue(c.text, v, d);
    EXPECT_EQ(v, c.value) << c.name;
    EXPECT_EQ(d, c.decimals) << c.name;
  }
  // Starting from 9 shows that both outputs are overwritten: an unreadable count becomes 4, an
  // unreadable number 0, and the other half is still read.
  double v = 9;
  int d = 9;
  MacroSettings::ParsePersistentValue("  2.5 ,x", v, d);
  EXPECT_EQ(v, 2.5);
  EXPECT_EQ(d, 4);
  MacroSettings::ParsePersistentValue("abc,3", v, d);
  EXPECT_EQ(v, 0);
  EXPECT_EQ(d, 3);
}

TEST_F(Settings, MissingKeyKeepsConstructionValues) {
  MacroSettings s;
  s.Load(*registry, engine);
  // Never placed: the window opens over the program's window, not in the corner.
  EXPECT_EQ(s.posLeft, MacroSettings::kNeverPlaced);
  EXPECT_EQ(s.posTop, MacroSettings::kNeverPlaced);
  EXPECT_FALSE(s.showVars);
  EXPECT_EQ(s.directory, "");
  EXPECT_EQ(s.macroKey, MacroSettings::kDefaultMacroKey);
  EXPECT_EQ(std::string(MacroSettings::kDefaultMacroKey).size(), 22u);
  EXPECT_EQ(engine.NumDecimals(1001), 0);
}

TEST_F(Settings, RoundTripWithVariables) {
  MacroSettings s;
  s.directory = "/home/u/macros";
  s.posLeft = 30;
  s.posTop = -5;
  s.showVars = true;
  engine.NumVar(1001) = 1.5;
  engine.NumDecimals(1001) = 4;
  engine.NumVar(1100) = kVacantValue;
  engine.NumVar(1002) = 7;  // then set to 0: deleted
  engine.AlphaVar(101) = " two  words ";
  engine.AlphaVar(102) = "gone";
  ASSERT_TRUE(s.Save(*registry, &engine));
  // The first save wrote V1002 and A102. Zero and empty text must now delete them, or the old
  // values would come back at the next load.
  engine.NumVar(1002) = 0;
  engine.AlphaVar(102).clear();
  ASSERT_TRUE(s.Save(*registry, &engine));

  const char* key = MacroSettings::kKey;
  EXPECT_EQ(registry->ReadString(key, "V1001").value_or(""), "     1.500000,4");
  EXPECT_FALSE(registry->ValueExists(key, "V1002"));
  EXPECT_FALSE(registry->ValueExists(key, "A102"));
  EXPECT_EQ(registry->ReadDword(key, "ShowVars").value_or(-1), 1);

  MacroEngine other(nullptr);
  MacroSettings back;
  registry->WriteString(key, "MacroKey", "MY OWN KEY");
  back.Load(*registry, other);
  EXPECT_EQ(back.directory, "/home/u/macros");
  EXPECT_EQ(back.posLeft, 30);
  EXPECT_EQ(back.posTop, -5);
  EXPECT_TRUE(back.showVars);
  EXPECT_EQ(back.macroKey, "MY OWN KEY");
  EXPECT_EQ(other.NumVar(1001), 1.5);
  EXPECT_EQ(other.NumDecimals(1001), 4);
  EXPECT_EQ(other.NumVar(1100), kVacantValue);
  EXPECT_EQ(other.NumVar(1002), 0);
  // The key exists but V1002 does not, which gives 4 decimals; without the key the count stays 0.
  EXPECT_EQ(other.NumDecimals(1002), 4);
  EXPECT_EQ(other.AlphaVar(101), " two  words ");

  // Without the variables only the window values are written.
  engine.NumVar(1001) = 3;
  // An empty directory leaves the stored one in place.
  s.directory.clear();
  ASSERT_TRUE(s.Save(*registry, nullptr));
  EXPECT_EQ(registry->ReadString(key, "V1001").value_or(""), "     1.500000,4");
  EXPECT_EQ(registry->ReadString(key, "Directory").value_or(""), "/home/u/macros");

  // Values of another kind read as missing.
  registry->WriteString(key, "DialogposL", "12");
  back.Load(*registry, other);
  EXPECT_EQ(back.posLeft, MacroSettings::kNeverPlaced);
}

}  // namespace
