#pragma once
// What a program reader needs of a document: its lines (8-bit text without
// line ends), the whole text, the caret and selection lines of its view, and a
// way to put a mark on a line. The document window, a file on disk and the
// tests are all just different line sources.

#include <string>
#include <string_view>

namespace interp {

class LineSource {
 public:
  virtual ~LineSource() = default;
  virtual int LineCount() const = 0;
  // Text of line i (0-based), without its line end; the view stays valid
  // while the document is not changed (a read never changes it).
  virtual std::string_view Line(int i) const = 0;
  // Caret line of the view, 0-based; -1 when there is no view.
  virtual int CaretLine() const { return -1; }
  // First and last selected line, 0-based; false when nothing is selected.
  virtual bool SelectionLines(int& first, int& last) const { return false; }
  // Puts a mark (a breakpoint-like bookmark) on line i of the document.
  virtual void AddMark(int line) {}
  // Whether Line may be called from several threads at once (a read then
  // tokenizes lines ahead on helper threads).
  virtual bool ConcurrentLines() const { return false; }
};

}  // namespace interp
