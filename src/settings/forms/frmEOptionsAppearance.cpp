// The Editor Options dialog: the Appearance page (sample, colours, font, highlighting).
#include "settings/forms/frmEOptions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include <algorithm>

#include "editor/DocumentSchemes.h"
#include "platform/Prompter.h"
#include "platform/qt/ColorBox.h"
#include "settings/SchemeBuilder.h"
#include "settings/forms/EditorOptionsHost.h"
#include "settings/forms/frmEOptionsControls.h"
#include "syntaxedit/EditDocument.h"
#include "syntaxedit/EditView.h"

using namespace editoptions;

namespace {

// Builds the page for colours, font and per-category highlighting, with a live sample editor
// beside the controls. BuildAppearancePage makes the widgets and connects them; ShowSample picks
// the sample text and scheme from the host's document type. General colours and the font go into
// member fields and, except for the read-only background, straight to textTestView. Highlighting
// takes another path: a handler changes one entry of syntaxColours, then RefreshSample rebuilds
// the whole scheme from that table. While loading_ is set, ApplySampleFont and the category style
// handler return early. The page must be built first, because the other methods use its widgets
// unchecked.
const char* const kSampleGCode[] = {"O00120", "(PN P11050-A)", "N1 G0 G90 G40 G80 G17", "N2 T1 M6 (0.25 DIA EM)",
                                    "N3 M3 S5000", "N4 G54 X12.13 Y0.", "N5 G43 Z0.1 H1 M8", "N6 G1 Z-1. F11.",
                                    "N7 X12.125", "N8 Y-2.8416 F23.", "N9 G2 X10.8046 Y-3.9495 R1.125",
                                    "N10 G1 X2.7208 Y-2.5241", "N11 Z2. M9", "N12 M1"};
const char* const kSampleApt[] = {
    "PARTNO 00120", "LOADTL/ 1 , OSETNO, 1", "SPINDL/ 5000 $$  CLW", "ORIGIN/ FIXTURE, 54", "REMARK CONTOUR",
    "GOTO/  12.1300, 0.0000, 0.1000", "COOLNT/ ON", "FEDRAT/ 11.0000", "GOTO/  12.1300, 0.0000, -1.0000",
    "GOTO/  12.1250, 0.0000, -1.0000", "FEDRAT/ 23.0000", "GOTO/  12.1250, -2.8416, -1.0000",
    "CIRCLE/  11.0000, -2.8416, -1.0000, 0.0000, 0.0000, -1.0000, 1.1250", "GOTO/  10.8046, -3.9495, -1.0000",
    "GOTO/  2.7208, -2.5241, -1.0000", "CIRCLE/  2.5688, -3.3858, -1.0000, 0.0000, 0.0000, 1.0000, 0.8750",
    "GOTO/  2.0400, -2.6887, -1.0000", "CIRCLE/  0.0000, 0.0000, -1.0000, 0.0000, 0.0000, -1.0000, 3.3750",
    "GOTO/  2.0400, 2.6887, -1.0000", "CIRCLE/  2.5688, 3.3858, -1.0000, 0.0000, 0.0000, 1.0000, 0.8750",
    "GOTO/  2.7208, 2.5241, -1.0000", "GOTO/  10.8046, 3.9495, -1.0000",
    "CIRCLE/  11.0000, 2.8416, -1.0000, 0.0000, 0.0000, -1.0000, 1.1250", "GOTO/  12.1250, 2.8416, -1.0000",
    "GOTO/  12.1250, 0.0000, -1.0000", "FEDRAT/ 11.0000", "GOTO/  12.1300, 0.0000, -1.0000", "RAPID",
    "GOTO/  12.1300, 0.0000, 0.1000", "END"};
const char* const kSampleConversational[] = {
    "  BEGIN PGM 00120 INCH", "10 ; PROFILE", "20 TOOL CALL 1 Z S5000 ; 0.25 DIA", "30 TOOL DEF 2",
    "40 CYCL DEF 7.0 DATUM SHIFT", "50 CYCL DEF 7.1 #8", "60 L X+12.13 Y+0 F MAX", "70 L Z+0.1 F MAX M13",
    "80 L Z-1. F110", "90 L X+12.125", "100 L Y-2.8416 F230", "110 CR X+10.8046 Y-3.9495 R1.125 DR-",
    "120 L X+2.7208 Y-2.5241", "130 CR X+2.04 Y-2.6887 R0.875 DR+", "140 CR Y+2.6887 R-3.375 DR-",
    "150 CR X+2.7208 Y+2.5241 R0.875 DR+", "160 L X+10.8046 Y+3.9495", "170 CR X+12.125 Y+2.8416 R1.125 DR-",
    "180 L Y+0", "190 L X+12.13 F110", "200 L Z+0.1 R0 F MAX", "210 STOP M2", "  END PGM 00120 INCH"};
// ShowSample falls back to this table for every document type other than 0, 2 and 3.
const char* const kSampleText[] = {"Tap (mm)    Drill (mm)", "1 x .25      .75", "1.1 x .25    .85",
                                   "1.2 x .25    .95",       "1.4 x .3    1.1", "1.6 x .35    .25",
                                   "1.7 x .35   1.3",        "1.8 x .35   1.45", "2 x .4      1.6",
                                   "2.2 x .45   1.75",       "2.5 x .45   2.05", "3 x .5      2.5"};

// Joins a table of lines with CR LF. N is deduced from the array itself, so a table can grow or
// shrink without a count to keep in step. For {"A", "B"} the result is "A\r\nB", and endAfterLast
// adds one more "\r\n" at the end.
template <size_t N>
std::string Lines(const char* const (&lines)[N], bool endAfterLast)
{
    std::string text;
    for (size_t i = 0; i < N; ++i) {
        text += lines[i];
        // With N = 14 the last index is 13, where i + 1 < N fails and only endAfterLast decides.
        if (i + 1 < N || endAfterLast)
            text += "\r\n";
    }
    return text;
}

// cmdFontDefaultClick looks up "10" in the box filled from this table; without that entry the size
// box would go blank on restoring the default font.
const char* const kFontSizes[] = {"8", "9", "10", "11", "12", "14", "16", "18", "20", "22", "24", "26"};

} // namespace

