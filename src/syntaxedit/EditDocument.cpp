/*
 * Keeps one text in an editor component that is never shown on screen, and does its reading,
 * editing, undo, marking and plain searching by sending that component Scintilla messages.
 * Positions are byte offsets, and lines and columns count from 0. Notifications from the component
 * drive the modified state and, for files with mixed line ends, the record of which line has which
 * end. While a loan from LendText is alive the component is read-only, so the lent bytes stay in
 * place. Marks, breakpoints and line pictures are all Scintilla markers, told apart by number, and
 * so move with their lines.
 */
#include "syntaxedit/EditDocument.h"

#include "syntaxedit/EditAccessibility.h"
#include "syntaxedit/EditEngine.h"
#include "platform/LargeMemory.h"

#include <QRegularExpression>
#include <algorithm>

using SB = QsciScintillaBase;

EditDocument::EditDocument(QObject* parent) : QObject(parent)
{
    InstallEditAccessibility();
    // Created without a parent, so the destructor has to delete it or hand it to a loan.
    engine_ = new EditEngine();
    engine_->setAttribute(Qt::WA_DontShowOnScreen);
    Send(SB::SCI_SETMODEVENTMASK, EditModEventMask());
    Send(SB::SCI_SETCODEPAGE, 0); // 8-bit: one byte is one character
    Send(SB::SCI_SETEOLMODE, SB::SC_EOL_CRLF);
    // The container lexer leaves styling to the application instead of a built-in Scintilla lexer.
    Send(SB::SCI_SETLEXER, SB::SCLEX_CONTAINER);
    connect(engine_, &SB::SCN_MODIFIED, this,
            [this](int position, int type, const char*, int length, int linesAdded, int, int, int, int, int) {
                FollowLineEnds(position, type, length, linesAdded);
            });
    connect(engine_, &SB::SCN_SAVEPOINTLEFT, this, [this] { EmitModifiedIfChanged(); });
    connect(engine_, &SB::SCN_SAVEPOINTREACHED, this, [this] {
        // Reaching the save point, by undo or by SetModified(false), also ends a modified state
        // that was only forced.
        forcedModified_ = false;
        EmitModifiedIfChanged();
    });
}

// A loan of the text. The editor component that holds the text goes with
// the last handle when the document has gone before it.
struct EditDocument::Loan {
    // Set to null by the document's destructor, so a handle released later does not call into a
    // dead object.
    EditDocument* document = nullptr;
    std::unique_ptr<QsciScintillaBase> orphan;
    ~Loan()
    {
        if (document)
            document->EndLoan();
    }
};

EditDocument::~EditDocument()
{
    // Sent while the engine still exists, so receivers can still read the text.
    emit AboutToBeDestroyed();
    if (const std::shared_ptr<Loan> loan = loan_.lock()) {
        // Someone still holds the lent text. The engine moves into the loan, which keeps the bytes
        // valid and deletes the engine with the last handle.
        loan->document = nullptr;
        loan->orphan.reset(engine_);
    } else {
        delete engine_;
    }
}

long EditDocument::Send(unsigned msg, unsigned long w, long l) const
{
    return engine_->SendScintilla(msg, w, l);
}

void* EditDocument::DocPointer() const
{
    return engine_->SendScintillaPtrResult(SB::SCI_GETDOCPOINTER);
}

// ---- text

long EditDocument::Length() const { return Send(SB::SCI_GETLENGTH); }
int EditDocument::LineCount() const { return static_cast<int>(Send(SB::SCI_GETLINECOUNT)); }
long EditDocument::LineStart(int line) const { return Send(SB::SCI_POSITIONFROMLINE, line); }
long EditDocument::LineEnd(int line) const { return Send(SB::SCI_GETLINEENDPOSITION, line); }
int EditDocument::LineLength(int line) const { return static_cast<int>(LineEnd(line) - LineStart(line)); }
int EditDocument::LineFromPosition(long position) const
{
    return static_cast<int>(Send(SB::SCI_LINEFROMPOSITION, position));
}

