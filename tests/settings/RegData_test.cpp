/*
 * Tests how RegData carries editor settings between a registry key and its accessors. Most tests
 * put a state under the key, load a store from it, and then compare accessor results or what Save
 * left behind. They cover three starting points that give different results: no key, a key without
 * values, and a key with good or malformed values. Marker keys beside the settings key trigger a
 * reset question during Load, and a scripted prompter answers it from a queue that must be filled
 * beforehand. Each fixture has its own temporary folder, so no state passes from one test to the
 * next.
 */
#include "settings/RegData.h"

#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "platform/ScriptedPrompter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace fs = std::filesystem;
using platform::Registry;

namespace {

// The marker keys are built by appending REM or REMEX straight to this path without a backslash.
// That makes them siblings of the settings key, so deleting the settings key does not remove them.
const char* const kKey = "\\Software\\tessik10";

// Builds numbered value names such as F3 or SendTo7, the form in which the lists are stored.
std::string Name(const char* prefix, int n) {
  std::string s(prefix);
  s += std::to_string(n);
  return s;
}

// Owns a unique folder for the lifetime of one fixture and deletes it with its contents in the
// destructor.
class TempDir {
 public:
  TempDir() {
    // mkdtemp overwrites the six X characters in place, so this has to be a writable array and not
    // a pointer to a literal. A null result leaves path_ empty.
    char tmpl[] = "/tmp/tessik_regdata_XXXXXX";
    path_ = ::mkdtemp(tmpl) ? tmpl : "";
  }
  ~TempDir() { fs::remove_all(path_); }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// Every value the accessors show, one line each, so two stores compare in one go.
std::string Snapshot(const RegData& r) {
  // The text is built from accessor results, so fallbacks applied by a getter are part of the
  // comparison. A value whose getter hides a difference would compare equal here, which is why
  // some tests also read the registry directly.
  std::ostringstream o;
  o << "ColorB " << r.GetColorB() << "\nColorT " << r.GetColorT() << "\nColorCL " << r.GetColorCL()
    << "\nColorBGRO " << r.GetColorBGRO() << "\nInfoCols " << r.GetInfoCols() << "\nEditOpts "
    << r.GetEditOpts() << "\nTabCols " << r.GetTabCols() << "\nFont " << r.GetFontName() << "|"
    << r.GetFontSize() << "|" << r.GetFontStyle() << "\nComments " << r.GetComments();
  for (int n = 0; n < RegData::kSyntaxColours; ++n) o << "\nCData" << n << " " << r.GetSyntaxColour(n).ToText();
  // The letter is cast to int because 0 and kNoLetterMarker have to show up as distinct numbers,
  // not as raw characters in the text.
  for (int i = 0; i < 3; ++i)
    o << "\nChange" << i << " " << int(r.GetChangeLetter(i)) << " " << r.GetChangeNumber(i);
  o << "\nMacroOpts " << r.GetMacroOpts() << "\nLRougeOpts " << r.GetLRougeOpts() << "\nEOBChar "
    << int(r.GetEOBChar()) << "\nRemComments " << r.GetRemComments() << "\nRemTab "
    << r.GetRemTabCmnts();
  // Indexes 0 to 4 are numbers and 5 to 11 are flags, with separate accessors. The two loops must
  // keep to that split, because an index given to the wrong setter is ignored.
  for (int n = 0; n <= 4; ++n) o << "\nReseq" << n << " " << r.ReseqNumber(n);
  for (int n = 5; n <= 11; ++n) o << "\nReseq" << n << " " << r.ReseqFlag(n);
  o << "\nReseqCharList " << r.GetReseqCharList();
  for (int n = 0; n <= 9; ++n) o << "\nFormat" << n << " " << r.GetFormatInfo(n);
  auto c = r.GetConvertDlg();
  o << "\nConvert " << c.assumedDecimals << c.outputDecimals << c.sourceAsComments << c.arcStyle
    << c.ijkNotModalIn << c.ijkNotModalOut;
  o << "\nFileLockSw " << r.GetFileLockSw() << "\nFileChangeSw " << r.GetFileChangeSw()
    << "\nUpdateC " << r.GetUpdateC() << "\nSingleInstanceSw " << r.GetSingleInstanceSw()
    << "\nAutoBackUpSw " << r.GetAutoBackUpSw() << "\nRemoveNullsSw " << r.GetRemoveNullsSw()
    << "\nSearchIgnore " << r.GetSearchIgnoreCommmentsSw() << "\nFixedFont " << r.GetFixedFont()
    << "\nLocalMenu " << r.GetLocalMenu() << "\nPrintAssignedFont " << r.GetPrintAssignedFont()
    << "\nDnc " << r.GetDncMode() << "\nToolbarSw " << r.GetToolbarSw() << "\nOpenSaveOpts "
    << r.GetOpenSaveOpts() << "\nWarnInfo " << r.GetWarnInfo() << "\nWarnInhibit "
    << r.GetWarnInhibit() << "\nPrtMiscOpt " << r.GetPrtMiscOpt() << "\nCPrinter "
    << r.GetCPrinter() << "\nACOpts " << r.GetACOpts() << "\nCompFontSize " << r.GetCompFontSize()
    << "\nFileSearch " << r.GetFileSearchExt() << "|" << r.GetFileSearchOpts() << "|"
    << r.GetFileSearchDir() << "\nBadChars " << r.GetBadChars() << "\nStartDir "
    << r.GetStartDir() << "\nDefaultSaveDir " << r.GetDefaultSaveDir() << "\nMacroDir "
    << r.GetMacroDir() << "\nFilter " << r.GetFilter() << "\nLeftMargin " << r.GetLeftMargin()
    << "\nPrintFont " << r.GetPrintFontName() << "|" << r.GetPrintFontSize() << "|"
    << r.GetPrintFontStyle() << "\nRF " << r.GetRFExtensions() << "|" << r.GetRFDirectory();
  for (int i = 0; i < 6; ++i) o << r.GetRelatedFileOption(i);
  for (int n = 0; n < RegData::kSendToEntries; ++n) o << "\nSendTo" << n << " " << r.GetSendTo(n);
  o << "\nNull " << int(r.GetNullSubstitute());
  for (int v : r.GetMainPos()) o << "\nMainPos " << v;
  for (int v : r.GetDialogPos()) o << "\nDialogPos " << v;
  for (int v : r.GetPlotPos()) o << "\nPlotPos " << v;
  o << "\nUpperCase " << r.GetUpperCaseTyping() << "\nEBO " << r.Ebo().On();
  for (const auto& f : r.GetRecentFiles()) o << "\nRecent " << f;
  return o.str();
}

// Gives each test an empty registry in its own folder and a prompter whose answers are queued in
// advance. The questions RegData asks are recorded by that prompter, so tests can check both their
// number and their wording.
class RegDataTest : public ::testing::Test {
 protected:
  RegDataTest() : reg_(dir_.path() + "/registry"), scope_(prompter_) {}

