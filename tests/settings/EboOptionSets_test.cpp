/*
 * Exercises settings that can be overridden per file extension, where an INI section named after
 * the extension takes precedence over the global value. The first tests cover the list of active
 * sections, the rule that picks a section for a window, and the place of the INI file. The fixture
 * tests then call the store's getters and setters with a window, so that its section can apply, or
 * without one for the global value. For a section to apply, the sets must be switched on and the
 * active list must contain the window's extension, so the fixture fills the INI text, rebuilds the
 * list and switches the sets on, in that order.
 */
#include "settings/EboOptionSets.h"
#include "settings/RegData.h"

#include "platform/Registry.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

struct Window : SettingsWindow {
  explicit Window(std::string e) : ext(std::move(e)) {}
  std::string FileExt() const override { return ext; }
  std::string ext;
};

TEST(EboOptionSets, ActiveListHoldsSectionsNotMarkedInactive) {
  EboOptionSets ebo;
  // A section without an Inactive key counts as active, like TXT here. Section names are compared
  // without regard to case, so the later [NC] adds no second entry beside "nc".
  ebo.Ini().SetText("[nc]\r\nInactive=0\r\n[TXT]\r\nColorB=1\r\n[tap]\r\nInactive=1\r\n[NC]\r\n");
  ebo.RebuildActiveList();
  EXPECT_EQ(ebo.ActiveList(), (std::vector<std::string>{"nc", "TXT"}));
  EXPECT_TRUE(ebo.IsActive("NC"));
  EXPECT_TRUE(ebo.IsActive("txt"));
  EXPECT_FALSE(ebo.IsActive("tap"));
  EXPECT_FALSE(ebo.IsActive(""));
  // The list is sorted and freed of duplicates without regard to case; of "A" and "a" the one
  // given first stays.
  ebo.SetActiveList({"b", "A", "a", "C"});
  EXPECT_EQ(ebo.ActiveList(), (std::vector<std::string>{"A", "b", "C"}));
}

TEST(EboOptionSets, TheRulePicksTheWindowsSectionOnlyWhenOnAndActive) {
  EboOptionSets ebo;
  ebo.Ini().SetText("[nc]\r\n[off]\r\nInactive=1\r\n");
  ebo.RebuildActiveList();
  Window nc("NC"), off("off"), untitled(""), other("txt");
  EXPECT_EQ(ebo.SectionFor(&nc), std::nullopt);  // switched off
  ebo.SetOn(true);
  EXPECT_EQ(ebo.SectionFor(&nc), "NC");  // spelt as the window holds it
  EXPECT_EQ(ebo.SectionFor(&off), std::nullopt);
  EXPECT_EQ(ebo.SectionFor(&untitled), std::nullopt);
  EXPECT_EQ(ebo.SectionFor(&other), std::nullopt);
  EXPECT_EQ(ebo.SectionFor(nullptr), std::nullopt);
}

TEST(EboOptionSets, FileLivesInTheUsersTessikFolder) {
  // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/tessik_ebo_XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  std::string dir = tmpl;
  const char* old = std::getenv("XDG_CONFIG_HOME");
  // The text is copied because setenv may invalidate the pointer from getenv. Later, `old` is only
  // tested for null, to tell a variable that was unset from one that was empty.
  std::string saved = old ? old : "";
  ::setenv("XDG_CONFIG_HOME", (dir + "/cfg").c_str(), 1);
  // The file name is the program's base name followed by the given ending: "tessik10_5" and
  // "ebo.ini" give "tessik10_5ebo.ini". An ".exe" on the program is dropped first, as the dnc.ini
  // case below shows.
  EXPECT_EQ(EboOptionSets::LocateFile("/opt/tessik/bin/tessik10_5", "ebo.ini"),
            dir + "/cfg/tessik/tessik10_5ebo.ini");
  EXPECT_TRUE(fs::is_directory(dir + "/cfg/tessik"));
  EXPECT_EQ(EboOptionSets::LocateFile("/x/tessik10_5.exe", "dnc.ini"),
            dir + "/cfg/tessik/tessik10_5dnc.ini");
  // A settings folder that cannot be made: beside the program.
  { std::ofstream(dir + "/blocked") << "x"; }
  ::setenv("XDG_CONFIG_HOME", (dir + "/blocked").c_str(), 1);
  EXPECT_EQ(EboOptionSets::LocateFile("/opt/bin/tessik10_5", "ebo.ini"), "/opt/bin/tessik10_5ebo.ini");
  if (old) ::setenv("XDG_CONFIG_HOME", saved.c_str(), 1); else ::unsetenv("XDG_CONFIG_HOME");

  EboOptionSets ebo;
  EXPECT_TRUE(ebo.Open(dir + "/missing.ini"));  // a missing file is empty sets
  EXPECT_TRUE(ebo.Ini().ReadSections().empty());
  ebo.Ini().WriteString("nc", "Inactive", "0");
  ASSERT_TRUE(ebo.Write());
  ebo.ClearAll();  // a reset empties the file
  ASSERT_TRUE(ebo.Write());
  EXPECT_EQ(fs::file_size(dir + "/missing.ini"), 0u);
  fs::remove_all(dir);
}

