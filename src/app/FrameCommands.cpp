#include "app/FrameCommands.h"

#include "app/BlockEdit.h"
#include "app/frmBase.h"
#include "calc/qt/CalcHost.h"
#include "calc/qt/frmCalcGeo.h"
#include "calc/qt/frmCalcg.h"
#include "calc/qt/frmCalcp.h"
#include "editor/DocumentHost.h"
#include "editor/MDIFindHost.h"
#include "editor/frmChild.h"
#include "editor/frmColDelete.h"
#include "editor/frmFindRep.h"
#include "editor/frmHexS.h"
#include "editor/frmIAscii.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/qt/QtText.h"
#include "platform/TraceCodes.h"
#include "platform/qt/LangTextQt.h"
#include "settings/RegData.h"
#include "syntaxedit/ViewHelpers.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QGuiApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpression>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

#include <map>

FrameCommands* frameCommands = nullptr;

namespace {

// The menu items of the Edit, Search, Action and Calcs menus, in order. A
// name "-" is a separator; kind 'm' opens a submenu that the following items
// of kind 's' fill.
struct ItemDef {
    const char* menu;
    char kind; // 'i' item, 's' item of the last submenu, 'm' submenu, '-' separator
    const char* name;
    const char* caption;
    const char* hint;
};

const ItemDef kItems[] = {
    {"mnuEdit", 'i', "mnuEUndo", "&Undo", "Undo the last change"},
    {"mnuEdit", '-', "", "", ""},
    {"mnuEdit", 'i', "mnuECut", "Cu&t", "Cut the selection to the clipboard"},
    {"mnuEdit", 'i', "mnuECopy", "&Copy", "Copy the selection to the clipboard"},
    {"mnuEdit", 'i', "mnuEPaste", "&Paste", "Paste the clipboard"},
    {"mnuEdit", 'i', "mnuEDelete", "&Delete", "Delete the selection"},
    {"mnuEdit", 'i', "mnuEColumns", "De&lete Columns...", "Delete text by columns"},
    {"mnuEdit", '-', "", "", ""},
    {"mnuEdit", 'i', "mnuESelectAll", "Select &All", "Select the whole document"},
    {"mnuEdit", 'i', "mnuESelectTool", "S&elect Tool Range", "Select the blocks of the current tool"},
    {"mnuEdit", 'm', "mnuEInsert", "C&omments", "|Insert comments"},
    {"mnuEdit", 's', "mnuCommentSelected", "&Comment selected blocks", "Turn the selected blocks into comments"},
    {"mnuEdit", 's', "mnuEDateTime", "&Date and Time", "Insert the date and time"},
    {"mnuEdit", 's', "mnuEFilename", "&File Name", "Insert the file name"},
    {"mnuEdit", 'm', "mnuEBlkskip", "&Block Skips (/)", "|Block skips"},
    {"mnuEdit", 's', "mnuEBlkskipInsert", "&Insert", "Insert block skips on the selected blocks"},
    {"mnuEdit", 's', "mnuEBlkskipRemove", "&Remove", "Remove block skips from the selected blocks"},
    {"mnuEdit", 'i', "mnuELAbsInc", "Li&near Abs<->Inc...", "Convert selected blocks between absolute and incremental"},
    {"mnuEdit", 'i', "mnuEAscii", "&Insert ASCII Character...", "Insert a character by its code"},
    {"mnuEdit", 'i', "mnuEShowHex", "Show &Hex ", "Show the character codes of the line under the mouse"},
    {"mnuEdit", '-', "", "", ""},
    {"mnuEdit", 'i', "mnuESelectToMark", "&Select to Mark", "Select from the caret to a mark"},
    {"mnuEdit", 'i', "mnuESetMark", "Set &Mark", "Set a mark on the caret line"},
    {"mnuEdit", 'i', "mnuEClearMark", "Clea&r Mark", "Clear a mark"},
    {"mnuEdit", '-', "", "", ""},
    {"mnuEdit", 'i', "mnuEBPToggle", "&Toggle Breakpoint", "Toggle Breakpoint"},
    {"mnuEdit", 'i', "mnuEBPClearAll", "C&lear All Breakpoints", "Clear All Breakpoints"},
    {"mnuEdit", '-', "", "", ""},
    {"mnuEdit", 'i', "mnuOEditor", "Editor &Options...", "Fonts, colours, folders and editing options"},

    {"mnuSearch", 'i', "mnuSFind", "&Find...", "Find and replace text"},
    {"mnuSearch", 'm', "mnuSFands", "Feeds and &Speeds", "|Find tool, feed and speed changes"},
    {"mnuSearch", 's', "mnuSFTool", "Next &Tool Change", "Go to next Tool Change"},
    {"mnuSearch", 's', "mnuSFSpeed", "Next &Spindle Speed Change", "Go to next spindle speed change"},
    {"mnuSearch", 's', "mnuSFFeed", "Next &Feed Rate Change", "Go to next feed rate change"},
    {"mnuSearch", '-', "", "", ""},
    {"mnuSearch", 'm', "mnuSJump", "&Jump to", "|Jump"},
    {"mnuSearch", 's', "mnuSJTop", "&Top", "Go to top of file"},
    {"mnuSearch", 's', "mnuSJBot", "&Bottom", "Go to bottom of file"},
    {"mnuSearch", 's', "mnuSJMark", "&Mark", "Go to mark"},

    {"mnuGlobal", 'i', "mnuGReseq", "&Reseq...", "Renumber the blocks"},
    {"mnuGlobal", 'i', "mnuGFormat", "&Word Format...", "Format the address words"},
    {"mnuGlobal", 'i', "mnuGTransform", "&Adjust...", "Translate, scale, rotate, mirror, feeds and speeds"},
    {"mnuGlobal", 'i', "mnuGConvert", "&Conversions...", "Convert the program to another format"},
    {"mnuGlobal", 'i', "mnuGCNCFormat", "&Program Format...", "Add / remove spaces, EOB, comments, special characters"},

    {"mnuCalcs", 'i', "mnuCBasic", "&Basic Calculator...", "Calculator with trigonometric functions"},
    {"mnuCalcs", 'i', "mnuCTrig", "&Geometry Calculator...", "Triangles, points, arcs and polygons"},
    {"mnuCalcs", 'i', "mnuCProg", "&Programming Calculator...", "Conversions, feeds, speeds, drill point, tapping, holes, lettering"},
    {"mnuCalcs", 'i', "mnuCMTB", "MTB", ""},
};

// Items whose tool window is not part of the program yet: present, disabled.
const char* const kNotYetBuilt[] = {"mnuOTool"};

// Toolbar buttons of those items: they are enabled exactly while their item is.
const std::pair<const char*, const char*> kButtonsOfUnbuilt[] = {
    {"ButtonPrint", "mnuFPrint"},          {"ButtonHelp", "mnuHHelp"},
};

// Translation entries: control name, caption text, hint text (0: none).
struct LangEntry {
    const char* name;
    int caption;
    int hint;
};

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

const LangEntry kPass2[] = {
    {"mnuWindow", 491, 492},   {"mnuWCascade", 493, 494}, {"mnuWTileH", 566, 567},       {"mnuWTileV", 568, 569},
    {"mnuHelp", 497, 498},     {"mnuHHelp", 499, 500},    {"ButtonHelp", 0, 500},        {"mnuDNCHelp", 732, 733},
    {"mnuHAbout", 501, 502},   {"mnuOEditor", 477, 478},  {"mnuHelpReference", 1350, 1355}, {"mnuOTool", 481, 482},
    {"mnuAnalysis", 471, 472}, {"mnuACompare", 115, 476}, {"mnuAGeneral", 473, 474},     {"mnuABPlot", 708, 709},
    {"mnuCalcs", 463, 464},    {"mnuCBasic", 465, 466},   {"mnuCTrig", 467, 468},        {"mnuCProg", 469, 470},
    {"mnuFInsert", 416, 417},  {"mnuFPrint", 412, 413},   {"ButtonFindTchg", 0, 385},    {"ButtonFindSchg", 0, 386},
    {"ButtonFindFchg", 0, 387},
};

const LangEntry kDncGroup[] = {
    {"cmdStart", 310, 1100},          {"lblDNCTotCharsDesc", 1000, 0}, {"lblDNCSentCharsDesc", 1001, 0},
    {"lblDNCTEstFinishDesc", 1002, 0}, {"lblDNCTElapsedDesc", 1003, 0}, {"lblDNCpsdesc", 1004, 0},
    {"cmdCloseDNC", 300, 0},          {"cmdStop", 338, 1101},          {"optBtnTrack", 0, 1102},
    {"cmdDNCSaveAs", 1124, 1106},     {"lblDNCStatusDesc", 1006, 0},   {"mnuDNC", 718, 719},
    {"mnuDNCDown", 720, 721},         {"mnuDNCUp", 722, 723},          {"mnuDNCTerm", 724, 725},
    {"mnuODNCCfg", 726, 727},         {"mnuODNCMlist", 728, 729},      {"mnuODNCMCfg", 730, 731},
};

bool ClipboardHasText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasText();
}

