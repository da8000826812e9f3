/*
 * Brings the second text of a compare into a compare view, from disk or from another open window,
 * and then lets the window enter compare mode. With a single window the command asks for a file;
 * with more it shows a selection window whose answer leads either to the file reader or to the
 * window copy. Both ways replace the document's text with undo collection paused and the document
 * writable for that scope. The text and its name must be in place before compare mode starts,
 * because the compare layout works out the second text's type and the caption from them.
 */
#include "editor/CompareInput.h"

#include "editor/DocumentHost.h"
#include "editor/frmChild.h"
#include "editor/frmCompSel.h"
#include "platform/Cp1252.h"
#include "platform/FileTextReader.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "settings/RegData.h"
#include "syntaxedit/LoadFile.h"

#include "editor/CompareDocument.h"
#include "platform/qt/WindowPlacement.h"

bool LoadCompareFile(TMDIChild& window, EditView& view, const std::string& path)
{
    DocumentHost& host = window.host();
    const RegData& reg = host.regData();
    NulSettings nuls;
    nuls.substitute = static_cast<char>(reg.GetNullSubstitute());
    nuls.removeNulls = false;
    EditDocument& doc = *view.Document();
    UndoCollectionPause pause(doc);
    // Destroyed before the pause above, so the read-only state is back before undo collection is
    // turned on again.
    WritableScope writable(doc);
    // Read as it is; a file that turns out to hold NUL bytes is read again
    // with them made the substitute.
    bool hasNulls = false;
    bool read = LoadFileIntoDocument(view, path, false, true, nuls, nullptr, false, &hasNulls) == kLoadOk;
    if (read && hasNulls)
        read = LoadFileIntoDocument(view, path, false, false, nuls) == kLoadOk;
    // Without NUL bytes the first read decides the result. With them the second read decides, and
    // success may still bring the notice below.
    if (!hasNulls) {
        if (!read) {
            const std::string why = WhyNotReadable(path);
            platform::prompter().message({host.msgCaption(),
                                          LangTextOr(90, "Unable to read file") + " " + path +
                                              (why.empty() ? std::string() : "\n" + why),
                                          platform::Icon::Warning, platform::Buttons::Ok, 0});
        }
        return read;
    }
    if (!read) {
        platform::prompter().message(
            {host.msgCaption(), LangTextOr(90, "Could not read file."), platform::Icon::None, platform::Buttons::Ok, 0});
        return false;
    }
    // Bit 0 of the setting switches the notice on. The substitute is a single Windows-1252 byte,
    // so it is converted before it joins the UTF-8 message.
    if (reg.GetWarnInfo() & 1)
        platform::prompter().message({host.msgCaption(),
                                      LangTextOr(50, "Null characters are represented by ") +
                                          platform::cp1252ToUtf8(std::string(1, nuls.substitute)),
                                      platform::Icon::None, platform::Buttons::Ok, 0});
    return true;
}

void CopyOpenWindowText(EditDocument& target, const std::string& name, const std::vector<TMDIChild*>& windows)
{
    const TMDIChild* source = nullptr;
    // The window that owns the target is passed over, so a text is not copied onto itself.
    // Matching the caption as well finds untitled windows, which CompareCandidates offers by
    // caption.
    for (const TMDIChild* w : windows)
        if (w && w->text1Doc != &target && (w->fileName == name || w->Caption() == name))
            source = w;
    if (!source)
        return;
    UndoCollectionPause pause(target);
    WritableScope writable(target);
    target.SetText(source->UserText());
    // Undo steps kept from the replaced text would not fit the new one.
    target.EmptyUndoBuffer();
}

std::vector<TCompareSelect::Candidate> CompareCandidates(const std::vector<TMDIChild*>& windows,
                                                         const TMDIChild* leaveOut)
{
    std::vector<TCompareSelect::Candidate> candidates;
    for (size_t i = 0; i < windows.size(); ++i) {
        const TMDIChild* w = windows[i];
        // The index is the place in `windows`, not in the candidate list: with windows A, B, C and
        // B left out, C is the second candidate but keeps index 2.
        if (w && w != leaveOut)
            candidates.push_back({w->IsUntitled() ? w->Caption() : w->fileName, static_cast<int>(i)});
    }
    return candidates;
}

bool RunCompareCommand(TMDIChild* active, const std::vector<TMDIChild*>& windows, CompareCommandState& state,
                       QWidget* owner)
{
    // A running compare handles events, so this command can arrive in the middle of one and is
    // refused here.
    if (!active || active->viewMode == 1 || active->text1Doc->LineCount() <= 1 || TMDIChild::AnyCompareRunning())
        return false;
    const RegData& reg = active->host().regData();
    // The folder keeps its closing slash: "/nc/part.nc" gives "/nc/". Without a slash, npos + 1
    // wraps to 0 and the folder is empty.
    const std::string folder =
        active->IsUntitled() ? reg.GetStartDir() : active->fileName.substr(0, active->fileName.find_last_of('/') + 1);
    std::string name;
    if (windows.size() <= 1) {
        platform::FileRequest request;
        request.filter = reg.GetFilter();
        request.title = LangTextOr(74, "Select File to Compare Against");
        request.initialDir = folder;
        const platform::FileResult result = platform::prompter().openFile(request);
        if (!result.accepted || result.file().empty())
            return false;
        name = result.file();
        if (!LoadCompareFile(*active, *active->text2View, name))
            return false;
    } else {
        state.compareWindow = active;
        TCompareSelect select(CompareCandidates(windows, active), reg.GetFilter(), folder, false, owner);
        // The starting value of dialogPos means that no position has been stored yet, so the
        // window is not placed by hand.
        if (state.dialogPos[0] != -12345678)
            platform::placeWindow(select, QPoint(state.dialogPos[0], state.dialogPos[1]));
        if (select.exec() != QDialog::Accepted)
            return false;
        name = select.chosenName;
        state.compareFromFile = select.compareFromFile;
        state.compareWindowIndex = select.compareWindowIndex;
        if (owner)
            owner->update();
        if (state.compareFromFile) {
            if (!LoadCompareFile(*active, *active->text2View, name))
                return false;
        } else {
            CopyOpenWindowText(*active->text2Doc, name, windows);
        }
    }
    active->otherFileName = name;
    return active->EnterCompareMode();
}
