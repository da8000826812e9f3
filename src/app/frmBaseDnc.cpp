// The frame's DNC data: the machine list and dnc.ini, the old registry's
// machines, the tape code table and the preparation of the send file. The
// work is done by the engines in src/dnc; these are the frame's entry points.
#include "app/ChildDocWindow.h"
#include "app/frmBase.h"
#include "dnc/CaretNotation.h"
#include "dnc/MachineList.h"
#include "dnc/MachineRegistry.h"
#include "dnc/SendPrep.h"
#include "editor/frmChild.h"
#include "platform/AtomicFile.h"
#include "platform/IniFile.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/TempFile.h"
#include "platform/TraceCodes.h"
#include "settings/RegData.h"
#include "syntaxedit/EditDocument.h"

#include <QLabel>

namespace {

std::string InvalidName()
{
    return LangTextOr(1125, "Invalid name entry");
}

} // namespace

std::string TMainForm::EncodeControlChars(const std::string& text, int mode)
{
    return dnc::EncodeControlChars(text, mode);
}

// Returns false without DNC mode or an ini file, and also when the engine reports the list as not
// yet converted. ShowDncMachines takes false as the signal to convert the registry machines.
bool TMainForm::LoadMachineList()
{
    SetTraceCode(10150);
    if (!dncMode || !dncIni)
        return false;
    int32_t format = 0;
    const bool converted = dnc::ReadMachineList(*dncIni, machines, format, InvalidName());
    triggerFormat = format;
    return converted;
}

// Callers describe their edit as a function, which MergeIntoFile applies to the file, with
// dncIniLockWait as its limit for the lock. A failure is shown to the user here, so callers need
// not report it again.
bool TMainForm::UpdateDncIni(const std::function<void(platform::IniFile&)>& change)
{
    std::string error;
    if (dncIni && dnc::MergeIntoFile(*dncIni, change, &error, dncIniLockWait))
        return true;
    platform::prompter().error(msgCaption, error);
    return false;
}

bool TMainForm::WriteMachineList()
{
    return WriteMachineList(machines);
}

// Callers can pass an edited copy: if the file cannot be written, machines keeps the old entries.
// The address check skips the self-assignment when the other overload passes machines itself. The
// menus are refreshed after a failed write too.
bool TMainForm::WriteMachineList(const std::vector<MEntry>& list)
{
    SetTraceCode(10056);
    if (!dncMode)
        return false;
    const bool written = UpdateDncIni([&list](platform::IniFile& ini) { dnc::WriteMachineSections(ini, list); });
    // The list in memory changes only with the file.
    if (written && &list != &machines)
        machines = list;
    RefreshDncMenus();
    return written;
}

void TMainForm::ConvertMachineRegistry(const std::string& keyPath)
{
    SetTraceCode(10055);
    if (!dncMode || !regData)
        return;
    int32_t format = triggerFormat;
    dnc::ConvertMachineRegistry(regData->GetRegistry(), keyPath, machines, format, InvalidName());
    triggerFormat = format;
}

void TMainForm::ShowDncMachines()
{
    if (LoadMachineList()) {
        RefreshDncMenus();
        return;
    }
    // Converted once; writing the list builds the menus.
    ConvertMachineRegistry(dnc::kOldMachineKey);
    WriteMachineList();
    UpdateDncIni([](platform::IniFile& ini) { ini.WriteInteger(dnc::kFormatSection, "Fmt", 0); });
}

void TMainForm::BuildTapeCodeTable(int mode)
{
    SetTraceCode(10067);
    dnc::BuildTapeCodeTable(tapeTable, mode);
}

std::string TMainForm::ParseIncludeLine(const std::string& text, int position, int& start, int& end)
{
    SetTraceCode(10065);
    std::size_t s = 0, e = 0;
    // A negative position counts as the start of the text; cast directly, -1 would become the
    // largest size_t.
    std::string name = dnc::ParseIncludeLine(text, position < 0 ? 0 : static_cast<std::size_t>(position), s, e);
    start = static_cast<int>(s);
    end = static_cast<int>(e);
    return name;
}