bool ShiftHeld() { return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier; }

// Sets a caption or hint on a menu item, submenu, button, label or other widget.
void SetText(QObject* control, const QString& text)
{
    if (auto* a = qobject_cast<QAction*>(control))
        a->setText(text);
    else if (auto* m = qobject_cast<QMenu*>(control))
        m->setTitle(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(control))
        b->setText(text);
    else if (auto* l = qobject_cast<QLabel*>(control))
        l->setText(text);
}

void SetHint(QObject* control, const QString& hint)
{
    if (auto* m = qobject_cast<QMenu*>(control))
        control = m->menuAction();
    if (auto* a = qobject_cast<QAction*>(control)) {
        a->setStatusTip(hint);
        a->setToolTip(hint);
    } else if (auto* w = qobject_cast<QWidget*>(control)) {
        w->setToolTip(hint);
        w->setStatusTip(hint);
    }
}

QString LangQ(int n) { return QString::fromUtf8(GetLangText(n)); }

// The routes of the frame's commands (one frame per process; a test's next
// frame starts without the routes of the last one).
std::map<std::string, std::function<void()>>& Routes()
{
    static std::map<std::string, std::function<void()>> routes;
    return routes;
}

// The calculators' host: the frame's shared dialog position and the value
// boxes' popup.
class FrameCalcHost : public BasicCalcHost {
public:
    FrameCalcHost(TMainForm& frame, FrameCommands& commands) : frame_(frame), commands_(commands) {}
    QPoint dialogPos() const override { return {frame_.dialogPos[0], frame_.dialogPos[1]}; }
    void setDialogPos(QPoint pos) override { frame_.dialogPos = {pos.x(), pos.y()}; }
    void attachEditMenu(QWidget* field) override
    {
        field->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(field, &QWidget::customContextMenuRequested, field, [this, field](const QPoint& at) {
            commands_.editPopupMenuPopup(field);
            commands_.editPopupMenu->exec(field->mapToGlobal(at));
        });
    }

private:
    TMainForm& frame_;
    FrameCommands& commands_;
};

} // namespace

// ------------------------------------------------------------------ setup

