#pragma once
// The settings store: every user setting of the main program, held in memory
// for the whole run and mirrored as named values under the per-user registry
// key "\Software\tessik10".
//
// Life cycle: construct, Load once at start (this carries out a reset the user
// asked for in the previous run and installs the defaults when the key is
// missing), read and change through the accessors, Save once at the end. The
// registry is not read again during the run; nothing reaches it before Save.
//
// Per-extension accessors take the document window (or nullptr) last. While
// the option sets are on and the window's extension is an active section, the
// getter reads the section's key (with the global value as default, except
// where noted) and the setter writes the section, leaving the global value
// alone; otherwise they use the global value. Getters never touch a file.
//
// Index-taking accessors check their index: a getter outside the range gives
// the neutral value (0, false, empty text, the installed colour entry), a
// setter outside it does nothing.
//
// Prompts (the reset question) go through platform::prompter().

#include "platform/Registry.h"
#include "settings/CDataEntry.h"
#include "settings/EboOptionSets.h"
#include "settings/SendToEntry.h"
#include "settings/SettingsWindow.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class RegData {
 public:
  static constexpr int32_t kNotPlaced = -12345678;
  static constexpr unsigned char kNoLetterMarker = 188;  // the options dialog's blank change box
  static constexpr int kSyntaxColours = 31;
  static constexpr int kSendToEntries = 10;
  static constexpr int kRecentFiles = 12;

  // Uses `registry` (not owned), or the user's registry file when null. Every
  // text member is empty, every number and flag 0, the key "\Software\tessik10".
  explicit RegData(platform::Registry* registry = nullptr);
  ~RegData();
  RegData(const RegData&) = delete;
  RegData& operator=(const RegData&) = delete;

  // --- life cycle ---
  void Load();
  // Puts every setting at its installed value, empties the recent files, turns
  // upper-case typing on and the option sets off, sets the NUL substitute to
  // 172. Leaves the key path, "dnc", the was-reset flag, the folders, the Send
  // To entries and the resequence letter list alone.
  void SetDefaults();
  // Writes every value to the settings key in one atomic update; writes nothing
  // when the key no longer exists. False when the registry file could not be
  // written.
  bool Save();

  // The options dialog's reset command: asks (UI text 1381), creates the reset
  // marker for the next start ("REM", plus "EX" while "dnc" is on) and says so
  // (1382), or reports that the marker could not be created. True when the
  // marker exists afterwards.
  bool AskAndRequestReset(const std::string& caption);
  // The marker key for the current "dnc" setting.
  std::string ResetMarkerPath() const;

  const std::string& GetKeyPath() const { return keyPath_; }
  platform::Registry& GetRegistry() { return *registry_; }

  // The per-extension option sets (the option file, its active list and the switch).
  EboOptionSets& Ebo() { return ebo_; }
  const EboOptionSets& Ebo() const { return ebo_; }

  // Screen test for saved positions: (x, y) -> whether a monitor holds the
  // point. Without one every point counts as on screen.
  void SetScreenTest(std::function<bool(int x, int y)> onScreen) { onScreen_ = std::move(onScreen); }
  // True when no monitor holds the point (x, y). Note the order: y first.
  bool IsOffScreen(int y, int x) const;

  // --- per-extension accessors ---
  int32_t GetColorB(const SettingsWindow* w = nullptr) const;
  void SetColorB(int32_t v, const SettingsWindow* w = nullptr);
  int32_t GetColorT(const SettingsWindow* w = nullptr) const;
  void SetColorT(int32_t v, const SettingsWindow* w = nullptr);
  int32_t GetColorCL(const SettingsWindow* w = nullptr) const;
  void SetColorCL(int32_t v, const SettingsWindow* w = nullptr);
  int32_t GetColorBGRO(const SettingsWindow* w = nullptr) const;
  void SetColorBGRO(int32_t v, const SettingsWindow* w = nullptr);
  int32_t GetInfoCols(const SettingsWindow* w = nullptr) const;
  void SetInfoCols(int32_t v, const SettingsWindow* w = nullptr);
  int32_t GetEditOpts(const SettingsWindow* w = nullptr) const;
  void SetEditOpts(int32_t v, const SettingsWindow* w = nullptr);
  int32_t GetTabCols(const SettingsWindow* w = nullptr) const;
  void SetTabCols(int32_t v, const SettingsWindow* w = nullptr);

  // A section's empty "FontName" gives the global name.
  std::string GetFontName(const SettingsWindow* w = nullptr) const;
  void SetFontName(const std::string& name, const SettingsWindow* w = nullptr);
  int32_t GetFontSize(const SettingsWindow* w = nullptr) const;
  void SetFontSize(int32_t v, const SettingsWindow* w = nullptr);
  int32_t GetFontStyle(const SettingsWindow* w = nullptr) const;  // key "FontInfo"
  void SetFontStyle(int32_t v, const SettingsWindow* w = nullptr);

  // Comment starters; a section's empty value is an empty set.
  std::string GetComments(const SettingsWindow* w = nullptr) const;
  void SetComments(const std::string& text, const SettingsWindow* w = nullptr);

  // Syntax colour entry n (0-30). A section without "CData" + n gives the
  // installed entry, not the global one.
  CDataEntry GetSyntaxColour(int n, const SettingsWindow* w = nullptr) const;
  void SetSyntaxColour(int32_t textColor, int32_t backgroundColor, int32_t style, int n,
                       const SettingsWindow* w = nullptr);

  // Change letter i (0 tool, 1 feed, 2 speed): 0 for no letter ("?"). The
  // global letter 188 (blank box of the options dialog) is returned as it is.
  // A section without "CL" + i gives "T", "F", "S".
  unsigned char GetChangeLetter(int i, const SettingsWindow* w = nullptr) const;
  // Letter 0 is stored as "?" (no letter).
  void SetChangeLetter(int i, unsigned char letter, const SettingsWindow* w = nullptr);
  // Change number i, -1 = any number; a section without "CN" + i gives -1.
  int32_t GetChangeNumber(int i, const SettingsWindow* w = nullptr) const;
  void SetChangeNumber(int i, int32_t number, const SettingsWindow* w = nullptr);

  int32_t GetMacroOpts(const SettingsWindow* w = nullptr) const;
  void SetMacroOpts(int32_t v, const SettingsWindow* w = nullptr);
  int32_t GetLRougeOpts(const SettingsWindow* w = nullptr) const;
  void SetLRougeOpts(int32_t v, const SettingsWindow* w = nullptr);
  // End-of-block character, 0 = none; sections hold it as a signed 8-bit number.
  unsigned char GetEOBChar(const SettingsWindow* w = nullptr) const;
  void SetEOBChar(unsigned char c, const SettingsWindow* w = nullptr);
  std::string GetRemComments(const SettingsWindow* w = nullptr) const;
  bool GetRemTabCmnts(const SettingsWindow* w = nullptr) const;  // remove-comment flag 2

  // Resequence values 0-4 (numbers; the setters take text, not a number gives 0),
  // 5-8 (flags), 9 and 10 (bits of "Reseq1"), 11 ("ReseqCurrentOnly").
  int32_t GetReseqInfo0(const SettingsWindow* w = nullptr) const { return ReseqNumber(0, w); }
  int32_t GetReseqInfo1(const SettingsWindow* w = nullptr) const { return ReseqNumber(1, w); }
  int32_t GetReseqInfo2(const SettingsWindow* w = nullptr) const { return ReseqNumber(2, w); }
  int32_t GetReseqInfo3(const SettingsWindow* w = nullptr) const { return ReseqNumber(3, w); }
  int32_t GetReseqInfo4(const SettingsWindow* w = nullptr) const { return ReseqNumber(4, w); }
  void SetReseqInfo0(std::string_view t, const SettingsWindow* w = nullptr) { SetReseqNumber(0, t, w); }
  void SetReseqInfo1(std::string_view t, const SettingsWindow* w = nullptr) { SetReseqNumber(1, t, w); }
  void SetReseqInfo2(std::string_view t, const SettingsWindow* w = nullptr) { SetReseqNumber(2, t, w); }
  void SetReseqInfo3(std::string_view t, const SettingsWindow* w = nullptr) { SetReseqNumber(3, t, w); }
  void SetReseqInfo4(std::string_view t, const SettingsWindow* w = nullptr) { SetReseqNumber(4, t, w); }
  bool GetReseqInfo5(const SettingsWindow* w = nullptr) const { return ReseqFlag(5, w); }
  bool GetReseqInfo6(const SettingsWindow* w = nullptr) const { return ReseqFlag(6, w); }
  bool GetReseqInfo7(const SettingsWindow* w = nullptr) const { return ReseqFlag(7, w); }
  bool GetReseqInfo8(const SettingsWindow* w = nullptr) const { return ReseqFlag(8, w); }
  bool GetReseqInfo9(const SettingsWindow* w = nullptr) const { return ReseqFlag(9, w); }
  bool GetReseqInfo10(const SettingsWindow* w = nullptr) const { return ReseqFlag(10, w); }
  bool GetReseqInfo11(const SettingsWindow* w = nullptr) const { return ReseqFlag(11, w); }
  void SetReseqInfo5(bool v, const SettingsWindow* w = nullptr) { SetReseqFlag(5, v, w); }
  void SetReseqInfo6(bool v, const SettingsWindow* w = nullptr) { SetReseqFlag(6, v, w); }
  void SetReseqInfo7(bool v, const SettingsWindow* w = nullptr) { SetReseqFlag(7, v, w); }
  void SetReseqInfo8(bool v, const SettingsWindow* w = nullptr) { SetReseqFlag(8, v, w); }
  void SetReseqInfo9(bool v, const SettingsWindow* w = nullptr) { SetReseqFlag(9, v, w); }
  void SetReseqInfo10(bool v, const SettingsWindow* w = nullptr) { SetReseqFlag(10, v, w); }
  void SetReseqInfo11(bool v, const SettingsWindow* w = nullptr) { SetReseqFlag(11, v, w); }
  int32_t ReseqNumber(int n, const SettingsWindow* w = nullptr) const;   // n 0-4
  void SetReseqNumber(int n, std::string_view text, const SettingsWindow* w = nullptr);
  bool ReseqFlag(int n, const SettingsWindow* w = nullptr) const;         // n 5-11
  void SetReseqFlag(int n, bool v, const SettingsWindow* w = nullptr);
  std::string GetReseqCharList(const SettingsWindow* w = nullptr) const;  // key "Reseqcharlist"
  void SetReseqCharList(const std::string& text, const SettingsWindow* w = nullptr);

  // Word format value n, 0-9 (9 = "No Decimal on Zero Values", "FormatEx").
  int32_t GetFormatInfo(int n, const SettingsWindow* w = nullptr) const;
  void SetFormatInfo(int n, int32_t value, const SettingsWindow* w = nullptr);

  // The six converter values: assumed decimals, output decimals, source as
  // comments (flag), arc style, I/J/K not modal in the input (flag), I/J/K not
  // modal in the output (flag). Only the arc style and the input flag follow
  // the option set; the others are always global.
  struct ConvertDlgValues {
    int32_t assumedDecimals = 0;
    int32_t outputDecimals = 0;
    bool sourceAsComments = false;
    int32_t arcStyle = 0;
    bool ijkNotModalIn = false;
    bool ijkNotModalOut = false;
    bool operator==(const ConvertDlgValues&) const = default;
  };
  ConvertDlgValues GetConvertDlg(const SettingsWindow* w = nullptr) const;
  void SetConvertDlg(const SettingsWindow* w, const ConvertDlgValues& v);

  // The upper-case typing flag of a window (section key "UpperCase", the global flag as default).
  bool GetUpperCase(const SettingsWindow* w = nullptr) const;
  void SetUpperCase(bool v, const SettingsWindow* w = nullptr);

  // --- plain accessors ---
  bool GetFileLockSw() const { return fileLockSw_; }
  void SetFileLockSw(bool v) { fileLockSw_ = v; }
  bool GetFileChangeSw() const { return fileChangeSw_; }
  void SetFileChangeSw(bool v) { fileChangeSw_ = v; }
  bool GetUpdateC() const { return updateC_; }
  bool GetSingleInstanceSw() const { return singleInstanceSw_; }
  void SetSingleInstanceSw(bool v) { singleInstanceSw_ = v; }
  bool GetAutoBackUpSw() const { return autoBackUpSw_; }
  void SetAutoBackUpSw(bool v) { autoBackUpSw_ = v; }
  bool GetRemoveNullsSw() const { return removeNullsSw_; }
  void SetRemoveNullsSw(bool v) { removeNullsSw_ = v; }
  bool GetSearchIgnoreCommmentsSw() const { return searchIgnoreCommmentsSw_; }
  void SetSearchIgnoreCommmentsSw(bool v) { searchIgnoreCommmentsSw_ = v; }
  bool GetFixedFont() const { return fixedFont_; }
  void SetFixedFont(bool v) { fixedFont_ = v; }
  bool GetLocalMenu() const { return localMenu_; }
  void SetLocalMenu(bool v) { localMenu_ = v; }
  bool GetPrintAssignedFont() const { return printAssignedFont_; }
  void SetPrintAssignedFont(bool v) { printAssignedFont_ = v; }
  bool GetDncMode() const { return dnc_; }
  bool GetWasReset() const { return wasReset_; }
  void SetWasReset(bool v) { wasReset_ = v; }

  int32_t GetToolbarSw() const { return toolbarSw_; }
  void SetToolbarSw(int32_t v) { toolbarSw_ = v; }
  int32_t GetOpenSaveOpts() const { return openSaveOpts_; }
  void SetOpenSaveOpts(int32_t v) { openSaveOpts_ = v; }
  int32_t GetWarnInfo() const { return warnInfo_; }
  void SetWarnInfo(int32_t v) { warnInfo_ = v; }
  int32_t GetWarnInhibit() const { return warnInhibit_; }
  void SetWarnInhibit(int32_t v) { warnInhibit_ = v; }
  int32_t GetPrtMiscOpt() const { return prtMiscOpt_; }
  void SetPrtMiscOpt(int32_t v) { prtMiscOpt_ = v; }
  int32_t GetCPrinter() const { return cPrinter_; }
  void SetCPrinter(int32_t v) { cPrinter_ = v; }
  // The chosen printer's name: wins over "CPrinter" while that printer is listed.
  const std::string& GetCPrinterName() const { return cPrinterName_; }
  void SetCPrinterName(const std::string& v) { cPrinterName_ = v; }
  int32_t GetACOpts() const { return acOpts_; }
  void SetACOpts(int32_t v) { acOpts_ = v; }
  int32_t GetCompFontSize() const { return compFontSize_; }
  void SetCompFontSize(int32_t v) { compFontSize_ = v; }
  int32_t GetFileSearchOpts() const { return fileSearchOpts_; }
  void SetFileSearchOpts(int32_t v) { fileSearchOpts_ = v; }

  const std::string& GetFileSearchExt() const { return fileSearchExt_; }
  void SetFileSearchExt(const std::string& v) { fileSearchExt_ = v; }
  const std::string& GetFileSearchDir() const { return fileSearchDir_; }
  void SetFileSearchDir(const std::string& v) { fileSearchDir_ = v; }
  const std::string& GetBadChars() const { return badChars_; }
  void SetBadChars(const std::string& v) { badChars_ = v; }
  const std::string& GetStartDir() const { return startDir_; }
  void SetStartDir(const std::string& v) { startDir_ = v; }
  // "DefaultSaveDir", or "StartDir" when it is empty.
  std::string GetDefaultSaveDir() const;
  // True when the user named a default save folder.
  bool DefaultSaveDirSet() const { return !defaultSaveDir_.empty(); }
  void SetDefaultSaveDir(const std::string& v) { defaultSaveDir_ = v; }
  // "MacroDir", or "StartDir" when it is empty.
  std::string GetMacroDir() const;
  // True when the user named a subprogram folder (GetMacroDir otherwise gives the start folder).
  bool MacroDirSet() const { return !macroDir_.empty(); }
  void SetMacroDir(const std::string& v) { macroDir_ = v; }
  const std::string& GetFilter() const { return filter_; }
  void SetFilter(const std::string& v);  // empty stores "All Files (*.*)|*.*"
  std::string GetLeftMargin() const;      // ".2" when empty
  void SetLeftMargin(const std::string& v) { leftMargin_ = v; }
  const std::string& GetPrintFontName() const { return printFontName_; }
  void SetPrintFontName(const std::string& v) { printFontName_ = v; }
  int32_t GetPrintFontSize() const { return printFontSize_; }
  void SetPrintFontSize(int32_t v) { printFontSize_ = v; }
  int32_t GetPrintFontStyle() const { return printFontStyle_; }
  void SetPrintFontStyle(int32_t v) { printFontStyle_ = v; }
  const std::string& GetRFExtensions() const { return rfExtensions_; }
  void SetRFExtensions(const std::string& v) { rfExtensions_ = v; }
  const std::string& GetRFDirectory() const { return rfDirectory_; }
  void SetRFDirectory(const std::string& v) { rfDirectory_ = v; }
  // Related-file flag i (0-5).
  bool GetRelatedFileOption(int i) const;
  void SetRelatedFileOption(int i, bool v);

  // Send To entry n (0-9): its stored text; the count of leading non-empty
  // entries; field k (0 caption, 1 command, 2 tool tip, 3 flag) of an entry
  // below the count, else "".
  std::string GetSendTo(int n) const;
  void SetSendTo(int n, const std::string& text);
  void ClearSendTo();
  int GetSendToCount() const;
  std::string GetSendToField(int n, int k) const;

  // The character shown in place of NUL bytes; a blank or 0 stores 172.
  unsigned char GetNullSubstitute() const { return nullSubstitute_; }
  void SetNullSubstitute(unsigned char c);

  std::array<int32_t, 4> GetMainPos() const { return mainPos_; }  // left, top, width, height
  void SetMainPos(const std::array<int32_t, 4>& v) { mainPos_ = v; }
  std::array<int32_t, 2> GetDialogPos() const { return dialogPos_; }  // left, top
  void SetDialogPos(const std::array<int32_t, 2>& v) { dialogPos_ = v; }
  std::array<int32_t, 4> GetPlotPos() const { return plotPos_; }
  void SetPlotPos(const std::array<int32_t, 4>& v) { plotPos_ = v; }

  // Values the store keeps for the frame: upper-case typing ("UpperCase") and
  // the recent files ("F0".."F11", most recent first, at most 12).
  bool GetUpperCaseTyping() const { return upperCaseTyping_; }
  void SetUpperCaseTyping(bool v) { upperCaseTyping_ = v; }
  const std::vector<std::string>& GetRecentFiles() const { return recentFiles_; }
  void SetRecentFiles(std::vector<std::string> files);

 private:
  // The plain values: registry name, member and installed value; for numbers
  // and flags the installed value is also what an absent or unreadable value
  // loads as.
  struct IntSetting {
    const char* name;
    int32_t RegData::*member;
    int32_t installed;
  };
  struct FlagSetting {
    const char* name;
    bool RegData::*member;
    bool installed;
  };
  struct TextSetting {
    const char* name;
    std::string RegData::*member;
    const char* installed;   // nullptr: the defaults leave the text alone
    const char* onFailure;   // text loaded when the value has another kind
    bool emptyIsInstalled;   // an empty text loads as the installed one
  };
  static const std::vector<IntSetting>& IntSettings();
  static const std::vector<FlagSetting>& FlagSettings();
  static const std::vector<TextSetting>& TextSettings();

  std::optional<std::string> Section(const SettingsWindow* w) const { return ebo_.SectionFor(w); }
  int32_t SectionInt(const SettingsWindow* w, const char* key, int32_t member) const;
  bool SetSectionInt(const SettingsWindow* w, const char* key, int32_t v);
  std::string SectionText(const SettingsWindow* w, const char* key, const std::string& member) const;
  // Writes the section's key, or `member` when the global value applies.
  void StoreText(const SettingsWindow* w, const char* key, const std::string& text,
                 std::string& member);
  void LoadValues();
  // The member behind resequence flag n: 5-8 values of "Reseq", 9 and 10 the
  // bits of "Reseq1", 11 "ReseqCurrentOnly".
  int32_t& ReseqFlagMember(int n);

  platform::Registry* registry_;
  std::unique_ptr<platform::Registry> ownedRegistry_;
  EboOptionSets ebo_;
  std::function<bool(int, int)> onScreen_;

  std::string keyPath_ = "\\Software\\tessik10";
  int32_t colorB_ = 0, colorT_ = 0, colorC_ = 0, colorCL_ = 0, infoCols_ = 0, colorBGRO_ = 0;
  std::array<CDataEntry, kSyntaxColours> cdata_{};
  std::string comments_;
  std::string colorL_;
  std::array<int32_t, 27> h_{};
  bool fixedFont_ = false;
  unsigned char eobChar_ = 0;
  std::array<int32_t, 9> reseq_{};
  int32_t reseqFlag9_ = 0, reseqFlag10_ = 0, reseqCurrentOnly_ = 0;
  std::string reseqCList_;
  std::array<int32_t, 10> format_{};  // 9 = "FormatEx"
  bool singleInstanceSw_ = false;
  std::array<unsigned char, 3> changeLetter_{};
  std::array<int32_t, 3> changeNumber_{};
  std::string startDir_, defaultSaveDir_, macroDir_, filter_, fontName_, printFontName_;
  std::string badChars_, leftMargin_, cPrinterName_;
  std::array<int32_t, 4> mainPos_{}, compPos_{}, plotPos_{};
  std::array<int32_t, 2> dialogPos_{};
  int32_t fontSize_ = 0, fontStyle_ = 0, printFontSize_ = 0, printFontStyle_ = 0;
  bool printAssignedFont_ = false, updateC_ = false, autoBackUpSw_ = false, numSearchSw_ = false;
  bool searchIgnoreCommmentsSw_ = false, removeNullsSw_ = false, fileLockSw_ = false;
  bool fileChangeSw_ = false;
  int32_t toolbarSw_ = 0, editOpts_ = 0, tabCols_ = 0, cPrinter_ = 0;
  bool localMenu_ = false;
  std::array<std::string, kSendToEntries> sendTo_;
  std::string rfExtensions_, rfDirectory_;
  std::array<bool, 6> rfOptions_{};
  int32_t prtMiscOpt_ = 0, warnInfo_ = 0, warnInhibit_ = 0, acOpts_ = 0, compFontSize_ = 0;
  int32_t refHash_ = 0, refTopic_ = 0;
  std::string fileSearchExt_;
  int32_t fileSearchOpts_ = 0;
  std::string fileSearchDir_;
  std::array<bool, 3> remCmtsOpts_{};
  std::string remComments_;
  std::array<int32_t, 6> convertDlg_{};
  bool wasReset_ = false;
  int32_t lRougeOpts_ = 0, macroOpts_ = 0, openSaveOpts_ = 0;
  bool dnc_ = false;
  // Kept for the frame.
  bool upperCaseTyping_ = false;
  unsigned char nullSubstitute_ = 0;
  std::vector<std::string> recentFiles_;
};
