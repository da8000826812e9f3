/*
 * Keeps the editor's options in members, reads them from one registry key and writes them back in
 * a single batch. Load first deals with a pending reset marker, then either reads the stored
 * values or installs defaults and creates the key; Save writes nothing unless that key exists.
 * Three setting tables drive defaults, loading and saving alike, while packed and list-shaped
 * values are handled one by one. Accessors that take a window use an ini section of ebo_ when
 * Section finds one, and otherwise the members that Save stores.
 */
#include "settings/RegData.h"

#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "settings/CommaText.h"

#include <charconv>
#include <cstdio>

namespace {

constexpr const char* kInstalledFilter = "All Files (*.*)|*.*";
constexpr const char* kInstalledComments = "(%;:@[";
constexpr const char* kInstalledRemComments = "(;:";
constexpr const char* kInstalledFileSearchExt = "*.nc;*.ncd;*.txt";
constexpr const char* kInstalledLeftMargin = ".2";
constexpr const char* kInstalledBadChars = ",\"_";
constexpr const char* kInstalledRFExtensions = "txt";
// The list texts from here on are also the fallback when a stored list fails to parse. That second
// parse is not checked, so each must have exactly the field count its parser wants. Here fields
// 0-4 are numbers and 5-8 are flags.
constexpr const char* kInstalledReseq = "10,10,2,4,0,0,0,0,0";
constexpr const char* kInstalledFormat = "1,0,1,0,1,0,3,4,0";
constexpr const char* kInstalledFont = "Courier New,10,0";
// Three pairs of letter and number, in the order ParseChanges reads them.
constexpr const char* kInstalledChanges = "T,-1,F,-1,S,-1";
constexpr const char* kInstalledMainPos = "-2,0,0,0";
constexpr const char* kInstalledDialogPos = "-12345678,0";
constexpr const char* kInstalledPlotPos = "-12345678,0,0,0";
constexpr const char* kInstalledConvertDlg = "4,4,0,0,0,1";
constexpr unsigned char kInstalledNullSubstitute = 172;
constexpr int32_t kInstalledRFOptions = 10;    // related-file flags 1 and 3
constexpr int32_t kInstalledRemCmtsOpts = 3;   // remove-comment flags 0 and 1
constexpr int32_t kInstalledLRougeOpts = 14;
// Used when an ini section has no letter of its own; the same letters as in kInstalledChanges.
constexpr const char kDefaultChangeLetters[3] = {'T', 'F', 'S'};

// A whole decimal number with an optional sign that fits 32 bits.
std::optional<int32_t> StrictInt(std::string_view s) {
  // from_chars accepts a minus but no plus, so one leading plus is taken off first.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty() || s[0] == '+') return std::nullopt;
  int32_t v = 0;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  // Stopping before the end means trailing text: "12a" and "12 " are refused, and so is a value
  // that overflows 32 bits.
  if (ec != std::errc() || p != s.data() + s.size()) return std::nullopt;
  return v;
}

int32_t LenientInt(std::string_view s) { return StrictInt(s).value_or(0); }

// The first n fields of a list text: each up to the next comma, the last one
// the rest of the text. nullopt when the text has fewer fields.
std::optional<std::vector<std::string_view>> Fields(std::string_view s, size_t n) {
  // The pieces are views into the caller's text, which must outlive them.
  std::vector<std::string_view> out;
  while (out.size() + 1 < n) {
    size_t comma = s.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    out.push_back(s.substr(0, comma));
    s.remove_prefix(comma + 1);
  }
  // Surplus commas stay in the last piece: "1,2,3" with n = 2 gives "1" and "2,3". A strict number
  // parse of that piece then fails, so lists that are too long are refused as well as short ones.
  out.push_back(s);
  return out;
}

// Reads exactly N whole numbers. The result is built in a local array and copied only when every
// field is good, so a failed parse leaves out as it was.
template <size_t N>
bool ParseStrictList(std::string_view text, std::array<int32_t, N>& out) {
  auto f = Fields(text, N);
  if (!f) return false;
  std::array<int32_t, N> v{};
  for (size_t i = 0; i < N; ++i) {
    auto x = StrictInt((*f)[i]);
    if (!x) return false;
    v[i] = *x;
  }
  out = v;
  return true;
}

// The pointer form lets a caller join only the first N elements of a longer array, as Save does
// for format_. N cannot be deduced from a pointer and must be given.
template <size_t N>
std::string JoinList(const int32_t* v) {
  std::string s;
  for (size_t i = 0; i < N; ++i) {
    if (i) s += ',';
    s += std::to_string(v[i]);
  }
  return s;
}

template <size_t N>
std::string JoinList(const std::array<int32_t, N>& v) {
  return JoinList<N>(v.data());
}

// Needs at least three fields and ignores those after the third; out changes only on success.
bool ParseCData(std::string_view text, CDataEntry& out) {
  auto f = CommaText::Split(text);
  if (f.size() < 3) return false;
  auto t = StrictInt(f[0]), b = StrictInt(f[1]), s = StrictInt(f[2]);
  if (!t || !b || !s) return false;
  out = {*t, *b, *s};
  return true;
}

// Splits at the first two commas into name, size and style. "Courier New,10,0" gives "Courier
// New", 10 and 0. The outputs are written only after both numbers have parsed, so a failure leaves
// them alone.
bool ParseFont(std::string_view text, std::string& name, int32_t& size, int32_t& style) {
  size_t c1 = text.find(',');
  if (c1 == std::string_view::npos) return false;
  std::string_view rest = text.substr(c1 + 1);
  size_t c2 = rest.find(',');
  if (c2 == std::string_view::npos) return false;
  auto sz = StrictInt(rest.substr(0, c2)), st = StrictInt(rest.substr(c2 + 1));
  if (!sz || !st) return false;
  name = std::string(text.substr(0, c1));
  size = *sz;
  style = *st;
  return true;
}

// Reads six alternating fields: letters at 0, 2 and 4, numbers at 1, 3 and 5. "T,-1,F,-1,S,-1"
// gives T, F, S, each with -1. All the numbers are checked before any output is written, so a
// failure changes nothing.
bool ParseChanges(std::string_view text, std::array<unsigned char, 3>& letters,
                  std::array<int32_t, 3>& numbers) {
  auto f = Fields(text, 6);
  if (!f) return false;
  std::array<int32_t, 3> n{};
  for (int i = 0; i < 3; ++i) {
    auto x = StrictInt((*f)[2 * i + 1]);
    if (!x) return false;
    n[i] = *x;
  }
  for (int i = 0; i < 3; ++i) {
    std::string_view l = (*f)[2 * i];
    // Only the first character of a letter field counts, and an empty field gives 0.
    letters[i] = l.empty() ? 0 : static_cast<unsigned char>(l[0]);
  }
  numbers = n;
  return true;
}

// Bytes are compared as unsigned, since with a signed char those above 127 would be negative and
// be trimmed as blanks.
std::string TrimBlanks(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return std::string(s.substr(b, e - b));
}

// Character codes are stored sign-extended: 172 is written as -84, and masking with 0xFF on
// reading gives 172 again.
int32_t AsSigned8(unsigned char c) { return static_cast<int8_t>(c); }

std::string Numbered(const char* prefix, int n) {
  std::string s(prefix);
  s += std::to_string(n);
  return s;
}

}  // namespace

