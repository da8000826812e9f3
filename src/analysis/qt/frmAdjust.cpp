/*
 * Runs a four-page dialog that transforms, rotates or mirrors an NC program or adjusts its feeds
 * and speeds. Build lays out the pages and their key filters, and FormShow picks the page, loads
 * the presets and sets the focus at the first show. Run reads the request of the current page,
 * gives a copy of the text to a worker, and loads the resulting work file over the document or
 * puts the text on the clipboard. While the worker runs, running_ is set, and a second start,
 * Escape and closing are ignored. On the way out, done stores the window position and the presets,
 * whichever way the dialog is closed.
 */
#include "analysis/qt/frmAdjust.h"

#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>

#include "analysis/AdjustCommon.h"
#include "analysis/MirrorWorker.h"
#include "analysis/RotateWorker.h"
#include "analysis/TransformWorker.h"
#include "analysis/qt/frmAdjustFields.h"
#include "editor/DocumentCommands.h"
#include "editor/DocumentHost.h"
#include "editor/frmChild.h"
#include "ncwords/NcNumber.h"
#include "platform/Cp1252.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "platform/WorkFile.h"
#include "platform/qt/LangTextQt.h"
#include "platform/qt/NumberField.h"
#include "platform/qt/WindowPlacement.h"
#include "settings/RegData.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"
#include "syntaxedit/ViewHelpers.h"

namespace adjustform {

// value is written only on success, so what the caller put there survives a text that is no
// number.
bool ParseLocale(const QString& text, double& value)
{
    const std::optional<double> v = FieldNumber(text);
    if (v)
        value = *v;
    return v.has_value();
}

// Reduces a caption to the bare name by dropping the shortcut mark, the trailing colons and the
// outer spaces: "&Amount :" becomes "Amount".
std::string FieldName(const QLabel* label)
{
    QString t = label->text().trimmed();
    t.remove(QLatin1Char('&'));
    while (t.endsWith(QLatin1Char(':')))
        t.chop(1);
    return t.trimmed().toStdString();
}

// Goes through UTF-16 to code page 1252, the encoding that FromLocal8 reads back.
std::string Local8(const QString& s) { return platform::utf16ToCp1252(s.toStdU16String()); }
// Hands the same widget back, so a control can be named inside the call that adds it to a layout.
QWidget* Named(QWidget* w, const char* name)
{
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

} // namespace adjustform

using namespace adjustform;

namespace {

// Bits of the warning setting: 4 asks about saving before a change, 8 shows the result message.
constexpr int32_t kWarnSaveFirst = 4;
constexpr int32_t kWarnShowResult = 8;
// Stands in the first element of the shared position while no place has been stored.
constexpr int kNotPlaced = -12345678;

// The values are tab indexes, compared with currentIndex throughout, so Build must add the pages
// in this same order.
enum Page { kPageTransform = 0, kPageRotate = 1, kPageFands = 2, kPageMirror = 3 };

// The kinds of key filter of the dialog's fields.
enum class Keys { Letters, Signed, Unsigned, Digit };

QString FromLocal8(const std::string& s) { return QString::fromStdU16String(platform::cp1252ToUtf16(s)); }

// Comma-separated items; a missing item reads as an empty text.
std::vector<std::string> SplitItems(const std::string& text)
{
    // Empty items are kept, so positions stay fixed: ",,0" gives two empty texts and "0", and an
    // empty text gives one empty item.
    std::vector<std::string> items;
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return items;
}

std::string Item(const std::vector<std::string>& items, std::size_t i) { return i < items.size() ? items[i] : std::string(); }

// A missing item, a text that is no number and an index outside the list all give 0, so a stale
// preset cannot select an entry that the box lacks: with a count of 3, "2" gives 2 and "3" gives
// 0.
int ItemIndex(const std::vector<std::string>& items, std::size_t i, int count)
{
    int v = 0;
    if (!ParseWholeInt(Item(items, i), v) || v < 0 || v >= count)
        return 0;
    return v;
}

// A message of several pieces: the UI texts when the table holds the first.
std::string Pieces(std::initializer_list<std::pair<int, const char*>> pieces)
{
    // The first piece decides for all of them, so one message does not mix two languages. The list
    // must not be empty, as its first entry is read at once.
    const bool translated = HasLangText(pieces.begin()->first);
    std::string text;
    for (const auto& [n, english] : pieces)
        text += translated ? GetLangText(n) : english;
    return text;
}

// One filter object serves several fields, and watched tells which of them got the key. The letter
// fields matter only to Keys::Letters; the other kinds are built with an empty list. The parent
// owns the filter.
class KeyFilter : public QObject {
public:
    KeyFilter(Keys kind, std::vector<QLineEdit*> letterFields, QObject* parent)
        : QObject(parent), kind_(kind), letterFields_(std::move(letterFields))
    {
    }

protected:
    // True swallows the key, false passes it on to the field.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() != QEvent::KeyPress)
            return false;
        auto* key = static_cast<QKeyEvent*>(e);
        const QString text = key->text();
        if (text.isEmpty() || text.at(0) < QChar(' ') || key->key() == Qt::Key_Backspace)
            return false; // editing and navigation keys pass
        const QChar c = text.at(0);
        const QChar separator = LocaleDecimalPoint();
        switch (kind_) {
        case Keys::Letters: {
            // Only the unaccented letters A to Z get further, in either case.
            if (!c.isLetter() || c.unicode() > 127)
                return true;
            const QChar upper = c.toUpper();
            // A letter already present in one of the axis fields, this one included, is swallowed,
            // so typing cannot name the same axis twice.
            for (QLineEdit* field : letterFields_)
                if (field->text().toUpper().contains(upper))
                    return true;
            // The filter puts the capital in itself and then swallows the key; otherwise the field
            // would add the letter again as typed.
            auto* field = qobject_cast<QLineEdit*>(watched);
            if (field && field->text().size() < field->maxLength())
                field->insert(QString(upper));
            return true;
        }
        // Only the locale's separator passes here. Where that is a comma, a typed point is dealt
        // with by TakeDecimalPointKey, which Build installs on the same fields.
        case Keys::Signed: return !(c.isDigit() || c == '+' || c == '-' || c == separator);
        case Keys::Unsigned: return !(c.isDigit() || c == '+' || c == separator);
        case Keys::Digit: return !c.isDigit();
        }
        return false;
    }

private:
    Keys kind_;
    std::vector<QLineEdit*> letterFields_;
};

}  // namespace

