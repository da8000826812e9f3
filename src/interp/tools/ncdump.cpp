// ncdump: reads an NC program through the program readers and prints its
// records in the stable dump format (one line per record, then the block
// messages each on a line starting with "#").
//
//   ncdump [--kind 0|2|3] [--flags N] [--threads N] [--count] FILE
//
// --threads: helper threads that tokenize a G-code program ahead of the read
// (default: as many as suit the program and the processors).
// --count: prints only the number of records and of block messages. The
// G-code reader then hands its records on in runs as it writes them and the
// count lets each run go, so the program's records are never held at once
// (a lathe read, whose cycle passes rewrite the stream, still keeps them).
//
// Exit status 0 when the reader returned 0, else 1.

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "interp/AptReader.h"
#include "interp/ConversationalReader.h"
#include "interp/IsoReader.h"
#include "interp/RecordDump.h"
#include "interp/TextLineSource.h"
#include "ncwords/ProgramKind.h"
#include "platform/Progress.h"

namespace {

bool ParseInt(const char* s, int& out) {
  std::string_view t(s);
  int base = 10;
  if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
    t.remove_prefix(2);
    base = 16;
  }
  long long v = 0;
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), v, base);
  if (ec != std::errc() || p != t.data() + t.size() || v < INT32_MIN || v > 0xFFFFFFFFLL)
    return false;
  out = static_cast<int>(static_cast<uint32_t>(v));
  return true;
}

// The program file, mapped into memory when it can be (no copy of the bytes),
// else read whole. Text() is empty and ok false when it cannot be read.
class ProgramFile {
 public:
  explicit ProgramFile(const char* path) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
      size_ = static_cast<size_t>(st.st_size);
      map_ = size_ > 0 ? ::mmap(nullptr, size_, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
      if (map_ != MAP_FAILED) {
        ::madvise(map_, size_, MADV_SEQUENTIAL);
        ok_ = true;
      } else {
        ok_ = ReadAll(fd);
      }
    }
    ::close(fd);
  }
  ~ProgramFile() {
    if (map_ != MAP_FAILED) ::munmap(map_, size_);
  }
  ProgramFile(const ProgramFile&) = delete;
  ProgramFile& operator=(const ProgramFile&) = delete;

  bool Ok() const { return ok_; }
  // Gives the mapped pages back to the page cache; the lines still to be
  // read are mapped in again as the reader reaches them.
  void DropPages() const {
    if (map_ != MAP_FAILED) ::madvise(map_, size_, MADV_DONTNEED);
  }
  std::string_view Text() const {
    return map_ != MAP_FAILED ? std::string_view(static_cast<const char*>(map_), size_) : std::string_view(read_);
  }

 private:
  bool ReadAll(int fd) {
    char buf[65536];
    for (;;) {
      const ssize_t got = ::read(fd, buf, sizeof buf);
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) return false;
      if (got == 0) return true;
      read_.append(buf, static_cast<size_t>(got));
    }
  }

  void* map_ = MAP_FAILED;
  size_t size_ = 0;
  std::string read_;
  bool ok_ = false;
};

// Lets the file's pages go at each progress report of the G-code read, so
// that of the text only the part read since the last report (6 % or less)
// stays resident beside the records.
class DropBehind : public platform::ProgressSink {
 public:
  explicit DropBehind(const ProgramFile& file) : file_(file) {}
  bool Report(int) override {
    file_.DropPages();
    return true;
  }

 private:
  const ProgramFile& file_;
};

// Takes the records a G-code read hands on and lets them go: the stream
// counts them.
class LetGo : public interp::RecordConsumer {
 public:
  void Take(std::span<const interp::neutralformatRec>, size_t) override {}
  void Dropped() override {}
};

int Usage() {
  std::fprintf(stderr, "usage: ncdump [--kind 0|2|3] [--flags N] [--threads N] [--count] FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  int kind = -1;
  int flags = 0;
  int threads = -1;
  bool countOnly = false;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--kind") && i + 1 < argc) {
      if (!ParseInt(argv[++i], kind)) return Usage();
    } else if (!std::strcmp(argv[i], "--flags") && i + 1 < argc) {
      if (!ParseInt(argv[++i], flags)) return Usage();
    } else if (!std::strcmp(argv[i], "--threads") && i + 1 < argc) {
      if (!ParseInt(argv[++i], threads) || threads < 0) return Usage();
    } else if (!std::strcmp(argv[i], "--count")) {
      countOnly = true;
    } else if (argv[i][0] == '-' && argv[i][1] != 0) {
      return Usage();
    } else {
      file = argv[i];
    }
  }
  if (!file) return Usage();
  const ProgramFile program(file);
  if (!program.Ok()) {
    std::fprintf(stderr, "ncdump: cannot read %s\n", file);
    return 1;
  }
  const std::string_view text = program.Text();
  if (kind < 0) {
    kind = static_cast<int>(DetectProgramKind(text));
    if (kind == 1) kind = 0;
  }
  if (kind != 0 && kind != 2 && kind != 3) {
    std::fprintf(stderr, "ncdump: no reader for program kind %d in this build\n", kind);
    return 1;
  }

  interp::TextLineSource source;
  source.SetBorrowedText(text);
  interp::MessageList messages;
  interp::RecordStream out;
  LetGo letGo;
  int outFlags = 0;
  int rc = 0;
  if (kind == 2) {
    interp::AptReadInput input;
    input.source = &source;
    input.flags = flags;
    const interp::AptReadResult r = interp::ReadAPTProgram(input, out, outFlags);
    if (r.status == interp::AptReadStatus::BadField)
      messages.AddLine("Line " + std::to_string(r.line + 1) + ": field \"" + r.field + "\" is not a number");
    else if (r.status == interp::AptReadStatus::RecordLimit)
      messages.AddLine("Line " + std::to_string(r.line + 1) + ": record limit reached");
    rc = r.status == interp::AptReadStatus::Ok ? 0 : 1;
  } else if (kind == 3) {
    interp::ConvReadInput input;
    input.source = &source;
    input.flags = flags;
    input.messages = &messages;
    rc = interp::ReadHeidenhainProgram(input, out, outFlags);
  } else {
    interp::MacroVariables vars;
    interp::IsoReadInput input;
    input.source = &source;
    input.variables = &vars;
    input.flags = flags;
    input.messages = &messages;
    DropBehind dropBehind(program);
    input.settings.progress = &dropBehind;
    input.settings.tokenizerThreads = threads;
    if (countOnly) out.HandOnTo(&letGo);
    rc = interp::ReadISOProgram(input, out, outFlags);
  }

  if (countOnly) {
    std::printf("%zu %zu\n", out.Count(), messages.lines.size());
  } else {
    std::string chunk;
    chunk.reserve(1 << 20);
    for (const auto& rec : out.Records()) {
      interp::AppendRecordLine(chunk, rec);
      chunk += '\n';
      if (chunk.size() > (1 << 20) - 400) {
        std::fwrite(chunk.data(), 1, chunk.size(), stdout);
        chunk.clear();
      }
    }
    std::fwrite(chunk.data(), 1, chunk.size(), stdout);
    for (const auto& m : messages.lines) std::printf("#%s\n", m.c_str());
  }
  return rc == 0 ? 0 : 1;
}
