// The Adjust dialog's Feeds & Speeds page: the present range of the feed or
// speed words, the percentage and the bounds of the result.
#include "analysis/qt/frmAdjust.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "analysis/AdjustCommon.h"
#include "analysis/TransformWorker.h"
#include "analysis/qt/frmAdjustFields.h"
#include "editor/DocumentCommands.h"
#include "editor/DocumentHost.h"
#include "editor/frmChild.h"
#include "ncwords/NcNumber.h"
#include "ncwords/WordTests.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/qt/LangTextQt.h"
#include "platform/qt/NumberField.h"
#include "settings/RegData.h"
#include "syntaxedit/ViewHelpers.h"

using namespace adjustform;

// Builds the Feeds & Speeds page and works it: scans the program for the lowest and highest feed
// and speed words, shows the range of the chosen kind and turns the percentage and bounds into a
// multiply request for the transform worker. ShowFeedSpeedRange fills feedRange and speedRange,
// the two kind buttons switch between those stored ranges without a new scan, and
// txtAdjustFandsPctChange decides from the same ranges whether Start is available. The checked
// state of btnAdjustFeed picks the kind throughout; unchecked means speed.
void TAdjust::BuildFandsTab()
{
    tabFands = Named(new QWidget, "tabFands");
    auto* fg = new QGridLayout(tabFands);
    btnAdjustFeed = new QToolButton;
    Named(btnAdjustFeed, "btnAdjustFeed");
    btnAdjustFeed->setText(QStringLiteral("Feed Rate"));
    btnAdjustSpeed = new QToolButton;
    Named(btnAdjustSpeed, "btnAdjustSpeed");
    btnAdjustSpeed->setText(QStringLiteral("Spindle Speed"));
    // A QButtonGroup is exclusive by default, so checking one kind unchecks the other. The other
    // methods rely on this when they test btnAdjustFeed alone.
    auto* kinds = new QButtonGroup(this);
    for (QToolButton* b : {btnAdjustFeed, btnAdjustSpeed}) {
        b->setCheckable(true);
        kinds->addButton(b);
    }
    btnAdjustFeed->setChecked(true);
    lblCurrMin = new QLabel(QStringLiteral("Current Minimum:"));
    lblCurrMax = new QLabel(QStringLiteral("Current Maximum:"));
    lblCurrMinOut = new QLabel(QStringLiteral("    "));
    Named(lblCurrMinOut, "lblCurrMinOut");
    lblCurrMaxOut = new QLabel(QStringLiteral("    "));
    Named(lblCurrMaxOut, "lblCurrMaxOut");
    lblAdjustFandsPct = new QLabel(QStringLiteral("Percent of current:"));
    txtAdjustFandsPct = new QLineEdit(QStringLiteral("100"));
    Named(txtAdjustFandsPct, "txtAdjustFandsPct");
    udFandsUp = new QToolButton;
    udFandsUp->setArrowType(Qt::UpArrow);
    udFandsDown = new QToolButton;
    udFandsDown->setArrowType(Qt::DownArrow);
    lblMin = new QLabel(QStringLiteral("Minimum result:"));
    txtMinValue = new QLineEdit(QStringLiteral("1"));
    Named(txtMinValue, "txtMinValue");
    lblMax = new QLabel(QStringLiteral("Maximum result:"));
    txtMaxValue = new QLineEdit(QStringLiteral("99"));
    Named(txtMaxValue, "txtMaxValue");
    fg->addWidget(btnAdjustFeed, 0, 0);
    fg->addWidget(btnAdjustSpeed, 0, 1);
    fg->addWidget(lblCurrMin, 1, 0);
    fg->addWidget(lblCurrMinOut, 1, 1);
    fg->addWidget(lblCurrMax, 2, 0);
    fg->addWidget(lblCurrMaxOut, 2, 1);
    fg->addWidget(lblAdjustFandsPct, 3, 0);
    fg->addWidget(txtAdjustFandsPct, 3, 1);
    auto* ud = new QVBoxLayout;
    ud->setSpacing(0);
    ud->addWidget(udFandsUp);
    ud->addWidget(udFandsDown);
    fg->addLayout(ud, 3, 2);
    fg->addWidget(lblMin, 4, 0);
    fg->addWidget(txtMinValue, 4, 1);
    fg->addWidget(lblMax, 5, 0);
    fg->addWidget(txtMaxValue, 5, 1);
    pageControlAdjust->addTab(tabFands, QStringLiteral("Feeds && Speeds"));

    // Connected after the starting texts are set, so building the page does not run the handler.
    for (QLineEdit* e : {txtAdjustFandsPct, txtMinValue, txtMaxValue})
        connect(e, &QLineEdit::textChanged, this, &TAdjust::txtAdjustFandsPctChange);
    // Steps the percentage by one within 1 to 300: 100 goes up to 101, while 300 up and 1 down
    // stay put. Text that is not a whole number counts as 100, so the up arrow then gives 101.
    // Setting the text emits textChanged, which brings the Start button up to date.
    auto step = [this](int by) {
        int v = 0;
        if (!ParseWholeInt(txtAdjustFandsPct->text().trimmed().toStdString(), v))
            v = 100;
        txtAdjustFandsPct->setText(QString::number(std::clamp(v + by, 1, 300)));
    };
    connect(udFandsUp, &QToolButton::clicked, this, [step] { step(1); });
    connect(udFandsDown, &QToolButton::clicked, this, [step] { step(-1); });
    connect(btnAdjustFeed, &QToolButton::clicked, this, &TAdjust::btnAdjustFeedClick);
    connect(btnAdjustSpeed, &QToolButton::clicked, this, &TAdjust::btnAdjustSpeedClick);
}