const char* EditDocument::CharacterPointer() const
{
    return static_cast<const char*>(engine_->SendScintillaPtrResult(SB::SCI_GETCHARACTERPOINTER));
}

std::shared_ptr<const void> EditDocument::LendText(std::string_view& text)
{
    // loan_ is a weak reference, so overlapping calls share one loan. Only the first call locks
    // the engine, and only the release of the last handle reaches EndLoan.
    std::shared_ptr<Loan> loan = loan_.lock();
    if (!loan) {
        loan = std::make_shared<Loan>();
        loan->document = this;
        loan_ = loan;
        Send(SB::SCI_SETREADONLY, 1);
    }
    // The text is one piece from here on: reading it moves nothing.
    text = std::string_view(CharacterPointer(), static_cast<size_t>(Length()));
    return loan;
}

void EditDocument::EndLoan()
{
    // Uses readOnly_ as it is now, since SetReadOnly may have changed it during the loan.
    Send(SB::SCI_SETREADONLY, readOnly_ ? 1 : 0);
}

std::string EditDocument::TextRange(long from, long to) const
{
    const long len = Length();
    // Limits out of range are pulled in, and a `to` before `from` gives an empty string.
    from = std::clamp(from, 0L, len);
    to = std::clamp(to, from, len);
    if (to == from)
        return {};
    const char* p = static_cast<const char*>(
        reinterpret_cast<void*>(engine_->SendScintilla(SB::SCI_GETRANGEPOINTER, from, to - from)));
    return std::string(p, static_cast<size_t>(to - from));
}

std::string EditDocument::Line(int line) const
{
    if (line < 0 || line >= LineCount())
        return {};
    return TextRange(LineStart(line), LineEnd(line));
}

std::string EditDocument::Text() const
{
    const auto len = static_cast<size_t>(Length());
    // A big document's copy on huge pages: a page fault every 2 MB.
    std::string text;
    platform::ReserveLargeText(text, len);
    text.append(CharacterPointer(), len);
    return text;
}

void EditDocument::ReplaceRange(long position, long length, std::string_view bytes)
{
    // Works on Scintilla's target, not on the selection. The size is passed along, so the bytes
    // need no terminating zero. On a read-only engine, and so during a loan, the text does not
    // change.
    Send(SB::SCI_SETTARGETRANGE, position, position + length);
    engine_->SendScintilla(SB::SCI_REPLACETARGET, static_cast<unsigned long>(bytes.size()), bytes.data());
}

void EditDocument::InsertText(long position, std::string_view bytes)
{
    ReplaceRange(position, 0, bytes);
}

void EditDocument::AppendText(std::string_view bytes)
{
    engine_->SendScintilla(SB::SCI_APPENDTEXT, static_cast<unsigned long>(bytes.size()), bytes.data());
}

void EditDocument::DeleteRange(long position, long length)
{
    Send(SB::SCI_DELETERANGE, position, length);
}

void EditDocument::SetText(std::string_view bytes)
{
    // One undo group, so a single Undo brings the old text back.
    BeginUndoAction();
    ReplaceRange(0, Length(), bytes);
    EndUndoAction();
}

void EditDocument::Clear()
{
    Send(SB::SCI_CLEARALL);
}

void EditDocument::SetLine(int line, std::string_view text)
{
    if (line < 0 || line >= LineCount())
        return;
    // The line end is outside the replaced range and stays. A line end inside `text` would add
    // lines.
    ReplaceRange(LineStart(line), LineLength(line), text);
}

void EditDocument::InsertLine(int line, std::string_view text)
{
    const int count = LineCount();
    if (line < 0 || line > count)
        return;
    std::string bytes;
    if (line == count) {
        // Appending after the last line: a line end first.
        bytes.append("\r\n").append(text);
        InsertText(Length(), bytes);
    } else {
        bytes.append(text).append("\r\n");
        InsertText(LineStart(line), bytes);
    }
}

void EditDocument::DeleteLine(int line)
{
    const int count = LineCount();
    if (line < 0 || line >= count)
        return;
    long from = LineStart(line);
    long to = line + 1 < count ? LineStart(line + 1) : Length();
    if (line + 1 == count && line > 0)
        from = LineEnd(line - 1); // the last line takes the line end before it
    DeleteRange(from, to - from);
}

