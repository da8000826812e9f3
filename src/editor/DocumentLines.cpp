/*
 * Serves lines straight from the document's character buffer without copying, and gives an empty
 * view for an index outside the document.
 */
#include "editor/DocumentLines.h"

#include "syntaxedit/EditDocument.h"

int DocumentLines::LineCount() const { return doc_.LineCount(); }

std::string_view DocumentLines::Line(int i) const
{
    if (i < 0 || i >= doc_.LineCount())
        return {};
    const long start = doc_.LineStart(i);
    const long end = doc_.LineEnd(i);
    return std::string_view(doc_.CharacterPointer() + start, static_cast<size_t>(end - start));
}