  // A store loaded from the test registry.
  std::unique_ptr<RegData> Loaded() {
    // Each call builds a new store on the same registry, which is how the tests imitate a restart
    // of the editor. Answers to questions asked by Load must be queued before the call.
    auto r = std::make_unique<RegData>(&reg_);
    r->Load();
    return r;
  }

  // Declaration order matters: reg_ is built from the folder path and scope_ from prompter_.
  // Destruction runs the other way, so the folder is removed after the registry object is gone.
  TempDir dir_;
  Registry reg_;
  platform::ScriptedPrompter prompter_;
  platform::ScopedPrompter scope_;
};

// Building the store reads nothing and installs nothing. The background colour is still 0 here,
// whereas after a Load without a key it is 0xFFFFFF.
TEST_F(RegDataTest, ConstructorKnowsItsKeyAndHoldsNothing) {
  RegData r(&reg_);
  EXPECT_EQ(r.GetKeyPath(), "\\Software\\tessik10");
  EXPECT_EQ(r.GetFilter(), "");
  EXPECT_EQ(r.GetColorB(), 0);
  EXPECT_EQ(r.GetSendToCount(), 0);
}

// With no key present, Load fills the store with the installed values and creates the key, but
// writes no values into it. The defaults exist just in memory until Save is called.
TEST_F(RegDataTest, FirstStartInstallsDefaultsAndCreatesAnEmptyKey) {
  auto r = Loaded();
  EXPECT_TRUE(reg_.KeyExists(kKey));
  EXPECT_TRUE(reg_.ValueNames(kKey).empty());
  EXPECT_EQ(prompter_.shown().size(), 0u);
  EXPECT_FALSE(r->GetWasReset());

  EXPECT_EQ(r->GetColorB(), 0xFFFFFF);
  EXPECT_EQ(r->GetColorT(), 0);
  EXPECT_EQ(r->GetColorCL(), 0xF5F0FF);
  EXPECT_EQ(r->GetColorBGRO(), 0xFFFBF0);
  EXPECT_EQ(r->GetInfoCols(), 0xFFFFFF);
  EXPECT_EQ(r->GetTabCols(), 10);
  // Entries 0 and 1 have installed colours of their own, each with one side left at
  // kDefaultColour. Entry 30 equals a default-constructed CDataEntry.
  EXPECT_EQ(r->GetSyntaxColour(0), (CDataEntry{16711680, CDataEntry::kDefaultColour, 0}));
  EXPECT_EQ(r->GetSyntaxColour(1), (CDataEntry{CDataEntry::kDefaultColour, 65535, 0}));
  EXPECT_EQ(r->GetSyntaxColour(30), CDataEntry{});
  EXPECT_EQ(r->GetComments(), "(%;:@[");
  EXPECT_EQ(r->GetChangeLetter(0), 'T');
  EXPECT_EQ(r->GetChangeLetter(1), 'F');
  EXPECT_EQ(r->GetChangeLetter(2), 'S');
  EXPECT_EQ(r->GetChangeNumber(0), -1);
  EXPECT_EQ(r->GetFontName(), "Courier New");
  EXPECT_EQ(r->GetFontSize(), 10);
  EXPECT_EQ(r->GetPrintFontName(), "Courier New");
  EXPECT_EQ(r->GetFilter(), "All Files (*.*)|*.*");
  EXPECT_EQ(r->GetBadChars(), ",\"_");
  EXPECT_EQ(r->GetRFExtensions(), "txt");
  EXPECT_EQ(r->GetLeftMargin(), ".2");
  EXPECT_EQ(r->GetFileSearchExt(), "*.nc;*.ncd;*.txt");
  EXPECT_EQ(r->GetFileSearchOpts(), 1);
  EXPECT_EQ(r->GetRemComments(), "(;:");
  EXPECT_FALSE(r->GetRemTabCmnts());
  EXPECT_EQ(r->GetToolbarSw(), 65);
  EXPECT_EQ(r->GetCPrinter(), -1);
  EXPECT_EQ(r->GetLRougeOpts(), 14);
  EXPECT_EQ(r->GetWarnInfo(), 255);
  EXPECT_EQ(r->GetPrtMiscOpt(), 6);
  EXPECT_EQ(r->GetACOpts(), 16);
  EXPECT_TRUE(r->GetUpdateC());
  EXPECT_FALSE(r->GetDncMode());
  EXPECT_EQ(r->GetNullSubstitute(), 172);
  EXPECT_TRUE(r->GetUpperCaseTyping());
  EXPECT_FALSE(r->Ebo().On());
  EXPECT_TRUE(r->GetRecentFiles().empty());
  // The main position marks its unset state with -2 in the first field, while the dialog and plot
  // positions use kNotPlaced there. The remaining fields are 0 in all three.
  EXPECT_EQ(r->GetMainPos(), (std::array<int32_t, 4>{-2, 0, 0, 0}));
  EXPECT_EQ(r->GetDialogPos(), (std::array<int32_t, 2>{RegData::kNotPlaced, 0}));
  EXPECT_EQ(r->GetPlotPos(), (std::array<int32_t, 4>{RegData::kNotPlaced, 0, 0, 0}));
  EXPECT_EQ(r->ReseqNumber(0), 10);
  EXPECT_EQ(r->ReseqNumber(3), 4);
  EXPECT_FALSE(r->GetReseqInfo5());
  EXPECT_EQ(r->GetFormatInfo(6), 3);
  EXPECT_EQ(r->GetFormatInfo(7), 4);
  EXPECT_EQ(r->GetFormatInfo(9), 0);
  EXPECT_EQ(r->GetConvertDlg(), (RegData::ConvertDlgValues{4, 4, false, 0, false, true}));
  // The installed options 1 and 3 are on, which the save test below sees as one number, 2 + 8 =
  // 10.
  EXPECT_FALSE(r->GetRelatedFileOption(0));
  EXPECT_TRUE(r->GetRelatedFileOption(1));
  EXPECT_TRUE(r->GetRelatedFileOption(3));
}

// An existing key without values is not treated as a first start. Missing plain texts such as
// BadChars and RFExtensions stay empty instead of taking their installed text, while Comments,
// Filter and the numbers checked here still get their fallbacks.
TEST_F(RegDataTest, AnEmptyKeyLoadsFallbacksAndLeavesPlainTextsEmpty) {
  ASSERT_TRUE(reg_.CreateKey(kKey));
  auto r = Loaded();
  EXPECT_EQ(r->GetBadChars(), "");
  EXPECT_EQ(r->GetRFExtensions(), "");
  EXPECT_EQ(r->GetLeftMargin(), ".2");  // the accessor fills in an empty margin
  EXPECT_EQ(r->GetComments(), "(%;:@[");
  EXPECT_EQ(r->GetFilter(), "All Files (*.*)|*.*");
  EXPECT_EQ(r->GetColorBGRO(), 0xFFFBF0);
  EXPECT_EQ(r->GetNullSubstitute(), 172);
  EXPECT_EQ(r->GetCPrinter(), -1);
  EXPECT_EQ(r->GetEOBChar(), 0);
  EXPECT_EQ(r->GetSendToCount(), 0);
  EXPECT_TRUE(r->GetRelatedFileOption(1));
  EXPECT_FALSE(r->GetDncMode());
  EXPECT_TRUE(reg_.ValueNames(kKey).empty());  // loading writes nothing
}

// Changes the settings away from their installed values where it can, saves them, and loads a
// second store from the result. Equal snapshots then show that neither the writing nor the reading
// side dropped or swapped a value.
TEST_F(RegDataTest, SaveThenLoadGivesBackEveryValue) {
  // Values no operation reads are carried through unchanged.
  ASSERT_TRUE(reg_.CreateKey(kKey));
  reg_.WriteDword(kKey, "ColorC", 0x123456);
  reg_.WriteString(kKey, "ColorL", "kept");
  reg_.WriteDword(kKey, "H7", 77);
  reg_.WriteDword(kKey, "NumSearchSw", 1);
  reg_.WriteString(kKey, "CompPos", "1,2,3,4");
  reg_.WriteDword(kKey, "RefHash", -5);
  reg_.WriteDword(kKey, "RefTopic", 9);

  auto a = Loaded();
  a->SetColorB(1);
  a->SetColorT(2);
  a->SetColorCL(3);
  a->SetColorBGRO(4);
  a->SetInfoCols(5);
  a->SetEditOpts(31);
  a->SetTabCols(4);
  a->SetFontName("DejaVu Sans Mono");
  a->SetFontSize(12);
  a->SetFontStyle(3);
  a->SetComments("(;");
  // The index is the last argument. Entry 5 gets 5, -5 and 1, so neighbouring entries differ and
  // negative numbers have to survive the text form.
  for (int n = 0; n < RegData::kSyntaxColours; ++n) a->SetSyntaxColour(n, -n, n % 4, n);
  a->SetChangeLetter(0, 'M');
  a->SetChangeNumber(0, 6);
  // kNoLetterMarker and 0 are two separate states and both have to come back as they were set,
  // which is checked again by name after the reload.
  a->SetChangeLetter(1, RegData::kNoLetterMarker);
  a->SetChangeLetter(2, 0);  // no letter
  a->SetChangeNumber(2, 100);
  a->SetMacroOpts(3);
  // A negative value in the signed byte range comes back unchanged. Values outside that range
  // wrap, as the load cases below show.
  a->SetLRougeOpts(-56);
  a->SetEOBChar(183);
  for (int n = 0; n <= 4; ++n) a->SetReseqNumber(n, std::to_string(n + 20));
  // Flags 5, 7, 9 and 11 are on and the others off. Flags 9 and 10 are stored apart from the rest,
  // in Reseq1, so the pattern covers both stored values.
  for (int n = 5; n <= 11; ++n) a->SetReseqFlag(n, n % 2 == 1);
  a->SetReseqCharList("/%");
  // Index 0 gets 9 and index 9 gets 0, so a shifted field would show. Index 9 is stored separately
  // as FormatEx.
  for (int n = 0; n <= 9; ++n) a->SetFormatInfo(n, 9 - n);
  a->SetConvertDlg(nullptr, {3, 5, true, 2, true, false});
  a->SetFileLockSw(true);
  a->SetFileChangeSw(true);
  a->SetSingleInstanceSw(true);
  a->SetAutoBackUpSw(true);
  a->SetRemoveNullsSw(true);
  a->SetSearchIgnoreCommmentsSw(true);
  a->SetFixedFont(true);
  a->SetLocalMenu(true);
  a->SetPrintAssignedFont(true);
  a->SetToolbarSw(42);
  a->SetOpenSaveOpts(1);
  a->SetWarnInfo(7);
  a->SetWarnInhibit(1);
  a->SetPrtMiscOpt(255);
  a->SetCPrinter(2);
  a->SetACOpts(63);
  a->SetCompFontSize(14);
  a->SetFileSearchExt("*.tap");
  a->SetFileSearchOpts(3);
  a->SetFileSearchDir("/nc/search");
  a->SetBadChars("$");
  a->SetStartDir("/nc");
  a->SetDefaultSaveDir("/nc/out");
  a->SetMacroDir("/nc/sub");
  a->SetFilter("NC|*.nc");
  a->SetLeftMargin("0,5");
  a->SetPrintFontName("Mono");
  a->SetPrintFontSize(8);
  a->SetPrintFontStyle(2);
  a->SetRFExtensions("txt;doc");
  a->SetRFDirectory("/rel");
  // Options 0, 2 and 4 are on and the others off, the reverse of the installed 1 and 3, so a
  // fallback to the defaults could not pass unnoticed.
  for (int i = 0; i < 6; ++i) a->SetRelatedFileOption(i, i % 2 == 0);
  // The third field holds a comma and quotes, both of which have a meaning in the stored line.
  // ToText has to protect them, or the field would be split on reading.
  a->SetSendTo(0, SendToEntry{"Run Notepad", "notepad &fn", "Send, \"quoted\"", "T"}.ToText());
  a->SetSendTo(1, SendToEntry{"Copy", "/backup/", "", ""}.ToText());
  a->SetNullSubstitute('~');
  a->SetMainPos({-1, 0, 0, 0});
  a->SetDialogPos({100, 200});
  a->SetPlotPos({12345678, 1, 2, 3});
  a->SetUpperCaseTyping(false);
  a->Ebo().SetOn(true);
  // The blank at the start of the second path is deliberate: recent file names must not be trimmed
  // on the way through the registry.
  a->SetRecentFiles({"/a.nc", " /b with blanks.nc", "/c.nc"});
  ASSERT_TRUE(a->Save());

  auto b = Loaded();
  EXPECT_EQ(Snapshot(*b), Snapshot(*a));
  EXPECT_EQ(b->GetChangeLetter(2), 0);
  EXPECT_EQ(b->GetChangeLetter(1), RegData::kNoLetterMarker);
  EXPECT_EQ(b->GetSendToField(0, 2), "Send, \"quoted\"");

  // The second save comes from a store that has itself been loaded from saved data, so the values
  // without an accessor have to survive two full rounds.
  ASSERT_TRUE(b->Save());
  EXPECT_EQ(reg_.ReadDword(kKey, "ColorC"), 0x123456);
  EXPECT_EQ(reg_.ReadString(kKey, "ColorL"), "kept");
  EXPECT_EQ(reg_.ReadDword(kKey, "H7"), 77);
  EXPECT_EQ(reg_.ReadDword(kKey, "NumSearchSw"), 1);
  EXPECT_EQ(reg_.ReadString(kKey, "CompPos"), "1,2,3,4");
  EXPECT_EQ(reg_.ReadDword(kKey, "RefHash"), -5);
  EXPECT_EQ(reg_.ReadDword(kKey, "RefTopic"), 9);
}

// Save has to remove stale values as well as write new ones, because a leftover would be read back
// at the next Load. The key is therefore filled beforehand with more entries than the store will
// hold.
TEST_F(RegDataTest, SaveWritesTheStoredFormsAndDeletesWhatIsUnset) {
  ASSERT_TRUE(reg_.CreateKey(kKey));
  for (int n = 0; n < 12; ++n) reg_.WriteString(kKey, Name("F", n), "old");
  for (int n = 0; n < 10; ++n) reg_.WriteString(kKey, Name("SendTo", n), "x");
  reg_.CreateKey(std::string(kKey) + "\\SendTo5");
  reg_.CreateKey(std::string(kKey) + "\\Backplot");
  reg_.WriteDword(kKey, "dnc", 1);

  auto r = Loaded();
  r->SetRecentFiles({"/1", "/2", "/3"});
  // The next three settings get the value that Load assumes when nothing is stored: -1, 172 and 0.
  // Save deletes such values instead of writing them.
  r->SetCPrinter(-1);
  r->SetNullSubstitute(172);
  r->SetEOBChar(0);
  // The ten old entries have been loaded into the store. Without clearing them, entries 2 to 9
  // would still hold "x" and would be written back.
  r->ClearSendTo();
  r->SetSendTo(0, "a");
  r->SetSendTo(1, "b");
  r->SetReseqInfo9(true);
  r->SetReseqInfo10(false);
  ASSERT_TRUE(r->Save());

  for (int n = 0; n < 3; ++n) EXPECT_TRUE(reg_.ValueExists(kKey, Name("F", n)));
  // Three files take F0 to F2, so the other nine of the twelve slots must be gone.
  for (int n = 3; n < 12; ++n) EXPECT_FALSE(reg_.ValueExists(kKey, Name("F", n)));
  EXPECT_FALSE(reg_.ValueExists(kKey, "CPrinter"));
  EXPECT_FALSE(reg_.ValueExists(kKey, "Vtilde"));
  EXPECT_FALSE(reg_.ValueExists(kKey, "EOBChar"));
  EXPECT_EQ(reg_.ReadString(kKey, "SendTo1"), "b");
  for (int n = 2; n < 10; ++n) EXPECT_FALSE(reg_.ValueExists(kKey, Name("SendTo", n)));
  // Save also deletes a subkey that bears the name of an unused SendTo entry, but leaves the
  // unrelated Backplot subkey alone.
  EXPECT_FALSE(reg_.KeyExists(std::string(kKey) + "\\SendTo5"));
  EXPECT_TRUE(reg_.KeyExists(std::string(kKey) + "\\Backplot"));
  // Flag 9 is bit 0 of Reseq1 and flag 10 is bit 1, so on and off give 1.
  EXPECT_EQ(reg_.ReadDword(kKey, "Reseq1"), 1);
  // No options were stored or set, so the installed options 1 and 3 are written as 2 + 8 = 10.
  EXPECT_EQ(reg_.ReadDword(kKey, "RFOptions"), 10);
  // The first number is kDefaultColour in its stored form. Entry 1 was not set, so its installed
  // colours are written out.
  EXPECT_EQ(reg_.ReadString(kKey, "CData1"), "2147483647,65535,0");
  EXPECT_EQ(reg_.ReadString(kKey, "Changes"), "T,-1,F,-1,S,-1");
  EXPECT_EQ(reg_.ReadDword(kKey, "dnc"), 1);  // never written by the save, left as it was
  EXPECT_EQ(reg_.ValueKind(kKey, "UpdateC"), Registry::Kind::Dword);
  EXPECT_EQ(reg_.ValueKind(kKey, "Format"), Registry::Kind::String);
  EXPECT_EQ(reg_.ReadString(kKey, "FormatEx"), "0");

  // Characters above 127 are stored as signed bytes: 183 - 256 = -73 here, and 200 - 256 = -56 for
  // the EOB character. Loading has to turn them back into 183 and 200.
  r->SetNullSubstitute(183);
  r->SetEOBChar(200);
  r->SetCPrinter(3);
  // An absent letter is stored as a question mark, which keeps the list at six fields so that it
  // can still be read.
  r->SetChangeLetter(0, 0);
  // An empty list must clear all twelve slots, including the three written by the first save.
  r->SetRecentFiles({});
  r->SetMainPos({-1, 0, 0, 0});
  ASSERT_TRUE(r->Save());
  EXPECT_EQ(reg_.ReadDword(kKey, "Vtilde"), -73);
  EXPECT_EQ(reg_.ReadDword(kKey, "EOBChar"), -56);
  EXPECT_EQ(reg_.ReadDword(kKey, "CPrinter"), 3);
  EXPECT_EQ(reg_.ReadString(kKey, "Changes"), "?,-1,F,-1,S,-1");
  EXPECT_EQ(reg_.ReadString(kKey, "MainPos"), "-1,0,0,0");
  for (int n = 0; n < 12; ++n) EXPECT_FALSE(reg_.ValueExists(kKey, Name("F", n)));
  auto back = Loaded();
  EXPECT_EQ(back->GetNullSubstitute(), 183);
  EXPECT_EQ(back->GetEOBChar(), 200);
}

// Once the key has been deleted, Save reports success but does not bring it back, even with a
// changed value waiting. Uninstalling or resetting from elsewhere is thus not undone by a store
// that is still open.
TEST_F(RegDataTest, SaveNeverRecreatesADeletedKey) {
  auto r = Loaded();
  ASSERT_TRUE(reg_.DeleteKey(kKey));
  r->SetColorB(5);
  EXPECT_TRUE(r->Save());
  EXPECT_FALSE(reg_.KeyExists(kKey));
}

// --- loading edge cases, one stored state each ---

struct LoadCase {
  // Becomes part of the test name, so it must be unique within the suite and consist of letters,
  // digits and underscores, as GoogleTest requires.
  const char* name;
  // Writes the stored state into the settings key, which already exists and is empty when this
  // runs.
  std::function<void(Registry&)> store;
  // Inspects the store after Load and sees it as const, so a check cannot alter what it tests.
  std::function<void(const RegData&)> check;
};

class RegDataLoad : public RegDataTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(RegDataLoad, ValueLoadsAsExpected) {
  // Without the key, Load would take the first-start path and install defaults instead of applying
  // its rules for missing and malformed values.
  ASSERT_TRUE(reg_.CreateKey(kKey));
  GetParam().store(reg_);
  // Loaded() cannot be used here, because the screen test has to be set before Load decides
  // whether a stored position is usable.
  RegData r(&reg_);
  // Stands for a single screen of 1920 by 1080, so x may run from 0 to 1919 and y from 0 to 1079.
  // The result does not depend on the machine that runs the tests.
  r.SetScreenTest([](int x, int y) { return x >= 0 && x < 1920 && y >= 0 && y < 1080; });
  r.Load();
  GetParam().check(r);
}

void Dword(Registry& reg, const char* name, int32_t v) { reg.WriteDword(kKey, name, v); }
void Text(Registry& reg, const char* name, const char* v) { reg.WriteString(kKey, name, v); }

// Each case stores one state and checks how Load reads it. Integers held as bytes keep their low
// eight bits as a signed number: 200 becomes 200 - 256 = -56 and 270 becomes 270 - 256 = 14. Lists
// with the wrong number of fields, and values of the wrong kind, give the installed value as a
// whole. The exceptions, where a single field is repaired or a text has its own rule, have cases
// of their own.
INSTANTIATE_TEST_SUITE_P(
    Cases, RegDataLoad,
    ::testing::Values(
        LoadCase{"LRougeOpts200IsMinus56", [](Registry& g) { Dword(g, "LRougeOpts", 200); },
                 [](const RegData& r) { EXPECT_EQ(r.GetLRougeOpts(), -56); }},
        LoadCase{"LRougeOpts270Is14", [](Registry& g) { Dword(g, "LRougeOpts", 270); },
                 [](const RegData& r) { EXPECT_EQ(r.GetLRougeOpts(), 14); }},
        LoadCase{"VtildeMinus73Is183", [](Registry& g) { Dword(g, "Vtilde", -73); },
                 [](const RegData& r) { EXPECT_EQ(r.GetNullSubstitute(), 183); }},
        LoadCase{"EOBChar59IsSemicolon", [](Registry& g) { Dword(g, "EOBChar", 59); },
                 [](const RegData& r) { EXPECT_EQ(r.GetEOBChar(), ';'); }},
        LoadCase{"Reseq1TwoSetsOnlyFlag10", [](Registry& g) { Dword(g, "Reseq1", 2); },
                 [](const RegData& r) {
                   // 2 has bit 0 clear and bit 1 set, which are flags 9 and 10 in that order.
                   EXPECT_FALSE(r.GetReseqInfo9());
                   EXPECT_TRUE(r.GetReseqInfo10());
                 }},
        LoadCase{"RemCmtsOptsAbsentSetsFlags0And1", [](Registry&) {},
                 [](const RegData& r) { EXPECT_FALSE(r.GetRemTabCmnts()); }},
        LoadCase{"RemCmtsOpts4SetsTabFlag", [](Registry& g) { Dword(g, "RemCmtsOpts", 4); },
                 [](const RegData& r) { EXPECT_TRUE(r.GetRemTabCmnts()); }},
        LoadCase{"FormatFieldLetterReadsZero",
                 [](Registry& g) { Text(g, "Format", "1,0,x,0,1,0,3,4,0"); },
                 [](const RegData& r) {
                   // A field that is not a number becomes 0 by itself and its neighbours keep
                   // their values. MainPos is stricter: there one bad field discards the whole
                   // list.
                   EXPECT_EQ(r.GetFormatInfo(2), 0);
                   EXPECT_EQ(r.GetFormatInfo(0), 1);
                   EXPECT_EQ(r.GetFormatInfo(7), 4);
                 }},
        LoadCase{"FormatExNotANumberIsZero", [](Registry& g) { Text(g, "FormatEx", "abc"); },
                 [](const RegData& r) { EXPECT_EQ(r.GetFormatInfo(9), 0); }},
        LoadCase{"FormatExOne", [](Registry& g) { Text(g, "FormatEx", "1"); },
                 [](const RegData& r) { EXPECT_EQ(r.GetFormatInfo(9), 1); }},
        LoadCase{"CDataStoredAsIntegerGivesInstalled", [](Registry& g) { Dword(g, "CData5", 7); },
                 [](const RegData& r) { EXPECT_EQ(r.GetSyntaxColour(5), CDataEntry{}); }},
        LoadCase{"CDataWithBlanksAfterCommas", [](Registry& g) { Text(g, "CData7", "255, 0, 1"); },
                 [](const RegData& r) { EXPECT_EQ(r.GetSyntaxColour(7), (CDataEntry{255, 0, 1})); }},
        LoadCase{"CDataTooFewFieldsGivesInstalled", [](Registry& g) { Text(g, "CData1", "1,2"); },
                 [](const RegData& r) { EXPECT_EQ(r.GetSyntaxColour(1), CDataEntry::Installed(1)); }},
        LoadCase{"ChangesWithNoToolLetter", [](Registry& g) { Text(g, "Changes", "?,-1,F,5,S,-1"); },
                 [](const RegData& r) {
                   // The question mark is read as no letter, while the 5 in the second pair shows
                   // that the other fields are still taken from the stored text.
                   EXPECT_EQ(r.GetChangeLetter(0), 0);
                   EXPECT_EQ(r.GetChangeLetter(1), 'F');
                   EXPECT_EQ(r.GetChangeNumber(1), 5);
                   EXPECT_EQ(r.GetChangeNumber(2), -1);
                 }},
        LoadCase{"ChangesEmptyLetterField", [](Registry& g) { Text(g, "Changes", ",3,F,-1,S,-1"); },
                 [](const RegData& r) {
                   // An empty letter field also means no letter, and it does not shift the fields
                   // behind it: the 3 is still the number of the first pair.
                   EXPECT_EQ(r.GetChangeLetter(0), 0);
                   EXPECT_EQ(r.GetChangeNumber(0), 3);
                 }},
        LoadCase{"ChangesMalformedGivesInstalled", [](Registry& g) { Text(g, "Changes", "M,6"); },
                 [](const RegData& r) {
                   // Two fields instead of six make the whole text unusable, so neither the M nor
                   // the 6 is kept.
                   EXPECT_EQ(r.GetChangeLetter(0), 'T');
                   EXPECT_EQ(r.GetChangeNumber(0), -1);
                 }},
        LoadCase{"ReseqShortGivesInstalled", [](Registry& g) { Text(g, "Reseq", "1,2,3"); },
                 [](const RegData& r) { EXPECT_EQ(r.ReseqNumber(0), 10); }},
        LoadCase{"ReseqExtraFieldGivesInstalled",
                 [](Registry& g) { Text(g, "Reseq", "5,5,5,5,0,0,0,0,0,9"); },
                 [](const RegData& r) { EXPECT_EQ(r.ReseqNumber(0), 10); }},
        LoadCase{"MainPosNotANumberGivesInstalled",
                 [](Registry& g) { Text(g, "MainPos", "1,2,x,4"); },
                 [](const RegData& r) {
                   // The valid numbers 1, 2 and 4 are dropped along with the bad field, since a
                   // partly read window position would be meaningless.
                   EXPECT_EQ(r.GetMainPos(), (std::array<int32_t, 4>{-2, 0, 0, 0}));
                 }},
        LoadCase{"PlotPosStoredAsIntegerGivesInstalled", [](Registry& g) { Dword(g, "PlotPos", 1); },
                 [](const RegData& r) { EXPECT_EQ(r.GetPlotPos()[0], RegData::kNotPlaced); }},
        LoadCase{"FontWithoutSizeGivesInstalled", [](Registry& g) { Text(g, "Font", "Arial"); },
                 [](const RegData& r) {
                   // The name alone is not enough: without a size, the stored name is discarded
                   // too.
                   EXPECT_EQ(r.GetFontName(), "Courier New");
                   EXPECT_EQ(r.GetFontSize(), 10);
                 }},
        LoadCase{"FontStyleIsTheRest", [](Registry& g) { Text(g, "Font", "Lucida Console,9,2"); },
                 [](const RegData& r) {
                   // The name runs up to the first comma and may contain blanks. The size is 9 and
                   // what follows it is the style.
                   EXPECT_EQ(r.GetFontName(), "Lucida Console");
                   EXPECT_EQ(r.GetFontSize(), 9);
                   EXPECT_EQ(r.GetFontStyle(), 2);
                 }},
        LoadCase{"ColorBAsTextGivesDefault", [](Registry& g) { Text(g, "ColorB", "255"); },
                 [](const RegData& r) { EXPECT_EQ(r.GetColorB(), 0xFFFFFF); }},
        LoadCase{"FlagAnyNonZeroIsTrue", [](Registry& g) { Dword(g, "FileLockSw", 7); },
                 [](const RegData& r) { EXPECT_TRUE(r.GetFileLockSw()); }},
        LoadCase{"TextsOfAnotherKindTakeTheirFailureText",
                 [](Registry& g) {
                   // The values exist but are integers where text is expected. This is a different
                   // situation from a missing value, which left BadChars and RFExtensions empty in
                   // the test with the empty key.
                   Dword(g, "BadChars", 1);
                   Dword(g, "RFExtensions", 1);
                   Dword(g, "LeftMargin", 1);
                   Dword(g, "StartDir", 1);
                 },
                 [](const RegData& r) {
                   EXPECT_EQ(r.GetBadChars(), ",\"_");
                   EXPECT_EQ(r.GetRFExtensions(), "txt");
                   EXPECT_EQ(r.GetLeftMargin(), ".2");
                   EXPECT_EQ(r.GetStartDir(), "");
                 }},
        LoadCase{"EmptyCommentsAndFilterTakeInstalled",
                 [](Registry& g) {
                   Text(g, "Comments", "");
                   Text(g, "Filter", "");
                   Text(g, "StartDir", "");
                 },
                 [](const RegData& r) {
                   // Empty text counts as not set for these two, so the result is the same as for
                   // a missing value.
                   EXPECT_EQ(r.GetComments(), "(%;:@[");
                   EXPECT_EQ(r.GetFilter(), "All Files (*.*)|*.*");
                 }},
        LoadCase{"ExpandableStringReadsAsText",
                 [](Registry& g) { g.WriteExpandString(kKey, "StartDir", "$HOME/nc"); },
                 [](const RegData& r) { EXPECT_EQ(r.GetStartDir(), "$HOME/nc"); }},
        LoadCase{"DialogPosOffScreenIsNotPlaced",
                 [](Registry& g) { Text(g, "DialogPos", "5000,5000"); },
                 [](const RegData& r) {
                   // 5000 lies outside the test screen in both directions. The position is then
                   // reset completely, y included, so the dialog is not opened where nobody can
                   // see it.
                   EXPECT_EQ(r.GetDialogPos(), (std::array<int32_t, 2>{RegData::kNotPlaced, 0}));
                 }},
        LoadCase{"DialogPosOnScreenKept", [](Registry& g) { Text(g, "DialogPos", "100,50"); },
                 [](const RegData& r) {
                   EXPECT_EQ(r.GetDialogPos(), (std::array<int32_t, 2>{100, 50}));
                 }},
        LoadCase{"RecentFilesSkipBlankEntries",
                 [](Registry& g) {
                   // The slots cover the ways an entry can be unusable: F2 is missing, F3 holds
                   // blanks and F5 is an integer. F1 has blanks around a real name.
                   Text(g, "F0", "/a.nc");
                   Text(g, "F1", " /b.nc ");
                   Text(g, "F3", "   ");
                   Text(g, "F4", "/e.nc");
                   Dword(g, "F5", 1);
                   Text(g, "F11", "/l.nc");
                 },
                 [](const RegData& r) {
                   // Reading goes on past the gaps up to F11, and the remaining files close up in
                   // slot order. Blanks around a usable name are kept.
                   EXPECT_EQ(r.GetRecentFiles(),
                             (std::vector<std::string>{"/a.nc", " /b.nc ", "/e.nc", "/l.nc"}));
                 }},
        LoadCase{"FrameValues",
                 [](Registry& g) {
                   Dword(g, "UpperCase", 0);
                   Dword(g, "EBO", 1);
                   Dword(g, "dnc", 1);
                 },
                 [](const RegData& r) {
                   // Load reads the DNC mode from dnc, although Save does not write that value.
                   EXPECT_FALSE(r.GetUpperCaseTyping());
                   EXPECT_TRUE(r.Ebo().On());
                   EXPECT_TRUE(r.GetDncMode());
                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- reset markers ---

TEST_F(RegDataTest, ResetAnsweredYesInstallsDefaultsAndDropsTheMarker) {
  // The subkey is there to show that a confirmed reset removes the whole tree, whereas an ordinary
  // save leaves Backplot in place.
  ASSERT_TRUE(reg_.CreateKey(std::string(kKey) + "\\Backplot"));
  reg_.WriteDword(kKey, "ColorB", 5);
  reg_.CreateKey(std::string(kKey) + "REM");
  // Load itself asks the question, so the answer has to be queued before the store is loaded.
  prompter_.answer(platform::Answer::Yes);
  auto r = Loaded();
  // ASSERT stops the test here if no question was asked, since the checks that follow look at the
  // last one recorded.
  ASSERT_EQ(prompter_.shown().size(), 1u);
  const auto& q = prompter_.last();
  EXPECT_EQ(q.caption, "");
  EXPECT_EQ(q.text,
            "About to reset almost all editor options and history to its 'As Installed' state. "
            "Are you sure you want to continue?");
  EXPECT_EQ(q.icon, platform::Icon::Warning);
  EXPECT_EQ(q.buttons, platform::Buttons::YesNo);
  EXPECT_EQ(q.defaultButton, 1);  // No
  EXPECT_TRUE(r->GetWasReset());
  EXPECT_EQ(r->GetColorB(), 0xFFFFFF);
  EXPECT_FALSE(r->GetDncMode());
  // The settings key is created again after the deletion, but without values, the same state as
  // after a first start.
  EXPECT_TRUE(reg_.KeyExists(kKey));
  EXPECT_TRUE(reg_.ValueNames(kKey).empty());
  EXPECT_FALSE(reg_.KeyExists(std::string(kKey) + "\\Backplot"));
  // The marker has to go as well, or the next start would ask again.
  EXPECT_FALSE(reg_.KeyExists(std::string(kKey) + "REM"));
}

// Refusing the reset also removes the marker. The request is used up by the question, not by the
// reset, so the user is asked once per request.
TEST_F(RegDataTest, ResetAnsweredNoKeepsSettingsAndDropsTheMarker) {
  ASSERT_TRUE(reg_.CreateKey(kKey));
  reg_.WriteDword(kKey, "ColorB", 5);
  reg_.CreateKey(std::string(kKey) + "REM");
  prompter_.answer(platform::Answer::No);
  auto r = Loaded();
  EXPECT_FALSE(r->GetWasReset());
  EXPECT_EQ(r->GetColorB(), 5);
  EXPECT_FALSE(reg_.KeyExists(std::string(kKey) + "REM"));
  // No answer is queued for this load; the count of one question shows that Load had nothing left
  // to ask.
  auto again = Loaded();  // the question does not come back
  EXPECT_EQ(prompter_.shown().size(), 1u);
}

// REMEX resets the settings but keeps the DNC mode. The tab colours go back from 3 to 10, and dnc
// is the one value present under the new key.
TEST_F(RegDataTest, ResetInDncModeKeepsDncMode) {
  ASSERT_TRUE(reg_.CreateKey(kKey));
  reg_.WriteDword(kKey, "dnc", 1);
  reg_.WriteDword(kKey, "TabCols", 3);
  reg_.CreateKey(std::string(kKey) + "REMEX");
  prompter_.answer(platform::Answer::Yes);
  auto r = Loaded();
  EXPECT_TRUE(r->GetWasReset());
  EXPECT_TRUE(r->GetDncMode());
  EXPECT_EQ(r->GetTabCols(), 10);
  EXPECT_EQ(reg_.ValueNames(kKey), std::vector<std::string>{"dnc"});
  EXPECT_EQ(reg_.ReadDword(kKey, "dnc"), 1);
  EXPECT_FALSE(reg_.KeyExists(std::string(kKey) + "REMEX"));
}

// With both markers present, a load handles REM and leaves REMEX for the next one, so a user is
// not asked twice in a row at one start.
TEST_F(RegDataTest, BothMarkersAreHandledOnePerStart) {
  ASSERT_TRUE(reg_.CreateKey(kKey));
  reg_.CreateKey(std::string(kKey) + "REM");
  reg_.CreateKey(std::string(kKey) + "REMEX");
  // The answers are used in the order queued: No goes to the REM question of the first load, Yes
  // to the REMEX question of the second.
  prompter_.answer(platform::Answer::No).answer(platform::Answer::Yes);
  auto first = Loaded();
  EXPECT_FALSE(first->GetWasReset());
  EXPECT_FALSE(reg_.KeyExists(std::string(kKey) + "REM"));
  EXPECT_TRUE(reg_.KeyExists(std::string(kKey) + "REMEX"));
  auto second = Loaded();
  EXPECT_TRUE(second->GetWasReset());
  // No dnc value was stored in this test, so the mode comes from the REMEX marker itself and not
  // from the old settings.
  EXPECT_TRUE(second->GetDncMode());
  EXPECT_EQ(prompter_.shown().size(), 2u);
  EXPECT_FALSE(reg_.KeyExists(std::string(kKey) + "REMEX"));
  auto third = Loaded();
  EXPECT_EQ(prompter_.shown().size(), 2u);
  EXPECT_FALSE(third->GetWasReset());
}

// A missing settings key does not bypass the marker check: the question is asked and the store
// reports a reset, unlike a first start without a marker.
TEST_F(RegDataTest, MarkerAtTheVeryFirstStartStillAsks) {
  reg_.CreateKey(std::string(kKey) + "REM");
  prompter_.answer(platform::Answer::Yes);
  auto r = Loaded();
  EXPECT_EQ(prompter_.shown().size(), 1u);
  EXPECT_TRUE(r->GetWasReset());
  EXPECT_TRUE(reg_.KeyExists(kKey));
}

// Asking for a reset changes no settings at once. It creates a marker key that the next Load acts
// on, and the DNC mode decides which of the two markers is created.
TEST_F(RegDataTest, RequestingAResetCreatesTheMarkerForTheDncSetting) {
  auto r = Loaded();
  prompter_.answer(platform::Answer::No);
  EXPECT_FALSE(r->AskAndRequestReset("Zolt Tessik"));
  EXPECT_FALSE(reg_.KeyExists(std::string(kKey) + "REM"));
  EXPECT_EQ(prompter_.shown().size(), 1u);  // no second message
  EXPECT_EQ(prompter_.last().caption, "Zolt Tessik");

  // A confirmed request takes two answers, one for the question and one for the message that
  // follows. With the refused question from before, that makes three in all.
  prompter_.answer(platform::Answer::Yes).answer(platform::Answer::Ok);
  EXPECT_TRUE(r->AskAndRequestReset("Zolt Tessik"));
  EXPECT_TRUE(reg_.KeyExists(std::string(kKey) + "REM"));
  ASSERT_EQ(prompter_.shown().size(), 3u);
  EXPECT_EQ(prompter_.last().text,
            "Operation is complete. Options and history will be reset when the editor is "
            "restarted.");
  EXPECT_EQ(prompter_.last().icon, platform::Icon::Information);

  // The store learns its mode from Load, so a new one is needed after dnc is written. The same
  // request then creates REMEX.
  reg_.WriteDword(kKey, "dnc", 1);
  auto dnc = Loaded();
  prompter_.answer(platform::Answer::Yes).answer(platform::Answer::Ok);
  EXPECT_TRUE(dnc->AskAndRequestReset(""));
  EXPECT_TRUE(reg_.KeyExists(std::string(kKey) + "REMEX"));
}

// If the marker cannot be created, the caller gets false and the user sees an error instead of the
// message promising a reset.
TEST_F(RegDataTest, AMarkerThatCannotBeCreatedIsReportedNotAnnounced) {
  std::string blocker = dir_.path() + "/file";
  { std::ofstream(blocker) << "x"; }
  Registry broken(blocker + "/registry");  // its folder cannot exist
  RegData r(&broken);
  // Fills the store without reading the registry, which is unusable in this test.
  r.SetDefaults();
  prompter_.answer(platform::Answer::Yes).answer(platform::Answer::Ok);
  EXPECT_FALSE(r.AskAndRequestReset("Zolt Tessik"));
  ASSERT_EQ(prompter_.shown().size(), 2u);
  EXPECT_EQ(prompter_.last().icon, platform::Icon::Error);
  EXPECT_NE(prompter_.last().text.find("could not"), std::string::npos);
}

// --- plain accessors ---

TEST_F(RegDataTest, DerivedValues) {
  auto r = Loaded();
  // Without folders of their own, saving and macros use the start folder, and both are empty as
  // long as that is empty. A folder set explicitly takes precedence.
  EXPECT_EQ(r->GetDefaultSaveDir(), "");
  r->SetStartDir("/start");
  EXPECT_EQ(r->GetDefaultSaveDir(), "/start");
  EXPECT_EQ(r->GetMacroDir(), "/start");
  r->SetDefaultSaveDir("/save");
  r->SetMacroDir("/macro");
  EXPECT_EQ(r->GetDefaultSaveDir(), "/save");
  EXPECT_EQ(r->GetMacroDir(), "/macro");
  r->SetFilter("");
  EXPECT_EQ(r->GetFilter(), "All Files (*.*)|*.*");
  r->SetLeftMargin("");
  EXPECT_EQ(r->GetLeftMargin(), ".2");
  // A blank and 0 are not accepted as substitutes; both lead back to 172.
  r->SetNullSubstitute(' ');
  EXPECT_EQ(r->GetNullSubstitute(), 172);
  r->SetNullSubstitute(0);
  EXPECT_EQ(r->GetNullSubstitute(), 172);
  r->SetNullSubstitute('~');
  EXPECT_EQ(r->GetNullSubstitute(), '~');
  r->SetReseqInfo0("12");
  EXPECT_EQ(r->GetReseqInfo0(), 12);
  // Text that is not a number is taken as 0 and does not keep the earlier 12.
  r->SetReseqInfo0("abc");
  EXPECT_EQ(r->GetReseqInfo0(), 0);
  r->SetReseqInfo6(true);
  EXPECT_TRUE(r->GetReseqInfo6());
  // The question mark is the stored sign for no letter, so setting it gives 0. kNoLetterMarker is
  // a value of its own and is kept.
  r->SetChangeLetter(0, '?');
  EXPECT_EQ(r->GetChangeLetter(0), 0);
  r->SetChangeLetter(0, RegData::kNoLetterMarker);
  EXPECT_EQ(r->GetChangeLetter(0), RegData::kNoLetterMarker);
}

// The SendTo list ends at its first empty entry. Entry 2 is empty here, so the count is 2 and
// entry 3 is out of reach through GetSendToField although it was set.
TEST_F(RegDataTest, SendToCountStopsAtTheFirstEmptyEntry) {
  auto r = Loaded();
  // Fields may be quoted or bare. The quotes belong to the stored form and are not part of what
  // GetSendToField returns.
  r->SetSendTo(0, "\"Run Notepad\",\"notepad &fn\",\"Send to notepad\",T");
  r->SetSendTo(1, "Copy,/backup/,,");
  r->SetSendTo(3, "Later,x,,");
  EXPECT_EQ(r->GetSendToCount(), 2);
  EXPECT_EQ(r->GetSendToField(0, 0), "Run Notepad");
  EXPECT_EQ(r->GetSendToField(0, 1), "notepad &fn");
  EXPECT_EQ(r->GetSendToField(0, 2), "Send to notepad");
  EXPECT_EQ(r->GetSendToField(0, 3), "T");
  EXPECT_EQ(r->GetSendToField(1, 3), "");
  EXPECT_EQ(r->GetSendToField(3, 0), "");  // behind the empty entry
  // A field or entry number outside the range gives empty text, so callers can ask without
  // checking first.
  EXPECT_EQ(r->GetSendToField(0, 9), "");
  EXPECT_EQ(r->GetSendToField(-1, 0), "");
  EXPECT_EQ(r->GetSendTo(10), "");
  r->ClearSendTo();
  EXPECT_EQ(r->GetSendToCount(), 0);
}

// Setters ignore an index outside their range and getters answer with a neutral value. Comparing
// snapshots from before and after also catches a write that lands in some other setting.
TEST_F(RegDataTest, IndexTakingAccessorsCheckTheirRange) {
  auto r = Loaded();
  std::string before = Snapshot(*r);
  // The fourth argument is the index. Valid entries end at 30, so 31 and -1 test the first number
  // past each end.
  r->SetSyntaxColour(1, 2, 3, 31, nullptr);
  r->SetSyntaxColour(1, 2, 3, -1, nullptr);
  r->SetChangeLetter(3, 'X');
  r->SetChangeNumber(-1, 5);
  r->SetFormatInfo(10, 5);
  // Index 5 is a flag and index 4 a number, so each setter refuses an index that belongs to the
  // other one.
  r->SetReseqNumber(5, "7");
  r->SetReseqFlag(4, true);
  r->SetReseqFlag(12, true);
  r->SetRelatedFileOption(6, true);
  r->SetSendTo(10, "x");
  EXPECT_EQ(Snapshot(*r), before);
  EXPECT_EQ(r->GetSyntaxColour(31), CDataEntry{});
  // The neutral answers follow the meaning of the value: 0 for no letter and -1 for no number, the
  // same as an unset pair.
  EXPECT_EQ(r->GetChangeLetter(3), 0);
  EXPECT_EQ(r->GetChangeNumber(3), -1);
  EXPECT_EQ(r->GetFormatInfo(-1), 0);
  EXPECT_FALSE(r->GetRelatedFileOption(6));
}

}  // namespace