// A registry passed in is only borrowed and must outlive this object. With a null pointer the
// object creates and owns one.
RegData::RegData(platform::Registry* registry) : registry_(registry) {
  if (!registry_) {
    ownedRegistry_ = std::make_unique<platform::Registry>();
    registry_ = ownedRegistry_.get();
  }
}

RegData::~RegData() = default;

// Takes y before x but hands the callback x first. Without a callback no position counts as off
// screen.
bool RegData::IsOffScreen(int y, int x) const { return onScreen_ ? !onScreen_(x, y) : false; }

// ---------------------------------------------------------------- value tables

const std::vector<RegData::IntSetting>& RegData::IntSettings() {
  static const std::vector<IntSetting> rows = {
      {"ColorB", &RegData::colorB_, 0xFFFFFF},
      {"ColorT", &RegData::colorT_, 0},
      {"ColorC", &RegData::colorC_, 0xFF0000},
      {"ColorCL", &RegData::colorCL_, 0xF5F0FF},
      {"ColorBGRO", &RegData::colorBGRO_, 0xFFFBF0},
      {"InfoCols", &RegData::infoCols_, 0xFFFFFF},
      {"EditOpts", &RegData::editOpts_, 0},
      {"TabCols", &RegData::tabCols_, 10},
      {"ToolbarSw", &RegData::toolbarSw_, 65},
      {"WarnInfo", &RegData::warnInfo_, 255},
      {"WarnInhibit", &RegData::warnInhibit_, 0},
      {"FileSearchOpts", &RegData::fileSearchOpts_, 1},
      {"PrtMiscOpt", &RegData::prtMiscOpt_, 6},
      {"ACOpts", &RegData::acOpts_, 16},
      {"CompFontSize", &RegData::compFontSize_, 0},
      {"RefHash", &RegData::refHash_, 0},
      {"RefTopic", &RegData::refTopic_, 0},
      {"MacroOpts", &RegData::macroOpts_, 0},
      {"OpenSaveOpts", &RegData::openSaveOpts_, 0},
  };
  return rows;
}

const std::vector<RegData::FlagSetting>& RegData::FlagSettings() {
  static const std::vector<FlagSetting> rows = {
      {"FileLockSw", &RegData::fileLockSw_, false},
      {"FileChangeSw", &RegData::fileChangeSw_, false},
      {"UpdateC", &RegData::updateC_, true},
      {"SingleInstanceSw", &RegData::singleInstanceSw_, false},
      {"PrintAssignedFont", &RegData::printAssignedFont_, false},
      {"UpperCase", &RegData::upperCaseTyping_, true},
      {"FixedFont", &RegData::fixedFont_, false},
      {"AutoBackUpSw", &RegData::autoBackUpSw_, false},
      {"NumSearchSw", &RegData::numSearchSw_, false},
      {"SearchIgnoreCommmentsSw", &RegData::searchIgnoreCommmentsSw_, false},
      {"RemoveNullsSw", &RegData::removeNullsSw_, false},
      {"LocalMenu", &RegData::localMenu_, false},
  };
  return rows;
}

