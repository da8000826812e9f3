#include "editor/frmChild.h"

#include "platform/FileTextReader.h"
#include "syntaxedit/LoadFile.h"
#include "editor/DocumentHost.h"
#include "editor/DocumentSchemes.h"
#include "editor/EditorSettings.h"
#include "editor/SaveLeftovers.h"
#include "ncwords/ProgramKind.h"
#include "platform/Cp1252.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "settings/RegData.h"

#include <Qsci/qsciscintillabase.h>
#include <QCloseEvent>
#include <QFile>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace {

QString PathText(const std::string& s)
{
    return QString::fromStdString(platform::readableUtf8(s));
}

std::string Upper(std::string s)
{
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The extension without its dot, letters as written; "" when the name has none.
std::string ExtensionOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    return path.substr(dot + 1);
}

NulSettings NulsFrom(const RegData& reg)
{
    NulSettings s;
    s.substitute = static_cast<char>(reg.GetNullSubstitute());
    s.removeNulls = reg.GetRemoveNullsSw();
    return s;
}

// Files that the desktop would run rather than show: executables, scripts and
// desktop entries.
bool IsRunnable(const std::string& path)
{
    static const char* kRunnable[] = {"EXE", "COM", "BAT", "CMD", "SH", "BASH", "CSH", "ZSH", "PY",  "PL",
                                      "RB",  "JAR", "APPIMAGE", "RUN", "BIN", "DESKTOP", "VBS", "PS1", "MSI", "LNK"};
    const std::string ext = Upper(ExtensionOf(path));
    for (const char* r : kRunnable)
        if (ext == r)
            return true;
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)))
        return true;
    char head[4] = {};
    std::ifstream in(path, std::ios::binary);
    in.read(head, 4);
    return (head[0] == '#' && head[1] == '!') || (head[0] == 0x7F && head[1] == 'E' && head[2] == 'L');
}

bool WildMatch(const char* pattern, const char* text)
{
    // '*' and '?' without regard to case.
    if (*pattern == '\0')
        return *text == '\0';
    if (*pattern == '*')
        return WildMatch(pattern + 1, text) || (*text && WildMatch(pattern, text + 1));
    if (*text && (*pattern == '?' || std::toupper(static_cast<unsigned char>(*pattern)) ==
                                         std::toupper(static_cast<unsigned char>(*text))))
        return WildMatch(pattern + 1, text + 1);
    return false;
}

} // namespace

void DocumentHost::ApplyEditorSettings(TMDIChild& child)
{
    ::ApplyEditorSettings(child, regData(), textMode());
}

TMDIChild::TMDIChild(DocumentHost& host, QWidget* parent) : QWidget(parent), host_(host)
{
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    text1Doc = new EditDocument(this);
    InstallDocumentSchemes(*text1Doc);
    text1View = new EditView(this);
    text1View->SetDocument(text1Doc);
    text1View->SetEditorFont(QStringLiteral("Courier New"), 10, false, false);
    text1View->SetTabWidth(2);
    text1View->SetReadOnlyBackground(16776176);
    text1View->SetBreakpointBackground(15790320);
    layout->addWidget(text1View);
    text2Doc = new EditDocument(this);
    text2Doc->SetUndoCollection(false);
    text2View = new EditView(this);
    text2View->SetDocument(text2Doc);
    text2View->hide();
    layout->addWidget(text2View);
    textSearchResultsDoc = new EditDocument(this);
    textSearchResultsDoc->SetUndoCollection(false);
    textSearchResultsDoc->SetReadOnly(true);
    textSearchResultsView = new EditView(this);
    textSearchResultsView->SetDocument(textSearchResultsDoc);
    textSearchResultsView->SetCurrentLineBackground(10841427);
    textSearchResultsView->hide();
    layout->addWidget(textSearchResultsView);
    KorvDoc = new EditDocument(this);
    text1Doc->SetModified(false);
    connect(text1Doc, &EditDocument::ModifiedChanged, this, [this] { text1DocDocChanged(); });
    connect(text1Doc->Engine(), &QsciScintillaBase::SCN_MODIFIED, this, [this](int, int type) {
        if (type & (QsciScintillaBase::SC_MOD_BEFOREINSERT | QsciScintillaBase::SC_MOD_BEFOREDELETE))
            dncChanged = true;
    });
    setFocusProxy(text1View);
    InstallCommandHandlers();
}

