// Tokenizes a generated 1,000,000-line milling program held as one CR LF text
// (or a given program file), block by block, with TokenizeBlock and with TokenizeBlockToGlobals; prints
// MB/s, blocks/s and the heap allocations made in the timed loops.
#include "BenchUsage.h"
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>

#include "ncwords/BlockWordGlobals.h"
#include "ncwords/Tokenizer.h"

namespace {
// A plain counter is enough because the benchmark starts no threads. It is zero before any dynamic
// initialization, so early allocations can use it.
std::size_t g_allocations = 0;
}

// Replaces the global allocator for the whole program, so strings and containers inside the
// tokenizer are counted too; direct malloc calls are not. A request for 0 bytes asks for 1,
// because malloc(0) may return null and would look like a failure.
void* operator new(std::size_t n) {
  ++g_allocations;
  if (void* p = std::malloc(n ? n : 1)) return p;
  throw std::bad_alloc();
}
// Both forms of delete must release with free, to match the malloc above.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

std::string MillingProgram(int lines) {
  std::string text;
  text.reserve(static_cast<std::size_t>(lines) * 28);
  unsigned seed = 12345;
  // Unsigned arithmetic wraps modulo 2^32, so the sequence is well defined and the same on each
  // run.
  auto next = [&] { return seed = seed * 1103515245u + 12345u; };
  char buf[128];
  for (int n = 1; n <= lines; ++n) {
    // The lowest bits of such a generator repeat after very few steps, so eight are dropped before
    // r picks the kind of line.
    const unsigned r = next() >> 8;
    int len;
    // Of the 16 values, one gives a comment, one an arc, one a variable assignment, two a G/Z/M
    // line and the other eleven a plain X Y move.
    switch (r % 16) {
      case 0:
        len = std::snprintf(buf, sizeof buf, "N%d (ROUGH PASS %u)", n, r % 97);
        break;
      case 1:
        len = std::snprintf(buf, sizeof buf, "N%d G02 X%.3f Y%.3f I%.3f J0. F%u", n, (r % 20000) / 100.0,
                            (r % 7000) / 100.0, (r % 900) / 100.0 - 4.5, 200 + r % 800);
        break;
      case 2:
        len = std::snprintf(buf, sizeof buf, "N%d #%u=[#%u+%.1f]", n, 100 + r % 50, 100 + r % 49,
                            (r % 100) / 10.0);
        break;
      case 3:
      case 4:
        // Case 3 has an odd r and writes G01, case 4 an even one and writes G00.
        len = std::snprintf(buf, sizeof buf, "N%d G%02u Z%.1f M%02u", n, r % 2, (r % 500) / 10.0, r % 10);
        break;
      default:
        len = std::snprintf(buf, sizeof buf, "N%d X%.3f Y%.3f", n, (r % 20000) / 100.0,
                            (r % 7000) / 100.0);
        break;
    }
    text.append(buf, static_cast<std::size_t>(len));
    text += "\r\n";
  }
  return text;
}

// The callback tokenizes the block at the given offset, adds its word count to words and returns
// the block's length without the line end.
template <typename F>
void Run(const char* name, const std::string& text, F&& tokenize) {
  // One warm-up pass grows every slot's storage; the timed pass must not allocate.
  long long words = 0;
  for (int pass = 0; pass < 2; ++pass) {
    const std::size_t before = g_allocations;
    const auto t0 = std::chrono::steady_clock::now();
    std::size_t blocks = 0;
    words = 0;
    for (std::size_t i = 0; i < text.size();) {
      const int length = tokenize(static_cast<int>(i), words);
      ++blocks;
      // The block ends at CR, LF or NUL: past CR LF, or the one character.
      i += static_cast<std::size_t>(length);
      // With "N1 X2" CR LF the length is 5: i stands on CR, moves to LF here and to offset 7, the
      // next block, below. An empty block still advances, so the loop ends.
      if (i < text.size() && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (i < text.size()) ++i;
    }
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (pass == 1)
      std::printf("%-24s %8.1f MB/s %10.0f blocks/s  %zu blocks  %lld words  %zu allocations\n", name,
                  text.size() / s / 1e6, blocks / s, blocks, words, g_allocations - before);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, "usage: bench_tokenizer [LINES | FILE]")) return 0;
  std::string text;
  // An argument of digits alone is a line count, anything else a file name. An empty argument
  // passes as digits and atoi makes it 0.
  if (argc > 1 && !std::all_of(argv[1], argv[1] + std::strlen(argv[1]), [](char c) { return c >= '0' && c <= '9'; })) {
    std::ifstream in(argv[1], std::ios::binary);
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", argv[1]);
      return 1;
    }
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::printf("program: %s, %.1f MB\n", argv[1], text.size() / 1e6);
  } else {
    const int lines = argc > 1 ? std::atoi(argv[1]) : 1000000;
    text = MillingProgram(lines);
    std::printf("program: %d lines, %.1f MB\n", lines, text.size() / 1e6);
  }
  const NcWordContext context;
  // The table outlives the single calls, so storage grown in the warm-up pass is still there in
  // the timed one.
  parseBlockEx table;
  const std::string_view view(text);
  Run("TokenizeBlock", text, [&](int start, long long& words) {
    TokenizeBlock(table, view, start, context);
    words += table.count;
    return table.blockLength;
  });
  Run("TokenizeBlockToGlobals", text, [&](int start, long long& words) {
    TokenizeBlockToGlobals(view, start, context);
    // The results must be read before the next call, which writes to the same global record.
    words += BlockWordGlobals.count;
    return BlockWordGlobals.lineLength;
  });
  return 0;
}