// The columns after the member are the installed text, the text used when the value exists but
// cannot be read as a string, and whether an empty text is replaced by the installed one. A null
// installed text makes SetDefaults leave the member alone. Such a row must keep the last column
// false, because LoadValues would otherwise assign a null pointer to a string.
const std::vector<RegData::TextSetting>& RegData::TextSettings() {
  static const std::vector<TextSetting> rows = {
      {"Comments", &RegData::comments_, kInstalledComments, "", true},
      {"ReseqCList", &RegData::reseqCList_, nullptr, "", false},
      {"StartDir", &RegData::startDir_, nullptr, "", false},
      {"DefaultSaveDir", &RegData::defaultSaveDir_, nullptr, "", false},
      {"MacroDir", &RegData::macroDir_, nullptr, "", false},
      {"Filter", &RegData::filter_, kInstalledFilter, "", true},
      {"FileSearchExt", &RegData::fileSearchExt_, kInstalledFileSearchExt, "", true},
      {"FileSearchDir", &RegData::fileSearchDir_, "", "", false},
      {"LeftMargin", &RegData::leftMargin_, kInstalledLeftMargin, kInstalledLeftMargin, false},
      {"CPrinterName", &RegData::cPrinterName_, "", "", false},
      {"BadChars", &RegData::badChars_, kInstalledBadChars, kInstalledBadChars, false},
      {"RFExtensions", &RegData::rfExtensions_, kInstalledRFExtensions, kInstalledRFExtensions,
       false},
      {"RFDirectory", &RegData::rfDirectory_, "", "", false},
      {"RemComments", &RegData::remComments_, kInstalledRemComments, "", true},
  };
  return rows;
}

// ---------------------------------------------------------------- defaults

void RegData::SetDefaults() {
  // The tables come first, then the members whose stored form is a list or packed bits. The
  // installed texts go through the same parsers as stored ones, so defaults and loaded values take
  // the same shape.
  for (const auto& row : IntSettings()) this->*row.member = row.installed;
  for (const auto& row : FlagSettings()) this->*row.member = row.installed;
  for (const auto& row : TextSettings())
    if (row.installed) this->*row.member = row.installed;
  for (int n = 0; n < kSyntaxColours; ++n) cdata_[n] = CDataEntry::Installed(n);
  colorL_.clear();
  h_.fill(0);
  eobChar_ = 0;
  ParseStrictList(kInstalledReseq, reseq_);
  reseqFlag9_ = reseqFlag10_ = reseqCurrentOnly_ = 0;
  // The installed text has nine fields but format_ has ten elements, so it is parsed into a
  // nine-element array and the tenth is set apart.
  std::array<int32_t, 9> format{};
  ParseStrictList(kInstalledFormat, format);
  std::copy(format.begin(), format.end(), format_.begin());
  format_[9] = 0;
  ParseChanges(kInstalledChanges, changeLetter_, changeNumber_);
  ParseFont(kInstalledFont, fontName_, fontSize_, fontStyle_);
  ParseFont(kInstalledFont, printFontName_, printFontSize_, printFontStyle_);
  ParseStrictList(kInstalledMainPos, mainPos_);
  ParseStrictList(kInstalledMainPos, compPos_);
  ParseStrictList(kInstalledPlotPos, plotPos_);
  ParseStrictList(kInstalledDialogPos, dialogPos_);
  cPrinter_ = -1;
  // Bit i is flag i. 10 is binary 1010, which switches on flags 1 and 3.
  for (int i = 0; i < 6; ++i) rfOptions_[i] = (kInstalledRFOptions >> i) & 1;
  for (int i = 0; i < 3; ++i) remCmtsOpts_[i] = (kInstalledRemCmtsOpts >> i) & 1;
  ParseStrictList(kInstalledConvertDlg, convertDlg_);
  lRougeOpts_ = kInstalledLRougeOpts;
  recentFiles_.clear();
  ebo_.SetOn(false);
  nullSubstitute_ = kInstalledNullSubstitute;
}

// ---------------------------------------------------------------- load

void RegData::Load() {
  platform::Registry& reg = *registry_;
  wasReset_ = false;

  // A reset asked for in the previous run; one marker per start.
  std::string marker;
  int markerKind = 0;
  // The marker is a key of its own, named by adding a suffix to the options key path, so it is
  // still there after the options key has been deleted. REMEX also records that dnc_ was set when
  // the reset was requested.
  if (reg.KeyExists(keyPath_ + "REM")) {
    marker = keyPath_ + "REM";
    markerKind = 1;
  } else if (reg.KeyExists(keyPath_ + "REMEX")) {
    marker = keyPath_ + "REMEX";
    markerKind = 2;
  }
  if (markerKind) {
    platform::MessageRequest q;
    q.caption = "";  // the frame's caption is not set this early
    q.text = LangTextOr(1380,
                        "About to reset almost all editor options and history to its 'As "
                        "Installed' state. Are you sure you want to continue?");
    q.icon = platform::Icon::Warning;
    q.buttons = platform::Buttons::YesNo;
    q.defaultButton = 1;
    // Only Yes deletes the options. The missing key then sends the code below to SetDefaults, the
    // same path as a first start.
    if (platform::prompter().message(q) == platform::Answer::Yes) {
      wasReset_ = true;
      reg.DeleteKey(keyPath_);
    }
    // The marker goes whatever the answer, so that declining does not bring the question back at
    // every start.
    reg.DeleteKey(marker);
  }

  if (reg.KeyExists(keyPath_)) {
    LoadValues();
    return;
  }
  // The stored dnc value is gone together with the key, so the kind of marker is what carries it
  // through a reset.
  dnc_ = markerKind == 2;
  SetDefaults();
  if (dnc_) {
    // The key has to be created here even though it holds little or nothing yet, because Save
    // returns early when it does not exist.
    platform::Registry::Batch b(reg);
    b.CreateKey(keyPath_);
    b.WriteDword(keyPath_, "dnc", 1);
  } else {
    reg.CreateKey(keyPath_);
  }
}

