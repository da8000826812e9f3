// The translation of the frame's menus, toolbar hints and DNC panel from
// the UI text table.
#include "app/FrameCommands.h"

#include "app/FrameCommandsParts.h"
#include "app/frmBase.h"
#include "platform/LangText.h"
#include "platform/qt/LangTextQt.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>

using namespace framecommands;

namespace {

// Translation entries: control name, caption text, hint text (0: none).
struct LangEntry {
    // The object name of a menu item, toolbar button or widget. It must match the name given when
    // the control was created, because a name that is not found is skipped silently.
    const char* name;
    // Number in the UI text table. With 0 the control keeps its caption, as for ButtonHelp, which
    // only gets a hint.
    int caption;
    int hint;
};

// Items of the File, Edit, Global and Search menus and of the value-box popup. Where both numbers
// are equal, as for mnuEBPToggle with 1604, one text serves as caption and hint.
const LangEntry kPass1[] = {
    {"mnuFile", 400, 401},        {"mnuFNew", 402, 403},          {"mnuFOpen", 404, 405},
    {"mnuFCatMRU", 399, 0},       {"mnuFClose", 406, 407},        {"mnuFSave", 408, 409},
    {"mnuFSaveAs", 410, 411},     {"mnuFOpenRelated", 700, 701},  {"mnuFCloseRelated", 702, 703},
    {"mnuFExit", 418, 419},       {"mnuFSearchInFiles", 1164, 1165}, {"mnuEdit", 420, 421},
    {"mnuEUndo", 422, 423},       {"mnuECut", 424, 425},          {"mnuECopy", 426, 427},
    {"mnuEPaste", 428, 429},      {"mnuEDelete", 430, 431},       {"mnuGlobal", 451, 452},
    {"mnuGReseq", 453, 454},      {"mnuGCNCFormat", 36, 37},      {"mnuSearch", 440, 441},
    {"mnuSFind", 442, 443},       {"mnuSFands", 444, 445},        {"mnuSJump", 446, 447},
    {"mnuESelectAll", 432, 433},  {"mnuESelectToMark", 434, 435}, {"mnuESetMark", 436, 437},
    {"mnuEClearMark", 438, 439},  {"mnuGFormat", 459, 460},       {"mnuGTransform", 461, 462},
    {"mnuGConvert", 572, 573},    {"mnuEColumns", 570, 571},      {"mnuESelectTool", 560, 561},
    {"mnuELAbsInc", 716, 717},    {"mnuEAscii", 712, 713},        {"mnuEShowHex", 714, 715},
    {"mnuEDateTime", 586, 587},   {"mnuEFilename", 588, 589},     {"mnuEOpskip", 590, 591},
    {"mnuEBPToggle", 1604, 1604}, {"mnuEBPClearAll", 1605, 1605}, {"mnuSFTool", 448, 385},
    {"mnuSFSpeed", 449, 386},     {"mnuSFFeed", 450, 387},        {"mnuSJTop", 550, 389},
    {"mnuSJBot", 552, 390},       {"mnuSJMark", 554, 388},        {"mnuEInsert", 504, 505},
    {"mnuCommentSelected", 506, 507}, {"mnuEBlkskip", 508, 509},  {"mnuEBlkskipInsert", 510, 511},
    {"mnuEBlkskipRemove", 512, 513}, {"mnuCopyAll", 514, 516},    {"mnuPaste", 515, 517},
    {"mnuFExtractSubs", 1582, 1584}, {"mnuFMergeSubs", 1583, 1585}, {"mnuAVarToggle", 1586, 1587},
};

// The three ButtonFind entries carry the hint numbers of their menu items in the first table: 385
// for tool, 386 for speed and 387 for feed. They are not in kMirrors, so a changed number has to
// be changed in both tables.
const LangEntry kPass2[] = {
    {"mnuWindow", 491, 492},   {"mnuWCascade", 493, 494}, {"mnuWTileH", 566, 567},       {"mnuWTileV", 568, 569},
    {"mnuHelp", 497, 498},     {"mnuHHelp", 499, 500},    {"ButtonHelp", 0, 500},        {"mnuDNCHelp", 732, 733},
    {"mnuHAbout", 501, 502},   {"mnuOEditor", 477, 478},  {"mnuHelpReference", 1350, 1355}, {"mnuOTool", 481, 482},
    {"mnuAnalysis", 471, 472}, {"mnuACompare", 115, 476}, {"mnuAGeneral", 473, 474},     {"mnuABPlot", 708, 709},
    {"mnuCalcs", 463, 464},    {"mnuCBasic", 465, 466},   {"mnuCTrig", 467, 468},        {"mnuCProg", 469, 470},
    {"mnuFInsert", 416, 417},  {"mnuFPrint", 412, 413},   {"ButtonFindTchg", 0, 385},    {"ButtonFindSchg", 0, 386},
    {"ButtonFindFchg", 0, 387},
};

// Holds widgets of the DNC panel as well as menu items, so applying it depends on both lookups in
// TranslateMainForm. It is used only in DNC mode.
const LangEntry kDncGroup[] = {
    {"cmdStart", 310, 1100},          {"lblDNCTotCharsDesc", 1000, 0}, {"lblDNCSentCharsDesc", 1001, 0},
    {"lblDNCTEstFinishDesc", 1002, 0}, {"lblDNCTElapsedDesc", 1003, 0}, {"lblDNCpsdesc", 1004, 0},
    {"cmdCloseDNC", 300, 0},          {"cmdStop", 338, 1101},          {"optBtnTrack", 0, 1102},
    {"cmdDNCSaveAs", 1124, 1106},     {"lblDNCStatusDesc", 1006, 0},   {"mnuDNC", 718, 719},
    {"mnuDNCDown", 720, 721},         {"mnuDNCUp", 722, 723},          {"mnuDNCTerm", 724, 725},
    {"mnuODNCCfg", 726, 727},         {"mnuODNCMlist", 728, 729},      {"mnuODNCMCfg", 730, 731},
};

} // namespace

