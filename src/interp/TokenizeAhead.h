#pragma once
// Tokenizes the lines of a G-code read ahead of it on helper threads. The
// lines go in chunks of kChunk to a ring of slots; the helpers fill the chunks
// after the reader's chunk, at most a ring ahead. The reader takes a line's
// words from the ring when its chunk is there, else it tokenizes the line
// itself (a jump back, a loop): the words are the same either way, so the
// records are too. Stop (and the destructor) ends the helpers at once.

#include <atomic>
#include <cstdint>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "ncwords/NcWordContext.h"
#include "ncwords/Tokenizer.h"

namespace interp {

class TokenizeAhead {
 public:
  static constexpr int kChunk = 128;

  // lineAt must give line i from any thread while the helpers run.
  TokenizeAhead(int threads, int lineCount, std::function<std::string_view(int)> lineAt,
                const NcWordContext& words);
  ~TokenizeAhead() { Stop(); }
  TokenizeAhead(const TokenizeAhead&) = delete;
  TokenizeAhead& operator=(const TokenizeAhead&) = delete;

  // The words of line `line` into w, as TokenizeLine would give them; false
  // when the helpers do not have them (the caller tokenizes).
  bool Take(int line, parseBlockEx& w);
  void Stop();

  // Helpers for a read of lineCount lines: 0 for small programs or a single
  // processor, else a few, fewer than the processors this process may use.
  static int AutomaticThreads(int lineCount);

 private:
  // The words of a chunk packed one after the other (a parseBlockEx per line
  // would make the reader fetch scattered memory from the helper's cache).
  struct Word {
    int32_t slot, pos, len, letter;
    uint32_t flags, textAt, textLen;
    double value;
  };
  struct Line {
    uint32_t firstWord, words;
    int32_t count, blockLength, writtenSlots;
    bool hasN, hasSlash, cut;
  };
  struct Slot {
    std::mutex m;
    std::atomic<int> chunk{-1};  // chunk held, -1 while (being) filled
    std::vector<Line> lines;
    std::vector<Word> words;
    std::string text;
  };
  static void Pack(Slot& s, const parseBlockEx& w);
  static void Unpack(const Slot& s, const Line& l, parseBlockEx& w);
  void Work();
  void Release();

  const int lineCount_;
  const int chunks_;
  const std::function<std::string_view(int)> lineAt_;
  const NcWordContext& words_;
  std::vector<std::unique_ptr<Slot>> slots_;
  std::vector<std::thread> threads_;

  std::mutex mu_;  // guards next_, reader_, stop_
  std::condition_variable cv_;
  int next_ = 0;    // first chunk no helper has taken
  int reader_ = 0;  // the reader's chunk
  int waiting_ = 0;  // helpers waiting for room in the ring
  bool stop_ = false;
  std::atomic<bool> stopping_{false};

  int heldChunk_ = -1;    // the reader's chunk (its slot locked while held_)
  bool chunkTaken_ = false;  // a helper has taken the reader's chunk
  Slot* held_ = nullptr;
};

}  // namespace interp