TMDIChild::~TMDIChild()
{
    UnregisterCompareWindow();
}

// ---- caption

std::string TMDIChild::Caption() const
{
    return windowTitle().toStdString();
}

void TMDIChild::SetCaption(const std::string& given)
{
    // A file name made on another system reads with its 8-bit characters.
    const std::string caption = platform::readableUtf8(given);
    setWindowTitle(QString::fromStdString(caption));
    host_.WindowCaptionChanged(*this, caption);
    emit CaptionChanged();
}

std::string TMDIChild::PlainCaption() const
{
    std::string c = Caption();
    if (c.size() >= 2 && c.compare(c.size() - 2, 2, " *") == 0)
        c.erase(c.size() - 2);
    return c;
}

std::string TMDIChild::ApplicationTitle() const
{
    const auto* sub = qobject_cast<const QMdiSubWindow*>(parentWidget());
    if (sub && sub->isMaximized())
        return host_.msgCaption() + " - " + Caption();
    return host_.msgCaption();
}

void TMDIChild::text1DocDocChanged()
{
    // The Show All results leave the document editable above them.
    if (viewMode != 0 && viewMode != 3)
        return;
    std::string caption = Caption();
    if (caption.empty())
        return;
    if (text1Doc->Modified()) {
        if (caption.find('*') == std::string::npos)
            caption += " *";
    } else {
        if (!caption.empty() && caption.back() == '*')
            caption.erase(caption.size() - std::min<size_t>(2, caption.size()));
        const size_t suffix = caption.find("   <>   ");
        if (suffix != std::string::npos)
            caption.erase(suffix, 100);
    }
    if (caption != Caption())
        SetCaption(caption);
}

void TMDIChild::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        host_.SetApplicationTitle(ApplicationTitle());
}

// ---- files

void TMDIChild::ShowLoadFailure(const std::string& name)
{
    const std::string why = WhyNotReadable(name);
    platform::prompter().message({host_.msgCaption(),
                                  LangTextOr(90, "Unable to read file") + " " + name +
                                      (why.empty() ? std::string() : "\n" + why),
                                  platform::Icon::Warning, platform::Buttons::Ok, 0});
}