TAdjust::TAdjust(TMDIChild& child, AdjustFrame frame, QWidget* owner)
    : QDialog(owner), child_(child), frame_(std::move(frame))
{
    // Translate writes to the controls, so they must exist first.
    Build();
    if (LangLoaded())
        Translate();
}

TAdjust::~TAdjust() = default;

void TAdjust::Build()
{
    setObjectName(QStringLiteral("Adjust"));
    setWindowTitle(QStringLiteral("Transform / Rotate / Feeds & Speeds / Mirror"));
    auto* outer = new QVBoxLayout(this);
    pageControlAdjust = new QTabWidget(this);
    pageControlAdjust->setObjectName(QStringLiteral("pageControlAdjust"));
    outer->addWidget(pageControlAdjust);
    BuildTransformTab();
    BuildRotateTab();
    BuildFandsTab();
    BuildMirrorTab();

    // Buttons.
    ckSelectedOnly = new QCheckBox(QStringLiteral("Selected Blocks Only"));
    Named(ckSelectedOnly, "ckSelectedOnly");
    // FormShow enables and ticks this box when the document has a selection.
    ckSelectedOnly->setEnabled(false);
    cmdOK = new QPushButton(QStringLiteral("Start"));
    Named(cmdOK, "cmdOK");
    // Start stays off until the rule of the page shown allows it, see pageControlAdjustChange.
    cmdOK->setEnabled(false);
    cmdOK->setAutoDefault(false);
    cmdOK->setDefault(true); // Enter starts, whichever field has the keys
    cmdClose = new QPushButton(QStringLiteral("Close"));
    Named(cmdClose, "cmdClose");
    cmdClose->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(ckSelectedOnly);
    buttons->addStretch();
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdClose);
    outer->addLayout(buttons);

    // Key filters.
    const std::vector<QLineEdit*> letterFields{txtAxis1, txtAxis2, txtAxis3};
    // Gets all three fields, because a letter typed in one is checked against the others.
    auto* letters = new KeyFilter(Keys::Letters, letterFields, this);
    for (QLineEdit* e : letterFields)
        e->installEventFilter(letters);
    auto* signedKeys = new KeyFilter(Keys::Signed, {}, this);
    for (QLineEdit* e : {txtAmount1, txtAmount2, txtAmount3, txtAngle, txtXPoint, txtYPoint})
        e->installEventFilter(signedKeys);
    auto* unsignedKeys = new KeyFilter(Keys::Unsigned, {}, this);
    for (QLineEdit* e : {txtAdjustFandsPct, txtMinValue, txtMaxValue})
        e->installEventFilter(unsignedKeys);
    // A typed point is the decimal point in every locale (installed last: it
    // sees the key before the filters above).
    for (QLineEdit* e : {txtAmount1, txtAmount2, txtAmount3, txtAngle, txtXPoint, txtYPoint, txtAdjustFandsPct,
                         txtMinValue, txtMaxValue})
        TakeDecimalPointKey(*e);
    auto* digit = new KeyFilter(Keys::Digit, {}, this);
    for (QLineEdit* e : {txtDAss, txtDAssRotate, txtDOutRotate}) {
        e->installEventFilter(digit);
        e->installEventFilter(this); // a click selects the whole text
    }

    // Start and the pages.
    connect(pageControlAdjust, &QTabWidget::currentChanged, this, [this] {
        // Ignored until FormShow has finished, since it applies the rule of its page itself once
        // the presets are in place.
        if (shown_)
            pageControlAdjustChange();
    });
    connect(cmdOK, &QPushButton::clicked, this, &TAdjust::cmdOKClick);
    connect(cmdClose, &QPushButton::clicked, this, &TAdjust::cmdCloseClick);
}