// ---- positions

long EditDocument::Position(int line, int column) const
{
    const int count = LineCount();
    // There is at least one line even in an empty text, so count - 1 is a valid upper limit.
    line = std::clamp(line, 0, count - 1);
    const long start = LineStart(line);
    column = std::clamp(column, 0, LineLength(line));
    return start + column;
}

void EditDocument::LineColumn(long position, int& line, int& column) const
{
    position = std::clamp(position, 0L, Length());
    line = LineFromPosition(position);
    column = static_cast<int>(position - LineStart(line));
}

// ---- bulk loading, undo, flags

void EditDocument::BeginBulkLoad()
{
    // Calls may nest; only the outermost pair switches undo collection.
    if (bulkDepth_++ == 0)
        Send(SB::SCI_SETUNDOCOLLECTION, 0);
}

void EditDocument::EndBulkLoad()
{
    // A call without a matching begin is ignored.
    if (bulkDepth_ == 0 || --bulkDepth_ != 0)
        return;
    Send(SB::SCI_SETUNDOCOLLECTION, 1);
    // Undo steps recorded before the load no longer fit the text, so they have to go.
    Send(SB::SCI_EMPTYUNDOBUFFER);
}

void EditDocument::Reserve(long bytes)
{
    // Lent text stays where it is (nothing can be added to it anyway).
    if (bytes > Length() && !Lent())
        Send(SB::SCI_ALLOCATE, bytes + 65536); // room for the first edits too
}

void EditDocument::BeginUndoAction() { Send(SB::SCI_BEGINUNDOACTION); }
void EditDocument::EndUndoAction() { Send(SB::SCI_ENDUNDOACTION); }
void EditDocument::Undo() { Send(SB::SCI_UNDO); }
void EditDocument::Redo() { Send(SB::SCI_REDO); }
bool EditDocument::CanUndo() const { return Send(SB::SCI_CANUNDO) != 0; }
bool EditDocument::CanRedo() const { return Send(SB::SCI_CANREDO) != 0; }
void EditDocument::EmptyUndoBuffer() { Send(SB::SCI_EMPTYUNDOBUFFER); }
void EditDocument::SetUndoCollection(bool on) { Send(SB::SCI_SETUNDOCOLLECTION, on ? 1 : 0); }
bool EditDocument::UndoCollection() const { return Send(SB::SCI_GETUNDOCOLLECTION) != 0; }

bool EditDocument::Modified() const
{
    // Scintilla can be told that the text is saved but not that it is modified, so that case needs
    // a flag of its own.
    return forcedModified_ || Send(SB::SCI_GETMODIFY) != 0;
}

void EditDocument::SetModified(bool modified)
{
    if (modified) {
        forcedModified_ = true;
    } else {
        forcedModified_ = false;
        // This may call the save point handler at once, which then reports the change itself. The
        // call below finds nothing new in that case, so the signal is sent once.
        Send(SB::SCI_SETSAVEPOINT);
    }
    EmitModifiedIfChanged();
}

void EditDocument::EmitModifiedIfChanged()
{
    const bool now = Modified();
    if (now != lastModified_) {
        // Stored before the signal, so a receiver that causes another check does not get the same
        // state twice.
        lastModified_ = now;
        emit ModifiedChanged(now);
    }
}

// ---- the file's line ends

size_t EditDocument::TextHash() const
{
    // Reads the whole text, so the cost grows with its size.
    return std::hash<std::string_view>()(std::string_view(CharacterPointer(), static_cast<size_t>(Length())));
}

void EditDocument::SetFileLineEnds(const LineEndMap& map)
{
    // Two copies: fileLineEnds_ stays as the file had it, while followedLineEnds_ is changed with
    // each edit. The hash tells later whether the text is that of the file again. A uniform map
    // needs neither hash nor insert notifications.
    fileLineEnds_ = followedLineEnds_ = map;
    fileTextHash_ = map.Uniform() ? 0 : TextHash();
    // Lines are followed through inserts only where their ends differ.
    Send(SB::SCI_SETMODEVENTMASK, EditModEventMask() | (map.Uniform() ? 0 : SB::SC_MOD_INSERTTEXT));
}

