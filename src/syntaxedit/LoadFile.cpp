#include "syntaxedit/LoadFile.h"

#include "platform/FileTextReader.h"
#include "platform/Prompter.h"
#include "syntaxedit/EditView.h"

#include <algorithm>
#include <cstdint>
#include <new>

namespace {

// Puts converted blocks into a document: the first block replaces the text
// (load) or each block goes in at the advancing insert position (insert).
// Room for the whole file is made at the first block, which shows how much
// the file's line ends grow it: a file with CR LF ends takes its size only.
class DocumentSink : public TextSink {
public:
    DocumentSink(EditDocument& doc, long insertAt, int64_t fileSize)
        : doc_(doc), insertAt_(insertAt), fileSize_(fileSize)
    {
    }
    void Start()
    {
        if (started_)
            return;
        started_ = true;
        if (insertAt_ < 0)
            doc_.Clear();
    }
    void Text(std::string_view text) override
    {
        Start();
        if (!reserved_) {
            reserved_ = true;
            const int64_t read = std::min<int64_t>(fileSize_, static_cast<int64_t>(kReadBlockSize));
            const auto converted = static_cast<int64_t>(text.size());
            int64_t room = fileSize_;
            if (read > 0 && converted > read)
                room = fileSize_ * converted / read + fileSize_ / 32; // and some lines may be shorter
            doc_.Reserve(static_cast<long>(doc_.Length() + room));
        }
        if (insertAt_ < 0) {
            doc_.AppendText(text);
        } else {
            doc_.InsertText(insertAt_, text);
            insertAt_ += static_cast<long>(text.size());
        }
    }

private:
    EditDocument& doc_;
    long insertAt_;
    int64_t fileSize_;
    bool started_ = false;
    bool reserved_ = false;
};

} // namespace

int LoadFileIntoEditDocument(EditDocument& document, const std::string& path, long insertAt, bool keepNuls,
                             const NulSettings& settings, LineEndMap* lineEnds, bool undoable, bool* metNul)
{
    // A document whose text a reader borrows (a backplot build) takes no
    // text until it is given back: the read would change nothing, so it fails.
    const int64_t size = FileSize(path);
    if (size < 0 || document.Lent())
        return kLoadFailed;
    const NulHandling nuls = keepNuls              ? NulHandling::Keep
                             : settings.removeNulls ? NulHandling::Drop
                                                    : NulHandling::Substitute;
    const bool wasReadOnly = document.ReadOnly();
    document.SetReadOnly(false);
    // A whole document starts a new history; an inserted file is one step of
    // the document's history, so Undo takes it back out.
    const bool whole = insertAt < 0 && !undoable;
    auto begin = [&] { whole ? document.BeginBulkLoad() : document.BeginUndoAction(); };
    auto end = [&] { whole ? document.EndBulkLoad() : document.EndUndoAction(); };
    begin();
    ReadOutcome outcome;
    try {
        DocumentSink sink(document, insertAt, size);
        if (lineEnds)
            *lineEnds = LineEndMap();
        outcome = ReadFileText(path, nuls, settings.substitute, sink, lineEnds);
        if (outcome.ok)
            sink.Start(); // an empty file empties the document too
    } catch (const std::bad_alloc&) {
        end();
        document.SetReadOnly(wasReadOnly);
        platform::prompter().message({"", "Insufficient memory to read file", platform::Icon::None,
                                      platform::Buttons::Ok, 0});
        return kLoadFailed;
    }
    end();
    document.SetReadOnly(wasReadOnly);
    if (metNul)
        *metNul = outcome.metNul;
    return outcome.ok ? kLoadOk : kLoadFailed;
}

int LoadFileIntoDocument(EditView& view, const std::string& path, bool insert, bool keepNuls,
                         const NulSettings& settings, LineEndMap* lineEnds, bool undoable, bool* metNul)
{
    if (FileSize(path) < 0)
        return kLoadFailed;
    view.SuspendRepaint();
    const int result =
        LoadFileIntoEditDocument(*view.Document(), path, insert ? view.CaretPosition() : -1, keepNuls, settings,
                                 lineEnds, undoable, metNul);
    if (result == kLoadOk)
        view.SetCaret(0, 0);
    view.ResumeRepaint();
    return result;
}