void TAdjust::Translate()
{
    TranslateControlText(this, 114);
    TranslateControlText(cmdOK, 310);
    TranslateControlText(cmdClose, 300);
    TranslateControlText(ckSelectedOnly, 155);
    TranslateControlText(lblAxis, 151);
    TranslateControlText(lblOp, 196);
    TranslateControlText(lblDAss, 179);
    TranslateControlText(lblDAssRotate, 179);
    TranslateControlText(lblAmount, 152);
    TranslateControlText(btnAdjustFeed, 687);
    TranslateControlText(btnAdjustSpeed, 688);
    TranslateControlText(lblCurrMin, 689);
    TranslateControlText(lblCurrMax, 690);
    TranslateControlText(lblAdjustFandsPct, 694);
    TranslateControlText(lblMin, 691);
    TranslateControlText(lblMax, 692);
    TranslateControlText(lblCurrMinOut, 280);
    TranslateControlText(lblCurrMaxOut, 280);
    TranslateControlText(lblAngle, 676);
    TranslateControlText(lblRotatePt, 677);
    // In the order of Page. A tab caption is no widget of its own, so it is set through the tab
    // control, and a text missing from the table leaves the English one.
    const int tabs[] = {695, 696, 141, 890};
    for (int i = 0; i < 4; ++i)
        if (HasLangText(tabs[i]))
            pageControlAdjust->setTabText(i, LangTextOrQ(tabs[i], pageControlAdjust->tabText(i)));
    TranslateControlText(lblDecPosOut, 698);
    TranslateControlText(cmdTransClear, 314);
    TranslateControlText(lblDOutRotate, 139);
    TranslateControlText(cbIJNotModal, 625);
    TranslateControlText(optMirX, 891);
    TranslateControlText(optMirY, 892);
    TranslateControlText(optMirZ, 893);
    TranslateControlText(optReplace, 894);
    TranslateControlText(optClipboard, 895);
}

void TAdjust::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // FormShow sets the flag itself, as its last step, so a tab change while it fills the controls
    // is still ignored.
    if (!shown_)
        FormShow();
}