bool TMDIChild::LoadFile(const std::string& name, bool readOnlyFlag, bool reload)
{
    RegData& reg = host_.regData();
    readOnly = readOnlyFlag;
    host_.SetApplicationTitle(ApplicationTitle());
    const char substitute = static_cast<char>(reg.GetNullSubstitute());
    // Taken before the read: a change while reading counts as a change.
    const platform::FileIdentity identity = platform::FileIdentity::Of(name);
    LineEndMap lineEnds;
    // The file is read as it is. One that turns out to hold NUL bytes is read
    // again with them made the substitute or left out, unless it also holds
    // the substitute character: then it keeps its NUL bytes in the document,
    // drawn as the substitute, since saving could not tell the two apart
    // otherwise. A reload stays one undo step.
    if (reload)
        text1Doc->BeginUndoAction();
    bool hasNulls = false, holdNuls = false;
    int loaded = LoadFileIntoDocument(*text1View, name, false, true, NulsFrom(reg), &lineEnds, reload, &hasNulls);
    if (loaded == kLoadOk && hasNulls) {
        holdNuls = !reg.GetRemoveNullsSw() && FileHoldsByte(name, substitute);
        if (!holdNuls)
            loaded = LoadFileIntoDocument(*text1View, name, false, false, NulsFrom(reg), &lineEnds, reload);
    }
    if (reload)
        text1Doc->EndUndoAction();
    if (loaded != kLoadOk) {
        ShowLoadFailure(name);
        return false;
    }
    fileName = name;
    diskFile = identity;
    text1Doc->SetFileLineEnds(lineEnds);
    loadedWithNuls = hasNulls && !holdNuls;
    text1View->ShowNulAs(substitute);
    lastWriteTime = reg.GetFileChangeSw() ? FileWriteTimeOf(name) : 0;
    extension = ExtensionOf(name);
    host_.ApplyEditorSettings(*this);
    UpdatePathHint();
    docType = DetectDocType(*text1Doc);
    ApplySyntaxScheme(*text1Doc, docType);
    if (docType == 1)
        plainText = true;
    host_.ShowDocType(docType);
    if (hasNulls && (reg.GetWarnInfo() & 1)) {
        std::string notice;
        if (reg.GetRemoveNullsSw())
            notice = LangTextOr(901, "Null characters were removed");
        else
            notice = LangTextOr(50, "Null characters are represented by ") +
                     platform::cp1252ToUtf8(std::string(1, static_cast<char>(reg.GetNullSubstitute())));
        platform::prompter().message({host_.msgCaption(), notice, platform::Icon::None, platform::Buttons::Ok, 0});
    }
    if (!reload)
        text1Doc->EmptyUndoBuffer();
    text1Doc->SetReadOnly(readOnlyFlag || host_.viewMode());
    host_.DocumentStateChanged(*this);
    return true;
}

void TMDIChild::InsertFile(const std::string& name)
{
    // NUL bytes become the substitute only in a document that stands for its
    // NULs that way; elsewhere they stay NUL bytes, drawn as the substitute.
    text1View->ShowNulAs(static_cast<char>(host_.regData().GetNullSubstitute()));
    const bool keepNuls = !loadedWithNuls && !host_.regData().GetRemoveNullsSw();
    if (LoadFileIntoDocument(*text1View, name, true, keepNuls, NulsFrom(host_.regData())) != kLoadOk)
        ShowLoadFailure(name);
}

void TMDIChild::AskReload()
{
    if (compareState == 2)
        return; // asked again by the next watch, once the run has ended
    asking_ = true;
    // Edits not saved yet go with a reload: the question says so.
    const std::string question = text1Doc->Modified()
                                     ? "File has been changed elsewhere. Reload it and discard your changes?"
                                     : LangTextOr(938, "File has been changed elsewhere. Reload it?");
    const platform::Answer a = platform::prompter().message(
        {host_.msgCaption(), fileName + "\n\n" + question, platform::Icon::Warning, platform::Buttons::YesNo, 1});
    asking_ = false;
    if (a != platform::Answer::Yes)
        return;
    if (viewMode == 1)
        cmdCloseClick(); // the reload replaces the text the compare aligned
    text1Doc->SetReadOnly(false);
    // One undo step: Undo brings the text before the reload back.
    if (LoadFile(fileName, readOnly, true))
        text1Doc->SetModified(false); // only a successful load makes the document unchanged
    text1Doc->SetReadOnly(readOnly || host_.viewMode());
}

// ---- document type and schemes

int TMDIChild::DetectDocType(EditDocument& document) const
{
    if (host_.textMode())
        return 1;
    const RegData& reg = host_.regData();
    if (reg.Ebo().On() && reg.Ebo().IsActive(extension)) {
        if (auto section = reg.Ebo().SectionFor(this)) {
            const int type = reg.Ebo().Ini().ReadInteger(*section, "FContents", -1);
            if (type != -1)
                return type;
        }
    }
    return static_cast<int>(
        DetectProgramKind(document.LineCount(), [&document](int line) { return document.Line(line); }));
}