void RegData::LoadValues() {
  const platform::Registry& reg = *registry_;
  const std::string& key = keyPath_;

  // The second argument is the result whenever the registry yields no number for that name.
  auto integer = [&](const char* name, int32_t failure) {
    return reg.ReadDword(key, name).value_or(failure);
  };
  auto flag = [&](const char* name, bool failure) {
    auto v = reg.ReadDword(key, name);
    return v ? *v != 0 : failure;
  };
  // Absent: empty; another kind: `failure`.
  auto text = [&](const std::string& name, const char* failure) -> std::string {
    // The two failures differ: an absent RFExtensions loads as "", while one that exists but is no
    // string loads as "txt".
    if (auto s = reg.ReadString(key, name)) return *s;
    return reg.ValueExists(key, name) ? failure : "";
  };
  // List texts: empty, absent or unreadable gives the installed text.
  auto list = [&](const std::string& name, const std::string& installed) {
    std::string s = reg.ReadString(key, name).value_or("");
    return s.empty() ? installed : s;
  };
  // One bad field discards the whole stored list, so installed and stored fields are never mixed.
  auto strictList = [&](const char* name, const char* installed, auto& out) {
    if (!ParseStrictList(list(name, installed), out)) ParseStrictList(installed, out);
  };

  for (const auto& row : IntSettings()) this->*row.member = integer(row.name, row.installed);
  for (const auto& row : FlagSettings()) this->*row.member = flag(row.name, row.installed);
  for (const auto& row : TextSettings()) {
    this->*row.member = text(row.name, row.onFailure);
    // Rows marked this way cannot be stored as empty: a cleared Comments text comes back as the
    // installed one at the next load.
    if (row.emptyIsInstalled && (this->*row.member).empty()) this->*row.member = row.installed;
  }
  // An empty or absent entry takes the installed text for its number; one that does not parse
  // takes the installed entry.
  for (int n = 0; n < kSyntaxColours; ++n) {
    std::string installed = CDataEntry::InstalledText(n);
    if (!ParseCData(list(Numbered("CData", n), installed), cdata_[n]))
      cdata_[n] = CDataEntry::Installed(n);
  }
  strictList("Reseq", kInstalledReseq, reseq_);
  // Two flags share this value: bit 0 is flag 9 and bit 1 is flag 10. A stored 2 therefore sets
  // only flag 10.
  int32_t reseq1 = integer("Reseq1", 0);
  reseqFlag9_ = reseq1 & 1;
  reseqFlag10_ = (reseq1 >> 1) & 1;
  reseqCurrentOnly_ = flag("ReseqCurrentOnly", false) ? 1 : 0;
  {
    // Lenient: a field that is no whole number reads as 0.
    std::string s = list("Format", kInstalledFormat);
    // The fields are views into s, which is why the text is held in a local until the loop is
    // done.
    auto f = Fields(s, 9);
    // Too few fields replaces the whole text, whereas one bad field costs only itself:
    // "1,x,1,0,1,0,3,4,0" loads with element 1 as 0.
    if (!f) f = Fields(kInstalledFormat, 9);
    for (int i = 0; i < 9; ++i) format_[i] = LenientInt((*f)[i]);
    format_[9] = LenientInt(list("FormatEx", "0"));
  }
  if (!ParseFont(list("Font", kInstalledFont), fontName_, fontSize_, fontStyle_))
    ParseFont(kInstalledFont, fontName_, fontSize_, fontStyle_);
  if (!ParseFont(list("PrintFont", kInstalledFont), printFontName_, printFontSize_,
                 printFontStyle_))
    ParseFont(kInstalledFont, printFontName_, printFontSize_, printFontStyle_);
  if (!ParseChanges(list("Changes", kInstalledChanges), changeLetter_, changeNumber_))
    ParseChanges(kInstalledChanges, changeLetter_, changeNumber_);
  // Save stores this byte sign-extended, so the mask is needed to turn -84 back into 172.
  nullSubstitute_ = static_cast<unsigned char>(integer("Vtilde", kInstalledNullSubstitute) & 0xFF);
  cPrinter_ = integer("CPrinter", -1);
  // Only the low byte is kept and it is read as signed, so a stored 200 becomes -56.
  lRougeOpts_ = static_cast<int8_t>(integer("LRougeOpts", kInstalledLRougeOpts) & 0xFF);
  eobChar_ = static_cast<unsigned char>(integer("EOBChar", 0) & 0xFF);
  recentFiles_.clear();
  // Blank entries are skipped and the list closes up. With F0 and F2 filled and F1 blank, F2
  // becomes entry 1, and the next Save writes F0 and F1 and deletes F2. The test trims, but the
  // text is kept untrimmed.
  for (int n = 0; n < kRecentFiles; ++n) {
    auto s = reg.ReadString(key, Numbered("F", n));
    if (s && !TrimBlanks(*s).empty()) recentFiles_.push_back(*s);
  }
  strictList("MainPos", kInstalledMainPos, mainPos_);
  strictList("DialogPos", kInstalledDialogPos, dialogPos_);
  // Element 0 is x and element 1 is y, hence the swapped arguments. A saved place that is no
  // longer on screen, for instance after a monitor is removed, is forgotten so the dialog does not
  // open out of sight.
  if (IsOffScreen(dialogPos_[1], dialogPos_[0])) dialogPos_ = {kNotPlaced, 0};
  strictList("CompPos", kInstalledMainPos, compPos_);
  strictList("PlotPos", kInstalledPlotPos, plotPos_);
  for (int n = 0; n < kSendToEntries; ++n) sendTo_[n] = text(Numbered("SendTo", n), "");
  // Same bit layout as in SetDefaults; bits above the sixth are dropped and will not be written
  // back.
  int32_t rf = integer("RFOptions", kInstalledRFOptions);
  for (int i = 0; i < 6; ++i) rfOptions_[i] = (rf >> i) & 1;
  dnc_ = flag("dnc", false);
  ebo_.SetOn(flag("EBO", false));
  int32_t rc = integer("RemCmtsOpts", kInstalledRemCmtsOpts);
  for (int i = 0; i < 3; ++i) remCmtsOpts_[i] = (rc >> i) & 1;
  strictList("ConvertDlg", kInstalledConvertDlg, convertDlg_);
  // Kept so that a key written by this program loads back unchanged.
  colorL_ = text("ColorL", "");
  for (int n = 0; n < 27; ++n) h_[n] = integer(Numbered("H", n).c_str(), 0);
}