void TAdjust::FormShow()
{
    if (frame_.dialogPos && (*frame_.dialogPos)[0] != kNotPlaced)
        platform::placeWindow(*this, QPoint((*frame_.dialogPos)[0], (*frame_.dialogPos)[1]));
    for (QComboBox* box : {comboOp1, comboOp2, comboOp3, comboDec1, comboDec2, comboDec3})
        box->setCurrentIndex(0);
    // With a selection present the run is limited to it unless the user clears the tick.
    const bool selection = child_.text1View->HasSelection();
    ckSelectedOnly->setEnabled(selection);
    ckSelectedOnly->setChecked(selection);
    // The caller's wish counts from 1, with 0 for none: 2 opens index 1, the rotate page. A value
    // outside 1 to 4 keeps the current page. It is set back to 0 after use, so the next opening is
    // not sent to the same page.
    const int tab = frame_.adjustTab ? *frame_.adjustTab : 0;
    if (tab != 0) {
        if (tab >= 1 && tab <= 4) {
            // The change signal is held back because the page's rule is called directly below,
            // also when the index did not change.
            const QSignalBlocker block(pageControlAdjust);
            pageControlAdjust->setCurrentIndex(tab - 1);
        }
        pageControlAdjustChange();
        *frame_.adjustTab = 0;
    }
    LoadPresets();
    // Start as the page shown asks, whatever the presets' fields did to it.
    if (pageControlAdjust->currentIndex() == kPageTransform)
        txtAxis1Change();
    else if (pageControlAdjust->currentIndex() == kPageRotate)
        txtAngleChange();
    // The keys start on the page's first field, its text selected.
    QWidget* first = txtAxis1;
    if (pageControlAdjust->currentIndex() == kPageRotate)
        first = txtAngle;
    else if (pageControlAdjust->currentIndex() == kPageFands)
        first = txtAdjustFandsPct;
    else if (pageControlAdjust->currentIndex() == kPageMirror)
        first = optMirX->isChecked() ? optMirX : optMirY->isChecked() ? optMirY : optMirZ;
    // On the mirror page this is the radio button that is checked, so taking the focus does not
    // change the choice.
    first->setFocus(Qt::ActiveWindowFocusReason);
    if (auto* field = qobject_cast<QLineEdit*>(first))
        field->selectAll();
    // Set last: from here on tab changes run their page's rule, and later show events skip this
    // method.
    shown_ = true;
}

std::string TAdjust::KeyPath() const { return child_.host().regData().GetKeyPath(); }