const LineEndMap& EditDocument::FileLineEnds() const
{
    // When edits have been undone back to the file's text, the untouched map is exact, while the
    // followed one may have lost the ends of lines that were deleted and restored. For any other
    // text the followed map is the one to use.
    if (fileLineEnds_.Uniform() || TextHash() != fileTextHash_)
        return followedLineEnds_;
    return fileLineEnds_;
}

void EditDocument::FollowLineEnds(long position, int type, long length, int linesAdded)
{
    if (followedLineEnds_.Uniform() || length <= 0)
        return;
    // Inserts are reported after the text is in and deletes before it is gone, so the engine can
    // answer line questions about the affected range in both cases.
    const int line = LineFromPosition(position);
    if ((type & SB::SC_MOD_INSERTTEXT) && linesAdded > 0) {
        // Typed at the end of a line: the line keeps its end, the new lines
        // come after it.
        const long after = position + length;
        const char next = after < Length() ? static_cast<char>(Send(SB::SCI_GETCHARAT, after)) : '\n';
        const bool atEnd = (next == '\r' || next == '\n') && position != LineStart(line);
        followedLineEnds_.InsertLines(static_cast<size_t>(line) + (atEnd ? 1 : 0), static_cast<size_t>(linesAdded));
    } else if (type & SB::SC_MOD_BEFOREDELETE) {
        // The lines joined keep the end of the last of them.
        const int last = LineFromPosition(position + length);
        followedLineEnds_.RemoveLines(static_cast<size_t>(line), static_cast<size_t>(last - line));
    }
}

bool EditDocument::ReadOnly() const { return readOnly_; }

void EditDocument::SetReadOnly(bool readOnly)
{
    if (readOnly == readOnly_)
        return;
    readOnly_ = readOnly;
    // During a loan the engine has to stay locked; EndLoan applies the stored value later. The
    // signal is sent either way.
    if (!Lent())
        Send(SB::SCI_SETREADONLY, readOnly ? 1 : 0);
    emit ReadOnlyChanged(readOnly);
}

// ---- marks

int EditDocument::MarkerOf(const QString& name) const
{
    // The names "0" to "9" are their own marker numbers and need no entry in the map.
    if (name.size() == 1 && name[0] >= QLatin1Char('0') && name[0] <= QLatin1Char('9'))
        return name[0].unicode() - '0';
    auto it = namedMarkers_.find(name);
    return it == namedMarkers_.end() ? -1 : it->second;
}

int EditDocument::MarkerFor(const QString& name, bool create)
{
    int m = MarkerOf(name);
    if (m >= 0 || !create)
        return m;
    // Takes the lowest number that no name holds. Removing or clearing marks does not give a
    // number back, so a name keeps its marker once it has one.
    for (int candidate = kFirstNamedMarker; candidate <= kLastNamedMarker; ++candidate) {
        bool used = false;
        for (const auto& [n, marker] : namedMarkers_)
            used = used || marker == candidate;
        if (!used) {
            namedMarkers_[name] = candidate;
            return candidate;
        }
    }
    return -1; // every marker number is taken
}

void EditDocument::SetMark(const QString& name, int line)
{
    const int m = MarkerFor(name, true);
    if (m < 0 || line < 0 || line >= LineCount())
        return;
    // Clearing first makes this a move: the name ends up on this line only. AddMark leaves out
    // this step and so lets one name stand on several lines.
    Send(SB::SCI_MARKERDELETEALL, m);
    Send(SB::SCI_MARKERADD, line, m);
    emit MarksChanged();
}

void EditDocument::AddMark(const QString& name, int line)
{
    const int m = MarkerFor(name, true);
    if (m < 0 || line < 0 || line >= LineCount())
        return;
    Send(SB::SCI_MARKERADD, line, m);
    emit MarksChanged();
}

