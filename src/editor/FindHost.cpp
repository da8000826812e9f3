/*
 * Loads Show All's result lines into a results view and marks the hits in them, either from ranges
 * already worked out or by searching the panel's own text again. Both ways clear the old
 * highlights first and hold back repainting until the new ones are in place.
 */
#include "editor/FindHost.h"

#include "syntaxedit/EditView.h"

void FillShowAllResults(EditView& resultsView, const ShowAllListing& listing, const std::vector<HitRange>& highlights)
{
  EditDocument& doc = *resultsView.Document();
  resultsView.SuspendRepaint();
  // The panel may be read-only, so the flag is lifted for the refill and its earlier value put
  // back afterwards.
  const bool readOnly = doc.ReadOnly();
  doc.SetReadOnly(false);
  doc.BeginBulkLoad();
  doc.Clear();
  std::string text;
  for (size_t i = 0; i < listing.lines.size(); ++i) {
    if (i)
      text += "\r\n";
    text += listing.lines[i];
  }
  doc.AppendText(text);
  doc.EndBulkLoad();
  doc.SetModified(false);
  doc.SetReadOnly(readOnly);
  // Highlights go in after the load because their lines and columns are turned into positions in
  // the new text.
  resultsView.ClearHighlights();
  for (const HitRange& h : highlights)
    resultsView.AddHighlight(doc.Position(h.line, h.column), h.length);
  resultsView.SetCaret(0, 0);
  resultsView.ResumeRepaint();
}

void MarkShowAllHits(EditView& resultsView, std::string_view findText, int documentType, bool numeric,
                     bool ignoreComments, std::string_view starters, const NcWordContext& context)
{
  const EditDocument& doc = *resultsView.Document();
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(doc.LineCount()));
  for (int i = 0; i < doc.LineCount(); ++i)
    lines.push_back(doc.Line(i));
  resultsView.SuspendRepaint();
  resultsView.ClearHighlights();
  for (const HitRange& h :
       ShowAllHighlights(lines, findText, documentType, numeric, ignoreComments, starters, context))
    resultsView.AddHighlight(doc.Position(h.line, h.column), h.length);
  resultsView.ResumeRepaint();
}