void TeditOptions::BuildAppearancePage()
{
    TabSheet2 = AddPage("TabSheet2", "Appearance", 375);
    auto* page = new QGridLayout(TabSheet2);

    auto* lblNote1 = Label(TabSheet2, "lblNote1", "Changes affect all file formats. Sample at left is in current format.");
    lblNote1->setWordWrap(true);
    // Each pair in langTargets_ joins a widget to the number of its text. The same numbers serve
    // Text(): 263 and 855 in the label table below are also the titles of the two colour prompts.
    langTargets_.emplace_back(lblNote1, 1281);
    // The dialog is the document's parent, while the view belongs to the page. The schemes are
    // installed before the view gets the document and before ShowSample selects one by name.
    textTestDoc = new EditDocument(this);
    InstallDocumentSchemes(*textTestDoc);
    textTestView = new EditView(TabSheet2);
    textTestView->setObjectName(QStringLiteral("textTestView"));
    textTestView->SetDocument(textTestDoc);
    textTestView->SetTabWidth(2);
    // Tab marks as the editor shows them (the option below); line ends unmarked, as in the editor.
    textTestView->SetSpecialChars(0);
    textTestView->setMinimumSize(280, 300);
    page->addWidget(textTestView, 0, 0, 3, 1);
    page->addWidget(lblNote1, 3, 0);

    auto* colours = Group(TabSheet2, "groupBox2", "Colors");
    langTargets_.emplace_back(colours, 366);
    auto* c = new QGridLayout(colours);
    colBG = new platform::ColorBox(colours, "colBG");
    colFG = new platform::ColorBox(colours, "colFG");
    colGutterBG = new platform::ColorBox(colours, "colGutterBG");
    colCurrentLineBG = Button(colours, "colCurrentLineBG", "");
    colBGRO = Button(colours, "colBGRO", "");
    cmdDefaults = Button(colours, "cmdDefaults", "Restore Default Colors");
    langTargets_.emplace_back(cmdDefaults, 323);
    // labels, labelNames and boxes are parallel arrays: index i is one row of the grid. A new
    // colour needs an entry in all three, a higher loop limit and a later row for cmdDefaults,
    // which sits in row 5.
    const std::pair<const char*, int> labels[] = {{"Normal Background:", 271},
                                                  {"Normal Text:", 272},
                                                  {"Information Column Background:", 1188},
                                                  {"Current Line Background:", 263},
                                                  {"Read-only Background:", 855}};
    const char* labelNames[] = {"lblBG", "lblFG", "lblGutterBG", "lblSelectedLineBG", "lblBGRO"};
    // This copies the pointers, so all five controls must have been created by now.
    QWidget* boxes[] = {colBG, colFG, colGutterBG, colCurrentLineBG, colBGRO};
    for (int i = 0; i < 5; ++i) {
        auto* l = Label(colours, labelNames[i], labels[i].first);
        langTargets_.emplace_back(l, labels[i].second);
        c->addWidget(l, i, 0);
        c->addWidget(boxes[i], i, 1);
    }
    c->addWidget(cmdDefaults, 5, 0, 1, 2);
    page->addWidget(colours, 0, 1);
    // Keeps the field and the sample in step. The scheme isn't rebuilt here, because the general
    // background is a property of the view and not an entry of syntaxColours.
    connect(colBG, &platform::ColorBox::colorChosen, this, [this](uint32_t col) {
        sampleBackground = col;
        textTestView->SetBackgroundColor(col);
    });
    connect(colFG, &platform::ColorBox::colorChosen, this, [this](uint32_t col) {
        textColor = col;
        textTestView->SetTextColor(col);
    });
    connect(colGutterBG, &platform::ColorBox::colorChosen, this, [this](uint32_t col) {
        sampleGutter = col;
        // One colour serves all three bars; cmdDefaultsClick repeats this loop, so a bar added
        // here belongs there too.
        for (auto bar : {EditView::BookmarkBar, EditView::LineNumberBar, EditView::CustomBar})
            textTestView->SetGutterBackground(bar, col);
    });
    connect(colCurrentLineBG, &QPushButton::clicked, this, &TeditOptions::colCurrentLineBGClick);
    connect(colBGRO, &QPushButton::clicked, this, &TeditOptions::colBGROClick);
    connect(cmdDefaults, &QPushButton::clicked, this, &TeditOptions::cmdDefaultsClick);

    auto* chars = Group(TabSheet2, "groupBox3", "Characters");
    langTargets_.emplace_back(chars, 1182);
    auto* ch = new QGridLayout(chars);
    cBoxFontName = new QComboBox(chars);
    cBoxFontName->setObjectName(QStringLiteral("cBoxFontName"));
    cBoxFontName->setMaxVisibleItems(12);
    cBoxFontSize = new QComboBox(chars);
    cBoxFontSize->setObjectName(QStringLiteral("cBoxFontSize"));
    for (const char* s : kFontSizes)
        cBoxFontSize->addItem(QString::fromLatin1(s));
    cBoxItalics = Check(chars, "cBoxItalics", "Italics");
    // font() returns a copy, so the change takes effect only through setFont. The caption is then
    // drawn in the style it switches on.
    QFont italic = cBoxItalics->font();
    italic.setItalic(true);
    cBoxItalics->setFont(italic);
    cBoxBold = Check(chars, "cBoxBold", "Bold");
    QFont bold = cBoxBold->font();
    bold.setBold(true);
    cBoxBold->setFont(bold);
    cBoxFixedFontsOnly = Check(chars, "cBoxFixedFontsOnly", "Show Fonts With Fixed-width Characters Only");
    cmdFontDefault = Button(chars, "cmdFontDefault", "Restore Default Font");
    langTargets_.emplace_back(cBoxItalics, 1183);
    langTargets_.emplace_back(cBoxBold, 1184);
    langTargets_.emplace_back(cBoxFixedFontsOnly, 1186);
    langTargets_.emplace_back(cmdFontDefault, 325);
    ch->addWidget(cBoxFontName, 0, 0, 1, 2);
    ch->addWidget(cBoxFontSize, 0, 2);
    ch->addWidget(cBoxBold, 1, 0);
    ch->addWidget(cBoxItalics, 1, 1);
    ch->addWidget(cBoxFixedFontsOnly, 2, 0, 1, 3);
    ch->addWidget(cmdFontDefault, 3, 0, 1, 3);
    page->addWidget(chars, 1, 1);
    // activated comes only from the user's choice, so FillFontList and ShowFontName can change the
    // index without overwriting sampleFontName.
    connect(cBoxFontName, &QComboBox::activated, this, [this](int) { ApplySampleFont(); });
    connect(cBoxFontSize, &QComboBox::activated, this, [this](int) { ApplySampleFont(); });
    // Unlike activated, toggled also fires when code calls setChecked. Code that sets these two
    // boxes therefore runs ApplySampleFont unless loading_ is set or the state stays the same.
    connect(cBoxBold, &QCheckBox::toggled, this, [this](bool) { ApplySampleFont(); });
    connect(cBoxItalics, &QCheckBox::toggled, this, [this](bool) { ApplySampleFont(); });
    connect(cBoxFixedFontsOnly, &QCheckBox::clicked, this, &TeditOptions::cBoxFixedFontsOnlyClick);
    connect(cmdFontDefault, &QPushButton::clicked, this, &TeditOptions::cmdFontDefaultClick);

    auto* high = Group(TabSheet2, "GroupBox4", "Highlighting");
    langTargets_.emplace_back(high, 1192);
    auto* h = new QGridLayout(high);
    auto* lblCats = Label(high, "lblCats", "Categories:");
    lboxCats = new QListWidget(high);
    lboxCats->setObjectName(QStringLiteral("lboxCats"));
    auto* lblHighFG = Label(high, "lblHighFG", "Highlighted Text:");
    colCatFG = new platform::ColorBox(high, "colCatFG");
    auto* lblHighBG = Label(high, "lblHighBG", "Highlighted Background:");
    colCatBG = new platform::ColorBox(high, "colCatBG");
    cBoxCatItalics = Check(high, "cBoxCatItalics", "Italics");
    cBoxCatBold = Check(high, "cBoxCatBold", "Bold");
    cmdLabelSetCatDefault = Button(high, "cmdLabelSetCatDefault", "Click here to remove highlighting for this category");
    // Flat and underlined, the button looks like a link in the text.
    cmdLabelSetCatDefault->setFlat(true);
    QFont link = cmdLabelSetCatDefault->font();
    link.setUnderline(true);
    cmdLabelSetCatDefault->setFont(link);
    cmdDefaultHighlight = Button(high, "cmdDefaultHighlight", "Restore Default Highlighting");
    optShowToolIcon = Check(high, "optShowToolIcon", "Show tool change icon at left of block");
    langTargets_.emplace_back(lblCats, 1189);
    langTargets_.emplace_back(lblHighFG, 1190);
    langTargets_.emplace_back(lblHighBG, 1191);
    langTargets_.emplace_back(cBoxCatItalics, 1183);
    langTargets_.emplace_back(cBoxCatBold, 1184);
    langTargets_.emplace_back(cmdLabelSetCatDefault, 1193);
    langTargets_.emplace_back(cmdDefaultHighlight, 323);
    langTargets_.emplace_back(optShowToolIcon, 854);
    h->addWidget(lblCats, 0, 0);
    h->addWidget(lboxCats, 1, 0, 6, 1);
    h->addWidget(lblHighFG, 1, 1);
    h->addWidget(colCatFG, 1, 2);
    h->addWidget(lblHighBG, 2, 1);
    h->addWidget(colCatBG, 2, 2);
    h->addWidget(cBoxCatItalics, 3, 1);
    h->addWidget(cBoxCatBold, 3, 2);
    h->addWidget(cmdLabelSetCatDefault, 4, 1, 1, 2);
    h->addWidget(cmdDefaultHighlight, 5, 1, 1, 2);
    h->addWidget(optShowToolIcon, 6, 1, 1, 2);
    page->addWidget(high, 2, 1, 2, 1);
    // The signal also fires for keyboard moves and for rows set by code, and gives -1 when no row
    // is current. The argument is dropped because lboxCatsClick reads the row itself and checks
    // it.
    connect(lboxCats, &QListWidget::currentRowChanged, this, [this](int) { lboxCatsClick(); });
    connect(colCatFG, &platform::ColorBox::colorChosen, this, [this](uint32_t col) {
        const int n = lboxCats->currentRow();
        // The row number is the index into syntaxColours. Only 0 to 29 are accepted, so with no
        // current row (-1) the table stays untouched.
        if (n < 0 || n > 29)
            return;
        syntaxColours[n].textColor = static_cast<int32_t>(col);
        RefreshSample();
    });
    connect(colCatBG, &platform::ColorBox::colorChosen, this, [this](uint32_t col) {
        const int n = lboxCats->currentRow();
        if (n < 0 || n > 29)
            return;
        syntaxColours[n].backgroundColor = static_cast<int32_t>(col);
        RefreshSample();
    });
    // Sets or clears one style bit of the current category: 1 is bold, 2 is italic. The
    // connections below capture this lambda by value, so it remains usable after
    // BuildAppearancePage returns.
    auto styleBit = [this](QCheckBox* box, int bit) {
        const int n = lboxCats->currentRow();
        if (loading_ || n < 0 || n > 29)
            return;
        int32_t& style = syntaxColours[n].fontStyle;
        // The other bit is kept. Bold alone is 1, and checking italics gives 1 | 2 = 3; unchecking
        // bold then gives 3 & ~1 = 2.
        style = box->isChecked() ? (style | bit) : (style & ~bit);
        RefreshSample();
    };
    connect(cBoxCatItalics, &QCheckBox::clicked, this, [this, styleBit] { styleBit(cBoxCatItalics, 2); });
    connect(cBoxCatBold, &QCheckBox::clicked, this, [this, styleBit] { styleBit(cBoxCatBold, 1); });
    connect(optShowToolIcon, &QCheckBox::clicked, this, [this, styleBit] { styleBit(cBoxCatBold, 1); });
    connect(cmdLabelSetCatDefault, &QPushButton::clicked, this, &TeditOptions::cmdLabelSetCatDefaultClick);
    connect(cmdDefaultHighlight, &QPushButton::clicked, this, &TeditOptions::cmdDefaultHighlightClick);
}

