/*
 * Runs the macro window: it lists the macros of a folder, loads the chosen one into the engine,
 * shows its description, variables and picture, and starts it. Values go from the engine into the
 * table in FillGrid and come back in cmdProcessClick just before a run. During a run the engine
 * calls this window for output, prompts and pending events. Because those events can reach the
 * handlers while the run is still on the stack, the handlers that load, unload or start a macro
 * test Running() first. Closing sets closeFlag and leaves the deletion to the session.
 */
#include "plexa/qt/Unit2.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <algorithm>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTime>
#include <QToolButton>

#include <exception>

#include "platform/Folders.h"
#include "platform/Prompter.h"
#include "platform/Registry.h"
#include "platform/qt/DesktopOpen.h"
#include "platform/qt/QtText.h"
#include "platform/qt/WindowPlacement.h"
#include "plexa/engine/MacroEngine.h"
#include "plexa/qt/acceptForm.h"

namespace {

constexpr int kDefaultRowHeight = 20;
constexpr int kTitleRowHeight = 18;
const QColor kSkyBlue(0xA6, 0xCA, 0xF0);
const QColor kCream(0xFF, 0xFB, 0xF0);
// The window's caption while no macro is loaded.
QString DefaultTitle() { return QString::fromUtf8("Plexa\u2122 3.0 for tessik"); }

// Paths are held as std::string in the file system's own encoding, so they go through this pair.
// Grid cells and macro texts use Windows-1252 and captions UTF-8; mixing the conversions would
// spoil accented names.
QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

bool IsFolder(const std::string& dir) { return !dir.empty() && QFileInfo(FromPath(dir)).isDir(); }

}  // namespace

// The macro list: opening it is reported before the list shows.
class Tmacroform::ListCombo : public QComboBox {
 public:
  ListCombo(Tmacroform* form, QWidget* parent) : QComboBox(parent), form_(form) {}
  void showPopup() override {
    // Takes out the "Select Macro" item while the list is still closed, so it is not offered as a
    // choice.
    form_->comboMacroListDropDown();
    QComboBox::showPopup();
  }

 private:
  Tmacroform* form_;
};

// Value cells edit in a line edit that passes its keys through the grid's key filter.
class Tmacroform::GridDelegate : public QStyledItemDelegate {
 public:
  GridDelegate(Tmacroform* form) : QStyledItemDelegate(form), form_(form) {}
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = QStyledItemDelegate::createEditor(parent, option, index);
    if (editor) {
      // The property does two jobs for eventFilter: it marks the widget as a grid editor and tells
      // which row is being edited, which decides the characters allowed.
      editor->setProperty("gridRow", index.row());
      editor->installEventFilter(form_);
    }
    return editor;
  }

 private:
  Tmacroform* form_;
};

MacroEnvironment MacroEnvironment::Default() {
  MacroEnvironment env;
  env.languageFile = platform::joinPath(platform::programDir(), plexa::MacroTexts::kFileName);
  env.registryFile = platform::Registry::DefaultFilePath();
  env.commonDataDir = platform::commonAppDataDir();
  env.helpFile = platform::joinPath(platform::programDir(), "plexa3.html");
  return env;
}