// Each group of fields is one comma-separated string, written by SavePresets in the same order;
// changing one side alone would put values in the wrong fields. Numbers are stored with a point
// and shown with the locale's sign.
void TAdjust::LoadPresets()
{
    RegData& reg = child_.host().regData();
    platform::Registry& registry = reg.GetRegistry();
    const std::string key = KeyPath();
    const bool open = registry.KeyExists(key);
    // A missing key, a missing value and an empty value all give the default, so the dialog also
    // opens filled when nothing was saved.
    auto text = [&](const char* name, const char* def) {
        std::optional<std::string> v = open ? registry.ReadString(key, name) : std::nullopt;
        return (!v || v->empty()) ? std::string(def) : *v;
    };
    const char sep = LocaleDecimalPoint().toLatin1();
    // The order is minimum, maximum, percentage: the default sets 1, 99 and 125.
    const std::vector<std::string> fands = SplitItems(text("AdjustFands", "1,99,125"));
    txtMinValue->setText(FromLocal8(DotToLocaleDecimal(Item(fands, 0), sep)));
    txtMaxValue->setText(FromLocal8(DotToLocaleDecimal(Item(fands, 1), sep)));
    txtAdjustFandsPct->setText(FromLocal8(DotToLocaleDecimal(Item(fands, 2), sep)));
    // Three axis letters, three amounts, then the assumed decimals: by default only the last is
    // filled, with 0.
    const std::vector<std::string> trans1 = SplitItems(text("AdjustTrans1", ",,,,,,0"));
    txtAxis1->setText(FromLocal8(Item(trans1, 0)));
    txtAxis2->setText(FromLocal8(Item(trans1, 1)));
    txtAxis3->setText(FromLocal8(Item(trans1, 2)));
    txtAmount1->setText(FromLocal8(DotToLocaleDecimal(Item(trans1, 3), sep)));
    txtAmount2->setText(FromLocal8(DotToLocaleDecimal(Item(trans1, 4), sep)));
    txtAmount3->setText(FromLocal8(DotToLocaleDecimal(Item(trans1, 5), sep)));
    txtDAss->setText(FromLocal8(Item(trans1, 6)));
    const std::vector<std::string> trans2 = SplitItems(text("AdjustTrans2", "0,0,0,0,0,0"));
    // The three operations come before the three decimal choices, as in SavePresets. ItemIndex
    // checks each against the length of its own box.
    QComboBox* boxes[] = {comboOp1, comboOp2, comboOp3, comboDec1, comboDec2, comboDec3};
    for (int i = 0; i < 6; ++i)
        boxes[i]->setCurrentIndex(ItemIndex(trans2, static_cast<std::size_t>(i), boxes[i]->count()));
    const std::vector<std::string> rotate1 = SplitItems(text("AdjustRotate1", "4,4"));
    txtDAssRotate->setText(FromLocal8(Item(rotate1, 0)));
    txtDOutRotate->setText(FromLocal8(Item(rotate1, 1)));
    int32_t rotate2 = open ? registry.ReadDword(key, "AdjustRotate2").value_or(0) : 0;
    // A section for this document takes precedence, and the registry value serves as its default
    // when the section lacks the entry.
    if (std::optional<std::string> section = reg.Ebo().SectionFor(&child_))
        rotate2 = reg.Ebo().Ini().ReadInteger(*section, "AdjustRotate2", rotate2);
    // Only the lowest bit counts: 1 and 3 both tick the box, 2 does not.
    cbIJNotModal->setChecked(rotate2 & 1);
    if (open && registry.ReadDword(key, "AdjustMirror").value_or(0) != 0)
        optClipboard->setChecked(true);
}

void TAdjust::SavePresets()
{
    RegData& reg = child_.host().regData();
    platform::Registry& registry = reg.GetRegistry();
    const std::string key = KeyPath();
    // If the key cannot be opened nothing at all is saved, the value in the document's section
    // included.
    if (!registry.OpenKey(key, false))
        return;
    const char sep = LocaleDecimalPoint().toLatin1();
    // The comma separates the items, so a decimal comma has to become a point first: 1,5 would
    // otherwise come back as the two items 1 and 5 and shift all that follow.
    auto dot = [sep](QLineEdit* e) { return LocaleCommaToDot(Local8(e->text()), sep); };
    registry.WriteString(key, "AdjustFands", dot(txtMinValue) + "," + dot(txtMaxValue) + "," + dot(txtAdjustFandsPct));
    registry.WriteString(key, "AdjustTrans1",
                         Local8(txtAxis1->text()) + "," + Local8(txtAxis2->text()) + "," + Local8(txtAxis3->text()) +
                             "," + dot(txtAmount1) + "," + dot(txtAmount2) + "," + dot(txtAmount3) + "," +
                             Local8(txtDAss->text()));
    std::string trans2;
    for (QComboBox* box : {comboOp1, comboOp2, comboOp3, comboDec1, comboDec2, comboDec3})
        trans2 += (trans2.empty() ? "" : ",") + std::to_string(box->currentIndex());
    registry.WriteString(key, "AdjustTrans2", trans2);
    registry.WriteString(key, "AdjustRotate1", Local8(txtDAssRotate->text()) + "," + Local8(txtDOutRotate->text()));
    registry.WriteDword(key, "AdjustMirror", optClipboard->isChecked() ? 1 : 0);
    const int32_t rotate2 = cbIJNotModal->isChecked() ? 1 : 0;
    // Written to one place only, the one LoadPresets gives precedence to, so a document with its
    // own section leaves the general setting alone.
    if (std::optional<std::string> section = reg.Ebo().SectionFor(&child_))
        reg.Ebo().Ini().WriteInteger(*section, "AdjustRotate2", rotate2);
    else
        registry.WriteDword(key, "AdjustRotate2", rotate2);
}