// Selects the scheme for the host's current document type and then loads the matching sample. The
// type numbers must agree with those in CategoryApplies, which decides which categories can be
// edited for the same document.
void TeditOptions::ShowSample()
{
    const int type = host_.documentType();
    const QString scheme = QString::fromStdString(SyntaxSchemeForType(type));
    textTestDoc->SetActiveSyntaxScheme(scheme);
    switch (type) {
    // Only this sample ends with a line break, which leaves an empty last line below the program.
    case 0: textTestDoc->SetText(Lines(kSampleGCode, true)); break;
    case 2: textTestDoc->SetText(Lines(kSampleApt, false)); break;
    case 3: textTestDoc->SetText(Lines(kSampleConversational, false)); break;
    default: textTestDoc->SetText(Lines(kSampleText, false)); break;
    }
}
// Shows a colour on a plain button as a swatch and as hex text. It changes the button only; the
// caller keeps the value in its own field.
void TeditOptions::SetFreeColour(QPushButton* button, uint32_t color)
{
    button->setIcon(platform::ColorBox::swatch(color));
    // The number is padded to six digits, so 0 reads "0x000000". toUpper raises the hex digits but
    // also the prefix, which the replace turns back: 0xf5f0ff becomes "0XF5F0FF" and then
    // "0xF5F0FF". No hex digit is an X, so only the prefix can match.
    button->setText(QStringLiteral("0x%1").arg(color, 6, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("0X"), QLatin1String("0x")));
}