// ---------------------------------------------------------------- save

bool RegData::Save() {
  platform::Registry& reg = *registry_;
  const std::string& key = keyPath_;
  if (!reg.KeyExists(key)) return true;  // deleted while running: the next start installs defaults

  // All changes below are collected in the batch and handed over by Commit at the end.
  platform::Registry::Batch b(reg);
  auto integer = [&](const std::string& name, int32_t v) { b.WriteDword(key, name, v); };
  auto flag = [&](const std::string& name, bool v) { b.WriteDword(key, name, v ? 1 : 0); };
  auto text = [&](const std::string& name, const std::string& v) { b.WriteString(key, name, v); };

  // Value names and text forms must match what LoadValues reads; a change on one side needs the
  // same change on the other.
  for (const auto& row : IntSettings()) integer(row.name, this->*row.member);
  for (const auto& row : FlagSettings()) flag(row.name, this->*row.member);
  for (const auto& row : TextSettings()) text(row.name, this->*row.member);
  for (int n = 0; n < kSyntaxColours; ++n) text(Numbered("CData", n), cdata_[n].ToText());
  for (int n = 0; n < kRecentFiles; ++n) {
    // Slots past the end of the list are deleted, or files from a longer earlier list would
    // reappear at the next load.
    if (n < static_cast<int>(recentFiles_.size()))
      text(Numbered("F", n), recentFiles_[n]);
    else
      b.DeleteValue(key, Numbered("F", n));
  }
  text("Reseq", JoinList(reseq_));
  // The inverse of the unpacking in LoadValues: flag 9 adds 1 and flag 10 adds 2, so both together
  // give 3.
  integer("Reseq1", (reseqFlag9_ ? 1 : 0) | (reseqFlag10_ ? 2 : 0));
  flag("ReseqCurrentOnly", reseqCurrentOnly_ != 0);
  // Only the first nine elements go into this text. LoadValues takes the ninth field as all the
  // rest of the text, so a tenth number here would spoil it; it gets a value of its own.
  text("Format", JoinList<9>(format_.data()));
  text("FormatEx", std::to_string(format_[9]));
  text("Font", fontName_ + "," + std::to_string(fontSize_) + "," + std::to_string(fontStyle_));
  text("PrintFont", printFontName_ + "," + std::to_string(printFontSize_) + "," +
                        std::to_string(printFontStyle_));
  {
    // A letter code 0 (an empty letter field) is written as "?", the no-letter
    // marker, so the text keeps all six fields.
    std::string changes;
    for (int i = 0; i < 3; ++i) {
      if (i) changes += ',';
      changes += static_cast<char>(changeLetter_[i] ? changeLetter_[i] : '?');
      changes += ',';
      changes += std::to_string(changeNumber_[i]);
    }
    text("Changes", changes);
  }
  // From here on several values are deleted when they equal what LoadValues assumes for an absent
  // one, so leaving them out loads back the same.
  if (cPrinter_ == -1)
    b.DeleteValue(key, "CPrinter");
  else
    integer("CPrinter", cPrinter_);
  if (nullSubstitute_ == kInstalledNullSubstitute)
    b.DeleteValue(key, "Vtilde");
  else
    integer("Vtilde", AsSigned8(nullSubstitute_));
  integer("LRougeOpts", lRougeOpts_);
  if (eobChar_ == 0)
    b.DeleteValue(key, "EOBChar");
  else
    integer("EOBChar", AsSigned8(eobChar_));
  text("MainPos", JoinList(mainPos_));
  text("DialogPos", JoinList(dialogPos_));
  text("CompPos", JoinList(compPos_));
  text("PlotPos", JoinList(plotPos_));
  for (int n = 0; n < kSendToEntries; ++n) {
    std::string name = Numbered("SendTo", n);
    // An emptied slot removes both the value and any subkey of the same name.
    if (sendTo_[n].empty()) {
      b.DeleteValue(key, name);
      b.DeleteKey(key + "\\" + name);
    } else {
      text(name, sendTo_[n]);
    }
  }
  int32_t rf = 0;
  // Repacks the flags with flag i as bit i: flags 1 and 3 give 2 + 8 = 10.
  for (int i = 0; i < 6; ++i) rf |= rfOptions_[i] ? (1 << i) : 0;
  integer("RFOptions", rf);
  flag("EBO", ebo_.On());
  int32_t rc = 0;
  for (int i = 0; i < 3; ++i) rc |= remCmtsOpts_[i] ? (1 << i) : 0;
  integer("RemCmtsOpts", rc);
  text("ConvertDlg", JoinList(convertDlg_));
  if (colorL_.empty())
    b.DeleteValue(key, "ColorL");
  else
    text("ColorL", colorL_);
  for (int n = 0; n < 27; ++n) integer(Numbered("H", n), h_[n]);
  // The result is that of the commit alone; the single writes above are not checked one by one.
  return b.Commit();
}

// ---------------------------------------------------------------- reset request

std::string RegData::ResetMarkerPath() const { return keyPath_ + (dnc_ ? "REMEX" : "REM"); }