// The order matters: the engine must exist before the locale setting and the saved settings are
// handed to it, and the controls before Translate and SetMacroFolder write to them. The window is
// placed before the folder is read, but its final height comes later, from FormShow or LoadMacro.
Tmacroform::Tmacroform(QWidget* owner, const MacroEnvironment& env)
    : QWidget(owner, Qt::Tool), env_(env), registry_(std::make_unique<platform::Registry>(env.registryFile)) {
  engine_ = std::make_unique<plexa::MacroEngine>(static_cast<plexa::MacroHost*>(this));
  setObjectName("macroform");
  BuildControls();

  // Numbers of the library always use "."; the grid shows the locale's comma.
  localeComma = QLocale().decimalPoint() == QLatin1Char(',');
  // With this set, ReadGrid turns the first comma of a numeric cell into a point before it parses
  // the cell.
  engine_->SetLocaleComma(localeComma);

  settings_.Load(*registry_, *engine_);
  macroDir = settings_.directory;
  engine_->SetMacroKey(settings_.macroKey);

  langFileFound = texts_.Load(env_.languageFile);
  if (langFileFound) Translate();

  // A saved folder that is no longer there gives way to the samples folder. If that is missing
  // too, the list stays disabled until another folder is chosen.
  if (!IsFolder(macroDir) && !env_.commonDataDir.empty())
    macroDir = platform::joinPath(env_.commonDataDir, "tessik/Samples/Plexa Samples");
  // The place is that of the frame, title bar included; a first opening is
  // centred over the program's window.
  if (settings_.posLeft != plexa::MacroSettings::kNeverPlaced)
    platform::placeWindow(*this, IsOffScreen(settings_.posLeft, settings_.posTop)
                                     ? QPoint(10, 10)
                                     : QPoint(settings_.posLeft, settings_.posTop));
  else if (QWidget* over = parentWidget())
    platform::centreOver(*this, *over->window());
  else
    platform::placeWindow(*this, QPoint(kDesignLeft, kDesignTop));
  if (IsFolder(macroDir)) {
    SetMacroFolder(macroDir);
    comboMacroList->setCurrentIndex(0);
    comboMacroList->setEnabled(comboMacroList->count() > 1);
  } else {
    comboMacroList->setEnabled(false);
  }
}

Tmacroform::~Tmacroform() {
  // FormDestroy: remember the position, save the settings with the variables.
  const QPoint at = platform::framePosition(*this);
  settings_.posLeft = at.x();
  settings_.posTop = at.y();
  SaveSettings(true);
  // Clears the shared prompt pointer if the prompt belongs to this window, so that it does not
  // outlive its parent.
  if (frmAccept && frmAccept->parent() == this) frmAccept = nullptr;
}