// Pass 1 has to run before pass 2, because the toolbar buttons copy hints that pass 1 puts on the
// File, Edit and Search items. The DNC group is not tied to a pass: in DNC mode it is applied on
// each call, and a number other than 1 or 2 applies nothing else.
void FrameCommands::TranslateMainForm(int pass)
{
    auto apply = [this](const LangEntry* begin, const LangEntry* end) {
        for (const LangEntry* e = begin; e != end; ++e) {
            // Menu items and toolbar buttons are found by Item(); labels and panel buttons are not
            // among them and are looked up as child widgets of the frame.
            QObject* control = Item(e->name);
            if (!control)
                control = frame_.findChild<QWidget*>(QString::fromLatin1(e->name));
            if (!control)
                continue;
            if (e->caption)
                TranslateControlText(control, e->caption);
            // A hint is replaced only when the table has a text for it, so an incomplete table
            // does not blank the hint already there.
            if (e->hint && HasLangText(e->hint))
                SetHint(control, LangQ(e->hint));
        }
    };
    if (pass == 1)
        apply(std::begin(kPass1), std::end(kPass1));
    else if (pass == 2) {
        apply(std::begin(kPass2), std::end(kPass2));
        QComboBox* types = frame_.findChild<QComboBox*>(QStringLiteral("ListFiletypesBox"));
        // The box is looked up under two names; if neither exists, types stays null and the loop
        // below ends at its first test.
        if (!types)
            types = frame_.findChild<QComboBox*>(QStringLiteral("ListFiletypes"));
        // Entry i takes text 996 + i, so entry 2 gets text 998. At most four entries are
        // translated, fewer if the list is shorter, and an entry without a text keeps its own.
        for (int i = 0; types && i < 4 && i < types->count(); ++i)
            if (HasLangText(996 + i))
                types->setItemText(i, LangQ(996 + i));
        // The toolbar buttons that mirror a menu command show its hint.
        static const std::pair<const char*, const char*> kMirrors[] = {
            {"ButtonNew", "mnuFNew"},          {"ButtonOpen", "mnuFOpen"},       {"ButtonSave", "mnuFSave"},
            {"ButtonSaveAs", "mnuFSaveAs"},    {"ButtonCut", "mnuECut"},         {"ButtonCopy", "mnuECopy"},
            {"ButtonPaste", "mnuEPaste"},      {"ButtonUndo", "mnuEUndo"},       {"ButtonExit", "mnuFExit"},
            {"ButtonPrint", "mnuFPrint"},      {"ButtonSearch", "mnuSFind"},     {"ButtonGotoTop", "mnuSJTop"},
            {"ButtonGotoBottom", "mnuSJBot"},  {"buttonFindMark", "mnuSJMark"},  {"ButtonResequence", "mnuGReseq"},
            {"ButtonWindowsCascade", "mnuWCascade"}, {"ButtonWindowsTileHorizontal", "mnuWTileH"},
            {"ButtonWindowsTileVertical", "mnuWTileV"}, {"buttonGlobalBlanks", "mnuGCNCFormat"},
            {"buttonGlobalWordFormat", "mnuGFormat"}, {"buttonAnalysis", "mnuAGeneral"}, {"buttonBPlot", "mnuABPlot"}};
        // This must follow the apply() call for kPass2, since some sources, such as mnuFPrint and
        // the Window items, get their hints only there.
        for (const auto& [button, menuItem] : kMirrors) {
            QAction* b = Item(button);
            QAction* m = Item(menuItem);
            // Either name may be missing, and both may lead to the same action, which then already
            // has its hint.
            if (b && m && b != m)
                SetHint(b, m->statusTip());
        }
    }
    if (frame_.dncMode) {
        // The status value is not part of kDncGroup, which holds only its description label, so it
        // is set here, and again on each call in DNC mode.
        if (auto* status = frame_.findChild<QLabel*>(QStringLiteral("lblDNCStatus")))
            status->setText(QStringLiteral("---"));
        apply(std::begin(kDncGroup), std::end(kDncGroup));
    }
}
