/*
 * Builds, fills and checks the modal setup dialog of the backplot window. The constructor creates
 * the tab pages and buttons with English captions; the first showEvent then runs FormShow, which
 * puts in the language texts and copies plot_.settings into the controls. Numbers are held with
 * '.' and shown with the user's decimal point, so Shown converts on the way in and NumberText on
 * the way back. cmdSetClick checks the standard offsets and the tool image strings and closes the
 * dialog with accept, storing nothing itself. The view angles are the exception: cmdSetXYZClick
 * and cmdDefaultDisplayClick write them into plot_.settings at once.
 */
#include "backplot/frmBPlotSetup.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

#include "backplot/BackplotSettings.h"
#include "backplot/SetupValues.h"
#include "backplot/frmBPlot.h"
#include "platform/LangText.h"
#include "platform/Prompter.h"
#include "platform/qt/ColorBox.h"
#include "platform/qt/NumberField.h"

using namespace backplot;

// Points to the dialog built last, and is null before the first one is built or after that one is
// destroyed.
TBPlotSetup* TBPlotSetup::BPlotSetup = nullptr;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Grid cells and number fields take digits, signs and the decimal point only
// (the user's, shown, and a typed point that enters it).
void NumberKeys(QLineEdit& edit) {
  // Escaped because the point goes into a regular expression, where a character such as '.' can
  // have a meaning of its own.
  const QString point = QRegularExpression::escape(QString(LocaleDecimalPoint()));
  // The pattern limits which characters can be typed, not their order, so "1-2" or "--" gets
  // through and the text still has to be parsed before it is used as a number. The validator has
  // the edit as its parent and is deleted with it.
  edit.setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[-+0-9.") + point + "]*"), &edit));
  TakeDecimalPointKey(edit);
}

// A number written with '.' as it shows in a field.
QString Shown(const std::string& number) { return Q(number).replace(QLatin1Char('.'), LocaleDecimalPoint()); }

// A table creates its cell editors on demand, so the key filter cannot be set once on the grid.
// This delegate adds it to each editor as it is created.
class CellKeys : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& o, const QModelIndex& i) const override {
    QWidget* w = QStyledItemDelegate::createEditor(parent, o, i);
    // The default factory picks the editor by the type of the cell's data. Text cells get a line
    // edit; an editor of another kind is returned without the filter.
    if (auto* edit = qobject_cast<QLineEdit*>(w)) NumberKeys(*edit);
    return w;
  }
};

// Entry numbers count from 1 while s.fixtures is indexed from 0, so G54 is entry 301 at index 300
// and G59 is entry 306 at index 305.
constexpr int kFirstStandardEntry = 301;  // G54..G59 are entries 301-306
// The extended rows use entries 1 to 300, directly below the standard ones. P1 is entry 1 and P300
// is entry 300.
constexpr int kExtendedRows = 300;

// Makes a grid with the offset name in column 0 and X, Y, Z in columns 1 to 3. Every cell is given
// an item here, and the rest of the dialog relies on that: it calls item(r, col)->setText and
// text() without testing for null.
QTableWidget* OffsetTable(const char* name, int rows, QWidget* parent) {
  auto* grid = new QTableWidget(rows, 4, parent);
  grid->setObjectName(QString::fromUtf8(name));
  grid->verticalHeader()->setVisible(false);
  grid->verticalHeader()->setDefaultSectionSize(16);
  grid->horizontalHeader()->setDefaultSectionSize(80);
  grid->horizontalHeader()->setSectionsClickable(false);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  // setItemDelegate does not take ownership, so the grid is passed as the parent to have the
  // delegate deleted with it.
  grid->setItemDelegate(new CellKeys(grid));
  // With all triggers on, a cell opens for editing as soon as it becomes the current one, without
  // a double click.
  grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
  for (int r = 0; r < rows; ++r) {
    auto* head = new QTableWidgetItem;
    head->setFlags(Qt::ItemIsEnabled);  // the name column cannot be selected
    grid->setItem(r, 0, head);
    for (int c = 1; c < 4; ++c) grid->setItem(r, c, new QTableWidgetItem(QStringLiteral("0")));
  }
  return grid;
}

}  // namespace