// Sets English texts and fixed pixel positions. Translate later replaces the texts, and
// ShowVariableGrid and ShowMacroPicture move the lower parts.
void Tmacroform::BuildControls() {
  setWindowTitle(DefaultTitle());
  setFont(QFont("Arial", 8));
  setAutoFillBackground(true);
  move(kDesignLeft, kDesignTop);
  setFixedSize(720, 391);

  auto* combo = new ListCombo(this, this);
  comboMacroList = combo;
  comboMacroList->setObjectName("comboMacroList");
  comboMacroList->setGeometry(8, 5, 300, 24);
  comboMacroList->setFont(QFont("Arial", 10));
  comboMacroList->setMaxVisibleItems(12);
  // `activated` fires for a choice by the user only. The setCurrentIndex calls made while the list
  // is filled therefore load no macro.
  connect(comboMacroList, &QComboBox::activated, this, &Tmacroform::comboMacroListChange);

  lblMacroDirectory = new QLabel("Macro Folder:", this);
  lblMacroDirectory->setObjectName("lblMacroDirectory");
  lblMacroDirectory->setGeometry(314, 8, 170, 21);
  lblMacroDirectory->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblMacroDirectory->setFont(QFont("Arial", 9));

  cxShellSpecMacroDir = new QLineEdit(this);
  cxShellSpecMacroDir->setObjectName("cxShellSpecMacroDir");
  cxShellSpecMacroDir->setGeometry(490, 5, 197, 24);
  cxShellSpecMacroDir->setFont(QFont("Arial", 10));
  cxShellSpecMacroDir->setToolTip("Specify directory containing macros");
  // Qt sends editingFinished on Enter and also when the field loses the focus. Without the
  // comparison, just leaving the field would rebuild the list and bring back its "Select Macro"
  // item.
  connect(cxShellSpecMacroDir, &QLineEdit::editingFinished, this, [this] {
    if (ToPath(cxShellSpecMacroDir->text()) != macroDir) cxShellSpecMacroDirPropertiesEditValueChanged();
  });
  cmdBrowseDir = new QToolButton(this);
  cmdBrowseDir->setObjectName("cmdBrowseDir");
  cmdBrowseDir->setText("...");
  cmdBrowseDir->setGeometry(689, 5, 22, 24);
  connect(cmdBrowseDir, &QToolButton::clicked, this, [this] {
    platform::FolderRequest req;
    req.title = "Choose the Macro Folder";
    req.initialDir = macroDir;
    const std::string dir = platform::prompter().chooseFolder(req);
    // An empty answer means that no folder was chosen; the present one stays.
    if (dir.empty()) return;
    cxShellSpecMacroDir->setText(FromPath(dir));
    // Setting the text from code does not send editingFinished, so the change has to be reported
    // by hand.
    cxShellSpecMacroDirPropertiesEditValueChanged();
  });

  Memo2 = new QPlainTextEdit(this);
  Memo2->setObjectName("Memo2");
  Memo2->setGeometry(17, 40, 695, 97);
  Memo2->setReadOnly(true);
  Memo2->setFrameShape(QFrame::NoFrame);
  Memo2->setFocusPolicy(Qt::NoFocus);
  Memo2->setFont(QFont("Arial", 9));
  Memo2->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QPalette memoPalette = Memo2->palette();
  memoPalette.setColor(QPalette::Base, kCream);
  Memo2->setPalette(memoPalette);

  // Column 0 holds the variable name, 1 the description and 2 the value. The other methods use
  // these numbers directly.
  varEditor = new QTableWidget(1, 3, this);
  varEditor->setObjectName("varEditor");
  varEditor->setGeometry(8, 143, 704, 62);
  varEditor->verticalHeader()->hide();
  varEditor->verticalHeader()->setDefaultSectionSize(kDefaultRowHeight);
  varEditor->verticalHeader()->setMinimumSectionSize(kDefaultRowHeight);
  varEditor->horizontalHeader()->setFixedHeight(kTitleRowHeight);
  varEditor->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  varEditor->horizontalHeader()->setHighlightSections(false);
  varEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  varEditor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Editing starts on any click or key; the item flags set in FillGrid limit it to the value
  // column.
  varEditor->setEditTriggers(QAbstractItemView::AllEditTriggers);
  varEditor->setSelectionMode(QAbstractItemView::SingleSelection);
  varEditor->setTabKeyNavigation(true);
  // The table does not take ownership of a delegate, so the delegate is a child of the form and is
  // freed with it.
  varEditor->setItemDelegate(new GridDelegate(this));

  Panel1 = new QWidget(this);
  Panel1->setObjectName("Panel1");
  Panel1->setGeometry(1, 347, 720, 42);

  cbVerbose = new QCheckBox("Verbose Output", Panel1);
  cbVerbose->setObjectName("cbVerbose");
  cbVerbose->setGeometry(2, 4, 220, 18);
  cbVerbose->setToolTip("Include original macro statements and other information in output");

  cbCol1Disp = new QCheckBox("Show Variable Names", Panel1);
  cbCol1Disp->setObjectName("cbCol1Disp");
  cbCol1Disp->setGeometry(2, 22, 220, 18);
  cbCol1Disp->setToolTip("Show column containing actual variable names");
  connect(cbCol1Disp, &QCheckBox::clicked, this, &Tmacroform::cbCol1DispClick);

  // The buttons are children of Panel1, so ShowVariableGrid moves them all by moving the panel.
  auto button = [this](const char* name, const char* caption, int x, QStyle::StandardPixmap glyph) {
    auto* b = new QPushButton(caption, Panel1);
    b->setObjectName(name);
    b->setGeometry(x, 10, 120, 27);
    b->setIcon(style()->standardIcon(glyph));
    b->setLayoutDirection(Qt::RightToLeft);  // glyph on the right
    b->setAutoDefault(false);
    return b;
  };
  cmdHelp = button("cmdHelp", "Help    ", 226, QStyle::SP_DialogHelpButton);
  cmdInterrupt = button("cmdInterrupt", "Interrupt", 349, QStyle::SP_BrowserStop);
  cmdInterrupt->setToolTip("Stop a long-running macro");
  cmdInterrupt->setEnabled(false);
  cmdProcess = button("cmdProcess", "Process", 473, QStyle::SP_MediaPlay);
  cmdProcess->setToolTip("Run the selected macro");
  // Stays off until LoadMacro finds that the engine allows processing.
  cmdProcess->setEnabled(false);
  cmdClose = button("cmdClose", "Close", 597, QStyle::SP_DialogCloseButton);
  connect(cmdHelp, &QPushButton::clicked, this, &Tmacroform::cmdHelpClick);
  connect(cmdInterrupt, &QPushButton::clicked, this, &Tmacroform::cmdInterruptClick);
  connect(cmdProcess, &QPushButton::clicked, this, &Tmacroform::cmdProcessClick);
  connect(cmdClose, &QPushButton::clicked, this, &Tmacroform::cmdCloseClick);

  shapeBottomLine = new QFrame(this);
  shapeBottomLine->setObjectName("shapeBottomLine");
  shapeBottomLine->setGeometry(1, 390, 717, 2);
  shapeBottomLine->setAutoFillBackground(true);
  QPalette linePalette = shapeBottomLine->palette();
  linePalette.setColor(QPalette::Window, QColor(0, 0, 0x80));
  shapeBottomLine->setPalette(linePalette);
  shapeBottomLine->hide();

  shBG = new QFrame(this);
  shBG->setObjectName("shBG");
  shBG->setGeometry(1, 418, 65, 65);
  shBG->setAutoFillBackground(true);
  shBG->hide();

  Image1 = new QLabel(this);
  Image1->setObjectName("Image1");
  Image1->setGeometry(1, 418, 485, 270);
  // Shown in its own colours, never greyed; clicks go to the window behind.
  Image1->setAttribute(Qt::WA_TransparentForMouseEvents);
  Image1->hide();

  // Escape closes the window, whichever control has the focus.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WindowShortcut);
  // close() leads to closeEvent, which sets closeFlag. Unlike the Close button, Escape does not
  // ask a running macro to stop; the session waits for its end.
  connect(escape, &QShortcut::activated, this, &QWidget::close);
}