void EditDocument::RemoveMark(const QString& name)
{
    const int m = MarkerOf(name);
    if (m < 0)
        return;
    Send(SB::SCI_MARKERDELETEALL, m);
    emit MarksChanged();
}

void EditDocument::RemoveMarkAt(const QString& name, int line)
{
    const int m = MarkerOf(name);
    if (m < 0)
        return;
    Send(SB::SCI_MARKERDELETE, line, m);
    emit MarksChanged();
}

void EditDocument::ClearMarks()
{
    for (int m = 0; m <= 9; ++m)
        Send(SB::SCI_MARKERDELETEALL, m);
    for (const auto& [name, m] : namedMarkers_)
        Send(SB::SCI_MARKERDELETEALL, m);
    emit MarksChanged();
}

int EditDocument::MarkLine(const QString& name) const
{
    const int m = MarkerOf(name);
    if (m < 0)
        return -1;
    // Scintilla wants a bit mask here, so marker 3 is asked for as 8. The answer is -1 when no
    // line has it.
    return static_cast<int>(Send(SB::SCI_MARKERNEXT, 0, 1L << m));
}

std::vector<int> EditDocument::MarkLines(const QString& name) const
{
    std::vector<int> lines;
    const int m = MarkerOf(name);
    if (m < 0)
        return lines;
    // Each search starts one line after the last hit; starting on the hit itself would find it
    // forever.
    for (long l = Send(SB::SCI_MARKERNEXT, 0, 1L << m); l >= 0; l = Send(SB::SCI_MARKERNEXT, l + 1, 1L << m))
        lines.push_back(static_cast<int>(l));
    return lines;
}

bool EditDocument::HasAnyMark() const
{
    // Bits 0 to 9 are the digit marks. Named marks are added below, and nothing else is asked for,
    // so a breakpoint does not count as a mark.
    long mask = 0x3FF;
    for (const auto& [name, m] : namedMarkers_)
        mask |= 1L << m;
    return Send(SB::SCI_MARKERNEXT, 0, mask) >= 0;
}

int EditDocument::DigitMarkLine(int fromDigit, int fromLine) const
{
    if (fromDigit < 0 || fromDigit > 9)
        return -1;
    // Keeps the bits from fromDigit up to 9. For 3, (1 << 3) - 1 is 7, and 0x3FF without those
    // bits is 0x3F8. The result is the first line at or after fromLine with one of these digits,
    // not the line of the lowest digit.
    const long mask = 0x3FF & ~((1L << fromDigit) - 1);
    return static_cast<int>(Send(SB::SCI_MARKERNEXT, std::max(0, fromLine), mask));
}

QStringList EditDocument::MarkNamesAt(int line) const
{
    QStringList names;
    const long bits = Send(SB::SCI_MARKERGET, line);
    for (int m = 0; m <= 9; ++m)
        if (bits & (1L << m))
            names << QString::number(m);
    for (const auto& [name, m] : namedMarkers_)
        if (bits & (1L << m))
            names << name;
    return names;
}

// ---- breakpoints

bool EditDocument::HasBreakpoint(int line) const
{
    return (Send(SB::SCI_MARKERGET, line) & (1L << kBreakpointMarker)) != 0;
}

void EditDocument::AddBreakpoint(int line)
{
    // Scintilla stacks a marker that is added twice, and one delete takes away one copy, so an
    // existing breakpoint is not added again.
    if (line < 0 || line >= LineCount() || HasBreakpoint(line))
        return;
    Send(SB::SCI_MARKERADD, line, kBreakpointMarker);
    // The two markers are set and removed together; HasBreakpoint and BreakpointLines look only at
    // the first.
    Send(SB::SCI_MARKERADD, line, kBreakpointBackMarker);
    emit MarksChanged();
}

void EditDocument::RemoveBreakpoint(int line)
{
    Send(SB::SCI_MARKERDELETE, line, kBreakpointMarker);
    Send(SB::SCI_MARKERDELETE, line, kBreakpointBackMarker);
    emit MarksChanged();
}

void EditDocument::ToggleBreakpoint(int line)
{
    if (HasBreakpoint(line))
        RemoveBreakpoint(line);
    else
        AddBreakpoint(line);
}