// --- the per-extension accessors of the settings store ---

class PerExtension : public ::testing::Test {
 protected:
  PerExtension() : reg_(path()), store_(&reg_) {
    store_.SetDefaults();
    store_.Ebo().Ini().SetText("[nc]\r\n[txt]\r\nInactive=1\r\n");
    store_.Ebo().RebuildActiveList();
    store_.Ebo().SetOn(true);
  }
  ~PerExtension() override { fs::remove_all(dir_); }
  std::string path() {
    char tmpl[] = "/tmp/tessik_perext_XXXXXX";
    dir_ = ::mkdtemp(tmpl) ? tmpl : "/tmp";
    return dir_ + "/registry";
  }
  platform::IniFile& ini() { return store_.Ebo().Ini(); }

  // The order of these members matters. path() assigns dir_ while reg_ is being initialised, so
  // dir_ has to be constructed before reg_, and store_ takes the address of reg_ and so comes
  // after it.
  std::string dir_;
  platform::Registry reg_;
  RegData store_;
  Window nc_{"NC"}, txt_{"txt"}, untitled_{""};
};

TEST_F(PerExtension, SetterWritesTheSectionAndLeavesTheGlobalValue) {
  store_.SetColorB(255, &nc_);
  EXPECT_EQ(ini().ReadString("nc", "ColorB", ""), "255");
  EXPECT_EQ(store_.GetColorB(&nc_), 255);
  EXPECT_EQ(store_.GetColorB(), 0xFFFFFF);
  EXPECT_EQ(store_.GetColorB(&untitled_), 0xFFFFFF);
  EXPECT_EQ(store_.GetColorB(&txt_), 0xFFFFFF);  // inactive section: global
  // Switched off, the setter changes the global value; the section keeps its key.
  store_.Ebo().SetOn(false);
  // The window is passed here too, but with the sets off the value 7 goes to the global setting
  // and the section's 255 waits until they are on again.
  store_.SetColorB(7, &nc_);
  EXPECT_EQ(store_.GetColorB(), 7);
  EXPECT_EQ(ini().ReadString("nc", "ColorB", ""), "255");
  store_.Ebo().SetOn(true);
  EXPECT_EQ(store_.GetColorB(&nc_), 255);
}

TEST_F(PerExtension, MissingKeysGiveTheGlobalValueOrTheirFixedDefault) {
  // The global values differ from the fixed defaults, so each result tells where it came from. Tab
  // columns fall back to the global 3, while the change letter and number give 'F' and -1 although
  // the globals are 'E' and 9.
  store_.SetTabCols(3);
  store_.SetChangeLetter(1, 'E');
  store_.SetChangeNumber(1, 9);
  store_.SetSyntaxColour(1, 2, 3, 5);
  EXPECT_EQ(store_.GetTabCols(&nc_), 3);
  EXPECT_EQ(store_.GetChangeLetter(1, &nc_), 'F');
  EXPECT_EQ(store_.GetChangeNumber(1, &nc_), -1);
  EXPECT_EQ(store_.GetSyntaxColour(5, &nc_), CDataEntry{});
  EXPECT_EQ(store_.GetSyntaxColour(1, &nc_), (CDataEntry{CDataEntry::kDefaultColour, 65535, 0}));
  EXPECT_EQ(store_.GetSyntaxColour(5), (CDataEntry{1, 2, 3}));
}

TEST_F(PerExtension, SectionValuesAndTheirReadingRules) {
  // Numbers may be written in hexadecimal, so "0xFF" reads as 255, while text that is no number
  // gives the default. An empty value is treated by key: an empty FontName falls back to "Courier
  // New", but an empty Comments is a real value and stays empty.
  ini().WriteString("nc", "ColorT", "0xFF");
  ini().WriteString("nc", "ColorCL", "abc");
  ini().WriteString("nc", "CL0", "?");
  ini().WriteString("nc", "CL2", "");
  ini().WriteString("nc", "FontName", "");
  ini().WriteString("nc", "Comments", "");
  ini().WriteString("nc", "CData7", "255,0,1");
  ini().WriteString("nc", "CData8", "junk");
  EXPECT_EQ(store_.GetColorT(&nc_), 255);
  EXPECT_EQ(store_.GetColorCL(&nc_), 0xF5F0FF);
  EXPECT_EQ(store_.GetChangeLetter(0, &nc_), 0);
  EXPECT_EQ(store_.GetChangeLetter(2, &nc_), 0);
  EXPECT_EQ(store_.GetFontName(&nc_), "Courier New");
  EXPECT_EQ(store_.GetComments(&nc_), "");
  EXPECT_EQ(store_.GetSyntaxColour(7, &nc_), (CDataEntry{255, 0, 1}));
  EXPECT_EQ(store_.GetSyntaxColour(8, &nc_), CDataEntry{});
}