// Texts missing from the language file leave the English ones in place, so a partial translation
// works. The `auto*` parameter is needed because buttons and labels share no base class with
// setText.
void Tmacroform::Translate() {
  auto caption = [this](int n, auto* control) {
    if (texts_.Has(n)) control->setText(platform::fromUtf8(texts_.Utf8(n)));
  };
  caption(10, cmdProcess);
  caption(11, lblMacroDirectory);
  caption(12, cmdInterrupt);
  caption(13, cbVerbose);
  caption(14, cmdClose);
  caption(105, cbCol1Disp);
  auto hint = [this](int n, QWidget* control) {
    if (texts_.Has(n)) control->setToolTip(platform::fromUtf8(texts_.Utf8(n)));
  };
  hint(150, cxShellSpecMacroDir);
  hint(151, cmdInterrupt);
  hint(152, cbVerbose);
  hint(153, cbCol1Disp);
  hint(154, cmdProcess);
}

// The engine holds the one running flag; the handlers here and the session's loop read it through
// this method.
bool Tmacroform::Running() const { return engine_->Running(); }

void Tmacroform::SetHostVersionOk(bool ok) { engine_->SetHostVersionOk(ok); }

bool Tmacroform::EmitLine(const std::string& text) { return engine_->EmitLine(text); }

void Tmacroform::SaveSettings(bool withVariables) {
  settings_.directory = macroDir;
  // A null engine leaves the variables out. A change of folder saves that way, while the
  // destructor saves them as well.
  settings_.Save(*registry_, withVariables ? engine_.get() : nullptr);
}

// ---- showing and layout

void Tmacroform::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // The first-time layout runs once only; showing the window again must not reset the check box or
  // the grid height.
  if (!shown_) {
    shown_ = true;
    FormShow();
  }
}