std::vector<int> EditDocument::BreakpointLines() const
{
    std::vector<int> lines;
    const long mask = 1L << kBreakpointMarker;
    for (long l = Send(SB::SCI_MARKERNEXT, 0, mask); l >= 0; l = Send(SB::SCI_MARKERNEXT, l + 1, mask))
        lines.push_back(static_cast<int>(l));
    return lines;
}

int EditDocument::BreakpointCount() const { return static_cast<int>(BreakpointLines().size()); }

void EditDocument::ClearBreakpoints()
{
    Send(SB::SCI_MARKERDELETEALL, kBreakpointMarker);
    Send(SB::SCI_MARKERDELETEALL, kBreakpointBackMarker);
    emit MarksChanged();
}

void EditDocument::AddLinePicture(int line, int picture)
{
    if (picture < 0 || picture > 1 || line < 0 || line >= LineCount())
        return;
    Send(SB::SCI_MARKERADD, line, kPictureMarker0 + picture);
}

void EditDocument::ClearLinePictures(int picture)
{
    if (picture >= 0 && picture <= 1)
        Send(SB::SCI_MARKERDELETEALL, kPictureMarker0 + picture);
}

void EditDocument::MoveLinePicture(int picture, int from, int to)
{
    if (picture < 0 || picture > 1 || from == to)
        return;
    const int marker = kPictureMarker0 + picture;
    // If `from` really has the picture, only that line is touched. Otherwise its place is unknown,
    // for example with -1 as `from`, and it is removed everywhere so that no second one stays
    // behind. A `to` outside the text then only removes it.
    if (from >= 0 && from < LineCount() && (Send(SB::SCI_MARKERGET, from) & (1L << marker)))
        Send(SB::SCI_MARKERDELETE, from, marker);
    else
        Send(SB::SCI_MARKERDELETEALL, marker);
    AddLinePicture(to, picture);
}

// ---- search

namespace {

QRegularExpression MakeRegex(std::string_view what, const FindOptions& options)
{
    QRegularExpression::PatternOptions po = QRegularExpression::NoPatternOption;
    if (!options.matchCase)
        po |= QRegularExpression::CaseInsensitiveOption;
    // Latin-1 turns each byte into one character, so match offsets in a QString are byte offsets
    // in the line. The options' wholeWord has no effect on a regex.
    QRegularExpression re(QString::fromLatin1(what.data(), static_cast<qsizetype>(what.size())), po);
    re.optimize();
    return re;
}

// A regex match within one line: the last one starting before `before` when
// backward, else the first starting at or after `from`.
bool MatchInLine(const QRegularExpression& re, const QString& line, int from, int before, bool backward,
                 int& start, int& length)
{
    if (!backward) {
        auto m = re.match(line, from);
        if (!m.hasMatch())
            return false;
        start = static_cast<int>(m.capturedStart());
        length = static_cast<int>(m.capturedLength());
        return true;
    }
    bool found = false;
    int pos = 0;
    // Walks the matches from the left and keeps the last one that starts early enough. For \d+ in
    // "a1b22" with `before` 5, it finds 1, then 3, and returns start 3, length 2. The end of the
    // line is included for empty matches.
    while (pos <= line.size()) {
        auto m = re.match(line, pos);
        if (!m.hasMatch() || m.capturedStart() >= before)
            break;
        start = static_cast<int>(m.capturedStart());
        length = static_cast<int>(m.capturedLength());
        found = true;
        // An empty match still moves on by one, or the loop would not end.
        pos = start + std::max(1, length);
    }
    return found;
}

} // namespace