FrameCommands::FrameCommands(TMainForm& frame) : QObject(&frame), frame_(frame)
{
    setObjectName(QStringLiteral("frameCommands"));
    frameCommands = this;
    Routes().clear();
    ownCalcHost_ = std::make_unique<FrameCalcHost>(frame, *this);
    calcHost = ownCalcHost_.get();
    findHost_ = std::make_unique<MDIFindHost>([this] { return ActiveChild(); }, nullptr);
    BuildMenus();
    ConnectHandlers();
    if (QMdiArea* area = frame_.mdiArea())
        connect(area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
            if (TMDIChild* c = ChildOf(sub))
                c->UpdateMarkButtons();
            else if (!sub)
                MarkButtonsChanged(false, false);
        });
}

void FrameCommands::SetBusy(bool busy)
{
    if (busy == busy_)
        return;
    busy_ = busy;
    // The size grip shows exactly while the bar does not.
    frame_.statusBar()->setSizeGripEnabled(!busy);
    // Menus, toolbars and the document windows take no input while a
    // file-wide operation lets events through: nothing may close or change
    // the document it works on.
    std::vector<QWidget*> widgets{frame_.menuBar(), frame_.mdiArea()};
    for (QToolBar* bar : frame_.findChildren<QToolBar*>())
        widgets.push_back(bar);
    if (busy) {
        focusBeforeBusy_ = QApplication::focusWidget();
        disabled_.clear();
        for (QWidget* w : widgets)
            if (w && w->isEnabled()) {
                w->setEnabled(false);
                disabled_.push_back(w);
            }
    } else {
        for (const QPointer<QWidget>& w : disabled_)
            if (w)
                w->setEnabled(true);
        disabled_.clear();
        if (focusBeforeBusy_)
            focusBeforeBusy_->setFocus();
    }
}

FrameCommands::~FrameCommands()
{
    // The tool windows that use the find host go first.
    if (findReplace && findReplace->parent() == &frame_)
        delete findReplace;
    if (ASCIIForm && ASCIIForm->parent() == &frame_)
        delete ASCIIForm;
    if (frameCommands == this)
        frameCommands = nullptr;
}