void TAdjust::done(int result)
{
    // Accept and reject both pass through here, so this one test keeps the dialog open while Run
    // still has controls and the view to restore.
    if (running_)
        return;
    if (child_.text1View->HasSelection()) {
        int line = 0, column = 0;
        // GetCaretPos returns the line and hands out the column through its pointer, hence the two
        // calls; the caret is set to the place it already has.
        GetCaretPos(*child_.text1View, &column);
        line = GetCaretPos(*child_.text1View);
        SetCaretPos(*child_.text1View, line, column);
    }
    if (frame_.dialogPos)
        *frame_.dialogPos = platform::framePositionXY(*this);
    // Closing by Escape or the window button saves the presets as well; there is no way out that
    // discards them.
    SavePresets();
    QDialog::done(result);
}

void TAdjust::closeEvent(QCloseEvent* e)
{
    if (running_) {
        // Ignoring the event tells Qt that the window stays open.
        e->ignore();
        return;
    }
    QDialog::closeEvent(e);
}

void TAdjust::keyPressEvent(QKeyEvent* e)
{
    if (running_ && e->key() == Qt::Key_Escape)
        return; // Escape stops the run (the frame's progress watches it), not the dialog
    QDialog::keyPressEvent(e);
}

bool TAdjust::eventFilter(QObject* watched, QEvent* e)
{
    // Done on release, not on press, because the field's own handling of the press sets the cursor
    // and would clear the selection again.
    if (e->type() == QEvent::MouseButtonRelease)
        if (auto* field = qobject_cast<QLineEdit*>(watched))
            field->selectAll();
    return QDialog::eventFilter(watched, e);
}

// Ends in done, which stores the position and the presets.
void TAdjust::cmdCloseClick() { accept(); }

// ---- Start rules

void TAdjust::pageControlAdjustChange()
{
    const int page = pageControlAdjust->currentIndex();
    if (page == kPageTransform) {
        txtAxis1Change();
    } else if (page == kPageRotate) {
        txtAngleChange();
    } else if (page == kPageFands) {
        // Finding the range means going through the document, so it is done once and kept; Run
        // clears the flag when it has changed feeds or speeds.
        if (!rangeScanned)
            ShowFeedSpeedRange();
        cmdOK->setEnabled(feedRange[0] != kEmptyRange);
    } else if (page == kPageMirror) {
        MirrorOptions();
    }
}

// ---- Start

void TAdjust::cmdOKClick()
{
    if (running_)
        return;
    Run(pageControlAdjust->currentIndex());
}

// Puts the work file's text in place of the whole document. If the file cannot be read, the user
// is told, the document keeps its text and false comes back.
bool TAdjust::LoadResult(const std::string& path)
{
    std::string bytes, error;
    const bool read = platform::readWorkFile(path, bytes, &error);
    // Removed whether or not the read succeeded, so no work file stays behind; the reason for a
    // failure is already in error.
    std::remove(path.c_str());
    if (!read) {
        platform::prompter().message({child_.host().msgCaption(),
                                      LangTextOr(904, "Can not open workfile.") + "\n" + error,
                                      platform::Icon::Error});
        return false;
    }
    child_.text1Doc->SetText(adjust::FinishedText(bytes));
    return true;
}