void TeditOptions::colCurrentLineBGClick()
{
    // The prompt starts from the current colour and writes its answer to a local, so a refused
    // prompt leaves the field, button and sample as they were.
    uint32_t colour = currentLineColor;
    if (!platform::prompter().chooseColor({Text(263, "Current Line Background:"), currentLineColor}, colour))
        return;
    currentLineColor = colour;
    SetFreeColour(colCurrentLineBG, colour);
    textTestView->SetCurrentLineBackground(colour);
}

// Works like colCurrentLineBGClick, except that the sample isn't touched: the choice shows only on
// the button.
void TeditOptions::colBGROClick()
{
    uint32_t colour = readOnlyBgColor;
    if (!platform::prompter().chooseColor({Text(855, "Read-only Background:"), readOnlyBgColor}, colour))
        return;
    readOnlyBgColor = colour;
    SetFreeColour(colBGRO, colour);
}

// Restores the general colours in the controls, the fields and the view, each set explicitly. The
// entries of syntaxColours keep their values, so changed highlighting survives this button;
// cmdDefaultHighlightClick is the one that resets it.
void TeditOptions::cmdDefaultsClick()
{
    colBG->setColor(0xFFFFFF);
    sampleBackground = 0xFFFFFF;
    textTestView->SetBackgroundColor(0xFFFFFF);
    colFG->setColor(0);
    textColor = 0;
    currentLineColor = 0xF5F0FF;
    readOnlyBgColor = 0xFFFBF0;
    SetFreeColour(colCurrentLineBG, currentLineColor);
    SetFreeColour(colBGRO, readOnlyBgColor);
    textTestView->SetCurrentLineBackground(currentLineColor);
    sampleGutter = 0xFFFFFF;
    for (auto bar : {EditView::BookmarkBar, EditView::LineNumberBar, EditView::CustomBar})
        textTestView->SetGutterBackground(bar, sampleGutter);
    colGutterBG->setColor(0xFFFFFF);
    textTestView->SetTextColor(0);
    RefreshSample();
}