// Changes no option itself. It creates the marker key that Load looks for at the next start, where
// the user is asked once more before anything is deleted. Returns false when the user says No or
// the marker cannot be created, and true once the request is recorded.
bool RegData::AskAndRequestReset(const std::string& caption) {
  platform::MessageRequest q;
  q.caption = caption;
  q.text = LangTextOr(1381,
                      "This will reset almost all editor options and history to its 'As "
                      "Installed' state. Are you sure you want to continue?");
  q.icon = platform::Icon::Warning;
  q.buttons = platform::Buttons::YesNo;
  q.defaultButton = 1;
  if (platform::prompter().message(q) == platform::Answer::No) return false;
  if (!registry_->CreateKey(ResetMarkerPath())) {
    std::string reason = registry_->LastError();
    std::string text = "The options could not be marked for reset.";
    if (!reason.empty()) text += "\n" + reason;
    platform::prompter().error(caption, text);
    return false;
  }
  platform::MessageRequest done;
  done.text = LangTextOr(1382,
                         "Operation is complete. Options and history will be reset when the "
                         "editor is restarted.");
  done.icon = platform::Icon::Information;
  done.buttons = platform::Buttons::Ok;
  platform::prompter().message(done);
  return true;
}

// ---------------------------------------------------------------- per-extension accessors

int32_t RegData::SectionInt(const SettingsWindow* w, const char* key, int32_t member) const {
  // The member is passed as the default, so a section without this key follows the general setting
  // until it gets a value of its own.
  if (auto sec = Section(w)) return ebo_.Ini().ReadInteger(*sec, key, member);
  return member;
}

// Returns false when the window has no section, which tells the caller to store the value in its
// member instead. The result says nothing about whether the ini write succeeded.
bool RegData::SetSectionInt(const SettingsWindow* w, const char* key, int32_t v) {
  if (auto sec = Section(w)) {
    ebo_.Ini().WriteInteger(*sec, key, v);
    return true;
  }
  return false;
}

std::string RegData::SectionText(const SettingsWindow* w, const char* key,
                                 const std::string& member) const {
  if (auto sec = Section(w)) return ebo_.Ini().ReadString(*sec, key, member);
  return member;
}

// Writes to exactly one place: with a section the member keeps its value, so the general setting
// and other windows are not affected.
void RegData::StoreText(const SettingsWindow* w, const char* key, const std::string& text,
                        std::string& member) {
  if (auto sec = Section(w))
    ebo_.Ini().WriteString(*sec, key, text);
  else
    member = text;
}

// Generates a getter and setter pair in which both sides use the same ini key and member, so they
// cannot drift apart.
#define TESSIK_SECTION_INT(Name, Key, member)                                    \
  int32_t RegData::Get##Name(const SettingsWindow* w) const {                    \
    return SectionInt(w, Key, member);                                           \
  }                                                                              \
  void RegData::Set##Name(int32_t v, const SettingsWindow* w) {                  \
    if (!SetSectionInt(w, Key, v)) member = v;                                   \
  }

// The keys here are ini names and need not match the registry. Font size and style are separate
// keys in a section, the style under "FontInfo", while Save packs them with the name into one
// "Font" text.
TESSIK_SECTION_INT(ColorB, "ColorB", colorB_)
TESSIK_SECTION_INT(ColorT, "ColorT", colorT_)
TESSIK_SECTION_INT(ColorCL, "ColorCL", colorCL_)
TESSIK_SECTION_INT(ColorBGRO, "ColorBGRO", colorBGRO_)
TESSIK_SECTION_INT(InfoCols, "InfoCols", infoCols_)
TESSIK_SECTION_INT(EditOpts, "EditOpts", editOpts_)
TESSIK_SECTION_INT(TabCols, "TabCols", tabCols_)
TESSIK_SECTION_INT(FontSize, "FontSize", fontSize_)
TESSIK_SECTION_INT(FontStyle, "FontInfo", fontStyle_)
TESSIK_SECTION_INT(MacroOpts, "MacroOpts", macroOpts_)
TESSIK_SECTION_INT(LRougeOpts, "LRougeOpts", lRougeOpts_)

#undef TESSIK_SECTION_INT

std::string RegData::GetFontName(const SettingsWindow* w) const {
  if (auto sec = Section(w)) {
    std::string name = ebo_.Ini().ReadString(*sec, "FontName", fontName_);
    // An empty name in the section counts as not set and gives the general font name.
    return name.empty() ? fontName_ : name;
  }
  return fontName_;
}

void RegData::SetFontName(const std::string& name, const SettingsWindow* w) {
  StoreText(w, "FontName", name, fontName_);
}

std::string RegData::GetComments(const SettingsWindow* w) const {
  return SectionText(w, "Comments", comments_);
}

void RegData::SetComments(const std::string& text, const SettingsWindow* w) {
  StoreText(w, "Comments", text, comments_);
}

CDataEntry RegData::GetSyntaxColour(int n, const SettingsWindow* w) const {
  if (n < 0 || n >= kSyntaxColours) return CDataEntry{};
  auto sec = Section(w);
  if (!sec) return cdata_[n];
  std::string text = ebo_.Ini().ReadString(*sec, Numbered("CData", n), "");
  // Unlike most settings, a section without this entry gives the installed colours and not the
  // general ones in cdata_. A text that does not parse ends the same way.
  if (text.empty()) text = CDataEntry::InstalledText(n);
  CDataEntry e;
  return ParseCData(text, e) ? e : CDataEntry::Installed(n);
}

