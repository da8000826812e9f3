/*
 * Connects the comparison to EditDocument: it supplies line texts, inserts empty lines, sets marks
 * and later takes the added lines out again. An added line is recognised only by its filler or
 * padding mark, so the marks must stay until the line is removed. RemoveAddedLines changes the
 * document itself, while TextWithoutAddedLines builds the text aside.
 */
#include "editor/CompareDocument.h"

#include "syntaxedit/EditDocument.h"

#include <algorithm>

std::string DocumentCompareTarget::lineText(int line) const
{
    return doc_.Line(line);
}

void DocumentCompareTarget::insertEmptyLine(int line)
{
    doc_.InsertLine(line, "");
}

void DocumentCompareTarget::addMark(int line, const char* name)
{
    doc_.AddMark(QString::fromLatin1(name), line);
}

// Remembers the earlier state instead of assuming it was on, so pauses can be nested: collection
// stays off until the outermost one ends.
UndoCollectionPause::UndoCollectionPause(EditDocument& document) : doc_(document), was_(document.UndoCollection())
{
    doc_.SetUndoCollection(false);
}

UndoCollectionPause::~UndoCollectionPause()
{
    doc_.SetUndoCollection(was_);
}

WritableScope::WritableScope(EditDocument& document) : doc_(document), was_(document.ReadOnly())
{
    doc_.SetReadOnly(false);
}

WritableScope::~WritableScope()
{
    doc_.SetReadOnly(was_);
}

// Copies each line without its line end, so the result stays valid when the document changes
// later.
std::vector<std::string> DocumentLineTexts(const EditDocument& document)
{
    const int count = document.LineCount();
    std::vector<std::string> lines;
    lines.reserve(static_cast<size_t>(count));
    const char* text = document.CharacterPointer();
    for (int l = 0; l < count; ++l) {
        const long from = document.LineStart(l);
        lines.emplace_back(text + from, static_cast<size_t>(document.LineEnd(l) - from));
    }
    return lines;
}

std::vector<int> AddedLines(const EditDocument& document)
{
    std::vector<int> lines = document.MarkLines(QString::fromLatin1(kCompareMarkFiller));
    const std::vector<int> padding = document.MarkLines(QString::fromLatin1(kCompareMarkPadding));
    std::vector<int> all;
    all.reserve(lines.size() + padding.size());
    // Merging relies on MarkLines returning ascending numbers. A line with both marks is dropped
    // to one entry: {2, 5} and {5, 9} give {2, 5, 9}.
    std::merge(lines.begin(), lines.end(), padding.begin(), padding.end(), std::back_inserter(all));
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

bool IsAddedLine(const EditDocument& document, int line)
{
    const QStringList names = document.MarkNamesAt(line);
    return names.contains(QString::fromLatin1(kCompareMarkFiller)) ||
           names.contains(QString::fromLatin1(kCompareMarkPadding));
}

int RemoveAddedLines(EditDocument& document)
{
    const QString filler = QString::fromLatin1(kCompareMarkFiller);
    const QString padding = QString::fromLatin1(kCompareMarkPadding);
    const std::vector<int> lines = AddedLines(document);
    // A deleted line's own marks would stay on the line that moves up into
    // its place (or join the line above when it is the last): take them off first.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        document.RemoveMarkAt(filler, *it);
        document.RemoveMarkAt(padding, *it);
        document.DeleteLine(*it);
    }
    document.RemoveMark(QString::fromLatin1(kCompareMarkChanged));
    return static_cast<int>(lines.size());
}

void AppendPaddingLines(EditDocument& document, int count)
{
    if (count <= 0)
        return;
    // Text put at the start of a line pushes that line's marks down with it:
    // appended to an empty last line, the breaks come before that line.
    const int oldLast = document.LineCount() - 1;
    const int first = document.LineLength(oldLast) == 0 ? oldLast : oldLast + 1;
    std::string breaks;
    for (int i = 0; i < count; ++i)
        breaks += "\r\n";
    document.AppendText(breaks);
    for (int l = first; l < first + count; ++l)
        document.AddMark(QString::fromLatin1(kCompareMarkPadding), l);
}

std::string TextWithoutAddedLines(const EditDocument& document)
{
    const std::vector<int> added = AddedLines(document);
    if (added.empty())
        return document.Text();
    // Deleting a line takes its line end with it, except for the last line,
    // which takes the line end before it.
    const int count = document.LineCount();
    const char* text = document.CharacterPointer();
    std::string out;
    out.reserve(static_cast<size_t>(document.Length()));
    size_t next = 0;
    int lastKept = -1;
    long lastKeptEolFrom = 0, lastKeptEolTo = 0;
    for (int l = 0; l < count; ++l) {
        // Both run upwards, so one index into the sorted list is enough.
        if (next < added.size() && added[next] == l) {
            ++next;
            continue;
        }
        const long from = document.LineStart(l);
        const long to = l + 1 < count ? document.LineStart(l + 1) : document.Length();
        out.append(text + from, static_cast<size_t>(to - from));
        lastKept = l;
        lastKeptEolFrom = document.LineEnd(l);
        lastKeptEolTo = to;
    }
    // When the document's last line is left out, the last kept line gives up its line end: "A",
    // "B" and an added third line give "A\r\nB". If no line is kept, the result is empty.
    if (lastKept >= 0 && lastKept < count - 1)
        out.resize(out.size() - static_cast<size_t>(lastKeptEolTo - lastKeptEolFrom));
    return out;
}