// All early returns lie before the repaint is suspended and running_ is set. After that the code
// runs straight to the end, so a new return further down would have to undo both.
void TAdjust::Run(int page)
{
    RegData& reg = child_.host().regData();
    const int32_t warn = reg.GetWarnInfo();
    const std::string caption = child_.host().msgCaption();

    // 1. Inputs.
    TransformRequest transform;
    // Only the request of the current page is filled from the fields; the parts common to all
    // three are set together further down.
    RotateRequest rotate;
    MirrorRequest mirror;
    char fandsLetter = 0;
    if (page == kPageFands) {
        // Feeds & Speeds and Transform fill the same kind of request and share one worker; they
        // differ in how the request is read and in how the result is reported.
        if (!ReadFandsRequest(transform, fandsLetter))
            return;
    } else if (page == kPageRotate) {
        if (!ReadRotateRequest(rotate))
            return;
    } else if (page == kPageTransform) {
        if (!ReadTransformRequest(transform))
            return;
    } else if (page == kPageMirror) {
        ReadMirrorRequest(mirror);
    } else {
        return;
    }

    // 2. The save question.
    if ((page == kPageFands || page == kPageTransform) && (warn & kWarnSaveFirst) && !ConfirmSaveBeforeChange(child_))
        return;
    // With no axis letter given there is nothing to transform, so the run ends without a message.
    if (page == kPageTransform && txtAxis1->text().isEmpty() && txtAxis2->text().isEmpty() &&
        txtAxis3->text().isEmpty())
        return;

    // 3-5. Range, view and the text copy.
    EditView& view = *child_.text1View;
    adjust::LineRange range;
    int l1 = 0, c1 = 0, l2 = 0, c2 = 0;
    // The corners are read only when the box is ticked; they also serve to put the selection back
    // at the end.
    const bool selectedOnly = ckSelectedOnly->isChecked() && GetSelectionRange(view, l1, &c1, l2, &c2);
    if (selectedOnly)
        range = {l1, (c2 == 0 && l2 > l1) ? l2 - 1 : l2};
    WaitCursorScope wait;
    const int top = view.TopLine();
    // Stays in force until ResumeRepaint below, so the view does not flicker while its text is
    // replaced and its scroll position restored.
    view.SuspendRepaint();
    // The worker gets this copy, and the document is not touched before LoadResult, so a stopped
    // run leaves nothing to undo.
    const std::string text = GetDocumentText(*child_.text1Doc);
    const NcWordContext context = child_.WordContext();
    transform.documentType = rotate.documentType = mirror.documentType = child_.docType;
    transform.range = rotate.range = mirror.range = range;

    // 6. The worker; Start and Close wait for it.
    running_ = true;
    cmdOK->setEnabled(false);
    cmdClose->setEnabled(false);
    if (frame_.busy)
        frame_.busy(true);
    std::string clipboard;
    adjust::WorkResult result;
    int planeWarning = 0;
    HeldAtLimits held;
    int kept = 0;
    if (page == kPageRotate) {
        RotateResult r = RotateProgramXY(rotate, text, context, frame_.progress);
        // result keeps only what all the workers report, so the plane warning is taken out before
        // the rest is moved over.
        planeWarning = r.planeWarning;
        result = std::move(r);
    } else if (page == kPageMirror) {
        result = MirrorProgram(mirror, text, context, frame_.progress, &clipboard);
    } else {
        TransformResult t = TransformProgramWords(transform, text, context, frame_.progress);
        // These two are specific to this worker and are likewise saved before the move.
        held = t.held;
        kept = t.kept;
        result = std::move(t);
    }
    if (frame_.endProgress)
        frame_.endProgress();
    if (frame_.busy)
        frame_.busy(false);
    // Cleared before the message boxes below, since the worker is finished and closing may be
    // allowed again.
    running_ = false;
    cmdOK->setEnabled(true);
    cmdClose->setEnabled(true);

    // 7. The result over the document; Feeds & Speeds results held at a
    // bound are told first, and the user may keep the program as it is.
    bool failed = result.stopped;
    // The outcomes in turn: a file the user declines, a file to load, a text for the clipboard,
    // and a failure. A run that was stopped without leaving a file matches none of them and ends
    // without a message.
    if (!result.path.empty() && page == kPageFands && (held.minimum > 0 || held.maximum > 0) &&
        !ConfirmHeldAtLimits(fandsLetter, result.changes, held)) {
        // LoadResult, which otherwise removes the file, is not called on this path.
        std::remove(result.path.c_str());
        failed = true;
    } else if (!result.path.empty()) {
        failed = !LoadResult(result.path);
    } else if (!result.stopped && page == kPageMirror && mirror.mode > 10) {
        // Modes above 10 send the mirrored text to the clipboard and leave the document as it is.
        QGuiApplication::clipboard()->setText(QString::fromStdU16String(platform::cp1252ToUtf16(clipboard)));
        SetCaretPos(view, 0, 0);
    } else if (!result.stopped) {
        failed = true;
        platform::prompter().message(
            {caption, LangTextOr(904, "Can not open workfile.") + "\n" + result.error, platform::Icon::Error});
    }

    // 8. The view as it was.
    view.SetTopLine(top);
    // Comes after the top line is set, so the first repaint already shows the new text at the old
    // scroll position.
    view.ResumeRepaint();

    if (!failed) {
        // 9. A new feed or speed range.
        if (page == kPageFands && result.changes > 0) {
            // The kept range describes the old values; clearing the flag marks it as out of date
            // before it is worked out again.
            rangeScanned = false;
            ShowFeedSpeedRange();
        }
        // 10. The result.
        const std::string count = std::to_string(result.changes);
        const std::string none = LangTextOr(70, "No changes were made.");
        std::string message;
        if (page == kPageFands) {
            // Twelve changes with the letter F read "12 F words were changed."
            message = result.changes ? count + " " + std::string(1, fandsLetter) +
                                           LangTextOr(693, " words were changed.")
                                     : none;
        } else if (page == kPageRotate) {
            // Begins with a space because it follows the main message; the version further down
            // stands alone in its own box and has none.
            const std::string plane = Pieces({{682, " IMPORTANT: G18 or G19 commands were encountered. "},
                                              {683, "Arcs in the non-XY planes will be incorrect."}});
            message = result.changes ? count + Pieces({{678, " coordinates were changed. Review the changes"},
                                                       {679, " carefully, especially transitions into and out of"},
                                                       {680, " the rotated code. Most angles for rotary axes, if"},
                                                       {681, " present, will not be correct."}})
                                     : none;
            if (result.changes && planeWarning)
                message += plane;
            // The warning about other planes is shown even when result messages are switched off.
            // When they are on, it is already part of the message, so this box is skipped.
            if (!(warn & kWarnShowResult) && result.changes && planeWarning)
                platform::prompter().message({caption,
                                              Pieces({{682, "IMPORTANT: G18 or G19 commands were encountered. "},
                                                      {683, "Arcs in the non-XY planes will be incorrect."}}),
                                              platform::Icon::Error});
        } else if (page == kPageTransform) {
            message = result.changes
                          ? count + Pieces({{66, " coordinates were changed. Please consider possible changes needed to other words"},
                                            {67, " as a result. For example, I and J in G2/G3 commands may need changing if X and Y"}}) +
                                " are changed."
                          : none;
            // Dwell times (G4 X, U, P) and incremental moves are no positions.
            if (kept > 0)
                message += " " + std::to_string(kept) +
                           (kept == 1 ? " word was" : " words were") +
                           " left as written: dwell times (G4) and incremental moves (G91) are not positions.";
        } else {
            // The translated text may come in two pieces, the second of them optional; without the
            // first, the English text is used.
            if (!result.changes)
                message = none;
            else if (HasLangText(896))
                message = count + GetLangText(896) + (HasLangText(897) ? GetLangText(897) : std::string());
            else
                message = count + " coordinates were changed. Review the changes" +
                          " carefully, especially transitions into and out of" +
                          " the mirrored code. Toolpath direction may need to" +
                          " be changed manually to maintain surface finish.";
        }
        // With this bit off a successful run ends without a word, apart from the plane warning
        // above.
        if (warn & kWarnShowResult)
            platform::prompter().message({caption, message, platform::Icon::Information});
    }

    // 11. The selection as it was (a copy to the clipboard leaves the caret at the start).
    if (selectedOnly && !(page == kPageMirror && mirror.mode > 10))
        SelectRange(view, l1, c1, l2, c2, false);
}

// exec returns only when the dialog is closed, so child and whatever frame points to must last for
// the length of this call.
void ShowAdjustDialog(TMDIChild& child, AdjustFrame frame, QWidget* owner)
{
    // Returns without a message for a document of fewer than two lines or of a type other than 0
    // and 3.
    if (child.text1Doc->LineCount() < 2 || (child.docType != 0 && child.docType != 3))
        return;
    TAdjust dialog(child, std::move(frame), owner);
    dialog.exec();
}