// ------------------------------------------------------------------ fonts and highlighting

void TeditOptions::FillFontList()
{
    QStringList names;
    QString last;
    for (const QString& family : QFontDatabase::families()) {
        if (cBoxFixedFontsOnly->isChecked() && !QFontDatabase::isFixedPitch(family))
            continue;
        // This compares with the last name kept, so it drops only repeats that follow one another.
        if (family == last)
            continue;
        names << family;
        last = family;
    }
    // The sort has to come before the box is filled, since the loop below takes names[i] for item
    // i.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        return a.compare(b, Qt::CaseInsensitive) < 0;
    });
    cBoxFontName->clear();
    cBoxFontName->addItems(names);
    // Each name is shown in its own font.
    for (int i = 0; i < cBoxFontName->count(); ++i)
        cBoxFontName->setItemData(i, QFont(names[i], cBoxFontName->font().pointSize()), Qt::FontRole);
    // A combo box selects its first item when filled from empty. Without this the box would show a
    // font that nobody chose.
    cBoxFontName->setCurrentIndex(-1);
}

// Copies the font controls into the sample fields and redraws the sample with them. A box with no
// selection leaves its field alone, so a stored font missing from the list isn't lost when only
// bold or italics changes.
void TeditOptions::ApplySampleFont()
{
    if (loading_)
        return;
    if (!cBoxFontName->currentText().isEmpty() && cBoxFontName->currentIndex() >= 0)
        sampleFontName = cBoxFontName->currentText();
    // A stored size the list lacks stays until another size is chosen.
    if (cBoxFontSize->currentIndex() >= 0)
        sampleFontSize = cBoxFontSize->currentText().toInt();
    sampleBold = cBoxBold->isChecked();
    sampleItalic = cBoxItalics->isChecked();
    textTestView->SetEditorFont(sampleFontName, sampleFontSize, sampleBold, sampleItalic);
}