bool TMainForm::IsEmptyBlock(const char* block, int length, bool spacesOnly)
{
    SetTraceCode(10066);
    // A negative length is treated as an empty block, for the same reason as the position in
    // ParseIncludeLine.
    return dnc::IsEmptyBlock(block, length < 0 ? 0 : static_cast<std::size_t>(length), spacesOnly);
}

bool TMainForm::PrepareSendFile(std::string& error)
{
    SetTraceCode(10064);
    error.clear();
    // With no editor document or no valid machine selected, the result is false and error stays
    // empty, so callers cannot rely on a message being there.
    auto* active = dynamic_cast<ChildDocWindow*>(ActiveDocWindow());
    if (!active || curMachine < 0 || curMachine >= static_cast<int>(machines.size()))
        return false;
    TMDIChild& child = active->Child();
    sendStartLine = 0;
    skippedLines.clear();
    // The mark is cleared on the other documents first, so that among the listed windows just the
    // one being sent carries it.
    for (DocWindow* w : DocWindows())
        if (auto* c = dynamic_cast<ChildDocWindow*>(w))
            c->Child().dncPrepared = false;
    child.dncPrepared = true;
    child.dncChanged = false;

    EditDocument& doc = *child.text1Doc;
    int startLine = 0;
    // The question appears only if this bit is set and mark 0 exists. Answering No, or having no
    // mark, leaves startLine at 0, which sends the whole text.
    if (child.tag & 1) {
        const int mark = doc.MarkLine(QStringLiteral("0"));
        if (mark >= 0 &&
            platform::prompter().ask(msgCaption,
                                     LangTextOr(1013, "Start sending at mark 0? (Select No to send entire file)"),
                                     platform::Buttons::YesNo) == platform::Answer::Yes)
            startLine = mark;
    }

    // The previous send file is removed before its name is overwritten; afterwards nothing here
    // would know which file to delete.
    if (!sendTempFile.empty())
        platform::removeFile(sendTempFile);
    sendTempFile = platform::createTempFile("vxk");
    if (sendTempFile.empty()) {
        error = "Unable to create the send file in the temporary folder";
        return false;
    }

    dnc::SendRequest request;
    // Whole lines from the start line to the end of the document.
    request.text = startLine ? doc.TextRange(doc.LineStart(startLine), doc.Length()) : doc.Text();
    request.startLine = startLine;
    request.nullSubstitute = regData->GetNullSubstitute();
    request.outputPath = sendTempFile;
    if (!child.IsUntitled())
        request.documentFolder = platform::AtomicFile::DirName(child.fileName);
    // Returning true cancels, so Yes stops the preparation and No goes on with the entire file.
    request.cancelWithoutStartSequence = [this] {
        return platform::prompter().ask(msgCaption,
                                        "Specified Start Sequence not found in file. Cancel?\n (Select No to send "
                                        "entire file)",
                                        platform::Buttons::YesNo) == platform::Answer::Yes;
    };
    const MEntry& machine = machines[curMachine];
    const dnc::SendResult r = dnc::PrepareSendFile(std::move(request), machine);
    // The user is told here, so error stays empty, and the results of the previous preparation are
    // not replaced by those in r.
    if (r.outOfMemory) {
        platform::MessageRequest box;
        box.text = LangTextOr(1012, "Insufficient memory to filter file");
        platform::prompter().message(box);
        return false;
    }
    sendStartLine = r.sendStartLine;
    skippedLines = r.skippedLines;
    sendEobChar = r.sendEobChar;
    sendFileSize = r.bytes;
    if (machine.charCode == 1)
        BuildTapeCodeTable(0);
    // The character total on the panel changes only after a successful preparation, whereas the
    // members above take over the result either way.
    if (r.ok)
        if (auto* total = findChild<QLabel*>(QStringLiteral("lblDNCTotChars")))
            total->setText(QString::number(r.bytes));
    error = r.error;
    return r.ok;
}