// The plot window is both the Qt parent, which deletes the dialog with itself, and the source of
// the settings, reached through the plot_ reference. The controls hold no settings yet when the
// constructor ends; FormShow loads them.
TBPlotSetup::TBPlotSetup(TBPlot& plot) : QDialog(&plot), plot_(plot) {
  setObjectName(QStringLiteral("BPlotSetup"));
  setWindowTitle(QStringLiteral("Backplot Setup"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(true);
  BPlotSetup = this;
  auto* outer = new QVBoxLayout(this);
  pages = new QTabWidget(this);
  pages->setObjectName(QStringLiteral("PageControl1"));
  pages->setDocumentMode(true);
  outer->addWidget(pages, 1);

  // A textNo of 0 skips Translated, so captions such as the axis letters and the final wire EDM
  // label differ only in whether a language text number goes with them.
  auto label = [this](const char* text, QWidget* parent, int textNo = 0) {
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    if (textNo) Translated(l, textNo);
    return l;
  };
  // Stores the new box through the reference to the member and also returns it, so that it can be
  // placed in a layout within the same expression.
  auto check = [this](QCheckBox*& box, const char* name, const char* text, QWidget* parent, int textNo) {
    box = Translated(new QCheckBox(QString::fromUtf8(text), parent), textNo);
    box->setObjectName(QString::fromUtf8(name));
    return box;
  };
  // A maxLength of 0 keeps Qt's own limit. A positive one also cuts text that is set by code, not
  // just typed text, so it has to leave room for what FormShow writes.
  auto numberEdit = [this](QLineEdit*& edit, const char* name, QWidget* parent, int maxLength) {
    edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromUtf8(name));
    NumberKeys(*edit);
    if (maxLength > 0) edit->setMaxLength(maxLength);
    return edit;
  };

  // ---- "Machine Characteristics"
  tabBasic = Translated(new QWidget, 785);
  tabBasic->setObjectName(QStringLiteral("tabBasic"));
  pages->addTab(tabBasic, QStringLiteral("Machine Characteristics"));
  auto* basic = new QVBoxLayout(tabBasic);
  auto* general = Translated(new QGroupBox(QStringLiteral("General"), tabBasic), 811);
  auto* g = new QGridLayout(general);
  g->addWidget(label(" I,J,K usage on G2/G3:", general, 790), 0, 0);
  listArcOverride = new QComboBox(general);
  listArcOverride->setObjectName(QStringLiteral("listArcOverride"));
  listArcOverride->addItems({QStringLiteral("Auto"), QStringLiteral("Relative to start  point"),
                             QStringLiteral("Absolute"), QStringLiteral("Relative with inverse signs")});
  g->addWidget(listArcOverride, 0, 1);
  g->addWidget(label("Number of decimals to assume if no decimal point", general, 179), 1, 0);
  txtNumDecimals = new QLineEdit(general);
  txtNumDecimals->setObjectName(QStringLiteral("txtNumDecimals"));
  txtNumDecimals->setMaxLength(1);
  // One digit or nothing is accepted, so the field can be left empty and whoever reads it has to
  // cope with that.
  txtNumDecimals->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]?")), txtNumDecimals));
  txtNumDecimals->setMaximumWidth(40);
  g->addWidget(txtNumDecimals, 1, 1, Qt::AlignLeft);
  g->addWidget(check(cbShowDecMsg, "cbShowDecMsg", "Warn if missing decimal points (other than zero values)", general, 809), 2, 0, 1, 2);
  g->addWidget(check(cbIJKNotModal, "cbIJKNotModal", "I,J,K are NOT modal (Will be assumed zero if not in block)", general, 789), 3, 0, 1, 2);
  g->addWidget(check(cbStartUpG91, "cbStartUpG91", "Machine defaults to incremental motion (G91)", general, 784), 4, 0, 1, 2);
  g->addWidget(check(cbIgnoreMacroErrors, "cbIgnoreMacroErrors", "Ignore macro and subprogram errors", general, 1639), 5, 0, 1, 2);
  basic->addWidget(general);

  auto* center = new QGroupBox(QStringLiteral("Machining Center"), tabBasic);
  auto* c = new QGridLayout(center);
  // One row pair per rotary axis: the box, then the position label and fields.
  auto axisRows = [&](int axis, QCheckBox*& box, const char* boxName, const char* boxText, int boxNo, QLabel*& lbl,
                      const char* lblText, int lblNo, const char* letters[2], QLineEdit*& first,
                      const char* firstName, QLineEdit*& second, const char* secondName) {
    // Two grid rows per axis: axis 0 takes rows 0 and 1, axis 1 takes rows 2 and 3. The box goes
    // in the first of the pair and spans all five columns, the label and fields go in the second.
    const int row = 2 * axis;
    c->addWidget(check(box, boxName, boxText, center, boxNo), row, 0, 1, 5);
    lbl = label(lblText, center, lblNo);
    c->addWidget(lbl, row + 1, 0);
    // Slot 0 holds the position label, slots 1 and 2 the letters, slots 3 and 4 the fields. The
    // tick box is kept apart from them because EnableAxisFields disables all the widgets in the
    // slots, and a disabled box could not be ticked again.
    AxisFields& a = axes_[axis];
    a.box = box;
    a.widgets[0] = lbl;
    QLineEdit* edits[2] = {numberEdit(first, firstName, center, 10), numberEdit(second, secondName, center, 10)};
    for (int k = 0; k < 2; ++k) {
      QLabel* letter = label(letters[k], center);
      // The letters land in columns 1 and 3 and their fields in columns 2 and 4, next to the label
      // in column 0.
      c->addWidget(letter, row + 1, 1 + 2 * k);
      c->addWidget(edits[k], row + 1, 2 + 2 * k);
      a.widgets[1 + k] = letter;
      a.widgets[3 + k] = edits[k];
    }
  };
  // The two axes list their coordinates in a different order: Y then Z for A, but Z then X for B.
  // The letters must stay in step with the order of the fields passed to axisRows.
  const char* aLetters[2] = {"Y:", "Z:"};
  const char* bLetters[2] = {"Z:", "X:"};
  axisRows(0, cbAAxisUsed, "cbAAxisUsed", "A-Axis is available", 1626, lblAAxis,
           "A-Axis position relative to part zero:", 1627, aLetters, txtAAxisLocY, "txtAAxisLocY", txtAAxisLocZ,
           "txtAAxisLocZ");
  axisRows(1, cbBAxisUsed, "cbBAxisUsed", "B-Axis is available", 1549, lblBAxis,
           "B-Axis position relative to part zero:", 1550, bLetters, txtBAxisLocZ, "txtBAxisLocZ", txtBAxisLocX,
           "txtBAxisLocX");
  basic->addWidget(center);
  connect(cbAAxisUsed, &QCheckBox::toggled, this, &TBPlotSetup::cbAAxisUsedClick);
  connect(cbBAxisUsed, &QCheckBox::toggled, this, &TBPlotSetup::cbBAxisUsedClick);
  // Has to come after both axisRows calls, because it reads the box pointer of every entry in
  // axes_.
  EnableAxisFields();  // disabled until a box is ticked

  auto* lathe = new QGroupBox(QStringLiteral("Lathe"), tabBasic);
  auto* l = new QVBoxLayout(lathe);
  l->addWidget(check(cbLatheDiaProgramming, "cbLatheDiaProgramming", "Use diameter programming", lathe, 777));
  l->addWidget(check(cbLatheHonorG90G91, "cbLatheHonorG90G91", "Use G90 / G91 for absolute / incremental", lathe, 836));
  basic->addWidget(lathe);
  auto* edm = new QGroupBox(QStringLiteral("Wire EDM"), tabBasic);
  auto* e = new QHBoxLayout(edm);
  e->addWidget(label("Fixed Z value (above part bottom) for wire EDM", edm, 837));
  e->addWidget(numberEdit(txtFixedZ, "txtFixedZ", edm, 0));
  basic->addWidget(edm);
  basic->addStretch(1);

  // ---- "Display"
  tabColors = Translated(new QWidget, 813);
  tabColors->setObjectName(QStringLiteral("tabColors"));
  pages->addTab(tabColors, QStringLiteral("Display"));
  auto* display = new QVBoxLayout(tabColors);
  auto* colours = new QGridLayout;
  // The rows hold the addresses of the member pointers, so the loop below can create a colour box,
  // store it in its member and place it with its caption in one pass.
  const struct {
    QComboBox** box;
    const char* name;
    const char* caption;
    int textNo;
  } colourRows[] = {{&colBG, "colBG", "Background", 833},
                    {&colFeed, "colFeed", "Feedrate Motion", 824},
                    {&colRapid, "colRapid", "Rapid Motion", 826},
                    {&colCycle, "colCycle", "Cycle Motion", 1613},
                    {&colHighlight, "colHighlight", "Highlight", 788}};
  int row = 0;
  for (const auto& r : colourRows) {
    *r.box = new platform::ColorBox(tabColors, r.name);
    colours->addWidget(label(r.caption, tabColors, r.textNo), row, 0);
    colours->addWidget(*r.box, row++, 1);
  }
  display->addLayout(colours);
  auto* xyz = new QGroupBox(QStringLiteral("XYZ"), tabColors);
  auto* x = new QGridLayout(xyz);
  x->addWidget(label("Set current rotation angle as XYZ button view", xyz, 834), 0, 0);
  cmdSetXYZ = new QPushButton(QStringLiteral("Set"), xyz);
  cmdSetXYZ->setObjectName(QStringLiteral("cmdSetXYZ"));
  // Push buttons in a dialog are auto-default unless told otherwise, and would take over the Enter
  // key while focused. Turning this off here and on the other side buttons leaves Enter with
  // cmdSet.
  cmdSetXYZ->setAutoDefault(false);
  x->addWidget(cmdSetXYZ, 0, 1);
  x->addWidget(check(cbOpenAngles, "cbOpenAngles", "Use this view at start up", xyz, 962), 1, 0, 1, 2);
  display->addWidget(xyz);
  connect(cmdSetXYZ, &QPushButton::clicked, this, &TBPlotSetup::cmdSetXYZClick);
  display->addWidget(check(cbIgnoreRapids, "cbIgnoreRapids", "Ignore rapid moves for \"Show all\" zoom views", tabColors, 848));
  display->addWidget(check(cbReverseZoom, "cbReverseZoom", "Reverse mouse wheel zoom direction", tabColors, 379));
  auto* printing = Translated(new QGroupBox(QStringLiteral("Printing"), tabColors), 864);
  auto* p = new QVBoxLayout(printing);
  p->addWidget(check(cbIncludeFilename, "cbIncludeFilename", "Include file name when printing", printing, 816));
  p->addWidget(check(cbPlotDateTime, "cbPlotDateTime", "Include Date and Time when printing", printing, 817));
  p->addWidget(check(cbLandscape, "cbLandscape", "Use landscape orientation only", printing, 865));
  display->addWidget(printing);
  auto* toolBar = Translated(new QGroupBox(QStringLiteral("Tool Bar"), tabColors), 276);
  auto* t = new QGridLayout(toolBar);
  optTBSmall = Translated(new QRadioButton(QStringLiteral("Small"), toolBar), 278);
  optTBSmall->setObjectName(QStringLiteral("optTBSmall"));
  optTBLarge = Translated(new QRadioButton(QStringLiteral("Large"), toolBar), 279);
  optTBLarge->setObjectName(QStringLiteral("optTBLarge"));
  // Radio buttons with the same parent exclude one another, so ticking one is enough to clear the
  // other. This gives the pair a definite state before FormShow sets the stored one.
  optTBSmall->setChecked(true);
  t->addWidget(optTBSmall, 0, 0);
  t->addWidget(optTBLarge, 0, 1);
  t->addWidget(check(optAllowToolbarUpdate, "optAllowToolbarUpdate", "Allow toolbar customizing and docking", toolBar, 339), 1, 0, 1, 2);
  display->addWidget(toolBar);
  cmdDefaultDisplay = Translated(new QPushButton(QStringLiteral("Restore Defaults"), tabColors), 323);
  cmdDefaultDisplay->setObjectName(QStringLiteral("cmdDefaultDisplay"));
  cmdDefaultDisplay->setAutoDefault(false);
  connect(cmdDefaultDisplay, &QPushButton::clicked, this, &TBPlotSetup::cmdDefaultDisplayClick);
  display->addWidget(cmdDefaultDisplay, 0, Qt::AlignLeft);
  display->addStretch(1);

  // ---- "Fixture Offsets"
  tabFixtureOffsets = Translated(new QWidget, 814);
  tabFixtureOffsets->setObjectName(QStringLiteral("tabFixtureOffsets"));
  pages->addTab(tabFixtureOffsets, QStringLiteral("Fixture Offsets"));
  auto* fixtures = new QVBoxLayout(tabFixtureOffsets);
  fixtures->addWidget(label("X, Y, Z offsets as entered into the CNC controller", tabFixtureOffsets, 961));
  grpStandard = new QGroupBox(QStringLiteral("Standard Offsets"), tabFixtureOffsets);
  auto* sl = new QVBoxLayout(grpStandard);
  OffsetGrid = OffsetTable("OffsetGrid", 6, grpStandard);
  OffsetGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  OffsetGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Four columns of 80 pixels plus the frame on both sides; with a frame of 1 pixel that is 322.
  const int gridWidth = 4 * 80 + 2 * OffsetGrid->frameWidth();
  // Both scroll bars are off, so the size must fit the header and all six rows exactly or some
  // cells would be out of reach. The row height is asked from the grid, since the style may not
  // grant the 16 pixels requested.
  OffsetGrid->setFixedSize(gridWidth,
                           OffsetGrid->horizontalHeader()->sizeHint().height() + 6 * OffsetGrid->rowHeight(0) +
                               2 * OffsetGrid->frameWidth());
  sl->addWidget(OffsetGrid);
  fixtures->addWidget(grpStandard);
  grpExtended = new QGroupBox(QStringLiteral("Extended Offsets (G54.1Pnnn, G54Pnnn, or G154Pnnn)"), tabFixtureOffsets);
  auto* xl = new QVBoxLayout(grpExtended);
  OffsetExtGrid = OffsetTable("OffsetExtGrid", kExtendedRows, grpExtended);
  OffsetExtGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  OffsetExtGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // The vertical bar is always visible here and takes its width from the cells. Adding that width
  // keeps the Z column in full view, which matters as there is no horizontal bar.
  OffsetExtGrid->setFixedWidth(gridWidth + style()->pixelMetric(QStyle::PM_ScrollBarExtent));
  xl->addWidget(OffsetExtGrid);
  fixtures->addWidget(grpExtended, 1);
  cmdClearOffsets = Translated(new QPushButton(QStringLiteral("Clear Values"), tabFixtureOffsets), 823);
  cmdClearOffsets->setObjectName(QStringLiteral("cmdClearOffsets"));
  cmdClearOffsets->setAutoDefault(false);
  connect(cmdClearOffsets, &QPushButton::clicked, this, &TBPlotSetup::cmdClearOffsetsClick);
  fixtures->addWidget(cmdClearOffsets, 0, Qt::AlignLeft);

  // ---- "Tool Images"
  tabToolImages = Translated(new QWidget, 1634);
  tabToolImages->setObjectName(QStringLiteral("tabToolImages"));
  pages->addTab(tabToolImages, QStringLiteral("Tool Images"));
  auto* images = new QVBoxLayout(tabToolImages);
  images->addWidget(label("Right-click on tool motion in backplot to apply a tool graphic for display purposes.",
                          tabToolImages, 1644));
  images->addWidget(check(optSaveToolImageYN, "optSaveToolImageYN", "Save tool image Information in CNC program",
                          tabToolImages, 1645));
  // Same scheme as the colour rows: each entry carries the address of the member that receives the
  // new edit. The names set from it are the object names of the edits.
  const struct {
    QLineEdit** edit;
    const char* name;
    const char* caption;
    int textNo;
  } stringRows[] = {{&txtToolListStart, "txtToolListStart", "String designating start of tool list:", 1646},
                    {&txtToolListSkeleton, "txtToolListSkeleton",
                     "String skeleton used to specify tool image (See help):", 1647},
                    {&txtToolListEnd, "txtToolListEnd", "String designating end of tool list:", 1648}};
  for (const auto& r : stringRows) {
    images->addWidget(label(r.caption, tabToolImages, r.textNo));
    *r.edit = new QLineEdit(tabToolImages);
    (*r.edit)->setObjectName(QString::fromUtf8(r.name));
    images->addWidget(*r.edit);
  }
  auto* note = label("The strings above should be valid comment lines that appear nowhere else in a CNC program.",
                     tabToolImages, 1649);
  note->setWordWrap(true);
  images->addWidget(note);
  images->addStretch(1);

  // ---- Set, Cancel, session only
  auto* buttons = new QHBoxLayout;
  cbTempSetup = Translated(new QCheckBox(QStringLiteral("Apply changes to this session only"), this), 829);
  cbTempSetup->setObjectName(QStringLiteral("cbTempSetup"));
  buttons->addWidget(cbTempSetup);
  buttons->addStretch(1);
  cmdSet = Translated(new QPushButton(QStringLiteral("Set"), this), 312);
  cmdSet->setObjectName(QStringLiteral("cmdSet"));
  cmdSet->setDefault(true);
  cmdCancel = Translated(new QPushButton(QStringLiteral("Cancel"), this), 326);
  cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
  cmdCancel->setAutoDefault(false);
  buttons->addWidget(cmdSet);
  buttons->addWidget(cmdCancel);
  outer->addLayout(buttons);
  connect(cmdSet, &QPushButton::clicked, this, &TBPlotSetup::cmdSetClick);
  // Cancel goes straight to reject, so an invalid offset or tool image string does not keep the
  // dialog open.
  connect(cmdCancel, &QPushButton::clicked, this, &QDialog::reject);

  resize(474, 544);
}