FrameCommands* InstallFrameCommands(TMainForm& frame)
{
    if (auto* existing = frame.findChild<FrameCommands*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new FrameCommands(frame);
}

QAction* FrameCommands::Item(const char* name) const
{
    const QString n = QString::fromLatin1(name);
    for (QAction* a : frame_.findChildren<QAction*>(n))
        return a;
    if (auto* m = frame_.findChild<QMenu*>(n))
        return m->menuAction();
    return nullptr;
}

QAction* FrameCommands::AddItem(QMenu* menu, const char* name, const char* caption, const char* hint)
{
    QAction* a = Item(name);
    if (!a) {
        a = menu->addAction(QString());
        a->setObjectName(QString::fromLatin1(name));
    }
    a->setText(QString::fromUtf8(caption));
    SetHint(a, QString::fromUtf8(hint));
    return a;
}

QMenu* FrameCommands::AddSubmenu(QMenu* menu, const char* name, const char* caption, const char* hint)
{
    QMenu* sub = frame_.findChild<QMenu*>(QString::fromLatin1(name));
    if (!sub) {
        if (QAction* old = Item(name)) // an item of that name becomes the submenu
            old->deleteLater(), old->setObjectName(QString());
        sub = menu->addMenu(QString::fromUtf8(caption));
        sub->setObjectName(QString::fromLatin1(name));
        sub->menuAction()->setObjectName(QString::fromLatin1(name));
    }
    sub->setTitle(QString::fromUtf8(caption));
    SetHint(sub, QString::fromUtf8(hint));
    return sub;
}

void FrameCommands::BuildMenus()
{
    QMenu* sub = nullptr;
    for (const ItemDef& d : kItems) {
        QMenu* menu = frame_.findChild<QMenu*>(QString::fromLatin1(d.menu));
        if (!menu)
            continue;
        switch (d.kind) {
        case '-': menu->addSeparator(); break;
        case 'm': sub = AddSubmenu(menu, d.name, d.caption, d.hint); break;
        case 's': AddItem(sub ? sub : menu, d.name, d.caption, d.hint); break;
        default: AddItem(menu, d.name, d.caption, d.hint); break;
        }
    }
    if (QAction* find = Item("mnuSFind"))
        find->setShortcut(QKeySequence::Find);
    if (QAction* mtb = Item("mnuCMTB"))
        mtb->setVisible(false);
    for (const char* n : kNotYetBuilt)
        if (QAction* a = Item(n); a && !Routes().count(n))
            a->setEnabled(false);

    // Mark drop-downs of the menu items; the toolbar's mark button has its own.
    const char* markItems[] = {"mnuSJMark", "mnuESelectToMark", "mnuESetMark", "mnuEClearMark"};
    const MarkMode modes[] = {MarkMode::GoTo, MarkMode::SelectTo, MarkMode::Set, MarkMode::Clear};
    for (int i = 0; i < 4; ++i) {
        markPopups_[i] = new QMenu(&frame_);
        markPopups_[i]->setObjectName(QStringLiteral("markPopup_") + QString::fromLatin1(markItems[i]));
        connect(markPopups_[i], &QMenu::aboutToShow, this,
                [this, i, mode = modes[i]] { markPopupPopup(*markPopups_[i], mode); });
    }
    SetMarkItemStyle("mnuESetMark", markPopups_[2], true);
    SetMarkItemStyle("mnuSJMark", markPopups_[0], true);

    editPopupMenu = new QMenu(&frame_);
    editPopupMenu->setObjectName(QStringLiteral("editPopupMenu"));
    auto popupItem = [this](const char* name, const char* caption) {
        QAction* a = editPopupMenu->addAction(QString::fromUtf8(caption));
        a->setObjectName(QString::fromLatin1(name));
        return a;
    };
    connect(popupItem("mnuCopyAll", "&Copy Value"), &QAction::triggered, this, [this] { mnuCopyAllClick(popupControl_); });
    connect(popupItem("mnuPaste", "&Paste Value"), &QAction::triggered, this, [this] { mnuPasteClick(popupControl_); });
    connect(popupItem("mnuInsert", "&Insert ASCII Value..."), &QAction::triggered, this,
            [this] { mnuInsertClick(popupControl_); });
}

void FrameCommands::SetMarkItemStyle(const char* name, QMenu* popup, bool dropDown)
{
    QAction* a = Item(name);
    if (!a || (a->menu() == popup) == dropDown)
        return;
    a->setMenu(dropDown ? popup : nullptr);
}

void FrameCommands::ConnectHandlers()
{
    auto on = [this](const char* name, auto handler) {
        if (QAction* a = Item(name))
            connect(a, &QAction::triggered, this, handler);
    };
    on("mnuEUndo", [this] { UndoBtnClick(); });
    on("mnuECut", [this] { CutBtnClick(); });
    on("mnuECopy", [this] { CopyBtnClick(); });
    on("mnuEPaste", [this] { PasteBtnClick(); });
    on("mnuEDelete", [this] { mnuEDeleteClick(); });
    on("mnuESelectAll", [this] { mnuESelectAllClick(); });
    on("mnuESelectTool", [this] { mnuESelectToolClick(); });
    on("mnuESelectToMark", [this] { mnuESelectToMarkClick(0); });
    on("mnuESetMark", [this] { mnuESetMarkClick(0); });
    on("mnuEClearMark", [this] { mnuEClearMarkClick(0); });
    on("mnuEColumns", [this] { mnuEColumnsClick(); });
    on("mnuEAscii", [this] { mnuEAsciiClick(); });
    on("mnuEShowHex", [this] { mnuEShowHexClick(); });
    on("mnuEDateTime", [this] { mnuEDateTimeClick(); });
    on("mnuEFilename", [this] { mnuEFilenameClick(); });
    on("mnuCommentSelected", [this] { mnuCommentSelectedClick(); });
    on("mnuEBlkskipInsert", [this] { mnuEBlkskipInsertClick(); });
    on("mnuEBlkskipRemove", [this] { mnuEBlkskipRemoveClick(); });
    on("mnuEBPToggle", [this] { mnuEBPToggleClick(); });
    on("mnuEBPClearAll", [this] { mnuEBPClearAllClick(); });
    on("mnuSFind", [this] { mnuSFindClick(); });
    on("mnuSFTool", [this] { mnuSFToolClick(); });
    on("mnuSFSpeed", [this] { mnuSFSpeedClick(); });
    on("mnuSFFeed", [this] { mnuSFFeedClick(); });
    on("mnuSJTop", [this] { mnuSJTopClick(); });
    on("mnuSJBot", [this] { mnuSJBotClick(); });
    // Without marks 1-9 the item has no drop-down: it goes to mark 0, as the
    // toolbar's mark button does, rather than doing nothing while enabled.
    on("mnuSJMark", [this] { buttonFindMarkClick(); });
    on("mnuFOpenRelated", [this] { mnuFOpenRelatedClick(); });
    on("mnuFCloseRelated", [this] { mnuFCloseRelatedClick(); });
    on("mnuCBasic", [this] { mnuCBasicClick(); });
    on("mnuCTrig", [this] { mnuCTrigClick(); });
    on("mnuCProg", [this] { mnuCProgClick(); });
    for (const char* n : kNotYetBuilt)
        on(n, [this, name = std::string(n)] {
            auto it = Routes().find(name);
            if (it != Routes().end() && it->second)
                it->second();
        });
    for (auto [menu, handler] : {std::pair{"mnuEdit", &FrameCommands::mnuEditClick},
                                 std::pair{"mnuSearch", &FrameCommands::mnuSearchClick},
                                 std::pair{"mnuGlobal", &FrameCommands::mnuGlobalClick},
                                 std::pair{"mnuCalcs", &FrameCommands::mnuCalcsClick}})
        if (QMenu* m = frame_.findChild<QMenu*>(QString::fromLatin1(menu)))
            connect(m, &QMenu::aboutToShow, this, handler);
}

void FrameCommands::Start()
{
    if (findReplace)
        return;
    findHost_ = std::make_unique<MDIFindHost>([this] { return ActiveChild(); }, Settings());
    findHost_->viewerMode = frame_.viewMode;
    findHost_->textMode = frame_.textMode;
    findReplace = new TfindReplace(*findHost_, &frame_);
}

void FrameCommands::ConnectToolbars()
{
    // Toolbar buttons whose command differs from their menu item's.
    auto button = [this](const char* name, auto handler) {
        if (QAction* b = Item(name)) {
            disconnect(b, &QAction::triggered, nullptr, nullptr);
            connect(b, &QAction::triggered, this, handler);
        }
    };
    for (const auto& [name, item] : kButtonsOfUnbuilt) {
        QAction* b = Item(name);
        QAction* m = Item(item);
        if (b && m && b != m) {
            b->setEnabled(m->isEnabled());
            connect(m, &QAction::enabledChanged, b, &QAction::setEnabled);
        }
    }
    button("ButtonSearch", [this] { SearchBtnClick(); });
    button("ButtonFindTchg", [this] { ToolBtnClick(); });
    button("ButtonFindSchg", [this] { SSpeedBtnClick(); });
    button("ButtonFindFchg", [this] { FeedBtnClick(); });
    button("buttonFindMark", [this] { buttonFindMarkClick(); });
    // The adjust dialog's buttons open it on their own page.
    const std::pair<const char*, int> adjust[] = {
        {"buttonGlobalTranslate", 1}, {"buttonGlobalRotate", 2}, {"ButtonFandS", 3}, {"buttonMirror", 4}};
    for (const auto& [name, tab] : adjust)
        button(name, [this, tab] {
            frame_.adjustTab = tab;
            if (QAction* a = Item("mnuGTransform"); a && a->isEnabled())
                a->trigger();
        });
    if (QAction* mark = Item("buttonFindMark")) {
        toolbarMarkPopup_ = new QMenu(&frame_);
        toolbarMarkPopup_->setObjectName(QStringLiteral("markPopup"));
        connect(toolbarMarkPopup_, &QMenu::aboutToShow, this,
                [this] { markPopupPopup(*toolbarMarkPopup_, MarkMode::GoTo); });
        mark->setEnabled(false);
    }
    if (auto* types = frame_.findChild<QComboBox*>(QStringLiteral("ListFiletypesBox")))
        types->setToolTip(types->toolTip());
}

void FrameCommands::RouteTo(const char* name, std::function<void()> handler)
{
    // Items still listed as not built are already wired to their route (see
    // ConnectHandlers); a built item gets its trigger here, once.
    bool wired = false;
    for (const char* n : kNotYetBuilt)
        wired = wired || std::string_view(n) == name;
    const bool first = Routes().count(name) == 0;
    Routes()[name] = std::move(handler);
    if (QAction* a = Item(name)) {
        a->setEnabled(true);
        if (!wired && first)
            connect(a, &QAction::triggered, this, [key = std::string(name)] {
                auto it = Routes().find(key);
                if (it != Routes().end() && it->second)
                    it->second();
            });
    }
}

// ------------------------------------------------------------------ active window

TMDIChild* FrameCommands::ActiveChild() const
{
    return ChildOf(frame_.CurrentWindow());
}

TMDIChild* FrameCommands::ChildOf(QMdiSubWindow* sub)
{
    if (!sub)
        return nullptr;
    if (auto* child = qobject_cast<TMDIChild*>(sub->widget()))
        return child;
    return sub->findChild<TMDIChild*>();
}

std::vector<TMDIChild*> FrameCommands::Children() const
{
    std::vector<TMDIChild*> list;
    if (QMdiArea* area = frame_.mdiArea())
        for (QMdiSubWindow* sub : area->subWindowList())
            if (TMDIChild* c = ChildOf(sub))
                list.push_back(c);
    return list;
}

bool FrameCommands::Routable(const char* name)
{
    for (const char* n : kNotYetBuilt)
        if (std::string_view(n) == name)
            return Routes().count(name) > 0;
    return true;
}

bool FrameCommands::ActiveIsRelatedFile() const
{
    SetTraceCode(10152);
    TMDIChild* child = ActiveChild();
    return child && child->related;
}

RegData* FrameCommands::Settings() const
{
    if (settings)
        return settings;
    TMDIChild* child = ActiveChild();
    return child ? &child->host().regData() : nullptr;
}

// ------------------------------------------------------------------ Edit

void FrameCommands::UndoBtnClick()
{
    if (TMDIChild* c = ActiveChild())
        c->mnuEUndoClick();
}

void FrameCommands::CutBtnClick()
{
    if (TMDIChild* c = ActiveChild())
        c->text1View->Cut();
}

void FrameCommands::CopyBtnClick()
{
    if (TMDIChild* c = ActiveChild())
        c->text1View->Copy();
}

void FrameCommands::PasteBtnClick()
{
    SetTraceCode(10114);
    TMDIChild* c = ActiveChild();
    if (!c)
        return;
    BeginWaitCursor();
    if (ClipboardHasText() && !c->readOnly && !c->text1Doc->ReadOnly()) {
        c->text1View->SuspendRepaint();
        c->text1View->Paste();
        c->text1View->ResumeRepaint();
    }
    EndWaitCursor();
}

void FrameCommands::mnuEDeleteClick()
{
    if (TMDIChild* c = ActiveChild(); c && !c->text1Doc->ReadOnly())
        c->text1View->DeleteSelection();
}

void FrameCommands::mnuESelectAllClick()
{
    if (TMDIChild* c = ActiveChild())
        c->mnuESelectAllClick();
}

void FrameCommands::mnuESelectToolClick()
{
    if (TMDIChild* c = ActiveChild())
        c->mnuESelectToolClick();
}

void FrameCommands::mnuESelectToMarkClick(int mark)
{
    if (TMDIChild* c = ActiveChild())
        c->mnuESelectToMarkClick(mark);
}

void FrameCommands::mnuESetMarkClick(int mark)
{
    if (TMDIChild* c = ActiveChild())
        c->mnuESetMarkClick(mark);
}

void FrameCommands::mnuEClearMarkClick(int mark)
{
    if (TMDIChild* c = ActiveChild())
        c->mnuEClearMarkClick(mark);
}

void FrameCommands::mnuEColumnsClick()
{
    TMDIChild* c = ActiveChild();
    if (!c || c->text1Doc->LineCount() < 2)
        return;
    Tdelcolumn dialog(*findHost_, &frame_);
    dialog.exec();
}

void FrameCommands::mnuEAsciiClick()
{
    TASCIIForm::Open(*findHost_, TASCIIForm::kEditor, &frame_);
}

void FrameCommands::mnuEShowHexClick()
{
    THexSingle::Open(&frame_);
}

QString FrameCommands::DateTimeText(const QDateTime& when, const QLocale& locale)
{
    // The locale's short time without its seconds (and their fraction).
    static const QRegularExpression seconds(QStringLiteral("[^HhmAaPp\\s]*\\s*s+(\\W*z+)?"));
    QString timeFormat = locale.timeFormat(QLocale::ShortFormat);
    timeFormat.remove(seconds);
    return locale.toString(when.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
           locale.toString(when.time(), timeFormat.trimmed());
}

void FrameCommands::mnuEDateTimeClick()
{
    TMDIChild* c = ActiveChild();
    if (!c || c->text1Doc->ReadOnly())
        return;
    InsertAsDocumentText(*c, DateTimeText(QDateTime::currentDateTime(), QLocale()));
}

// The document holds Windows-1252 bytes: text goes in converted, and a
// character the code page cannot hold is reported instead of mangled.
void FrameCommands::InsertAsDocumentText(TMDIChild& c, const QString& text)
{
    std::string bytes;
    QString missing;
    if (!platform::toCp1252Exact(text, bytes, &missing)) {
        platform::prompter().error(frame_.msgCaption, "The character \"" + platform::toUtf8(missing) +
                                                          "\" cannot be written in this document's character set "
                                                          "(Windows-1252); nothing was inserted.");
        return;
    }
    c.text1View->ReplaceSelection(bytes);
}

void FrameCommands::mnuEFilenameClick()
{
    TMDIChild* c = ActiveChild();
    if (!c || c->IsUntitled() || c->text1Doc->ReadOnly())
        return;
    // As it is, also when typing goes in capitals: file names on Linux are
    // case-sensitive, and an upper-cased path names a file that is not there.
    InsertAsDocumentText(*c, QFile::decodeName(QByteArray::fromStdString(c->fileName)));
}

bool FrameCommands::LineCommandOk(TMDIChild* child) const
{
    return child && !child->text1Doc->ReadOnly();
}

void FrameCommands::ApplyBlockRule(int rule)
{
    TMDIChild* c = ActiveChild();
    if (LineCommandOk(c))
        ApplyBlockEdit(*c->text1View, static_cast<BlockEditRule>(rule), c->docType);
}

void FrameCommands::mnuCommentSelectedClick() { ApplyBlockRule(static_cast<int>(BlockEditRule::Comment)); }
void FrameCommands::mnuEBlkskipInsertClick() { ApplyBlockRule(static_cast<int>(BlockEditRule::InsertSkip)); }
void FrameCommands::mnuEBlkskipRemoveClick() { ApplyBlockRule(static_cast<int>(BlockEditRule::RemoveSkip)); }

void FrameCommands::mnuEBPToggleClick()
{
    if (TMDIChild* c = ActiveChild())
        c->text1Doc->ToggleBreakpoint(c->text1View->CaretLine());
}

void FrameCommands::mnuEBPClearAllClick()
{
    if (TMDIChild* c = ActiveChild())
        c->text1Doc->ClearBreakpoints();
}

// ------------------------------------------------------------------ Search

void FrameCommands::mnuSFindClick()
{
    TMDIChild* c = ActiveChild();
    if (!c || c->text1Doc->LineCount() < 2)
        return;
    SearchBtnClick();
}

void FrameCommands::SearchBtnClick()
{
    QMdiArea* area = frame_.mdiArea();
    if (!area || area->subWindowList().isEmpty())
        return;
    Start();
    if (findReplace)
        findReplace->ShowFind();
}

void FrameCommands::mnuSFToolClick()
{
    if (TMDIChild* c = ActiveChild())
        c->FindNextChange(0, ShiftHeld());
}

void FrameCommands::mnuSFSpeedClick()
{
    if (TMDIChild* c = ActiveChild())
        c->FindNextChange(2, ShiftHeld());
}

void FrameCommands::mnuSFFeedClick()
{
    if (TMDIChild* c = ActiveChild())
        c->FindNextChange(1, ShiftHeld());
}

void FrameCommands::ToolBtnClick()
{
    if (!ActiveIsRelatedFile())
        mnuSFToolClick();
}

void FrameCommands::SSpeedBtnClick()
{
    if (!ActiveIsRelatedFile())
        mnuSFSpeedClick();
}

void FrameCommands::FeedBtnClick()
{
    if (!ActiveIsRelatedFile())
        mnuSFFeedClick();
}

void FrameCommands::mnuSJTopClick()
{
    if (TMDIChild* c = ActiveChild())
        c->mnuSJTopClick();
}

void FrameCommands::mnuSJBotClick()
{
    if (TMDIChild* c = ActiveChild())
        c->mnuSJBotClick();
}

void FrameCommands::buttonFindMarkClick()
{
    TMDIChild* c = ActiveChild();
    if (!c)
        return;
    const int line = c->text1Doc->MarkLine(QStringLiteral("0"));
    if (line >= 0)
        c->text1View->SetCaret(line, 0);
}

void FrameCommands::markPopupGotoClick(int mark)
{
    if (TMDIChild* c = ActiveChild())
        c->mnuSJMarkClick(mark);
}

// ------------------------------------------------------------------ File, Calcs, file type

void FrameCommands::mnuFOpenRelatedClick()
{
    SetTraceCode(10036);
    if (TMDIChild* c = ActiveChild())
        c->OpenRelatedFiles();
}

void FrameCommands::mnuFCloseRelatedClick()
{
    SetTraceCode(10037);
    TMDIChild* active = ActiveChild();
    QMdiArea* area = frame_.mdiArea();
    if (!active || !area)
        return;
    for (QMdiSubWindow* sub : area->subWindowList()) {
        TMDIChild* child = ChildOf(sub);
        if (child && child != active && child->related && child->relatedParent == active)
            sub->close();
    }
}

void FrameCommands::mnuCBasicClick() { TCalcGeneral::showTool(*calcHost, &frame_); }
void FrameCommands::mnuCTrigClick() { TCalcGeo::showTool(*calcHost, &frame_); }
void FrameCommands::mnuCProgClick() { TCalcProg::showTool(*calcHost, &frame_); }

void FrameCommands::ListFiletypesClick(int index)
{
    if (TMDIChild* c = ActiveChild())
        c->SetDocType(index);
}

// ------------------------------------------------------------------ menu states

void FrameCommands::MarkButtonsChanged(bool anyMark, bool dropDown)
{
    markButtonEnabled = anyMark;
    markDropDownEnabled = dropDown;
    if (QAction* b = Item("buttonFindMark")) {
        b->setEnabled(anyMark);
        if (toolbarMarkPopup_ && (b->menu() == toolbarMarkPopup_) != dropDown) {
            b->setMenu(dropDown ? toolbarMarkPopup_ : nullptr);
            for (QToolBar* bar : frame_.findChildren<QToolBar*>())
                if (auto* tool = qobject_cast<QToolButton*>(bar->widgetForAction(b)))
                    tool->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
}

void FrameCommands::mnuEditClick()
{
    TMDIChild* c = ActiveChild();
    auto enable = [this](const char* name, bool on) {
        if (QAction* a = Item(name))
            a->setEnabled(on && Routable(name));
    };
    if (!c) {
        for (const char* n : {"mnuEAscii", "mnuEPaste", "mnuELAbsInc", "mnuEInsert", "mnuOEditor", "mnuEColumns",
                              "mnuESelectAll", "mnuESetMark", "mnuESelectTool", "mnuEShowHex", "mnuEBlkskip",
                              "mnuCommentSelected", "mnuEBPToggle", "mnuEBPClearAll"})
            enable(n, false);
        return;
    }
    const int lines = c->text1Doc->LineCount();
    const bool selection = c->text1View->HasSelection();
    const bool ncType = c->docType == 0 || c->docType == 3;
    enable("mnuEUndo", c->text1Doc->CanUndo());
    enable("mnuECut", selection);
    enable("mnuECopy", selection);
    enable("mnuEDelete", selection);
    enable("mnuEPaste", ClipboardHasText());
    for (const char* n : {"mnuESelectAll", "mnuESetMark", "mnuEColumns", "mnuEBPToggle"})
        enable(n, lines > 3);
    RegData* reg = Settings();
    enable("mnuESelectTool", reg && reg->GetChangeLetter(0, c) != 0 && lines > 3 && !frame_.textMode);
    enable("mnuESelectToMark", markButtonEnabled);
    enable("mnuEClearMark", markButtonEnabled);
    SetMarkItemStyle("mnuESelectToMark", markPopups_[1], markDropDownEnabled);
    SetMarkItemStyle("mnuEClearMark", markPopups_[3], markDropDownEnabled);
    // Without a selection the dialog opens with nothing to convert and says so.
    enable("mnuELAbsInc", lines > 3);
    enable("mnuEAscii", true);
    enable("mnuEInsert", true);
    enable("mnuEFilename", !c->IsUntitled());
    enable("mnuEShowHex", !HexSingle && lines > 1);
    bool noCompare = true;
    for (TMDIChild* other : Children())
        noCompare = noCompare && other->viewMode != 1;
    enable("mnuOEditor", noCompare);
    enable("mnuEBlkskip", selection && ncType);
    enable("mnuCommentSelected", selection && ncType);
    enable("mnuEBPClearAll", c->text1Doc->BreakpointCount() > 0);
}

void FrameCommands::mnuSearchClick()
{
    SetTraceCode(10035);
    SetMarkItemStyle("mnuSJMark", markPopups_[0], markDropDownEnabled);
    if (QAction* mark = Item("mnuSJMark"))
        mark->setEnabled(markButtonEnabled);
    for (const char* n : {"mnuSFands", "mnuSFTool", "mnuSFFeed", "mnuSFSpeed"})
        if (QAction* a = Item(n))
            a->setEnabled(true);
    TMDIChild* c = ActiveChild();
    RegData* reg = Settings();
    static const char* const kItemsOfKind[] = {"mnuSFTool", "mnuSFFeed", "mnuSFSpeed"};
    static const char* const kBaseText[] = {"Tool Change", "Feedrate Change", "Spindle Speed Change"};
    for (int k = 0; k < 3 && reg; ++k) {
        QAction* a = Item(kItemsOfKind[k]);
        if (!a)
            continue;
        const unsigned char letter = reg->GetChangeLetter(k, c);
        const int number = reg->GetChangeNumber(k, c);
        if (letter == 0) {
            a->setEnabled(false);
            continue;
        }
        if (frame_.langLoaded)
            continue;
        std::string caption = std::string(kBaseText[k]) + " (" + static_cast<char>(letter);
        if (number >= 0)
            caption += std::to_string(number);
        caption += ")";
        a->setText(QString::fromLatin1(caption.c_str()));
    }
    if (ActiveIsRelatedFile())
        if (QAction* a = Item("mnuSFands"))
            a->setEnabled(false);
}

void FrameCommands::mnuGlobalClick()
{
    TMDIChild* c = ActiveChild();
    if (!c)
        return;
    const bool related = c->related;
    const bool ro = c->text1Doc->ReadOnly();
    const int t = c->docType;
    for (const char* n : {"mnuGCNCFormat", "mnuGFormat", "mnuGReseq", "mnuGTransform"})
        if (QAction* a = Item(n))
            a->setEnabled(!ro && !related && (t == 0 || t == 3) && Routable(n));
    if (QAction* a = Item("mnuGConvert"))
        a->setEnabled(!related && (t == 0 || t == 2 || t == 3) && Routable("mnuGConvert"));
}

void FrameCommands::mnuCalcsClick()
{
    QMdiArea* area = frame_.mdiArea();
    if (QAction* a = Item("mnuCPlexa"))
        a->setEnabled(area && !area->subWindowList().isEmpty());
}

void FrameCommands::markPopupPopup(QMenu& popup, MarkMode mode)
{
    TMDIChild* c = ActiveChild();
    if (!c)
        return;
    popup.clear();
    const QString caption = HasLangText(555) ? LangQ(555) : QStringLiteral("Mark &");
    for (int n = 0; n <= 9; ++n) {
        if (mode != MarkMode::Set && !c->text1Doc->HasMark(QString::number(n)))
            continue;
        QAction* a = popup.addAction(caption + QString::number(n));
        a->setData(n);
        switch (mode) {
        case MarkMode::GoTo: connect(a, &QAction::triggered, this, [this, n] { markPopupGotoClick(n); }); break;
        case MarkMode::SelectTo: connect(a, &QAction::triggered, this, [this, n] { mnuESelectToMarkClick(n); }); break;
        case MarkMode::Set: connect(a, &QAction::triggered, this, [this, n] { mnuESetMarkClick(n); }); break;
        case MarkMode::Clear: connect(a, &QAction::triggered, this, [this, n] { mnuEClearMarkClick(n); }); break;
        case MarkMode::None: break;
        }
    }
    if (mode == MarkMode::Clear) {
        QAction* all = popup.addAction(HasLangText(553) ? LangQ(553) : QStringLiteral("&All"));
        all->setData(10);
        connect(all, &QAction::triggered, this, [this] { mnuEClearMarkClick(10); });
    }
}

// ------------------------------------------------------------------ value-box popup

namespace {
enum class BoxKind { None, Edit, Label, Memo };

BoxKind KindOf(QWidget* w)
{
    if (qobject_cast<QLineEdit*>(w))
        return BoxKind::Edit;
    if (qobject_cast<QLabel*>(w))
        return BoxKind::Label;
    if (qobject_cast<QPlainTextEdit*>(w))
        return BoxKind::Memo;
    return BoxKind::None;
}

QString BoxText(QWidget* w)
{
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* l = qobject_cast<QLabel*>(w))
        return l->text();
    if (auto* m = qobject_cast<QPlainTextEdit*>(w))
        return m->toPlainText();
    return {};
}
} // namespace

void FrameCommands::editPopupMenuPopup(QWidget* control)
{
    popupControl_ = control;
    QAction* copy = Item("mnuCopyAll");
    QAction* paste = Item("mnuPaste");
    QAction* insert = Item("mnuInsert");
    if (!control || !copy || !paste || !insert)
        return;
    const BoxKind kind = KindOf(control);
    const bool hasText = !BoxText(control).isEmpty();
    copy->setVisible(true);
    switch (kind) {
    case BoxKind::Edit: {
        const auto* e = static_cast<QLineEdit*>(control);
        copy->setEnabled(hasText);
        paste->setVisible(true);
        paste->setEnabled(ClipboardHasText() && !e->isReadOnly());
        insert->setVisible(control->objectName() == "txtFind" || control->objectName() == "txtReplace");
        break;
    }
    case BoxKind::Label:
        copy->setEnabled(hasText);
        paste->setVisible(ClipboardHasText());
        paste->setEnabled(ClipboardHasText());
        insert->setVisible(false);
        break;
    case BoxKind::Memo:
        copy->setEnabled(hasText);
        paste->setVisible(false);
        insert->setVisible(false);
        break;
    case BoxKind::None: break;
    }
}

void FrameCommands::mnuCopyAllClick(QWidget* control)
{
    if (KindOf(control) != BoxKind::None)
        QGuiApplication::clipboard()->setText(BoxText(control));
}

void FrameCommands::mnuPasteClick(QWidget* control)
{
    if (auto* e = qobject_cast<QLineEdit*>(control)) {
        e->clear();
        e->paste();
    } else if (auto* l = qobject_cast<QLabel*>(control)) {
        l->setText(QGuiApplication::clipboard()->text());
    }
}

void FrameCommands::mnuInsertClick(QWidget* control)
{
    if (ASCIIForm)
        return;
    const QString name = control ? control->objectName() : QString();
    const int target = name == "txtFind" ? TASCIIForm::kFindBox : name == "txtReplace" ? TASCIIForm::kReplaceBox
                                                                                      : TASCIIForm::kEditor;
    TASCIIForm::Open(*findHost_, target, &frame_);
}

// ------------------------------------------------------------------ translation

void FrameCommands::TranslateMainForm(int pass)
{
    auto apply = [this](const LangEntry* begin, const LangEntry* end) {
        for (const LangEntry* e = begin; e != end; ++e) {
            QObject* control = Item(e->name);
            if (!control)
                control = frame_.findChild<QWidget*>(QString::fromLatin1(e->name));
            if (!control && dncControl)
                control = dncControl(e->name);
            if (!control)
                continue;
            if (e->caption && HasLangText(e->caption))
                SetText(control, LangQ(e->caption));
            if (e->hint && HasLangText(e->hint))
                SetHint(control, LangQ(e->hint));
        }
    };
    if (pass == 1)
        apply(std::begin(kPass1), std::end(kPass1));
    else if (pass == 2) {
        apply(std::begin(kPass2), std::end(kPass2));
        QComboBox* types = frame_.findChild<QComboBox*>(QStringLiteral("ListFiletypesBox"));
        if (!types)
            types = frame_.findChild<QComboBox*>(QStringLiteral("ListFiletypes"));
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
        for (const auto& [button, menuItem] : kMirrors) {
            QAction* b = Item(button);
            QAction* m = Item(menuItem);
            if (b && m && b != m)
                SetHint(b, m->statusTip());
        }
    }
    if (frame_.dncMode) {
        QObject* status = frame_.findChild<QWidget*>(QStringLiteral("lblDNCStatus"));
        if (!status && dncControl)
            status = dncControl("lblDNCStatus");
        if (status)
            SetText(status, QStringLiteral("---"));
        apply(std::begin(kDncGroup), std::end(kDncGroup));
    }
}