void RegData::SetSyntaxColour(int32_t textColor, int32_t backgroundColor, int32_t style, int n,
                              const SettingsWindow* w) {
  if (n < 0 || n >= kSyntaxColours) return;
  CDataEntry e{textColor, backgroundColor, style};
  if (auto sec = Section(w))
    ebo_.Ini().WriteString(*sec, Numbered("CData", n), e.ToText());
  else
    cdata_[n] = e;
}

unsigned char RegData::GetChangeLetter(int i, const SettingsWindow* w) const {
  if (i < 0 || i > 2) return 0;
  if (auto sec = Section(w)) {
    // The default is the built-in letter for this position, not the general changeLetter_, so a
    // new section starts with T, F and S.
    std::string t =
        ebo_.Ini().ReadString(*sec, Numbered("CL", i), std::string(1, kDefaultChangeLetters[i]));
    if (t.empty() || t == "?") return 0;
    return static_cast<unsigned char>(t[0]);
  }
  // The member can hold '?', set by SetChangeLetter or loaded from a saved text. Callers see no
  // letter as 0 in either case.
  return changeLetter_[i] == '?' ? 0 : changeLetter_[i];
}

void RegData::SetChangeLetter(int i, unsigned char letter, const SettingsWindow* w) {
  if (i < 0 || i > 2) return;
  // No letter is stored as '?', since a zero byte would not survive as text; GetChangeLetter turns
  // it back into 0.
  if (letter == 0) letter = '?';
  if (auto sec = Section(w))
    ebo_.Ini().WriteString(*sec, Numbered("CL", i), std::string(1, static_cast<char>(letter)));
  else
    changeLetter_[i] = letter;
}

int32_t RegData::GetChangeNumber(int i, const SettingsWindow* w) const {
  if (i < 0 || i > 2) return -1;
  // A section without a number gives -1 and does not look at the general changeNumber_.
  if (auto sec = Section(w)) return ebo_.Ini().ReadInteger(*sec, Numbered("CN", i), -1);
  return changeNumber_[i];
}

void RegData::SetChangeNumber(int i, int32_t number, const SettingsWindow* w) {
  if (i < 0 || i > 2) return;
  if (auto sec = Section(w))
    ebo_.Ini().WriteInteger(*sec, Numbered("CN", i), number);
  else
    changeNumber_[i] = number;
}

unsigned char RegData::GetEOBChar(const SettingsWindow* w) const {
  // The default is sign-extended just like a stored value, so one mask serves both: 200 is written
  // as -56 and comes back as 200.
  if (auto sec = Section(w))
    return static_cast<unsigned char>(ebo_.Ini().ReadInteger(*sec, "EOBChar", AsSigned8(eobChar_)) &
                                      0xFF);
  return eobChar_;
}

void RegData::SetEOBChar(unsigned char c, const SettingsWindow* w) {
  if (!SetSectionInt(w, "EOBChar", AsSigned8(c))) eobChar_ = c;
}

std::string RegData::GetRemComments(const SettingsWindow* w) const {
  return SectionText(w, "RemComments", remComments_);
}

bool RegData::GetRemTabCmnts(const SettingsWindow* w) const {
  if (auto sec = Section(w)) return ebo_.Ini().ReadBool(*sec, "RemTabCmnts", remCmtsOpts_[2]);
  return remCmtsOpts_[2];
}

// Indexes 0-4 are the numbers of the resequencing data and 5-11 its flags, served by ReseqFlag.
// Both kinds share the ini key prefix "ReseqInfo", so the two index ranges must not overlap.
int32_t RegData::ReseqNumber(int n, const SettingsWindow* w) const {
  if (n < 0 || n > 4) return 0;
  return SectionInt(w, Numbered("ReseqInfo", n).c_str(), reseq_[n]);
}

void RegData::SetReseqNumber(int n, std::string_view text, const SettingsWindow* w) {
  if (n < 0 || n > 4) return;
  // Text that is not a whole number, including an empty box or one with blanks around the digits,
  // is stored as 0.
  int32_t v = LenientInt(text);
  if (!SetSectionInt(w, Numbered("ReseqInfo", n).c_str(), v)) reseq_[n] = v;
}

// Gives the storage behind a flag index. Callers must check for 5-11 first, because the default
// branch indexes reseq_ with no test of its own.
int32_t& RegData::ReseqFlagMember(int n) {
  switch (n) {
    case 9: return reseqFlag9_;
    case 10: return reseqFlag10_;
    case 11: return reseqCurrentOnly_;
    default: return reseq_[n];  // 5-8
  }
}

bool RegData::ReseqFlag(int n, const SettingsWindow* w) const {
  if (n < 5 || n > 11) return false;
  // The cast only allows one lookup to serve reading and writing; the value is copied here and
  // nothing is modified.
  int32_t member = const_cast<RegData*>(this)->ReseqFlagMember(n);
  if (auto sec = Section(w)) return ebo_.Ini().ReadBool(*sec, Numbered("ReseqInfo", n), member != 0);
  return member == 1;
}

void RegData::SetReseqFlag(int n, bool v, const SettingsWindow* w) {
  if (n < 5 || n > 11) return;
  if (auto sec = Section(w))
    ebo_.Ini().WriteBool(*sec, Numbered("ReseqInfo", n), v);
  else
    ReseqFlagMember(n) = v ? 1 : 0;
}

// The ini key differs from the registry name, which is "ReseqCList".
std::string RegData::GetReseqCharList(const SettingsWindow* w) const {
  return SectionText(w, "Reseqcharlist", reseqCList_);
}

void RegData::SetReseqCharList(const std::string& text, const SettingsWindow* w) {
  StoreText(w, "Reseqcharlist", text, reseqCList_);
}