FoundRange EditDocument::Find(std::string_view what, const FindOptions& options, long from) const
{
    FoundRange r;
    if (what.empty())
        return r;
    const long len = Length();
    from = std::clamp(from, 0L, len);
    if (!options.regex) {
        int flags = 0;
        if (options.matchCase)
            flags |= SB::SCFIND_MATCHCASE;
        if (options.wholeWord)
            flags |= SB::SCFIND_WHOLEWORD;
        Send(SB::SCI_SETSEARCHFLAGS, flags);
        if (options.backward)
            Send(SB::SCI_SETTARGETRANGE, from, 0);
        else
            Send(SB::SCI_SETTARGETRANGE, from, len);
        const long pos = engine_->SendScintilla(SB::SCI_SEARCHINTARGET, static_cast<unsigned long>(what.size()),
                                                what.data());
        if (pos >= 0) {
            r.position = pos;
            // A successful search moves the target onto the match, so its end gives the length.
            r.length = Send(SB::SCI_GETTARGETEND) - pos;
        }
        return r;
    }
    const QRegularExpression re = MakeRegex(what, options);
    if (!re.isValid())
        return r;
    int line = LineFromPosition(from);
    const int column = static_cast<int>(from - LineStart(line));
    const int count = LineCount();
    bool first = true;
    // A regex sees one line at a time without its line end, so it cannot match across lines. The
    // search stops at the end or start of the text and does not wrap.
    for (; line >= 0 && line < count; line += options.backward ? -1 : 1) {
        const std::string bytes = Line(line);
        const QString text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
        int start = 0, length = 0;
        const int fromCol = first && !options.backward ? column : 0;
        // Only the first line is limited by the starting column. On the others, size + 1 also lets
        // in an empty match at the very end of the line.
        const int beforeCol = first && options.backward ? column : static_cast<int>(text.size()) + 1;
        first = false;
        if (MatchInLine(re, text, fromCol, beforeCol, options.backward, start, length)) {
            r.position = LineStart(line) + start;
            r.length = length;
            return r;
        }
    }
    return r;
}

int EditDocument::ReplaceAll(std::string_view what, std::string_view with, const FindOptions& options, long from,
                             long to, long* endOfLast)
{
    if (what.empty())
        return 0;
    const long len = Length();
    from = std::clamp(from, 0L, len);
    to = std::clamp(to, from, len);
    struct Hit {
        long position, length;
        std::string replacement;
    };
    // All hits are collected before anything changes, so replaced text is not searched again.
    std::vector<Hit> hits;
    FindOptions forward = options;
    forward.backward = false;
    if (!options.regex) {
        for (long pos = from;;) {
            FoundRange f = Find(what, forward, pos);
            // Find searches to the end of the text, so a hit reaching past `to` ends the
            // collection here.
            if (!f.found() || f.position + f.length > to)
                break;
            hits.push_back({f.position, f.length, std::string(with)});
            pos = f.position + std::max(1L, f.length);
        }
    } else {
        const QRegularExpression re = MakeRegex(what, options);
        if (!re.isValid())
            return 0;
        const QString withQ = QString::fromLatin1(with.data(), static_cast<qsizetype>(with.size()));
        for (int line = LineFromPosition(from), last = LineFromPosition(to); line <= last; ++line) {
            const long lineStart = LineStart(line);
            const std::string bytes = Line(line);
            const QString text = QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
            // On the first line this is the column of `from`; on later lines the difference is not
            // positive and the search starts at 0.
            auto it = re.globalMatch(text, static_cast<qsizetype>(std::max(0L, from - lineStart)));
            while (it.hasNext()) {
                auto m = it.next();
                const long pos = lineStart + m.capturedStart();
                // An empty match right at `to` counts as outside the range, unless `to` is the end
                // of the text.
                if (pos + m.capturedLength() > to || (m.capturedLength() == 0 && pos == to && to < len))
                    break;
                QString rep;
                for (qsizetype i = 0; i < withQ.size(); ++i) {
                    const QChar c = withQ[i];
                    // A backslash or dollar sign followed by a digit stands for a captured group,
                    // 0 being the whole match. Only one digit is read, so "$12" is group 1
                    // followed by "2". A group that does not exist gives nothing, and other
                    // backslashes and dollar signs are copied as they are.
                    if ((c == QLatin1Char('\\') || c == QLatin1Char('$')) && i + 1 < withQ.size() &&
                        withQ[i + 1].isDigit()) {
                        rep += m.captured(withQ[i + 1].digitValue());
                        ++i;
                    } else {
                        rep += c;
                    }
                }
                hits.push_back({pos, m.capturedLength(), rep.toLatin1().toStdString()});
            }
        }
    }
    if (hits.empty())
        return 0;
    if (endOfLast) {
        // Gives the end of the last replacement in the new text. With hits of length 1 at 0 and 5,
        // both replaced by "abc", the first shifts the second by 2, and the result is 5 + 2 + 3 =
        // 10. Without hits *endOfLast is left alone.
        long shift = 0;
        for (size_t i = 0; i + 1 < hits.size(); ++i)
            shift += static_cast<long>(hits[i].replacement.size()) - hits[i].length;
        *endOfLast = hits.back().position + shift + static_cast<long>(hits.back().replacement.size());
    }
    BeginUndoAction();
    // From last to first, so the positions of the hits still to be replaced stay right.
    for (auto it = hits.rbegin(); it != hits.rend(); ++it)
        ReplaceRange(it->position, it->length, it->replacement);
    EndUndoAction();
    return static_cast<int>(hits.size());
}