void Tmacroform::FormShow() {
  cbCol1Disp->setChecked(settings_.showVars);
  varEditor->setHorizontalHeaderLabels({platform::fromUtf8(TextOrDefault(102, "Variable")),
                                        platform::fromUtf8(TextOrDefault(101, "Description")),
                                        platform::fromUtf8(TextOrDefault(103, "Value"))});
  SizeGridColumns();
  const int rows = varEditor->rowCount() + 1;
  // One pixel per line, title included, plus the row heights and the title. One variable gives 2 +
  // 20 + 18 = 40 pixels, three give 4 + 60 + 18 = 82.
  varEditor->setFixedHeight(rows + (rows - 1) * kDefaultRowHeight + kTitleRowHeight);
  if (engine_->Caption().empty()) setWindowTitle(DefaultTitle());
  ShowVariableGrid(engine_->GridVisible());
  platform::keepOnScreen(*this);
}

// The value column takes 100 pixels, the name column 50 or none, and the description what is left.
// A viewport of 680 pixels with names shown leaves 680 - 50 - 100 = 530.
void Tmacroform::SizeGridColumns() {
  const int col0 = settings_.showVars ? 50 : 0;
  varEditor->setColumnHidden(0, col0 == 0);
  if (col0) varEditor->setColumnWidth(0, col0);
  varEditor->setColumnWidth(2, 100);
  int client = varEditor->viewport()->width();
  // Before the table has been laid out its viewport may have no usable width; the width is then
  // worked out from the outer size, the frame and the scroll bar.
  if (client <= 0) client = varEditor->width() - 2 * varEditor->frameWidth() - varEditor->verticalScrollBar()->sizeHint().width();
  varEditor->setColumnWidth(1, std::max(20, client - col0 - 100));
}

// Stacks the lower parts under the grid, or under the description when the grid is hidden, 5
// pixels apart. QRect::bottom() is the last row inside, hence the + 1. Without the grid the
// description ends at 40 + 97 = 137, the panel goes to 142 and ends at 184, and the window becomes
// 189 high.
void Tmacroform::ShowVariableGrid(bool visible) {
  varEditor->setVisible(visible);
  const int below = visible ? varEditor->geometry().bottom() + 1 : Memo2->geometry().bottom() + 1;
  Panel1->move(Panel1->x(), below + 5);
  const int panelBottom = Panel1->geometry().bottom() + 1;
  shapeBottomLine->move(shapeBottomLine->x(), panelBottom + 5);
  Image1->move(Image1->x(), shapeBottomLine->geometry().bottom() + 1 + 5);
  // This height leaves no room for a picture, so ShowMacroPicture has to come afterwards to add
  // it.
  setFixedHeight(panelBottom + 5);
  if (isVisible()) platform::keepOnScreen(*this);
}

void Tmacroform::ShowMacroPicture(const std::string& macroPath) {
  const QString picture = FromPath(plexa::MacroEngine::PicturePath(macroPath));
  QPixmap pixmap;
  if (QFileInfo(picture).isFile() && pixmap.load(picture)) {
    shapeBottomLine->show();
    Image1->setPixmap(pixmap);
    // A picture wider than the window is cut, not scaled: with a window of 720 and a left edge of
    // 1, at most 718 pixels show.
    Image1->resize(std::min(pixmap.width(), width() - 2 * Image1->x()), pixmap.height());
    Image1->show();
    setFixedHeight(Image1->y() + Image1->height() + 10);
    if (isVisible()) platform::keepOnScreen(*this);
    shBG->setGeometry(Image1->x(), Image1->y(), width() - 2 * Image1->x(), Image1->height());
    shBG->show();
    // Puts the background frame behind the picture; raised above it, the frame would cover it.
    shBG->lower();
  } else if (Image1->isVisible()) {
    // The height needs no change here, because the callers have run ShowVariableGrid just before,
    // which sets it without the picture.
    Image1->hide();
    shBG->hide();
    shapeBottomLine->hide();
  }
}