void TMDIChild::ApplySyntaxScheme(EditDocument& document, int type)
{
    if (type == 0)
        UpdateFanucSyntaxRegex(document, host_.regData(), this);
    document.SetActiveSyntaxScheme(QString::fromStdString(SyntaxSchemeForType(type)));
}

void TMDIChild::SetDocType(int type)
{
    docType = type;
    plainText = type == 1;
    ApplySyntaxScheme(*text1Doc, type);
    text1View->viewport()->update();
    // Commands that depend on the type (Analysis, Extract) follow it.
    host_.DocumentStateChanged(*this);
}

// ---- related files

void TMDIChild::UpdatePathHint()
{
    if (IsUntitled() || fileName.empty())
        return;
    pathHint = host_.ShortenPath(fileName, 80);
    setToolTip(PathText(pathHint));
}

void TMDIChild::OpenRelatedFiles()
{
    RegData& reg = host_.regData();
    std::vector<std::string> patterns;
    if (reg.GetRelatedFileOption(0)) {
        patterns.push_back("*");
    } else {
        std::string list = reg.GetRFExtensions();
        const auto notBlank = [](unsigned char c) { return !std::isspace(c); };
        list.erase(list.begin(), std::find_if(list.begin(), list.end(), notBlank));
        list.erase(std::find_if(list.rbegin(), list.rend(), notBlank).base(), list.end());
        if (list.empty())
            return;
        size_t start = 0;
        for (size_t semi; (semi = list.find(';', start)) != std::string::npos; start = semi + 1)
            patterns.push_back(list.substr(start, semi - start));
        if (start < list.size())
            patterns.push_back(list.substr(start));
    }
    std::string folder;
    if (reg.GetRelatedFileOption(1)) {
        if (IsUntitled())
            return;
        folder = fileName.substr(0, fileName.find_last_of('/') + 1);
    } else {
        folder = reg.GetRFDirectory();
        if (folder.empty() || folder.back() != '/')
            folder += '/';
    }
    std::string name = fileName.substr(fileName.find_last_of('/') + 1);
    const size_t dot = name.find_last_of('.');
    const std::string base = (dot == std::string::npos ? name : name.substr(0, dot)) + ".";
    std::vector<std::string> found;
    namespace fs = std::filesystem;
    for (const auto& pattern : patterns) {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder, ec)) {
            const std::string n = entry.path().filename().string();
            if (!entry.is_regular_file(ec) || n.empty() || n[0] == '.')
                continue;
            if (WildMatch((base + pattern).c_str(), n.c_str()) && Upper(n) != Upper(name))
                names.push_back(folder + n);
        }
        std::sort(names.begin(), names.end());
        found.insert(found.end(), names.begin(), names.end());
    }
    if (reg.GetRelatedFileOption(2))
        for (const auto& pattern : patterns)
            host_.FindRelatedInSubfolders(folder, base + pattern, name, found);
    for (size_t i = 0; i < found.size() && i < 10; ++i) {
        // The desktop opens only documents; programs, scripts and desktop
        // entries open here as text.
        if (reg.GetRelatedFileOption(5) && !IsRunnable(found[i]) && host_.OpenWithDesktop(found[i]))
            continue;
        OpenRelatedFile(found[i]);
    }
    if (found.size() > 10)
        platform::prompter().message(
            {"", LangTextOr(297, "More than 10 related files were found. Only the first 10 are shown."),
             platform::Icon::None, platform::Buttons::Ok, 0});
}

TMDIChild* TMDIChild::OpenRelatedFile(const std::string& path)
{
    // Asked before the window is made: no empty window behind the question.
    OfferSaveLeftovers(host_.msgCaption(), path, host_.viewMode() ? LeftoverQuestion::Tell : LeftoverQuestion::Ask);
    TMDIChild* child = host_.CreateChild();
    if (!child)
        return nullptr;
    RegData& reg = host_.regData();
    // Related files open like File > Open: locks, NUL bytes, the change watch.
    const bool ro = reg.GetRelatedFileOption(3) || host_.LockFileForEdit(path);
    child->SetCaption(path + (ro ? LangTextOr(127, " (Read Only)") : std::string()));
    child->related = true;
    child->relatedParent = this;
    // The same reader as File > Open: NUL bytes, file time for the change watch.
    if (!child->LoadFile(path, ro)) {
        child->fileName = path;
        child->extension = ExtensionOf(path);
    }
    child->text1Doc->SetModified(false);
    return child;
}