// Index 9 is the element that the registry keeps apart as "FormatEx"; in a section it is an
// ordinary "FormatInfo9".
int32_t RegData::GetFormatInfo(int n, const SettingsWindow* w) const {
  if (n < 0 || n > 9) return 0;
  return SectionInt(w, Numbered("FormatInfo", n).c_str(), format_[n]);
}

void RegData::SetFormatInfo(int n, int32_t value, const SettingsWindow* w) {
  if (n < 0 || n > 9) return;
  if (!SetSectionInt(w, Numbered("FormatInfo", n).c_str(), value)) format_[n] = value;
}

// Only the arc style and ijkNotModalIn can differ per section. The other four-part split of
// convertDlg_, elements 0, 1, 2 and 5, is read from the members for every window.
RegData::ConvertDlgValues RegData::GetConvertDlg(const SettingsWindow* w) const {
  ConvertDlgValues v;
  v.assumedDecimals = convertDlg_[0];
  v.outputDecimals = convertDlg_[1];
  v.sourceAsComments = convertDlg_[2] == 1;
  v.ijkNotModalOut = convertDlg_[5] == 1;
  if (auto sec = Section(w)) {
    v.arcStyle = ebo_.Ini().ReadInteger(*sec, "ConvertDialogData3", convertDlg_[3]);
    v.ijkNotModalIn = ebo_.Ini().ReadBool(*sec, "ConvertDialogData4", convertDlg_[4] == 1);
  } else {
    v.arcStyle = convertDlg_[3];
    v.ijkNotModalIn = convertDlg_[4] == 1;
  }
  return v;
}

void RegData::SetConvertDlg(const SettingsWindow* w, const ConvertDlgValues& v) {
  // These four are general settings and are stored in the members even when the window has a
  // section, matching GetConvertDlg.
  convertDlg_[0] = v.assumedDecimals;
  convertDlg_[1] = v.outputDecimals;
  convertDlg_[2] = v.sourceAsComments ? 1 : 0;
  convertDlg_[5] = v.ijkNotModalOut ? 1 : 0;
  if (auto sec = Section(w)) {
    ebo_.Ini().WriteInteger(*sec, "ConvertDialogData3", v.arcStyle);
    ebo_.Ini().WriteBool(*sec, "ConvertDialogData4", v.ijkNotModalIn);
  } else {
    convertDlg_[3] = v.arcStyle;
    convertDlg_[4] = v.ijkNotModalIn ? 1 : 0;
  }
}

bool RegData::GetUpperCase(const SettingsWindow* w) const {
  if (auto sec = Section(w)) return ebo_.Ini().ReadBool(*sec, "UpperCase", upperCaseTyping_);
  return upperCaseTyping_;
}

void RegData::SetUpperCase(bool v, const SettingsWindow* w) {
  if (auto sec = Section(w))
    ebo_.Ini().WriteBool(*sec, "UpperCase", v);
  else
    upperCaseTyping_ = v;
}

// ---------------------------------------------------------------- plain accessors

std::string RegData::GetDefaultSaveDir() const {
  // The fallback is worked out on each call and not stored, so a later change of the start
  // directory is followed.
  return defaultSaveDir_.empty() ? startDir_ : defaultSaveDir_;
}

std::string RegData::GetMacroDir() const { return macroDir_.empty() ? startDir_ : macroDir_; }

// An empty filter is replaced at once, as LoadValues would do at the next start.
void RegData::SetFilter(const std::string& v) { filter_ = v.empty() ? kInstalledFilter : v; }

std::string RegData::GetLeftMargin() const {
  // LoadValues leaves this member empty when the value is absent, so the installed margin is
  // supplied here.
  return leftMargin_.empty() ? kInstalledLeftMargin : leftMargin_;
}

bool RegData::GetRelatedFileOption(int i) const { return i >= 0 && i < 6 && rfOptions_[i]; }

void RegData::SetRelatedFileOption(int i, bool v) {
  if (i >= 0 && i < 6) rfOptions_[i] = v;
}

std::string RegData::GetSendTo(int n) const {
  return n >= 0 && n < kSendToEntries ? sendTo_[n] : std::string();
}

void RegData::SetSendTo(int n, const std::string& text) {
  if (n >= 0 && n < kSendToEntries) sendTo_[n] = text;
}

void RegData::ClearSendTo() {
  for (auto& s : sendTo_) s.clear();
}

// Counts up to the first empty slot, so entries behind a gap are left out: with slots 0, 1 and 3
// filled the result is 2.
int RegData::GetSendToCount() const {
  int n = 0;
  while (n < kSendToEntries && !sendTo_[n].empty()) ++n;
  return n;
}

std::string RegData::GetSendToField(int n, int k) const {
  // Testing against the count also refuses a filled slot behind a gap, although GetSendTo still
  // returns its text.
  if (n < 0 || n >= GetSendToCount() || k < 0) return {};
  auto fields = CommaText::Split(sendTo_[n]);
  return k < static_cast<int>(fields.size()) ? fields[k] : std::string();
}

void RegData::SetNullSubstitute(unsigned char c) {
  // A blank or zero byte selects the installed character, and Save then deletes the stored value
  // instead of writing it.
  nullSubstitute_ = (c == ' ' || c == 0) ? kInstalledNullSubstitute : c;
}

void RegData::SetRecentFiles(std::vector<std::string> files) {
  // Entries beyond the limit are cut from the end, so callers should put the files to keep first.
  if (files.size() > kRecentFiles) files.resize(kRecentFiles);
  recentFiles_ = std::move(files);
}