TEST_F(PerExtension, EndOfBlockCharacterIsASigned8BitNumberInTheSection) {
  // The section holds the character as a signed byte: 200 - 256 = -56. Reading has to undo this,
  // or the caller would get -56 instead of 200.
  store_.SetEOBChar(200, &nc_);
  EXPECT_EQ(ini().ReadString("nc", "EOBChar", ""), "-56");
  EXPECT_EQ(store_.GetEOBChar(&nc_), 200);
  EXPECT_EQ(store_.GetEOBChar(), 0);
  store_.SetEOBChar(183);
  ini().DeleteKey("nc", "EOBChar");
  EXPECT_EQ(store_.GetEOBChar(&nc_), 183);  // the global value as default
}

TEST_F(PerExtension, WrittenFormsOfTheOtherKeys) {
  // The category index comes after the three values, so this writes foreground, background and
  // style to CData3.
  store_.SetSyntaxColour(16711680, 2147483647, 1, 3, &nc_);
  store_.SetChangeLetter(0, 'M', &nc_);
  store_.SetChangeNumber(0, 6, &nc_);
  store_.SetReseqInfo2("5", &nc_);
  store_.SetReseqInfo7(true, &nc_);
  store_.SetFormatInfo(9, 1, &nc_);
  store_.SetFontName("Mono", &nc_);
  store_.SetFontSize(11, &nc_);
  store_.SetFontStyle(2, &nc_);
  store_.SetReseqCharList("/", &nc_);
  store_.SetUpperCase(false, &nc_);
  // The comparison includes the order of the keys, which is the order of the setter calls above.
  // It also fixes key names that differ from the method names, such as FontInfo for the font
  // style, and flags written as 1 or 0.
  EXPECT_EQ(ini().ReadSectionValues("nc"),
            (std::vector<std::pair<std::string, std::string>>{{"CData3", "16711680,2147483647,1"},
                                                              {"CL0", "M"},
                                                              {"CN0", "6"},
                                                              {"ReseqInfo2", "5"},
                                                              {"ReseqInfo7", "1"},
                                                              {"FormatInfo9", "1"},
                                                              {"FontName", "Mono"},
                                                              {"FontSize", "11"},
                                                              {"FontInfo", "2"},
                                                              {"Reseqcharlist", "/"},
                                                              {"UpperCase", "0"}}));
  EXPECT_EQ(store_.GetChangeLetter(0, &nc_), 'M');
  EXPECT_EQ(store_.GetReseqInfo2(&nc_), 5);
  EXPECT_TRUE(store_.GetReseqInfo7(&nc_));
  EXPECT_FALSE(store_.GetReseqInfo7());
  EXPECT_FALSE(store_.GetUpperCase(&nc_));
  EXPECT_TRUE(store_.GetUpperCase());
}

TEST_F(PerExtension, FlagsReadWithTheGlobalNumberAsDefault) {
  store_.SetReseqInfo9(true);
  store_.SetRelatedFileOption(0, true);
  // The section has no ReseqInfo9 key at this point, so the global true shows through.
  EXPECT_TRUE(store_.GetReseqInfo9(&nc_));
  EXPECT_FALSE(store_.GetReseqInfo10(&nc_));
  EXPECT_FALSE(store_.GetRemTabCmnts(&nc_));
  ini().WriteString("nc", "RemTabCmnts", "1");
  ini().WriteString("nc", "RemComments", ";");
  EXPECT_TRUE(store_.GetRemTabCmnts(&nc_));
  EXPECT_EQ(store_.GetRemComments(&nc_), ";");
  EXPECT_EQ(store_.GetRemComments(), "(;:");
}

TEST_F(PerExtension, ConverterValuesSplitBetweenSectionAndGlobal) {
  // Only the fourth and fifth values belong to the section, under ConvertDialogData3 and
  // ConvertDialogData4. The first three go to the global settings even though a window is given,
  // which is why the read without a window returns 2, 3, true and then 0, false.
  store_.SetConvertDlg(&nc_, {2, 3, true, 1, true, true});
  EXPECT_EQ(ini().ReadString("nc", "ConvertDialogData3", ""), "1");
  EXPECT_EQ(ini().ReadString("nc", "ConvertDialogData4", ""), "1");
  EXPECT_EQ(store_.GetConvertDlg(), (RegData::ConvertDlgValues{2, 3, true, 0, false, true}));
  EXPECT_EQ(store_.GetConvertDlg(&nc_), (RegData::ConvertDlgValues{2, 3, true, 1, true, true}));
}

}  // namespace
