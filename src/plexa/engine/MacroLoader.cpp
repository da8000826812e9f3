// Macro files: title, parameters (grid rows and presets), body, description;
// plain or scrambled with a key.
#include <fstream>
#include <sstream>

#include "platform/Cp1252.h"
#include "platform/Prompter.h"
#include "plexa/engine/MacroEngine.h"

namespace plexa {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool Contains(const std::string& line, const char* word) { return line.find(word) != std::string::npos; }

// Lines of 8-bit text ending with CR LF, LF or CR.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string cur;
  for (size_t i = 0; i < bytes.size(); ++i) {
    const char c = bytes[i];
    if (c == '\r' || c == '\n') {
      lines.push_back(cur);
      cur.clear();
      if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    } else {
      cur += c;
    }
  }
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

std::string WithoutBlanks(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != ' ') r += c;
  return r;
}

std::string FirstDotToComma(std::string s) {
  const size_t p = s.find('.');
  if (p != std::string::npos) s[p] = ',';
  return s;
}

}  // namespace

bool MacroEngine::IsCommentLine(const std::string& text) {
  const size_t p = text.find_first_not_of(' ');
  return p != std::string::npos && text[p] == '(';
}

std::string MacroEngine::UnscrambleLine(const std::string& text, const std::string& key, size_t& keyIndex) {
  if (key.empty()) return text;
  std::string r;
  r.reserve(text.size());
  for (unsigned char b : text) {
    r += static_cast<char>(static_cast<unsigned char>(b - static_cast<unsigned char>(key[keyIndex])));
    if (++keyIndex >= key.size()) keyIndex = 0;
  }
  const size_t nul = r.find('\0');
  if (nul != std::string::npos) r.resize(nul);
  return r;
}

std::string MacroEngine::ScrambleLine(const std::string& text, const std::string& key, size_t& keyIndex) {
  if (key.empty()) return text;
  std::string r;
  for (unsigned char b : text) {
    r += static_cast<char>(static_cast<unsigned char>(b + static_cast<unsigned char>(key[keyIndex])));
    if (++keyIndex >= key.size()) keyIndex = 0;
  }
  return r;
}

std::string MacroEngine::PicturePath(const std::string& macroPath) {
  const size_t slash = macroPath.find_last_of("/\\");
  const size_t dot = macroPath.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return macroPath + ".bmp";
  return macroPath.substr(0, dot) + ".bmp";
}

int MacroEngine::GridHeight(int defaultRowHeight) const {
  int r = static_cast<int>(grid_.size()) + 1;
  if (r > 10) r = 10;
  return defaultRowHeight * r + r;
}

bool MacroEngine::DecryptMacro(std::vector<std::string>& lines) {
  if (macroKey_.empty()) {
    EmitLine("ERROR: This macro file is encrypted and no macro key is set (setting \"" +
             std::string(kMacroKeySetting) + "\"); the file was not loaded");
    lines.clear();
    return false;
  }
  size_t keyIndex = 0;
  const std::string fileKey = lines.size() > 1 ? UnscrambleLine(lines[1], macroKey_, keyIndex) : std::string();
  keyIndex = 0;
  std::string joined;
  for (size_t i = 2; i < lines.size(); ++i) {
    joined += UnscrambleLine(lines[i], fileKey, keyIndex);
    joined += "\r\n";
  }
  lines = SplitLines(joined);
  return true;
}

bool MacroEngine::LoadMacro(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  if (in) bytes << in.rdbuf();
  if (!in || in.bad()) {
    macroLines_.clear();
    grid_.assign(1, GridRow{});
    gridVisible_ = false;
    description_.clear();
    macroPath_ = path;
    ErrorBox("Cannot open file \"" + platform::utf8ToCp1252(path) + "\".");
    return false;
  }
  LoadMacroBytes(bytes.str(), path);
  return true;
}

void MacroEngine::UnloadMacro() {
  macroLines_.clear();
  processEnabled_ = false;
  grid_.assign(1, GridRow{});
  gridVisible_ = false;
  description_.clear();
  caption_.clear();
  macroPath_.clear();
}

void MacroEngine::LoadMacroBytes(const std::string& bytes, const std::string& path) {
  macroLines_.clear();
  processEnabled_ = false;
  nullVars_ = false;
  grid_.assign(1, GridRow{});
  gridVisible_ = false;
  description_.clear();
  macroPath_ = path;
  std::vector<std::string> lines = SplitLines(bytes);

  if (!lines.empty() && lines[0] == kEncryptedMarker) {
    verboseChecked_ = false;
    verboseEnabled_ = false;
    DecryptMacro(lines);
  } else {
    verboseEnabled_ = true;
  }

  for (size_t i = 1; i < lines.size(); ++i)
    if (Contains(lines[i], "USENULLVARS")) {
      nullVars_ = true;
      break;
    }
  for (int n = 0; n <= 1000; ++n) {
    numVars_[n] = nullVars_ ? kVacantValue : 0.0;
    numDecimals_[n] = 4;
  }

  if (!lines.empty()) {
    processEnabled_ = hostVersionOk_;
    caption_ = "Plexa:   " + lines[0];
    bool params = false, body = false, desc = false;
    int gridCounter = 1;
    for (size_t i = 1; i < lines.size(); ++i) {
      const std::string& line = lines[i];
      if (Contains(line, "ENDPARMS")) params = false;
      if (Contains(line, "ENDMACRO")) body = false;
      if (Contains(line, "ENDDESC")) desc = false;
      if (params) {
        const int before = gridCounter;
        ReadParameterLine(line, gridCounter);
        // Empty, comment and preset lines end here: their markers are not looked at.
        if (gridCounter == before) continue;
      } else if (body) {
        macroLines_.push_back(line);
      } else if (desc) {
        description_.push_back(line);
      }
      if (Contains(line, "STARTPARMS")) params = true, body = false, desc = false;
      else if (Contains(line, "STARTMACRO")) body = true, params = false, desc = false;
      else if (Contains(line, "STARTDESC")) desc = true, params = false, body = false;
    }
  }
}

