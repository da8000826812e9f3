/*
 * Tests how saved searches are turned into text and where the lists are kept. FormatSavedSearch
 * and ParseSavedSearch convert between an entry and its quoted form, and SavedSearchStore writes
 * such values as SSData0, SSData1 and so on. The store picks its place from the window's file
 * extension: a matching section of the extension settings while these are switched on, otherwise
 * the registry key.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "editor/SavedSearch.h"
#include "platform/Registry.h"
#include "settings/RegData.h"

namespace fs = std::filesystem;

namespace {

struct Window : SettingsWindow {
  explicit Window(std::string e) : ext(std::move(e)) {}
  std::string FileExt() const override { return ext; }
  std::string ext;
};

class SavedSearchStoreTest : public ::testing::Test {
protected:
  // mkdtemp writes the final name into its argument, so the template must be a writable array. The
  // registry key is created here because the store refuses to write without it. Only the nc and
  // MPF sections exist, which makes any other extension fall back to the registry.
  SavedSearchStoreTest()
  {
    char tmpl[] = "/tmp/tessik_ss_XXXXXX";
    dir_ = ::mkdtemp(tmpl);
    registry_ = std::make_unique<platform::Registry>(dir_ + "/registry");
    regData_ = std::make_unique<RegData>(registry_.get());
    registry_->CreateKey(regData_->GetKeyPath());
    regData_->Ebo().Ini().SetText("[nc]\r\n[MPF]\r\n");
    regData_->Ebo().RebuildActiveList();
    regData_->Ebo().SetOn(true);
  }
  ~SavedSearchStoreTest() override { fs::remove_all(dir_); }

  std::string dir_;
  std::unique_ptr<platform::Registry> registry_;
  std::unique_ptr<RegData> regData_;
};

const SavedSearchEntry kAwkward{"Say \"hi\", then", "X1, \"Y2\"", 9};

TEST(SavedSearchFormat, StoredForm)
{
  EXPECT_EQ(FormatSavedSearch({"Tool 1", "T1", 1}), "\"Tool 1\",\"T1\",1");
  // Quotes inside a field are doubled, and commas need no escape because the field is quoted.
  EXPECT_EQ(FormatSavedSearch(kAwkward), "\"Say \"\"hi\"\", then\",\"X1, \"\"Y2\"\"\",9");
  EXPECT_EQ(ParseSavedSearch(FormatSavedSearch(kAwkward)), kAwkward);
  // Damaged values still parse: flags that are no number become 0, and missing fields stay empty.
  EXPECT_EQ(ParseSavedSearch("\"a\",\"b\",x").flags, 0);
  EXPECT_EQ(ParseSavedSearch("\"a\""), (SavedSearchEntry{"a", "", 0}));
  // The prefix is matched without regard to case, but digits must follow it.
  EXPECT_TRUE(IsSavedSearchValueName("ssdata12"));
  EXPECT_FALSE(IsSavedSearchValueName("SSData"));
  EXPECT_FALSE(IsSavedSearchValueName("SSDataX"));
}

// The fixed seed makes a failure repeatable. About half of the characters come from quote, comma,
// blank and tab, the ones that could upset the parser; the rest are bytes 1 to 255, so no zero
// byte occurs.
TEST(SavedSearchFormat, AnyTextRoundTripsAndAnyValueParses)
{
  std::mt19937 rng(7);
  std::uniform_int_distribution<int> byte(1, 255), length(0, 12), pick(0, 5);
  const char special[] = "\",  \t";
  auto text = [&] {
    std::string t;
    for (int n = length(rng); n > 0; --n)
      t += pick(rng) < 3 ? special[pick(rng) % 5] : static_cast<char>(byte(rng));
    return t;
  };
  for (int i = 0; i < 2000; ++i) {
    const SavedSearchEntry e{text(), text(), pick(rng) * 3};
    ASSERT_EQ(ParseSavedSearch(FormatSavedSearch(e)), e) << FormatSavedSearch(e);
    const std::string stored = FormatSavedSearch(e);
    ParseSavedSearch(stored.substr(0, stored.size() / 2));  // truncated values parse too
    ParseSavedSearch(text());
  }
}

TEST_F(SavedSearchStoreTest, RegistryRoundTripAndShorterListDeletesTheRest)
{
  Window txt("txt");  // no option set: the registry
  SavedSearchStore store(*regData_, &txt);
  EXPECT_FALSE(store.Section());
  std::deque<SavedSearchEntry> list{kAwkward, {"b", "G1", 2}, {"c", "(", 0}};
  ASSERT_TRUE(store.Write(list));
  EXPECT_EQ(SavedSearchStore(*regData_, nullptr).Read(), list);
  // Stray values beyond a gap are deleted as well.
  registry_->WriteString(regData_->GetKeyPath(), "SSData150", "\"x\",\"y\",0");
  // Writing one entry must remove SSData1 and SSData2 from the earlier list and also SSData150.
  // Stopping at the first missing number would leave that last one behind.
  ASSERT_TRUE(store.Write({{"only", "X", 0}}));
  EXPECT_EQ(store.Read().size(), 1u);
  EXPECT_FALSE(registry_->ValueExists(regData_->GetKeyPath(), "SSData1"));
  EXPECT_FALSE(registry_->ValueExists(regData_->GetKeyPath(), "SSData150"));
  ASSERT_TRUE(store.Write({}));
  EXPECT_TRUE(store.Read().empty());
}

TEST_F(SavedSearchStoreTest, MissingKeyIsReported)
{
  registry_->DeleteKey(regData_->GetKeyPath());
  SavedSearchStore store(*regData_, nullptr);
  EXPECT_TRUE(store.Read().empty());
  std::string error;
  EXPECT_FALSE(store.Write({{"a", "b", 0}}, &error));
  EXPECT_FALSE(error.empty());
}

// "NC" finds section [nc] and "mpf" finds [MPF], so extensions are compared without regard to
// case.
TEST_F(SavedSearchStoreTest, EachExtensionHasItsOwnList)
{
  Window nc("NC"), mpf("mpf"), txt("txt");
  ASSERT_TRUE(SavedSearchStore(*regData_, &nc).Write({kAwkward}));
  ASSERT_TRUE(SavedSearchStore(*regData_, &mpf).Write({{"m", "M30", 0}}));
  EXPECT_EQ(SavedSearchStore(*regData_, &nc).Read(), (std::deque<SavedSearchEntry>{kAwkward}));
  EXPECT_EQ(SavedSearchStore(*regData_, &mpf).Read().front().findText, "M30");
  EXPECT_TRUE(SavedSearchStore(*regData_, &txt).Read().empty());
  EXPECT_EQ(regData_->Ebo().Ini().ReadString("nc", "SSData0", ""), FormatSavedSearch(kAwkward));
  ASSERT_TRUE(SavedSearchStore(*regData_, &nc).Write({}));
  EXPECT_FALSE(regData_->Ebo().Ini().ValueExists("nc", "SSData0"));
  regData_->Ebo().SetOn(false);
  // Nothing was written to the registry in this test, so the mpf list looks empty although its
  // section still has the entry.
  EXPECT_TRUE(SavedSearchStore(*regData_, &mpf).Read().empty());  // switched off: the registry
}

}  // namespace
