#include "interp/TokenizeAhead.h"

#include <algorithm>

#include "interp/WordTable.h"
#include "platform/UsableCpus.h"

namespace interp {

int TokenizeAhead::AutomaticThreads(int lineCount) {
  if (lineCount < 20000) return 0;
  return std::clamp(platform::UsableCpus() - 1, 0, 2);
}

TokenizeAhead::TokenizeAhead(int threads, int lineCount, std::function<std::string_view(int)> lineAt,
                             const NcWordContext& words)
    : lineCount_(lineCount),
      chunks_((lineCount + kChunk - 1) / kChunk),
      lineAt_(std::move(lineAt)),
      words_(words) {
  // A ring of some thousand lines gives a helper woken on a busy machine
  // the time to start before the reader needs its lines.
  const int ring = std::max(32, 16 * threads);
  for (int i = 0; i < ring; ++i) slots_.push_back(std::make_unique<Slot>());
  for (int i = 0; i < threads; ++i) threads_.emplace_back([this] { Work(); });
}

void TokenizeAhead::Pack(Slot& s, const parseBlockEx& w) {
  Line l;
  l.firstWord = static_cast<uint32_t>(s.words.size());
  l.count = w.count;
  l.blockLength = w.blockLength;
  l.writtenSlots = w.writtenSlots;
  l.hasN = w.hasN;
  l.hasSlash = w.hasSlash;
  l.cut = w.cut;
  const int last = std::clamp(w.writtenSlots, 0, parseBlockEx::kSlots - 1);
  for (int k = 0; k <= last; ++k) {
    const std::string& t = w.text[static_cast<size_t>(k)];
    s.words.push_back({k, w.pos[k], w.len[k], w.letter[k], w.flags[k], static_cast<uint32_t>(s.text.size()),
                       static_cast<uint32_t>(t.size()), w.value[k]});
    s.text += t;
  }
  l.words = static_cast<uint32_t>(s.words.size()) - l.firstWord;
  s.lines.push_back(l);
}

// Leaves w as TokenizeLine would: the slots it wrote before cleared, then the
// packed ones in. A line packs every slot up to its last written one, so
// only the slots past those need clearing.
void TokenizeAhead::Unpack(const Slot& s, const Line& l, parseBlockEx& w) {
  ClearWrittenSlots(w, static_cast<int>(l.words));
  for (uint32_t i = 0; i < l.words; ++i) {
    const Word& x = s.words[l.firstWord + i];
    const size_t k = static_cast<size_t>(x.slot);
    w.pos[k] = x.pos;
    w.len[k] = x.len;
    w.text[k].assign(s.text, x.textAt, x.textLen);
    w.letter[k] = x.letter;
    w.value[k] = x.value;
    w.flags[k] = x.flags;
  }
  w.writtenSlots = l.writtenSlots;
  w.count = l.count;
  w.blockLength = l.blockLength;
  w.hasN = l.hasN;
  w.hasSlash = l.hasSlash;
  w.cut = l.cut;
}

void TokenizeAhead::Work() {
  const int ring = static_cast<int>(slots_.size());
  parseBlockEx w;
  for (;;) {
    int c;
    {
      std::unique_lock<std::mutex> lock(mu_);
      for (;;) {
        if (stop_) return;
        // The reader reads a chunk it found untaken itself: helpers start
        // after it.
        c = std::max(next_, reader_ + 1);
        if (c < chunks_ && c < reader_ + ring) break;
        ++waiting_;
        cv_.wait(lock);
        --waiting_;
      }
      next_ = c + 1;
    }
    Slot& s = *slots_[static_cast<size_t>(c % ring)];
    std::lock_guard<std::mutex> guard(s.m);
    s.chunk.store(-1, std::memory_order_relaxed);
    s.lines.clear();
    s.words.clear();
    s.text.clear();
    const int first = c * kChunk;
    const int end = std::min(first + kChunk, lineCount_);
    for (int i = first; i < end; ++i) {
      if (stopping_.load(std::memory_order_relaxed)) return;
      TokenizeLine(w, lineAt_(i), words_);
      Pack(s, w);
    }
    s.chunk.store(c, std::memory_order_release);
  }
}

void TokenizeAhead::Release() {
  if (held_) held_->m.unlock();
  held_ = nullptr;
}

bool TokenizeAhead::Take(int line, parseBlockEx& w) {
  if (threads_.empty() || line < 0 || line >= lineCount_) return false;
  const int c = line / kChunk;
  const int ring = static_cast<int>(slots_.size());
  if (c != heldChunk_) {
    Release();
    heldChunk_ = c;
    bool wake;
    {
      std::lock_guard<std::mutex> lock(mu_);
      reader_ = c;
      chunkTaken_ = c < next_;
      // Waiting helpers go on once a quarter of the ring is free again:
      // fewer wake-ups than one a chunk.
      wake = waiting_ > 0 && std::max(next_, reader_ + 1) <= reader_ + ring - ring / 4;
    }
    if (wake) cv_.notify_all();
  }
  if (!held_ && chunkTaken_) {
    // A helper has the chunk or is filling it; while it fills, the reader
    // reads the line itself rather than wait for it.
    Slot& s = *slots_[static_cast<size_t>(c % ring)];
    if (s.m.try_lock()) {
      if (s.chunk.load(std::memory_order_acquire) == c) {
        held_ = &s;
      } else {
        s.m.unlock();
        // Not yet begun by its helper: the lock stays free until it is.
      }
    }
  }
  if (!held_) return false;
  Unpack(*held_, held_->lines[static_cast<size_t>(line - c * kChunk)], w);
  return true;
}

void TokenizeAhead::Stop() {
  Release();
  {
    std::lock_guard<std::mutex> lock(mu_);
    stop_ = true;
  }
  stopping_ = true;
  cv_.notify_all();
  for (std::thread& t : threads_)
    if (t.joinable()) t.join();
  threads_.clear();
}

}  // namespace interp
