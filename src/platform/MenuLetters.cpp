#include "platform/MenuLetters.h"

#include <array>

namespace platform {

namespace {

bool IsAsciiAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
unsigned char Key(char c) { return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c); }

// The caption without its access marker, and the marked character's place in
// that text (npos: none).
std::string Plain(const std::string& caption, size_t& marked) {
  std::string out;
  marked = std::string::npos;
  for (size_t i = 0; i < caption.size(); ++i) {
    if (caption[i] != '&') {
      out += caption[i];
    } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
      out += "&&";
      ++i;
    } else if (i + 1 < caption.size() && marked == std::string::npos) {
      marked = out.size();
    }
  }
  return out;
}

}  // namespace

std::vector<std::string> UniqueMenuLetters(const std::vector<std::string>& captions) {
  const size_t n = captions.size();
  constexpr size_t kNone = std::string::npos;
  std::vector<std::string> plain(n);
  std::vector<size_t> marks(n, kNone), pos(n, kNone);
  std::vector<int> rank(n, 3);  // 0 a given letter starting a word, 1 one inside a word, 2 one chosen here
  std::array<size_t, 256> owner;
  owner.fill(kNone);
  auto letter = [&](size_t k, size_t i) { return Key(plain[k][i]); };
  auto take = [&](size_t k, size_t i, int r) {
    pos[k] = i;
    rank[k] = r;
    owner[letter(k, i)] = k;
  };
  // The first free letter of caption k: one starting a word, else any.
  auto freePick = [&](size_t k) {
    const std::string& p = plain[k];
    for (int pass = 0; pass < 2; ++pass)
      for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] == '&') {  // a doubled ampersand
          ++i;
          continue;
        }
        const bool wordStart = i == 0 || !IsAsciiAlnum(p[i - 1]);
        if (IsAsciiAlnum(p[i]) && (pass == 1 || wordStart) && owner[Key(p[i])] == kNone) return i;
      }
    return kNone;
  };

  for (size_t k = 0; k < n; ++k)
    if (!captions[k].empty()) plain[k] = Plain(captions[k], marks[k]);
  // Letters given that start a word first (they are the ones users remember),
  // then those inside a word.
  for (int pass = 0; pass < 2; ++pass)
    for (size_t k = 0; k < n; ++k) {
      const size_t m = marks[k];
      if (pos[k] != kNone || m == kNone || !IsAsciiAlnum(plain[k][m]) || owner[letter(k, m)] != kNone) continue;
      const bool wordStart = m == 0 || !IsAsciiAlnum(plain[k][m - 1]);
      if (pass == 0 && !wordStart) continue;
      take(k, m, pass);
    }
  for (size_t k = 0; k < n; ++k) {
    if (captions[k].empty() || pos[k] != kNone) continue;
    size_t i = freePick(k);
    if (i != kNone) {
      take(k, i, 2);
      continue;
    }
    // No letter is free: one holder moves to another free letter of its own,
    // a chosen letter before a given one.
    for (int r = 2; r >= 0 && pos[k] == kNone; --r)
      for (size_t c = 0; c < plain[k].size() && pos[k] == kNone; ++c) {
        if (!IsAsciiAlnum(plain[k][c]) || (c > 0 && plain[k][c - 1] == '&')) continue;
        const size_t j = owner[letter(k, c)];
        if (j == kNone || rank[j] != r) continue;
        const size_t alt = freePick(j);
        if (alt == kNone) continue;
        owner[letter(j, pos[j])] = kNone;
        take(j, alt, 2);
        take(k, c, 2);
      }
  }
  std::vector<std::string> out(n);
  for (size_t k = 0; k < n; ++k) {
    if (captions[k].empty()) continue;
    if (pos[k] == kNone) out[k] = plain[k];
    else out[k] = plain[k].substr(0, pos[k]) + "&" + plain[k].substr(pos[k]);
  }
  // Captions that keep their own letter stay exactly as given.
  for (size_t k = 0; k < n; ++k)
    if (pos[k] != kNone && pos[k] == marks[k]) out[k] = captions[k];
  return out;
}

}  // namespace platform