int EditDocument::RemoveByte(char byte)
{
    const char s[1] = {byte};
    FindOptions o;
    // Without this, removing a letter would take its other case too.
    o.matchCase = true;
    return ReplaceAll(std::string_view(s, 1), {}, o, 0, Length());
}

// ---- schemes

bool EditDocument::SetSyntaxScheme(const QString& name, const QString& xml, QString* error)
{
    SyntaxScheme parsed;
    QString message;
    // A text that fails to parse changes nothing: the stored one and the active styler stay.
    if (!SyntaxScheme::Parse(xml, parsed, &message)) {
        if (error)
            *error = message;
        return false;
    }
    if (error)
        *error = message;
    syntaxTexts_[name] = xml;
    if (name.compare(activeSyntax_, Qt::CaseInsensitive) == 0) {
        styler_ = LineStyler(parsed);
        Restyle();
    }
    return true;
}

QString EditDocument::SyntaxSchemeText(const QString& name) const
{
    auto it = syntaxTexts_.find(name);
    return it == syntaxTexts_.end() ? QString() : it->second;
}

QStringList EditDocument::SyntaxSchemeNames() const
{
    QStringList names;
    for (const auto& [n, t] : syntaxTexts_)
        names << n;
    return names;
}

void EditDocument::SetActiveSyntaxScheme(const QString& name)
{
    // The name is kept even if no text is stored for it yet. Styling is then plain until
    // SetSyntaxScheme brings a text under that name.
    activeSyntax_ = name;
    SyntaxScheme parsed;
    auto it = syntaxTexts_.find(name);
    if (it != syntaxTexts_.end() && SyntaxScheme::Parse(it->second, parsed))
        styler_ = LineStyler(parsed);
    else
        styler_ = LineStyler();
    Restyle();
}

bool EditDocument::SetColorScheme(const QString& name, const QString& xml, QString* error)
{
    ColorScheme parsed;
    QString message;
    if (!ColorScheme::Parse(xml, parsed, &message)) {
        if (error)
            *error = message;
        return false;
    }
    colorTexts_[name] = xml;
    if (name.compare(activeColor_, Qt::CaseInsensitive) == 0) {
        colors_ = parsed;
        // Unlike a syntax scheme, new colours do not need the text to be styled again, so Restyle
        // is not called.
        emit SchemesChanged();
    }
    return true;
}

QString EditDocument::ColorSchemeText(const QString& name) const
{
    auto it = colorTexts_.find(name);
    return it == colorTexts_.end() ? QString() : it->second;
}

void EditDocument::SetActiveColorScheme(const QString& name)
{
    activeColor_ = name;
    ColorScheme parsed;
    auto it = colorTexts_.find(name);
    if (it != colorTexts_.end())
        ColorScheme::Parse(it->second, parsed);
    colors_ = parsed;
    emit SchemesChanged();
}

void EditDocument::Restyle()
{
    // Everything is styled again as it comes into view.
    Send(SB::SCI_STARTSTYLING, 0, 0);
    emit SchemesChanged();
}