// Tests this one point only. It falls on no screen when, for example, the monitor that held the
// window has been unplugged.
bool Tmacroform::IsOffScreen(int x, int y) { return QGuiApplication::screenAt(QPoint(x, y)) == nullptr; }

// ---- folder and macro list

void Tmacroform::SetMacroFolder(const std::string& dir) {
  cxShellSpecMacroDir->setText(FromPath(dir));
  cxShellSpecMacroDirPropertiesEditValueChanged();
}

// Works from the text in the field, so callers set the field first. Rebuilds the list, and drops
// the loaded macro only if the folder really differs and no run is using it.
void Tmacroform::cxShellSpecMacroDirPropertiesEditValueChanged() {
  const std::string before = macroDir;
  macroDir = ToPath(cxShellSpecMacroDir->text());
  // The macro of the folder left behind goes with it.
  if (macroDir != before && !Running()) UnloadMacro();
  comboMacroList->clear();
  comboMacroList->addItem(platform::fromUtf8(TextOrDefault(15, "Select Macro")));
  // Must match the presence of the placeholder at index 0, because comboMacroListDropDown removes
  // that index when the flag is set.
  selectMacroItem = true;
  comboMacroList->setEnabled(true);
  if (IsFolder(macroDir)) {
    QDir dir(FromPath(macroDir));
    const QStringList files =
        dir.entryList({"*.macro"}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    // Shows the name without its six-character ending and keeps the full file name as item data:
    // "Slot.macro" appears as "Slot". The placeholder has no data, which is how
    // comboMacroListChange recognises it.
    for (const QString& file : files) comboMacroList->addItem(file.left(file.size() - 6), file);
    comboMacroList->setCurrentIndex(0);
    // The placeholder counts as one item, so more than one means that at least one macro was
    // found.
    comboMacroList->setEnabled(comboMacroList->count() > 1);
  } else {
    comboMacroList->setEnabled(false);
  }
  // The new folder is stored at once, not just when the window goes.
  SaveSettings(false);
}

void Tmacroform::comboMacroListDropDown() {
  // The flag lets the removal happen once per filling; without it each opening would take away a
  // real macro.
  if (selectMacroItem) {
    comboMacroList->removeItem(0);
    selectMacroItem = false;
  }
}

void Tmacroform::comboMacroListChange(int index) {
  if (Running()) return;
  const QString file = comboMacroList->itemData(index).toString();
  if (file.isEmpty()) return;  // the "Select Macro" item
  LoadMacro(ToPath(QDir(FromPath(macroDir)).filePath(file)));
}

void Tmacroform::LoadMacro(const std::string& path) {
  if (Running()) return;
  // The engine gets the state of the box before loading and is asked for it afterwards, so the box
  // ends up showing what the engine holds.
  engine_->SetVerboseChecked(cbVerbose->isChecked());
  engine_->LoadMacro(path);
  if (!engine_->Caption().empty()) setWindowTitle(platform::fromCp1252(engine_->Caption()));
  cbVerbose->setEnabled(engine_->VerboseEnabled());
  cbVerbose->setChecked(engine_->VerboseChecked());
  cmdProcess->setEnabled(engine_->ProcessEnabled());

  QStringList description;
  for (const std::string& line : engine_->Description()) description << platform::fromCp1252(line);
  Memo2->setPlainText(description.join('\n'));
  Memo2->moveCursor(QTextCursor::Start);

  // The next four calls depend on their order. The rows come first, then the table height, then
  // the layout that reads this height, and last the picture, which uses the position set by the
  // layout and enlarges the window.
  FillGrid();
  varEditor->setFixedHeight(engine_->GridHeight(kDefaultRowHeight));
  ShowVariableGrid(engine_->GridVisible());
  ShowMacroPicture(path);
  if (engine_->GridVisible()) {
    varEditor->setFocus();
    // Puts the cursor on the value of the first variable, ready for typing.
    varEditor->setCurrentCell(0, 2);
  }
}

void Tmacroform::UnloadMacro() {
  // The engine goes first, because FillGrid and the other calls below show what it holds.
  engine_->UnloadMacro();
  setWindowTitle(DefaultTitle());
  cmdProcess->setEnabled(false);
  Memo2->clear();
  FillGrid();
  ShowVariableGrid(false);
  ShowMacroPicture(std::string());
}

void Tmacroform::FillGrid() {
  const auto& rows = engine_->Grid();
  varEditor->clearContents();
  // Table row r always stands for engine row r; cmdProcessClick relies on this when it copies the
  // values back.
  varEditor->setRowCount(static_cast<int>(rows.size()));
  const QColor grey = palette().color(QPalette::Dark);
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const QColor back = r % 2 == 0 ? QColor(Qt::white) : kSkyBlue;
    auto cell = [&](int c, const std::string& text, bool editable) {
      auto* item = new QTableWidgetItem(platform::fromCp1252(text));
      item->setBackground(back);
      Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
      if (editable) flags |= Qt::ItemIsEditable;
      item->setFlags(flags);
      // The table takes ownership of the item, so nothing here deletes it.
      varEditor->setItem(r, c, item);
      return item;
    };
    QTableWidgetItem* name = cell(0, rows[r].name, false);
    name->setTextAlignment(Qt::AlignCenter);
    name->setForeground(grey);
    cell(1, rows[r].description, false);
    cell(2, rows[r].value, true);
  }
  SizeGridColumns();
}