void TeditOptions::cBoxFixedFontsOnlyClick()
{
    // The name is read before FillFontList, which clears the box. If the new list lacks it,
    // findText gives -1 and the box goes blank, while sampleFontName and the sample keep the font.
    const QString selected = cBoxFontName->currentIndex() >= 0 ? cBoxFontName->currentText() : QString();
    FillFontList();
    cBoxFontName->setCurrentIndex(selected.isEmpty() ? -1 : cBoxFontName->findText(selected, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

// Selects the first item that starts with the wanted name, ignoring case, so "Courier" can select
// "Courier New" if no earlier item matches. Only the box changes; sampleFontName may go on naming
// a font that the box shows by its replacement.
void TeditOptions::ShowFontName(const QString& family)
{
    // The font itself, else the font the editor draws with in its place (a
    // font the system lacks would leave the box empty).
    int fontIndex = -1;
    for (const QString& name : {family, EditView::UsedFontFamily(family)}) {
        const QString wanted = name.toUpper();
        // fontIndex < 0 ends the search at the first hit and also skips the second name once the
        // first was found. The test for an empty name matters because an empty prefix would match
        // item 0.
        for (int i = 0; i < cBoxFontName->count() && fontIndex < 0; ++i)
            if (!wanted.isEmpty() && cBoxFontName->itemText(i).toUpper().left(wanted.size()) == wanted)
                fontIndex = i;
    }
    cBoxFontName->setCurrentIndex(fontIndex);
}

void TeditOptions::cmdFontDefaultClick()
{
    ShowFontName(QStringLiteral("Courier New"));
    cBoxBold->setChecked(true);
    cBoxItalics->setChecked(false);
    cBoxFontSize->setCurrentIndex(cBoxFontSize->findText(QStringLiteral("10")));
    // These assignments must follow the control changes. setChecked may have run ApplySampleFont,
    // which stores whatever the box shows, such as a replacement where Courier New isn't
    // installed. Setting the fields last keeps the default name and size in every case.
    sampleFontName = QStringLiteral("Courier New");
    sampleFontSize = 10;
    sampleBold = true;
    sampleItalic = false;
    textTestView->SetEditorFont(sampleFontName, sampleFontSize, sampleBold, sampleItalic);
}

// Tells whether a category has a meaning for the current document type. Each list item carries a
// bit mask in Qt::UserRole: a mask of 5 (1 + 4) applies to types 0 and 2 but not to type 3. Other
// types give kind 0, which matches no mask, and a row without an item gives false.
bool TeditOptions::CategoryApplies(int row) const
{
    int kind = 0;
    switch (host_.documentType()) {
    case 0: kind = 1; break;
    case 2: kind = 4; break;
    case 3: kind = 8; break;
    default: break;
    }
    const QListWidgetItem* item = lboxCats->item(row);
    return item && (item->data(Qt::UserRole).toInt() & kind) != 0;
}

void TeditOptions::SetHighlightControlsEnabled(bool enabled)
{
    for (QWidget* c : std::initializer_list<QWidget*>{colCatFG, colCatBG, cBoxCatItalics, cBoxCatBold,
                                                       cmdDefaultHighlight, cmdLabelSetCatDefault})
        c->setEnabled(enabled);
}

// Loads one entry into the category controls. The caller must have checked n, which indexes
// syntaxColours directly.
void TeditOptions::ShowCategory(int n)
{
    // The earlier state is put back at the end instead of false, so a caller that is itself
    // loading stays protected.
    const bool wasLoading = loading_;
    loading_ = true;
    const CDataEntry& e = syntaxColours[n];
    // kDefaultColour marks a colour the category doesn't set. The box then shows the general
    // colour, and the entry keeps its marker.
    colCatFG->setColor(e.textColor == CDataEntry::kDefaultColour ? colFG->color() : static_cast<uint32_t>(e.textColor));
    colCatBG->setColor(e.backgroundColor == CDataEntry::kDefaultColour ? colBG->color()
                                                                        : static_cast<uint32_t>(e.backgroundColor));
    cBoxCatItalics->setChecked(e.fontStyle & 2);
    cBoxCatBold->setChecked(e.fontStyle & 1);
    loading_ = wasLoading;
}

// Shows the chosen category if it applies to the document type. Otherwise the controls are only
// disabled and still show the category loaded before.
void TeditOptions::lboxCatsClick()
{
    const int n = lboxCats->currentRow();
    if (n < 0 || n > 29)
        return;
    if (CategoryApplies(n)) {
        ShowCategory(n);
        SetHighlightControlsEnabled(true);
    } else {
        SetHighlightControlsEnabled(false);
    }
}

// Makes the current category look like normal text by copying the general colours and styles into
// its entry. The colours are stored as plain values, not as kDefaultColour, so the entry doesn't
// follow later changes to the general ones.
void TeditOptions::cmdLabelSetCatDefaultClick()
{
    const int n = lboxCats->currentRow();
    if (n < 0 || n > 29)
        return;
    loading_ = true;
    colCatFG->setColor(colFG->color());
    colCatBG->setColor(colBG->color());
    cBoxCatItalics->setChecked(cBoxItalics->isChecked());
    cBoxCatBold->setChecked(cBoxBold->isChecked());
    loading_ = false;
    syntaxColours[n].textColor = static_cast<int32_t>(colCatFG->color());
    syntaxColours[n].backgroundColor = static_cast<int32_t>(colCatBG->color());
    // Same bits as elsewhere: bold 1, italics 2, so both checked give 3.
    syntaxColours[n].fontStyle = (cBoxBold->isChecked() ? 1 : 0) | (cBoxItalics->isChecked() ? 2 : 0);
    RefreshSample();
}

void TeditOptions::cmdDefaultHighlightClick()
{
    // This covers entries 0 to 30, one more than the list handlers can reach with their limit of
    // 29.
    for (int n = 0; n < 31; ++n)
        syntaxColours[n] = CDataEntry::Installed(n);
    loading_ = true;
    colCatFG->setColor(0xFF0000);
    colCatBG->setColor(colBG->color());
    cBoxCatItalics->setChecked(false);
    cBoxCatBold->setChecked(false);
    {
        // With its signals blocked, moving to row 0 doesn't run lboxCatsClick, so the values set
        // above stay in the controls.
        const QSignalBlocker block(lboxCats);
        lboxCats->setCurrentRow(0);
    }
    loading_ = false;
    RefreshSample();
}

// Brings the sample up to date with syntaxColours. Any code that changes an entry has to call
// this, or the sample keeps the old highlighting. The regex update works on the document that has
// just received the scheme, and the view is repainted last.
void TeditOptions::RefreshSample()
{
    ApplyColorScheme(*textTestDoc, BuildColorSchemeXml(syntaxColours));
    UpdateFanucSyntaxRegex(*textTestDoc, host_.regData(), host_.window());
    textTestView->viewport()->update();
}