// Start needs three readable numbers, a minimum strictly below the maximum and at least one word
// of the chosen kind. Bounds of 1 and 99 pass; 5 and 5 do not.
void TAdjust::txtAdjustFandsPctChange()
{
    // cmdOK serves every page, so a change here must not alter it while another page is showing.
    if (pageControlAdjust->currentWidget() != tabFands)
        return;
    double pct = 0.0, min = 0.0, max = 0.0;
    const bool parsed = ParseLocale(txtAdjustFandsPct->text(), pct) && ParseLocale(txtMinValue->text(), min) &&
                        ParseLocale(txtMaxValue->text(), max);
    const std::array<double, 2>& range = btnAdjustFeed->isChecked() ? feedRange : speedRange;
    cmdOK->setEnabled(parsed && min < max && range[0] != kEmptyRange);
}

void TAdjust::ShowRange(const std::array<double, 2>& range)
{
    // Testing the first element is enough, because the scan puts kEmptyRange in both when it finds
    // no word.
    if (range[0] == kEmptyRange) {
        lblCurrMinOut->setText(LangTextOrQ(280, QStringLiteral("None")));
        lblCurrMaxOut->setText(LangTextOrQ(280, QStringLiteral("None")));
        return;
    }
    const char sep = LocaleDecimalPoint().toLatin1();
    QLabel* labels[] = {lblCurrMinOut, lblCurrMaxOut};
    for (int i = 0; i < 2; ++i) {
        std::string s = adjust::FormatFixed(range[i], 3);
        // Text shorter than five characters is padded on the left, so "12.5" would become " 12.5".
        if (s.size() < 5)
            s.insert(0, 5 - s.size(), ' ');
        // The number is formatted with a dot and gets the user's decimal point only for display.
        DotToLocaleInPlace(s, sep);
        labels[i]->setText(QString::fromStdString(s));
    }
}

// Rescans both kinds in one pass over the document text, so the result holds only for the text and
// selection of that moment. It must run again after either changes for the boxes and the Start
// test to stay true.
void TAdjust::ShowFeedSpeedRange()
{
    adjust::LineRange lines;
    // Without the check mark, or when no selection is reported, lines keeps its default value.
    if (ckSelectedOnly->isChecked()) {
        int l1 = 0, l2 = 0;
        if (GetSelectionRange(*child_.text1View, l1, nullptr, l2, nullptr))
            lines = {l1, l2};
    }
    const RegData& reg = child_.host().regData();
    const std::string text = GetDocumentText(*child_.text1Doc);
    const NcWordContext context = child_.WordContext();
    // The present range of the feed (1) or speed (2) words.
    auto scan = [&](int kind) {
        // The letter comes from the settings for this document window, so it need not be F or S.
        const adjust::ValueRange r =
            adjust::ScanLetterRange(text, lines, static_cast<char>(reg.GetChangeLetter(kind, &child_)), context);
        // kEmptyRange marks a kind without words; a plain 0 would not do, since 0 can be a real
        // value in the program.
        return r.found ? std::array<double, 2>{r.minimum, r.maximum} : std::array<double, 2>{kEmptyRange, kEmptyRange};
    };
    feedRange = scan(1);
    speedRange = scan(2);
    rangeScanned = true;
    const std::array<double, 2>& shown = btnAdjustFeed->isChecked() ? feedRange : speedRange;
    if (shown[0] != kEmptyRange)
        ShowRange(shown);
}