void Tmacroform::cbCol1DispClick() {
  // Changes the setting in memory; it reaches the registry file with the next SaveSettings.
  settings_.showVars = cbCol1Disp->isChecked();
  SizeGridColumns();
}

// Only rows whose name starts with "#" are restricted. The name is found even when its column is
// hidden, since hiding keeps the items. This filters single keys; ReadGrid checks the finished
// text.
bool Tmacroform::GridCharAccepted(int row, QChar c) const {
  const QTableWidgetItem* name = varEditor->item(row, 0);
  if (!name || !name->text().startsWith('#')) return true;
  const QChar decimal = localeComma ? QChar(',') : QChar('.');
  return c.isDigit() || c == '\b' || c == '+' || c == '-' || c == decimal;
}

bool Tmacroform::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress && watched->property("gridRow").isValid()) {
    const QString text = static_cast<QKeyEvent*>(event)->text();
    // Keys without printable text, such as Enter, Tab and the arrows, pass through. Returning true
    // swallows a refused character before the editor sees it.
    if (!text.isEmpty() && text[0].isPrint() && !GridCharAccepted(watched->property("gridRow").toInt(), text[0]))
      return true;
  }
  return QWidget::eventFilter(watched, event);
}

// Text in an editor that is still open has not reached its table item yet. Without this step the
// run would use the cell's former value.
void Tmacroform::CommitGridEditor() {
  const QModelIndex index = varEditor->currentIndex();
  if (!index.isValid()) return;
  if (auto* editor = qobject_cast<QLineEdit*>(varEditor->indexWidget(index)))
    if (QTableWidgetItem* item = varEditor->item(index.row(), index.column())) item->setText(editor->text());
}

// ---- buttons and keys

void Tmacroform::cmdHelpClick() {
  const QString help = FromPath(env_.helpFile);
  if (!QFileInfo(help).isFile()) {
    platform::prompter().error("Plexa", "Cannot find the help file \"" + env_.helpFile + "\".");
    return;
  }
  if (!platform::openWithDesktop(env_.helpFile))
    platform::prompter().warning("Plexa", "No program is set up to show the help file:\n" + env_.helpFile);
}

void Tmacroform::cmdInterruptClick() { engine_->RequestInterrupt(); }

void Tmacroform::cmdCloseClick() {
  // Asks the run to stop before the flag is set. The window is not deleted here, because a run may
  // still be active further down the call stack; the session deletes it once both conditions hold.
  engine_->RequestInterrupt();
  QCoreApplication::processEvents();
  closeFlag = true;
}

