// Replace All and Show All on a generated 1,000,000-line program in which the
// word "T12" occurs 100,000 times (every tenth line): the plain, the
// comment-skipping and the numeric Replace All (each one undo step) and Show
// All, which stops after 2001 listed lines. Run offscreen or under xvfb-run.
#include "BenchUsage.h"
#include <QApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "editor/EditSearchView.h"
#include "editor/FindReplaceEngine.h"
#include "editor/SearchWorkers.h"
#include "syntaxedit/EditView.h"

namespace {

std::string GenerateProgram(int lines)
{
  std::string s;
  s.reserve(static_cast<size_t>(lines) * 26);
  char buf[96];
  for (int i = 0; i < lines; ++i) {
    if (i % 10 == 0)
      std::snprintf(buf, sizeof buf, "N%d T12 M6\r\n", i);
    else
      std::snprintf(buf, sizeof buf, "N%d G1 X%.3f Y%.3f\r\n", i, (i % 997) * 0.125, (i % 463) * 0.25);
    s += buf;
  }
  return s;
}

void Load(EditDocument& doc, const std::string& text)
{
  doc.BeginBulkLoad();
  doc.Clear();
  doc.AppendText(text);
  doc.EndBulkLoad();
}

void ReplaceAllRun(const char* name, EditView& view, EditDocument& doc, const std::string& text, FindSettings s,
                   const char* with)
{
  Load(doc, text);
  view.SetCaret(0, 0);
  EditSearchView search(view);
  search.SetScrolling(false);
  QElapsedTimer t;
  t.start();
  view.SuspendRepaint();
  const int count = ReplaceAllHits(search, s, ReplaceAllKind(s), with, false);
  // Resumed before the clock is read, so whatever work this sets off counts in the time.
  view.ResumeRepaint();
  const qint64 ms = t.elapsed();
  // A single Undo must bring back exactly the loaded text and leave nothing more to undo;
  // replacements split over several steps would print "NO". This relies on Load leaving no undo
  // step of its own.
  doc.Undo();
  const bool oneStep = doc.Text() == text && !doc.CanUndo();
  std::printf("Replace All %-18s %7d replacements  %6lld ms  one undo step: %s\n", name, count,
              static_cast<long long>(ms), oneStep ? "yes" : "NO");
}

}  // namespace

int main(int argc, char** argv)
{
  if (bench::AnswerHelp(argc, argv, "usage: bench_findreplace [LINES]")) return 0;
  // Must come before QApplication, whose constructor picks the platform plugin and ends the
  // program if it finds no display.
  if (!std::getenv("QT_QPA_PLATFORM") && !std::getenv("DISPLAY"))
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  const int lines = argc > 1 ? std::atoi(argv[1]) : 1000000;
  const std::string text = GenerateProgram(lines);
  std::printf("%d lines, %.1f MB\n", lines, text.size() / 1e6);

  // Declared before the view, so it is destroyed after the view that holds its address.
  EditDocument doc;
  EditView view;
  view.SetDocument(&doc);
  view.resize(800, 600);
  view.show();

  FindSettings s;
  s.findText = "T12";
  s.starters = "(";
  s.context.comments = "(";
  ReplaceAllRun("plain", view, doc, text, s, "T7");
  // The settings add up from run to run: the numeric runs skip comments too.
  s.ignoreComments = true;
  ReplaceAllRun("comments skipped", view, doc, text, s, "T7");
  s.numeric = true;
  ReplaceAllRun("numeric", view, doc, text, s, "T7");
  // "T12.0" is nowhere in the text as written, so hits here come from comparing values.
  s.findText = "T12.0";
  ReplaceAllRun("numeric T12.0", view, doc, text, s, "T7");

  Load(doc, text);
  view.SetCaret(0, 0);
  EditSearchView search(view);
  search.SetScrolling(false);
  QElapsedTimer t;
  t.start();
  view.SuspendRepaint();
  const ShowAllListing listing = CollectShowAll(search, [&] {
    return FindPlainText(search, "T12", false, false, 0, "(");
  });
  // Counted in the plain time, which is read only in the printf below; the numeric run builds no
  // highlights, so the two times cover different work.
  const auto highlights = ShowAllHighlights(listing.lines, "T12", 0, false, false, "(");
  view.ResumeRepaint();
  std::printf("Show All plain: %zu lines listed (marker: %s), %zu highlights  %lld ms\n", listing.lines.size(),
              listing.lines.empty() ? "-" : listing.lines.back().c_str(), highlights.size(),
              static_cast<long long>(t.elapsed()));
  t.restart();
  view.SuspendRepaint();
  const ShowAllListing numeric = CollectShowAll(search, [&] {
    // A result of 0 is a hit as well; only negative ones mean none.
    return FindNumericWord(search, "T12", false, true, 0, "(") >= 0;
  });
  view.ResumeRepaint();
  std::printf("Show All numeric: %zu lines listed  %lld ms\n", numeric.lines.size(), static_cast<long long>(t.elapsed()));
  return 0;
}