void MacroEngine::ReadParameterLine(const std::string& line, int& gridCounter) {
  if (line.find_first_not_of(' ') == std::string::npos || IsCommentLine(line)) return;

  // Brace part: default value and decimals.
  std::string cut = line, defaultValue;
  bool haveDefault = false;
  int decimals = 4;
  const size_t brace = line.find('{');
  if (brace != std::string::npos) {
    const size_t close = line.find('}', brace + 1);
    const std::string inner =
        WithoutBlanks(line.substr(brace + 1, close == std::string::npos ? std::string::npos : close - brace - 1));
    const size_t comma = inner.find(',');
    if (comma != std::string::npos) {
      defaultValue = inner.substr(0, comma);
      if (comma + 1 < inner.size() && IsDigit(inner[comma + 1])) decimals = inner[comma + 1] - '0';
    } else {
      defaultValue = inner;
    }
    haveDefault = true;
    cut = line.substr(0, brace);
  }

  // The variable: a map letter with a later "=", "#n" or "$n".
  char kind = 0;  // '#', '$' or 0 for none
  long long n = 0;
  for (size_t i = 0; i < cut.size(); ++i) {
    const char c = cut[i];
    if (c == ' ') continue;
    const size_t m = (c >= 'A' && c <= 'Z') ? letterMap_.find(c) : std::string::npos;
    if (m != std::string::npos && cut.find('=', i + 1) != std::string::npos) {
      kind = '#';
      n = static_cast<long long>(m) + 1;
      break;
    }
    if (c == '#' || c == '$') {
      size_t e = i + 1;
      while (e < cut.size() && IsDigit(cut[e])) ++e;
      n = VariableNumber(cut.substr(i + 1, e - i - 1));
      kind = c;
      break;
    }
  }
  if (kind == '#' && (n < 1 || n > 1100)) {
    EmitLine(TextOrDefault(222, "Warning: Invalid numeric variable in PARMS section of macro"));
    kind = 0;
  } else if (kind == '$' && (n < 0 || n >= kAlphaVarCount)) {
    EmitLine(TextOrDefault(223, "Warning: Invalid alphabetic variable in PARMS section of macro"));
    kind = 0;
  }

  const size_t eq = cut.find('=');
  if (eq != std::string::npos) {
    GridRow row;
    if (kind == 0) {
      row.name = "???";
    } else {
      row.name = std::string(1, kind) + std::to_string(n);
      const std::string after = eq + 2 <= cut.size() ? cut.substr(eq + 2) : std::string();
      if (!after.empty()) row.description = after;
      if (kind == '#') {
        numDecimals_[n] = decimals;
        if (haveDefault && !defaultValue.empty()) {
          row.value = localeComma_ ? FirstDotToComma(defaultValue) : defaultValue;
        } else if (n >= 1001 && (nullVars_ ? numVars_[n] != kVacantValue : numVars_[n] != 0)) {
          std::string t = NumericVarText(std::to_string(n));
          if (t == "ERR") t = nullVars_ ? FormatFixed(kVacantValue, numDecimals_[n]) : "0";
          row.value = localeComma_ ? FirstDotToComma(t) : t;
        }
      } else {
        if (haveDefault && !defaultValue.empty()) row.value = defaultValue;
        else if (n >= 101 && !alphaVars_[n].empty()) row.value = AlphaVarText(std::to_string(n));
      }
    }
    if (kind == 0) {
      const std::string after = eq + 2 <= cut.size() ? cut.substr(eq + 2) : std::string();
      if (!after.empty()) row.description = after;
    }
    if (gridCounter > static_cast<int>(grid_.size())) grid_.emplace_back();
    grid_[gridCounter - 1] = row;
    ++gridCounter;
    gridVisible_ = true;
    return;
  }

  // A hidden preset.
  if (kind == '#') {
    numDecimals_[n] = decimals;
    double v;
    if (ParseMacroNumber(defaultValue, v)) {
      numVars_[n] = v;
    } else {
      numVars_[n] = nullVars_ ? kVacantValue : 0.0;
      if (!defaultValue.empty()) {
        std::string msg = HasText(213) ? TextOrDefault(213, "") + (HasText(220) ? " " + TextOrDefault(220, "") : "")
                                       : TextOrDefault(224, "Error in default value for variable ");
        ErrorBox(msg + std::to_string(n));
      }
    }
  } else if (kind == '$') {
    alphaVars_[n] = defaultValue;
  }
}

}  // namespace plexa