// The handler runs after the range is shown because Start depends on the kind too: a program with
// feeds but no speeds enables it for one button and not the other.
void TAdjust::btnAdjustFeedClick()
{
    ShowRange(feedRange);
    txtAdjustFandsPctChange();
}

void TAdjust::btnAdjustSpeedClick()
{
    ShowRange(speedRange);
    txtAdjustFandsPctChange();
}

// Expects at least one held count above zero, since the sentence is built from those counts. With
// 12 changes of letter F, 3 held at 99 and 2 at 1, it reads "12 F words would be changed: 3 of
// them held at the maximum result 99, 2 held at the minimum result 1."
bool TAdjust::ConfirmHeldAtLimits(char letter, int changes, const HeldAtLimits& held)
{
    std::string text = std::to_string(changes) + " " + std::string(1, letter) + " words would be changed: ";
    std::string parts;
    if (held.maximum > 0)
        parts = std::to_string(held.maximum) + " of them held at the maximum result " +
                Local8(txtMaxValue->text().trimmed());
    if (held.minimum > 0) {
        if (!parts.empty())
            parts += ", ";
        // "of them" is said once, by whichever part comes first.
        parts += std::to_string(held.minimum) + (held.maximum > 0 ? "" : " of them") +
                 " held at the minimum result " + Local8(txtMinValue->text().trimmed());
    }
    text += parts + ".\n\nChange them anyway?";
    return platform::prompter().message({child_.host().msgCaption(), text, platform::Icon::Question,
                                         platform::Buttons::YesNo, 1}) == platform::Answer::Yes;
}

// Checks the minimum, the maximum and then the percentage, stopping at the first field refused.
// The request and the letter are written only after all three pass, so a false return leaves both
// untouched.
bool TAdjust::ReadFandsRequest(TransformRequest& transform, char& fandsLetter)
{
    const std::string caption = child_.host().msgCaption();
    const char sep = LocaleDecimalPoint().toLatin1();
    RegData& reg = child_.host().regData();
    // An empty bound box skips parsing and keeps kNoBound, so that side has no limit; the
    // percentage has no such default and must hold a number.
    double min = kNoBound, max = kNoBound, pct = 0.0;
    if (!txtMinValue->text().trimmed().isEmpty() && !ParseLocale(txtMinValue->text(), min)) {
        RefuseNumberField(txtMinValue, caption, FieldName(lblMin));
        return false;
    }
    if (!txtMaxValue->text().trimmed().isEmpty() && !ParseLocale(txtMaxValue->text(), max)) {
        RefuseNumberField(txtMaxValue, caption, FieldName(lblMax));
        return false;
    }
    if (!ParseLocale(txtAdjustFandsPct->text(), pct)) {
        RefuseNumberField(txtAdjustFandsPct, caption, FieldName(lblAdjustFandsPct));
        return false;
    }
    fandsLetter = static_cast<char>(reg.GetChangeLetter(btnAdjustFeed->isChecked() ? 1 : 2, &child_));
    transform.letters[0] = std::string(1, fandsLetter);
    // The worker multiplies, so the percentage becomes a factor: 150 gives 1.5.
    transform.amounts[0] = pct * 0.01;
    transform.operations[0] = kOpMultiply;
    // The result takes as many decimals as the more finely written bound: 1 and 99.5 give one
    // decimal, 1 and 99 give none.
    int decimals = 0;
    if (min != kNoBound)
        decimals = CountDecimals(Local8(txtMinValue->text().trimmed()), sep);
    if (max != kNoBound)
        decimals = std::max(decimals, CountDecimals(Local8(txtMaxValue->text().trimmed()), sep));
    transform.decimalsCodes[0] = decimals;
    transform.minimum = min;
    transform.maximum = max;
    transform.mode = 1;
    return true;
}