void Tmacroform::closeEvent(QCloseEvent* e) {
  // The base class lets the window disappear, but the object lives on until the session's loop
  // sees the flag.
  closeFlag = true;
  QWidget::closeEvent(e);
}

// Keeps folder, list and Process button locked during a run and Interrupt usable. Afterwards the
// controls return according to their own conditions, so Process stays off if the engine does not
// allow it.
void Tmacroform::SetRunState(bool running) {
  cmdProcess->setEnabled(!running && engine_->ProcessEnabled());
  comboMacroList->setEnabled(!running && comboMacroList->count() > 1);
  cxShellSpecMacroDir->setEnabled(!running);
  cmdBrowseDir->setEnabled(!running);
  cmdInterrupt->setEnabled(running);
}

void Tmacroform::cmdProcessClick() {
  if (Running() || !engine_->ProcessEnabled()) return;
  // Must precede the copy below, which reads the table items and not the open editor.
  CommitGridEditor();
  auto& rows = engine_->Grid();
  for (int r = 0; r < static_cast<int>(rows.size()) && r < varEditor->rowCount(); ++r)
    if (const QTableWidgetItem* value = varEditor->item(r, 2)) rows[r].value = platform::toCp1252(value->text());
  engine_->SetVerboseChecked(cbVerbose->isChecked());
  SetRunState(true);
  if (runCallback) runCallback(1);
  // The exceptions end here so that the host always gets the closing 0 for its 1 and the buttons
  // come back. The error text goes out as a normal output line, still between the two calls.
  try {
    engine_->Run();
  } catch (const std::exception& e) {
    EmitLine(std::string("ERROR: ") + e.what());
  } catch (...) {
    EmitLine("ERROR: Unexpected error in the macro run");
  }
  if (runCallback) runCallback(0);
  SetRunState(false);
}

void Tmacroform::Wake() {
  // Does nothing while a modal dialog such as the prompt of AskValue is open; taking the focus
  // would draw it away from the question.
  if (!isVisible() || !isEnabled() || QApplication::activeModalWidget()) return;
  raise();
  activateWindow();
  setFocus();
}

// ---- MacroHost

void Tmacroform::OutputLine(const std::string& line) {
  // The pointer belongs to `line` and is good only during the call. Without a routine the output
  // is dropped.
  if (lineCallback) lineCallback(line.c_str());
}

std::optional<std::string> Tmacroform::AskValue(const std::string& prompt, bool freeText) {
  TfrmAccept dialog(this);
  dialog.lblUser->setText(platform::fromCp1252(prompt));
  dialog.freeText = freeText;
  frmAccept = &dialog;
  // exec() runs its own event loop until the prompt is answered, and frmAccept points to the
  // dialog for just that time.
  const int result = dialog.exec();
  frmAccept = nullptr;
  // No value means the prompt was cancelled, which the engine can tell from an empty answer.
  if (result != QDialog::Accepted) return std::nullopt;
  return platform::toCp1252(dialog.txtVarValue->text());
}

void Tmacroform::ProcessPendingMessages() {
  // At most one pass every 10 ms: a long run stays fast and the window responsive.
  const qint64 now = QDateTime::currentMSecsSinceEpoch();
  // After a pass at 1000 ms a call at 1006 returns at once, and one at 1010 runs the events again.
  if (now - lastPump_ < 10) return;
  // Stamped before the events run, so a handler that gets back here within 10 ms returns instead
  // of nesting another pass.
  lastPump_ = now;
  QCoreApplication::processEvents();
}

const std::string* Tmacroform::LanguageText(int number) const {
  // Null tells the engine that the language file has no such text.
  return texts_.Has(number) ? &texts_.Ansi(number) : nullptr;
}

std::string Tmacroform::DateText() const {
  // Follows the user's locale, so the order of day and month differs between machines.
  return platform::toCp1252(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat));
}

std::string Tmacroform::TimeText() const {
  return platform::toCp1252(QLocale().toString(QTime::currentTime(), QLocale::LongFormat));
}