// ---- tool-image block

int TMDIChild::FindToolImageBlock(bool remove, const std::string& startText, const std::string& endText)
{
    FindOptions plain;
    plain.matchCase = true;
    const FoundRange start = text1Doc->Find(startText, plain, 0);
    if (!start.found())
        return -1;
    const FoundRange end = text1Doc->Find(endText, plain, start.position);
    if (!end.found())
        return -1;
    const int first = text1Doc->LineFromPosition(start.position);
    const int last = text1Doc->LineFromPosition(end.position);
    text1View->SetSelectionPositions(end.position, end.position + end.length);
    if (remove) {
        text1Doc->BeginUndoAction();
        for (int i = first; i <= last; ++i)
            text1Doc->DeleteLine(first);
        text1Doc->EndUndoAction();
    }
    return first;
}

// ---- close

bool TMDIChild::FormCloseQuery()
{
    if (viewMode == 1) {
        if (compareState == 2) {
            cmdCloseClick(); // stops the run, which then returns by itself
            return false;
        }
        if (!host_.compareMode()) {
            cmdCloseClick();
            return false;
        }
    }
    RegData& reg = host_.regData();
    if (tag & 1) {
        // The position of mark "0" for other programs, then the save question as always.
        const int line = text1Doc->MarkLine("0");
        int characters = 0;
        if (line > 0)
            for (int l = 0; l <= line; ++l)
                characters += text1Doc->LineLength(l);
        host_.SaveMarkPosition(characters, line + 1);
    }
    if (reg.Ebo().On() && reg.Ebo().IsActive(extension))
        if (auto section = reg.Ebo().SectionFor(this))
            reg.Ebo().Ini().WriteInteger(*section, "FContents", docType);
    if (!text1Doc->Modified())
        return true;
    const std::string who = IsUntitled() ? PlainCaption() : fileName;
    const platform::Answer a = platform::prompter().message(
        {host_.msgCaption(), who + "\n\n" + LangTextOr(91, "File has been changed. Do you want to save it?"),
         platform::Icon::Warning, platform::Buttons::YesNoCancel, 2});
    if (a == platform::Answer::Yes) {
        // A save that fails, or a Save As that is cancelled, keeps the window open.
        const bool saved = (readOnly || IsUntitled()) ? host_.SaveAsDialog(*this) : host_.SaveDocument(*this);
        return saved;
    }
    if (a == platform::Answer::No) {
        if (host_.macroLibLoaded())
            text1Doc->SetModified(false);
        return true;
    }
    return false;
}

void TMDIChild::FormClose()
{
    if (panCControls) // windows that never compared leave the stored options alone
        host_.regData().SetACOpts(CompareOptionBits());
    host_.ReleaseFileLock(fileName);
    host_.SetApplicationTitle(host_.msgCaption());
    host_.WindowClosing(*this);
}

void TMDIChild::CloseByProgram()
{
    QPointer<TMDIChild> self(this);
    closeByProgram_ = true;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
        sub->close();
    else
        close();
    if (self)
        closeByProgram_ = false;
}

void TMDIChild::closeEvent(QCloseEvent* event)
{
    // A viewer and a restricted editor keep their document: File > Close is
    // not offered there, so neither its key nor the window's own close
    // button closes it.
    if (!closeByProgram_ && (host_.viewMode() || host_.restrictedMode())) {
        event->ignore();
        return;
    }
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    FormClose();
    event->accept();
}
