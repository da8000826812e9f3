#include "editor/FindHost.h"

#include "syntaxedit/EditView.h"

void FillShowAllResults(EditView& resultsView, const ShowAllListing& listing, const std::vector<HitRange>& highlights)
{
  EditDocument& doc = *resultsView.Document();
  resultsView.SuspendRepaint();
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
  resultsView.ClearHighlights();
  for (const HitRange& h : highlights)
    resultsView.AddHighlight(doc.Position(h.line, h.column), h.length);
  resultsView.SetCaret(0, 0);
  resultsView.ResumeRepaint();
}