TBPlotSetup::~TBPlotSetup() {
  // If a second dialog has been built meanwhile, the pointer already belongs to that one and must
  // not be cleared.
  if (BPlotSetup == this) BPlotSetup = nullptr;
}

// A combo box with nothing selected reports -1, which becomes 0 here. The result indexes
// userViews, so it is kept within 0 to 3.
int TBPlotSetup::MachineType() const { return std::clamp(plot_.cBoxMachType->currentIndex(), 0, 3); }

void TBPlotSetup::showEvent(QShowEvent* e) {
  // Qt can send further show events, for example when a minimized window is restored. Filling the
  // controls again then would overwrite what the user has entered, so it is done once per dialog
  // object, and before the base class call.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
  QDialog::showEvent(e);
}

// Reads the colour from the data of the current item; with no current item the result is 0.
uint32_t TBPlotSetup::SelectedColor(const QComboBox* box) { return box->currentData().toUInt(); }

void TBPlotSetup::SelectColor(QComboBox* box, uint32_t color) {
  // The parameter is a plain QComboBox, so the type is checked first. A box that is not a ColorBox
  // is left as it is.
  if (auto* colours = qobject_cast<platform::ColorBox*>(box)) colours->setColor(color);
}

// Loads everything the dialog shows from plot_.settings, without changing the settings. docType is
// read only here, so it must be set before the first show.
void TBPlotSetup::FormShow() {
  if (LangLoaded()) ApplyLanguageTexts();
  const BackplotSettings& s = plot_.settings;
  if (docType == 3) {
    // Conversational programs: only the display and the tool images apply.
    pages->setTabVisible(pages->indexOf(tabBasic), false);
    // A hidden tab keeps its controls. They are still filled below, and cmdSetClick still checks
    // the offsets in them.
    pages->setTabVisible(pages->indexOf(tabFixtureOffsets), false);
    pages->setCurrentWidget(tabColors);
  } else {
    pages->setCurrentWidget(tabBasic);
  }
  SelectColor(colBG, s.colorBG);
  SelectColor(colFeed, s.colorFeed);
  SelectColor(colRapid, s.colorRapid);
  SelectColor(colHighlight, s.colorHighlight);
  SelectColor(colCycle, s.colorCycle);

  const QString command = Q(LangTextOr(1640, "Command"));
  // All values go back to "0" first because fill writes nonzero offsets only. Without this, a zero
  // offset would keep whatever the cell held before.
  for (QTableWidget* grid : {OffsetGrid, OffsetExtGrid}) {
    grid->setHorizontalHeaderLabels({command, QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")});
    for (int r = 0; r < grid->rowCount(); ++r)
      for (int col = 1; col < 4; ++col) grid->item(r, col)->setText(QStringLiteral("0"));
  }
  for (int r = 0; r < 6; ++r) OffsetGrid->item(r, 0)->setText(QStringLiteral("G%1").arg(54 + r));
  for (int r = 0; r < kExtendedRows; ++r) OffsetExtGrid->item(r, 0)->setText(QStringLiteral("G54.1 P%1").arg(r + 1));
  // Copies one offset into a row, turning the entry number into an index. G56 is row 2, so it is
  // entry 303 and reads s.fixtures[302]; the first extended row is entry 1 and reads
  // s.fixtures[0].
  auto fill = [&s](QTableWidget* grid, int row, int entry) {
    const Offset3& o = s.fixtures[static_cast<size_t>(entry - 1)];
    const double v[3] = {o.X, o.Y, o.Z};
    for (int k = 0; k < 3; ++k)
      if (v[k] != 0) grid->item(row, k + 1)->setText(Shown(FormatOffsetCell(v[k])));
  };
  for (int r = 0; r < 6; ++r) fill(OffsetGrid, r, kFirstStandardEntry + r);
  for (int r = 0; r < kExtendedRows; ++r) fill(OffsetExtGrid, r, r + 1);
  OffsetGrid->setCurrentCell(0, 1);
  OffsetExtGrid->setCurrentCell(0, 1);

  // startCond packs several yes/no choices into one value; StartCondTicksOf splits it into one
  // flag per box.
  const StartCondTicks ticks = StartCondTicksOf(s.startCond);
  cbStartUpG91->setChecked(ticks.startUpG91);
  cbIJKNotModal->setChecked(ticks.ijkNotModal);
  cbLatheDiaProgramming->setChecked(ticks.latheDiaProgramming);
  cbLatheHonorG90G91->setChecked(ticks.latheHonorG90G91);
  cbShowDecMsg->setChecked(ticks.showDecMsg);
  cbIgnoreMacroErrors->setChecked(ticks.ignoreMacroErrors);
  txtFixedZ->setText(Shown(FormatSetupNumber(s.edmZ, 5)));
  // Keeps the first character only, as the field takes one digit; a stored 12 would show as "1".
  txtNumDecimals->setText(QString::number(s.numDec).left(1));
  // Clamped to the four items in the list, so a stored value of 7 selects the last one rather than
  // none.
  listArcOverride->setCurrentIndex(std::clamp(s.arcOverride, 0, 3));
  cbAAxisUsed->setChecked(s.aAxisYN);
  txtAAxisLocY->setText(Shown(FormatSetupNumber(s.aAxisY, 4)));
  txtAAxisLocZ->setText(Shown(FormatSetupNumber(s.aAxisZ, 4)));
  cbBAxisUsed->setChecked(s.bAxisYN);
  txtBAxisLocZ->setText(Shown(FormatSetupNumber(s.bAxisZ, 4)));
  txtBAxisLocX->setText(Shown(FormatSetupNumber(s.bAxisX, 4)));
  // setChecked emits toggled only when the state changes, so the two handlers may not have run.
  // This call sets the fields to match the boxes in either case.
  EnableAxisFields();
  // Start-up use is stored per machine type, so the tick reflects the type now selected in the
  // plot window.
  cbOpenAngles->setChecked(s.userViews[static_cast<size_t>(MachineType())].useAtOpen);
  cbIgnoreRapids->setChecked(s.ignoreRapidsZoom);
  cbReverseZoom->setChecked(s.reverseZoom);
  cbIncludeFilename->setChecked(s.plotFName);
  cbPlotDateTime->setChecked(s.plotDate);
  cbLandscape->setChecked(s.landscape);
  (s.toolbarSwB & 1 ? optTBLarge : optTBSmall)->setChecked(true);
  // toolbarSwB is a set of bits: 1 selects the large buttons and 8 allows customizing. A value of
  // 9 gives both, a value of 8 gives small buttons that can be customized.
  optAllowToolbarUpdate->setChecked(s.toolbarSwB & 8);
  optSaveToolImageYN->setChecked(s.toolImageDisplay);
  txtToolListStart->setText(Q(s.toolImageStart));
  txtToolListSkeleton->setText(Q(s.toolImageSkeleton));
  txtToolListEnd->setText(Q(s.toolImageEnd));
  // Cleared on loading, so the session-only choice has to be made anew in each dialog.
  cbTempSetup->setChecked(false);
}

// Runs two checks in turn, the six standard offsets and then the tool image strings. If one fails,
// a message appears, its page is brought to the front and the dialog stays open with the entries
// kept.
void TBPlotSetup::cmdSetClick() {
  bool invalid = false;
  for (int r = 0; r < 6; ++r)
    for (int col = 1; col < 4; ++col) {
      QTableWidgetItem* item = OffsetGrid->item(r, col);
      const std::string text = NumberText(item->text());
      double v;
      // A blank cell counts as zero and is rewritten as "0"; it is not an error. The parsed number
      // in v is not used, only whether parsing succeeded.
      if (TrimCell(text).empty()) item->setText(QStringLiteral("0"));
      else if (!ParseSetupNumber(text, v)) invalid = true;
    }
  // Tested after the loop, so several bad cells still give a single message and blank cells in
  // later rows are filled in as well.
  if (invalid) {
    platform::prompter().message({"", LangTextOr(830, "At least one fixture offset value is invalid."),
                                  platform::Icon::Error, platform::Buttons::Ok, 0});
    pages->setCurrentWidget(tabFixtureOffsets);
    return;
  }
  // The strings matter only when tool images are to be saved, so with the box unticked even
  // unusable strings do not block Set.
  if (optSaveToolImageYN->isChecked() && toolImageCheck) {
    // The result is 0 when the strings are usable. Otherwise it is the number of the language text
    // to show, and the English fallback below is picked by the same number.
    const int textNo = CheckToolImageStrings(txtToolListStart->text().toStdString(), txtToolListEnd->text().toStdString(),
                                             txtToolListSkeleton->text().toStdString(), words);
    if (textNo != 0) {
      const char* english = textNo == 1635   ? "All strings on Tool Images tab must be comments"
                            : textNo == 1637 ? "String skeleton must contain %T, %D, and %C"
                                             : "Skeleton string used to specify tool image is invalid. See help file.";
      platform::prompter().message(
          {plot_.msgCaption, LangTextOr(textNo, english), platform::Icon::Warning, platform::Buttons::Ok, 0});
      pages->setCurrentWidget(tabToolImages);
      return;
    }
  }
  // Reached only when both checks have passed.
  accept();
}

std::string TBPlotSetup::NumberText(const QString& shown) {
  // The reverse of Shown: with a decimal comma, "1,5" becomes "1.5". The text is copied first
  // because replace changes the string it is called on.
  return QString(shown).replace(LocaleDecimalPoint(), QLatin1Char('.')).toStdString();
}

// Resets the cells only, leaving the names in column 0 and the stored offsets as they are.
void TBPlotSetup::cmdClearOffsetsClick() {
  for (QTableWidget* grid : {OffsetGrid, OffsetExtGrid})
    for (int r = 0; r < grid->rowCount(); ++r)
      for (int col = 1; col < 4; ++col) grid->item(r, col)->setText(QStringLiteral("0"));
}

// Takes the three rotation angles of the current view as the XYZ view of the selected machine
// type. They go into the settings on the click, without waiting for Set.
void TBPlotSetup::cmdSetXYZClick() {
  UserView& v = plot_.settings.userViews[static_cast<size_t>(MachineType())];
  for (int i = 0; i < 3; ++i) v.rot[i] = plot_.view.rot[i];
}

void TBPlotSetup::cmdDefaultDisplayClick() {
  // A freshly constructed settings object supplies the default colours, so they are not repeated
  // here.
  const BackplotSettings defaults;
  SelectColor(colBG, defaults.colorBG);
  SelectColor(colFeed, defaults.colorFeed);
  SelectColor(colRapid, defaults.colorRapid);
  SelectColor(colHighlight, defaults.colorHighlight);
  SelectColor(colCycle, defaults.colorCycle);
  const size_t type = static_cast<size_t>(MachineType());
  // Replaces the whole view entry, including its angles, for the selected machine type only.
  // Unlike the colours and ticks, which change just in the controls, this goes into the settings
  // directly.
  plot_.settings.userViews[type] = BackplotSettings::DefaultViews()[type];
  for (QCheckBox* box : {cbOpenAngles, cbIgnoreRapids, cbReverseZoom, cbIncludeFilename, cbPlotDateTime, cbLandscape,
                         optAllowToolbarUpdate})
    box->setChecked(false);
  optTBSmall->setChecked(true);
}

// Sets each widget from the present state of its box rather than flipping it, so it can be called
// at any time and as often as needed once the boxes exist.
void TBPlotSetup::EnableAxisFields() {
  // The position label, its axis letters and fields work while the box is ticked.
  for (const AxisFields& a : axes_)
    for (QWidget* w : a.widgets) w->setEnabled(a.box->isChecked());
}

void TBPlotSetup::cbAAxisUsedClick() { EnableAxisFields(); }
void TBPlotSetup::cbBAxisUsedClick() { EnableAxisFields(); }

// Replaces the English captions from the constructor. A caption whose number has no text in the
// loaded language is skipped and stays in English.
void TBPlotSetup::ApplyLanguageTexts() {
  auto text = [](int n) { return Q(GetLangText(n)); };
  if (HasLangText(810)) setWindowTitle(text(810));
  for (const auto& [control, n] : langTargets_) {
    if (!HasLangText(n)) continue;
    // Tab pages are tried first, because their caption belongs to the tab widget and not to the
    // page. indexOf gives -1 for other controls, which are then handled by type; check boxes,
    // radio buttons and push buttons all pass as QAbstractButton.
    const int page = pages->indexOf(qobject_cast<QWidget*>(control));
    if (page >= 0) pages->setTabText(page, text(n));
    else if (auto* b = qobject_cast<QAbstractButton*>(control)) b->setText(text(n));
    else if (auto* l = qobject_cast<QLabel*>(control)) l->setText(text(n));
    else if (auto* g = qobject_cast<QGroupBox*>(control)) g->setTitle(text(n));
  }
  // List items are not widgets and so cannot be in langTargets_. Texts 791 to 794 belong to items
  // 0 to 3 in order, so the items must keep the order given in the constructor.
  for (int i = 0; i < 4; ++i)
    if (HasLangText(791 + i)) listArcOverride->setItemText(i, text(791 + i));
  grpStandard->setTitle(Q(LangTextOr(1641, "Standard Offsets")));
  grpExtended->setTitle(Q(LangTextOr(1642, "Extended Offsets")));
}
