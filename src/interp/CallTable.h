#pragma once
// The call table of a G-code read: one entry for every block that can send
// reading elsewhere (subprogram and macro calls, GOTO, WHILE, END), with its
// target already looked up. Built once per read by one scan of the lines,
// which also builds the indexes (O lines, N numbers, END numbers) that every
// target search uses, so a search costs a lookup instead of a rescan.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ncwords/NcWordContext.h"

namespace interp {

struct CallReturnBlock {
  int line = 0;     // 0-based line of the block
  int target = -1;  // target line; -1 not found, -2 computed while reading,
                    // -3 GOTO into a WHILE loop, -99 syntax error
  int count = 0;    // calls: repeat count; GOTO 1; WHILE 0/1 (loop running); END 0
  int kind = 0;     // 1 subprogram call, 2 macro call, 3 GOTO, 4 WHILE, 5 END
  int whileIndex = -1;   // END: index of the WHILE entry it closes
  std::string gotoText;  // GOTO #n: the variable word's text
  std::string condition; // IF..GOTO and WHILE: the bracket word, brackets included
  // The word whose value the target was looked up by: its line (which may
  // be an earlier one: the number carries over from line to line) and its
  // slot in that line's word table; line -1 when no word gave it.
  int numberLine = -1;
  int numberWord = 0;
  bool byN = false;  // a call looks for an N word or leading number, not a program
};

namespace callkind {
inline constexpr int Subprogram = 1, Macro = 2, Goto = 3, While = 4, End = 5;
}

class CallTable {
 public:
  // Reader flag bits that the scan looks at.
  static constexpr int kMacroPIsN = 0x40;
  static constexpr int kMacroHIsN = 0x80;
  static constexpr int kSkipSlash = 0x10000;

  // Scans the lines. askContinue is asked every 100 lines once
  // `questionSeconds` have passed since the start or the last "Yes"; false
  // (the user's "No") stops the scan and Build returns false, the table
  // partly built. `words` holds the comment
  // starters and the NUL substitute of the document.
  bool Build(const std::vector<std::string_view>& lines, int flags, const NcWordContext& words,
             const std::function<bool()>& askContinue, double questionSeconds);
  // How a scan may go about its work.
  struct ScanOptions {
    // Threads that look at the lines, the caller's included; more than one
    // only when `line` may be called from several threads at once.
    int threads = 1;
    // The sequence-number index is built only when the table has entries
    // (a read, whose entries alone search numbers).
    bool numbersOnlyForEntries = false;
    // Runs on every chunk of lines [first, end) while the scan has them at
    // hand, on the scan's threads (the chunks in no set order): a caller's
    // own look at every line costs little more then.
    std::function<void(int first, int end)> alongside;
  };
  // The same over `count` lines that `line` gives (views valid during the call).
  bool Build(int count, const std::function<std::string_view(int)>& line, int flags,
             const NcWordContext& words, const std::function<bool()>& askContinue,
             double questionSeconds, const ScanOptions& options);

  const std::vector<CallReturnBlock>& Entries() const { return entries_; }
  std::vector<CallReturnBlock>& Entries() { return entries_; }
  bool Empty() const { return entries_.empty(); }
  // Index of the entry of a line, or -1.
  int EntryOfLine(int line) const;

  // First and last line of the program around `line`: the nearest O lines
  // at or before it (line 0 never examined) and at or after it.
  void FindProgramBounds(int line, int& first, int& last) const;
  // Last line within [first, last] with an N word equal to n (not a "/" line
  // when the flags skip them), or -1.
  int FindNLine(double n, int first, int last) const;
  // Last line within [first, last] with an N word or a leading number equal
  // to n (the lines that M97, and M98 by sequence number, call), or -1.
  int FindNOrLeadingLine(double n, int first, int last) const {
    return nOrLead_.LastIn(n, first, last);
  }
  int LineCount() const { return lineCount_; }
  // Gives back the memory of the sequence-number index (16 bytes a numbered
  // line) when nothing will search it: FindNLine and FindNOrLeadingLine
  // find nothing afterwards.
  void DropNumberIndex() { nOrLead_.Release(); }

 private:
  // A number -> line index: (number, line) pairs sorted by number, then line.
  class LineIndex {
   public:
    // nWord: the number is an N word (not a leading number).
    void Add(double number, int line, bool nWord = false) {
      if (number == number) pairs_.push_back({number, line, nWord});
    }
    void Clear() { pairs_.clear(); }
    void Reserve(size_t n) { pairs_.reserve(n); }
    void Release() { std::vector<Pair>().swap(pairs_); }
    void Sort();
    // Last line of the number within [first, last], or -1; nWordsOnly passes
    // over leading numbers.
    int LastIn(double number, int first, int last, bool nWordsOnly = false) const;
    // First line of the number at or after `from` and not after `to`, or -1.
    int FirstFrom(double number, int from, int to) const;

   private:
    struct Pair {
      double number;
      int line;
      bool nWord;
      static bool Before(const Pair& a, const Pair& b) {
        return a.number < b.number || (a.number == b.number && a.line < b.line);
      }
    };
    std::vector<Pair> pairs_;
  };
  int FindCallTarget(double number, bool byN, int line) const;
  int FindEnd(double doNumber, int from, int to) const;
  void MarkGotosIntoLoops();

  std::vector<CallReturnBlock> entries_;
  int lineCount_ = 0;
  std::vector<int> oLines_;  // lines holding an O word (program bounds)
  LineIndex programs_;  // O or ':' number -> lines
  LineIndex nOrLead_;   // N or leading number -> lines (N words marked)
  LineIndex ends_;      // END number -> lines
};

}  // namespace interp
