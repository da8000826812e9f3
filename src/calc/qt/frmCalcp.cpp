/*
 * Builds a seven-page shop calculator and connects its fields to the calculation classes, which do
 * the arithmetic and return finished text. Feeds, speeds, drill and tapping recompute whenever an
 * input's text changes, the conversion page on key release, and hole circles and lettering only
 * when Compute is pressed. One inch/metric choice serves the feed, speed and tapping pages;
 * switching it, or entering one of these pages, relabels that page and empties its fields. The
 * choice is read from the registry when the window is first shown and written back when it closes.
 * Captions start in English and are replaced once, after the pages exist, if a language is loaded.
 */
#include "calc/qt/frmCalcp.h"

#include "calc/CalcFormat.h"
#include "calc/HoleCircle.h"
#include "calc/Lettering.h"
#include "calc/LetteringFont.h"
#include "calc/ShopCalc.h"
#include "calc/qt/CalcHost.h"
#include "calc/qt/CalcKeyFilter.h"
#include "calc/qt/PaintBox.h"
#include "calc/qt/ValueDrag.h"
#include "platform/LangText.h"
#include "platform/Registry.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextCursor>

TCalcProg* CalcProg = nullptr;

namespace {

// Indexes into unitWords_. The word list in the constructor and the text ids in ApplyLanguageTexts
// follow this order, so a new entry must go into all three at the same position.
enum { IPM, IPR, RPM, MMPM, MMPR, IPT, MMPT, TEETH };

const QColor kResultColour(240, 202, 166);

// Reads an empty or unreadable field as 0, so the change handlers can run while the user is still
// typing. Code that must tell a missing number from a real zero calls IsValidNumber first.
double value0(const QLineEdit* f)
{
    double v = 0;
    return CalcWindow::readNumber(f->text(), v) ? v : 0;
}

QLineEdit* entry(QWidget* parent, const char* name, int x, int y, int w = 90, const char* text = "")
{
    auto* f = new QLineEdit(QString::fromUtf8(text), parent);
    f->setObjectName(name);
    f->setGeometry(x, y, w, 22);
    return f;
}

// Read-only blocks typing only; the handlers still write the result with setText. The colour marks
// the field as output.
QLineEdit* resultField(QWidget* parent, const char* name, int x, int y, int w = 90)
{
    auto* f = entry(parent, name, x, y, w);
    f->setReadOnly(true);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Base, kResultColour);
    f->setPalette(pal);
    return f;
}

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y, int w = 90)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, 22);
    return l;
}

QRadioButton* radio(QWidget* parent, const char* name, const QString& text, int x, int y, int w = 150)
{
    auto* r = new QRadioButton(text, parent);
    r->setObjectName(name);
    r->setGeometry(x, y, w, 22);
    return r;
}

// An output box for generated lines: the fixed-width font keeps columns aligned, and wrapping is
// off so that one generated line stays one line on screen.
QPlainTextEdit* memo(QWidget* parent, const char* name, int x, int y, int w, int h)
{
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(name);
    m->setGeometry(x, y, w, h);
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    return m;
}

}  // namespace

TCalcProg* TCalcProg::showTool(CalcHost& host, QWidget* owner) { return showSingle(CalcProg, host, owner); }

TCalcProg::TCalcProg(CalcHost& host, QWidget* owner) : CalcWindow(host, owner)
{
    setObjectName("CalcProg");
    setWindowTitle("Programming Calculator");
    setFixedSize(579, 265);

    // Same order as the enum above, with TEETH last.
    const char* words[8] = {"IPM", "IPR", "RPM", "MMPM", "MMPR", "IPT", "MMPT", "# Teeth"};
    for (int i = 0; i < 8; ++i)
        unitWords_[i] = words[i];
    const char* fi[4] = {"IPR -> IPM", "IPM -> IPR", "IPT -> IPM", "IPM -> IPT"};
    const char* fm[4] = {"MMPR -> MMPM", "MMPM -> MMPR", "MMPT -> MMPM", "MMPM -> MMPT"};
    for (int i = 0; i < 4; ++i) {
        feedCaptionsInch_[i] = fi[i];
        feedCaptionsMetric_[i] = fm[i];
    }
    wordDiameter_ = "Diameter";
    wordSMM_ = "SMM";
    wordSFM_ = "SFM";
    speedCaptionsInch_[0] = "RPM -> SFM";
    speedCaptionsInch_[1] = "SFM -> RPM";
    speedCaptionsMetric_[0] = "RPM -> SMM";
    speedCaptionsMetric_[1] = "SMM -> RPM";
    wordTPI_ = "TPI";
    wordTPMM_ = "TPMM";
    wordFeedIPM_ = "Feed (IPM)";
    wordFeedMMPM_ = "Feed (MMPM)";
    wordPitch_ = "Pitch";

    // The words and captions above must be set before the pages are built, because the builders
    // copy them into labels and buttons.
    tabMain = new QTabWidget(this);
    tabMain->setObjectName("tabMain");
    tabMain->setGeometry(2, 2, 575, 226);
    // The order of these calls fixes the tab indexes. The Tab constants used in tabMainChange and
    // the tab ids in ApplyLanguageTexts depend on it.
    buildConversion();
    buildFeeds();
    buildSpeeds();
    buildDrill();
    buildTapping();
    buildHoleCircles();
    buildLettering();

    auto* panel1 = new QFrame(this);
    panel1->setObjectName("Panel1");
    panel1->setGeometry(4, 232, 200, 28);
    rbEnglish = radio(panel1, "rbEnglish", "English", 4, 3, 90);
    rbMetric = radio(panel1, "rbMetric", "Metric", 100, 3, 90);
    rbEnglish->setChecked(true);
    // The window opens on the conversion page, where the unit choice has no effect; tabMainChange
    // enables the two buttons on the pages that use it.
    rbEnglish->setEnabled(false);
    rbMetric->setEnabled(false);
    // The two buttons exclude each other, so a change to either one toggles rbMetric. Connecting
    // just this one runs the handler once per change.
    connect(rbMetric, &QRadioButton::toggled, this, [this] { rbEnglishClick(); });
    cmdClose = new QPushButton("Close", this);
    cmdClose->setObjectName("cmdClose");
    cmdClose->setGeometry(490, 234, 80, 25);
    cmdClose->setAutoDefault(false);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    // Runs after all pages exist so that it finds their fields. Fields that a builder set to
    // NoContextMenu, such as the point angle and the number of holes, are left out.
    for (QLineEdit* f : findChildren<QLineEdit*>())
        if (f->contextMenuPolicy() != Qt::NoContextMenu)
            host.attachEditMenu(f);

    // Needs the finished widgets, since it looks some of them up by object name and overwrites
    // their texts.
    if (LangLoaded())
        ApplyLanguageTexts();
    // Connected last: adding the first tab already changes the current index, and the handler must
    // not run on a half-built window.
    connect(tabMain, &QTabWidget::currentChanged, this, [this](int t) { tabMainChange(t); });
}

TCalcProg::~TCalcProg()
{
    // Leaves the pointer alone when it belongs to another instance.
    if (CalcProg == this)
        CalcProg = nullptr;
}

bool TCalcProg::metric() const { return rbMetric->isChecked(); }

// ---------------------------------------------------------------- pages

void TCalcProg::buildConversion()
{
    auto* page = new QWidget;
    tabMain->addTab(page, "Conversion");
    lblMM = label(page, "lblMM", "Millimeters", 20, 20, 110);
    txtConvMM = entry(page, "txtConvMM", 20, 44, 110);
    lblIN = label(page, "lblIN", "Inches", 160, 20, 110);
    txtConvIN = entry(page, "txtConvIN", 160, 44, 110);
    lblFrac = label(page, "lblFrac", "Fractions\n(Inch)", 320, 8, 100);
    lblFrac->setFixedHeight(36);
    txtConvDecTop = entry(page, "txtConvDecTop", 320, 44, 50);
    auto* bar = new QFrame(page);
    bar->setFrameShape(QFrame::HLine);
    bar->setGeometry(320, 70, 50, 4);
    txtConvDecBot = entry(page, "txtConvDecBot", 320, 76, 50);
    for (QLineEdit* f : {txtConvMM, txtConvIN}) {
        f->setMaxLength(10);
        CalcKeyFilter::install(f, CalcKeyFilter::Unsigned);
        f->installEventFilter(this);
    }
    dragConvMM = new ValueDrag(txtConvMM);
    dragConvIN = new ValueDrag(txtConvIN);
    for (QLineEdit* f : {txtConvDecTop, txtConvDecBot}) {
        // Three digits limit each half of the fraction to 999, well within an int.
        f->setMaxLength(3);
        CalcKeyFilter::install(f, CalcKeyFilter::Digits);
        f->installEventFilter(this);
    }
}

// Lays out up to three inputs in the form Var0 X Var1 X Var2 = result. The first input belongs to
// the per-tooth conversions alone and starts hidden, matching the button checked here.
void TCalcProg::buildFeeds()
{
    auto* page = new QWidget;
    tabMain->addTab(page, "Feedrates");
    rbUprUpm = radio(page, "rbUprUpm", feedCaptionsInch_[0], 8, 8);
    rbUpmUpr = radio(page, "rbUpmUpr", feedCaptionsInch_[1], 8, 32);
    rbFptUpm = radio(page, "rbFptUpm", feedCaptionsInch_[2], 8, 56);
    rbUpmFpt = radio(page, "rbUpmFpt", feedCaptionsInch_[3], 8, 80);
    rbUprUpm->setChecked(true);
    auto* group = new QButtonGroup(page);
    for (QRadioButton* r : {rbUprUpm, rbUpmUpr, rbFptUpm, rbUpmFpt}) {
        group->addButton(r);
        // Changing the choice toggles two buttons, one off and one on. Acting only on the one
        // switched on relabels the page once.
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rbUprUpmClick();
        });
    }
    lblFeedVar0 = label(page, "lblFeedVar0", unitWord(IPT), 170, 100, 80);
    txtFeedVar0 = entry(page, "txtFeedVar0", 170, 124, 80);
    lblF0 = label(page, "lblF0", "X", 256, 124, 20);
    lblFeedVar1 = label(page, "lblFeedVar1", unitWord(IPR), 280, 100, 80);
    txtFeedVar1 = entry(page, "txtFeedVar1", 280, 124, 80);
    lblF1 = label(page, "lblF1", "X", 366, 124, 20);
    lblFeedVar2 = label(page, "lblFeedVar2", unitWord(RPM), 390, 100, 80);
    txtFeedVar2 = entry(page, "txtFeedVar2", 390, 124, 80);
    lblF2 = label(page, "lblF2", "=", 476, 124, 14);
    lblFeedResult = label(page, "lblFeedResult", unitWord(IPM), 490, 100, 80);
    txtFeedResult = resultField(page, "txtFeedResult", 490, 124, 78);
    // Both explanations occupy the same place; rbUprUpmClick shows the one that suits the chosen
    // conversion.
    TransIPR = label(page, "TransIPR", "feed per minute = feed per revolution x spindle speed", 170, 20, 390);
    TransFPT = label(page, "TransFPT", "feed per minute = feed per tooth x spindle speed x teeth", 170, 20, 390);
    TransIPR->setWordWrap(true);
    TransFPT->setWordWrap(true);
    for (QLabel* l : {TransFPT, lblFeedVar0, lblF0})
        l->hide();
    txtFeedVar0->hide();
    for (QLineEdit* f : {txtFeedVar0, txtFeedVar1, txtFeedVar2}) {
        CalcKeyFilter::install(f, CalcKeyFilter::Unsigned);
        // Also fires when code clears a field, which is why ClearFeedFields empties the result
        // last.
        connect(f, &QLineEdit::textChanged, this, [this] { txtFeedVar0Change(); });
    }
}

// Lays out two inputs and a constant. The constants in the labels are rounded: pi / 12 = 0.2618 is
// shown as 0.262 for inches and pi / 1000 as 0.00314 for millimetres.
void TCalcProg::buildSpeeds()
{
    auto* page = new QWidget;
    tabMain->addTab(page, "Speeds");
    rbRpmSfm = radio(page, "rbRpmSfm", "RPM -> SFM", 8, 8);
    rbSfmRpm = radio(page, "rbSfmRpm", "SFM -> RPM", 8, 32);
    rbRpmSfm->setChecked(true);
    for (QRadioButton* r : {rbRpmSfm, rbSfmRpm})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rbRpmSfmClick();
        });
    lblSpeedVar0 = label(page, "lblSpeedVar0", unitWord(RPM), 170, 100, 80);
    txtSpeedVar0 = entry(page, "txtSpeedVar0", 170, 124, 80);
    lblS0 = label(page, "lblS0", "X", 256, 124, 20);
    lblSpeedVar1 = label(page, "lblSpeedVar1", wordDiameter_, 280, 100, 80);
    txtSpeedVar1 = entry(page, "txtSpeedVar1", 280, 124, 80);
    lblS1 = label(page, "lblS1", "X 0.262", 366, 124, 80);
    label(page, "lblS2", "=", 446, 124, 14);
    lblSpeedResult = label(page, "lblSpeedResult", wordSFM_, 462, 100, 90);
    txtSpeedResult = resultField(page, "txtSpeedResult", 462, 124, 100);
    TransSFM = label(page, "TransSFM", "surface speed = spindle speed x diameter x pi / 12 (or / 1000)", 170,
                     20, 390);
    TransSFM->setWordWrap(true);
    for (QLineEdit* f : {txtSpeedVar0, txtSpeedVar1}) {
        CalcKeyFilter::install(f, CalcKeyFilter::Unsigned);
        connect(f, &QLineEdit::textChanged, this, [this] { txtSpeedVar0Change(); });
    }
}

void TCalcProg::buildDrill()
{
    auto* page = new QWidget;
    tabMain->addTab(page, "Drill");
    label(page, "lblDrillVar0", "Drill diameter", 8, 12, 120);
    txtDrillVar0 = entry(page, "txtDrillVar0", 130, 12, 80);
    label(page, "lblDrillVar1", "Smaller diameter", 8, 44, 120);
    txtDrillVar1 = entry(page, "txtDrillVar1", 130, 44, 80);
    label(page, "lblDrillTpa", "Point angle", 8, 76, 120);
    // The default angle is set before the signals are connected, so the page opens with empty
    // results.
    txtDrillTpa = entry(page, "txtDrillTpa", 130, 76, 80, "118");
    // Must be set here, before the constructor's loop decides which fields get the edit menu.
    txtDrillTpa->setContextMenuPolicy(Qt::NoContextMenu);
    label(page, "lblDrillResult0", "Point length", 232, 12, 158);
    txtDrillResult0 = resultField(page, "txtDrillResult0", 400, 12, 90);
    label(page, "lblDrillResult1", "Length between diameters", 232, 44, 166);
    txtDrillResult1 = resultField(page, "txtDrillResult1", 400, 44, 90);
    label(page, "lblDrillResult2", "Point length to smaller", 232, 76, 166);
    txtDrillResult2 = resultField(page, "txtDrillResult2", 400, 76, 90);
    for (QLineEdit* f : {txtDrillVar0, txtDrillVar1, txtDrillTpa})
        CalcKeyFilter::install(f, CalcKeyFilter::Unsigned);
    connect(txtDrillVar0, &QLineEdit::textChanged, this, [this] { txtDrillVar0Change(); });
    connect(txtDrillVar1, &QLineEdit::textChanged, this, [this] { txtDrillVar1Change(); });
    // The angle affects all three results. The second call is needed because txtDrillVar0Change
    // skips the step lengths when it gets no point length.
    connect(txtDrillTpa, &QLineEdit::textChanged, this, [this] {
        txtDrillVar0Change();
        txtDrillVar1Change();
    });

    // A sketch of the drill's point: the drill diameter, the smaller diameter
    // on the point, and the three lengths the page computes.
    TransDrill = new PaintBox(page);
    TransDrill->setObjectName("TransDrill");
    TransDrill->setGeometry(8, 106, 556, 88);
    TransDrill->onPaint = [](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        // The tip offset follows from the 118 degree angle: half the body height is 25, and 25 /
        // tan(59°) is about 15.
        const int top = 8, bottom = 58, mid = 33, body = 150, tip = body + 15; // a 118 degree point
        // Halfway along the 15 pixel point, rounded up. The cone has half its full diameter there,
        // so the dashed line below spans 12 pixels either side of the axis instead of 25.
        const int small = body + 8;                                          // half the diameter
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(20, top, body, top);
        p.drawLine(20, bottom, body, bottom);
        p.drawLine(body, top, tip, mid);
        p.drawLine(body, bottom, tip, mid);
        p.drawLine(body, top, body, bottom);
        p.setPen(QPen(Qt::darkBlue, 1, Qt::DashLine));
        p.drawLine(small, mid - 12, small, mid + 12);
        p.setPen(QPen(Qt::darkBlue, 1));
        // Draws a horizontal dimension line with end ticks and puts its text to the right of x1,
        // as the measured lengths are far too short to hold it.
        auto dimension = [&p](int x0, int x1, int y, const char* text) {
            p.drawLine(x0, y, x1, y);
            p.drawLine(x0, y - 3, x0, y + 3);
            p.drawLine(x1, y - 3, x1, y + 3);
            p.drawText(QRect(x1 + 6, y - 8, 220, 16), Qt::AlignLeft | Qt::AlignVCenter, QString::fromLatin1(text));
        };
        // The two lengths that start at the body lie on separate lines below the drill and the
        // third lies above it, so the lines and texts do not overlap.
        dimension(body, tip, bottom + 8, "Point length");
        dimension(body, small, bottom + 20, "Length between diameters");
        dimension(small, tip, top - 4, "Point length to smaller");
        p.drawText(QRect(24, top, 100, bottom - top), Qt::AlignCenter, QStringLiteral("Drill diameter"));
        p.drawText(QRect(tip + 24, mid - 8, 200, 16), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Point angle"));
        p.drawLine(tip + 4, mid, tip + 20, mid);
    };
}

// Lays out the tapping page. Two buttons double as captions for the inputs: each switches what its
// field means, between RPM and feed and between threads per unit and pitch. feedEntry_ and
// pitchEntry_ hold the present meaning.
void TCalcProg::buildTapping()
{
    auto* page = new QWidget;
    tabMain->addTab(page, "Tapping");
    auto* panelTapOpts = new QFrame(page);
    panelTapOpts->setObjectName("panelTapOpts");
    panelTapOpts->setGeometry(4, 4, 160, 56);
    rbTapFeed = radio(panelTapOpts, "rbTapFeed", "Tap Feed Rate", 4, 4);
    rbTapPitch = radio(panelTapOpts, "rbTapPitch", "Thread Pitch", 4, 28);
    rbTapFeed->setChecked(true);
    for (QRadioButton* r : {rbTapFeed, rbTapPitch})
        connect(r, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rbTapFeedClick();
        });
    cmdToggleRPMandFeed = new QPushButton(unitWord(RPM), page);
    cmdToggleRPMandFeed->setObjectName("cmdToggleRPMandFeed");
    cmdToggleRPMandFeed->setGeometry(170, 96, 90, 24);
    txtTapVar0 = entry(page, "txtTapVar0", 170, 124, 90);
    lblT0 = label(page, "lblT0", "X", 266, 124, 34);
    cmdToggleTPIandPitch = new QPushButton(wordTPI_, page);
    cmdToggleTPIandPitch->setObjectName("cmdToggleTPIandPitch");
    cmdToggleTPIandPitch->setGeometry(302, 96, 90, 24);
    txtTapVar1 = entry(page, "txtTapVar1", 302, 124, 90);
    lblT1 = label(page, "lblT1", "=", 398, 124, 14);
    lblTapResult = label(page, "lblTapResult", wordFeedIPM_, 414, 100, 110);
    txtTapResult = resultField(page, "txtTapResult", 414, 124, 100);
    // Without this, pressing Enter in a field could trigger a button and switch the field's
    // meaning.
    for (QPushButton* b : {cmdToggleRPMandFeed, cmdToggleTPIandPitch})
        b->setAutoDefault(false);
    connect(cmdToggleRPMandFeed, &QPushButton::clicked, this, [this] { cmdToggleRPMandFeedClick(); });
    connect(cmdToggleTPIandPitch, &QPushButton::clicked, this, [this] { cmdToggleTPIandPitchClick(); });
    // The three formula labels share one position, so at most one of them should be visible at a
    // time.
    TransTap = label(page, "TransTap", "feed = spindle speed / threads per unit", 170, 20, 390);
    TransTapRPM = label(page, "TransTapRPM", "spindle speed = feed x threads per unit", 170, 20, 390);
    TransThread = label(page, "TransThread", "pitch = 1 / threads per unit", 170, 20, 390);
    TransTapRPM->hide();
    TransThread->hide();
    for (QLineEdit* f : {txtTapVar0, txtTapVar1}) {
        CalcKeyFilter::install(f, CalcKeyFilter::Unsigned);
        connect(f, &QLineEdit::textChanged, this, [this] { txtTapVar0Change(); });
    }
}

void TCalcProg::buildHoleCircles()
{
    auto* page = new QWidget;
    tabMain->addTab(page, "Hole Circles");
    label(page, "lblCenter", "Center X:", 8, 6, 112);
    txtXCenter = entry(page, "txtXCenter", 122, 6, 62, "0");
    label(page, "lblYCenter", "Y:", 188, 6, 14);
    txtYCenter = entry(page, "txtYCenter", 204, 6, 70, "0");
    label(page, "lblRadius", "Radius:", 8, 32, 112);
    txtRadius = entry(page, "txtRadius", 122, 32, 62, "0");
    label(page, "lblAngle", "Starting Angle:", 8, 58, 112);
    txtAngle = entry(page, "txtAngle", 122, 58, 62, "0");
    label(page, "lblNumHoles", "Number of Points:", 8, 84, 112);
    txtNumHoles = entry(page, "txtNumHoles", 122, 84, 62, "0");
    txtNumHoles->setMaxLength(3);
    // The check box has no text of its own. Its caption is a separate label, which can be greyed
    // together with the field while the box stays usable.
    cbAngleInc = new QCheckBox(page);
    cbAngleInc->setObjectName("cbAngleInc");
    cbAngleInc->setGeometry(8, 110, 18, 22);
    lblAngleInc = label(page, "lblAngleInc", "Included Angle:", 26, 110, 94);
    txtAngleInc = entry(page, "txtAngleInc", 122, 110, 62, "0");
    lblAngleInc->setEnabled(false);
    txtAngleInc->setEnabled(false);
    // The enabled state of txtAngleInc also matters to cmdCalcClick, which checks that field only
    // while it is enabled.
    connect(cbAngleInc, &QCheckBox::toggled, this, [this](bool on) {
        lblAngleInc->setEnabled(on);
        txtAngleInc->setEnabled(lblAngleInc->isEnabled());
    });
    label(page, "lblNumDecs", "Number of Decimals:", 8, 136, 132);
    txtNumDecs = entry(page, "txtNumDecs", 142, 136, 30, "4");
    // One digit, so the number of decimals stays within 0 to 9.
    txtNumDecs->setMaxLength(1);
    for (QLineEdit* f : {txtNumHoles, txtNumDecs})
        f->setContextMenuPolicy(Qt::NoContextMenu);
    auto* panel2 = new QFrame(page);
    panel2->setObjectName("Panel2");
    panel2->setGeometry(190, 30, 100, 84);
    rbCLW = radio(panel2, "rbCLW", "CW", 4, 4, 90);
    rbCCW = radio(panel2, "rbCCW", "CCW", 4, 30, 90);
    rbCLW->setChecked(true);
    cmdCalc = new QPushButton("Compute", page);
    cmdCalc->setObjectName("cmdCalc");
    cmdCalc->setGeometry(190, 136, 90, 25);
    cmdCalc->setAutoDefault(false);
    connect(cmdCalc, &QPushButton::clicked, this, [this] { cmdCalcClick(); });
    memoOut = memo(page, "memoOut", 300, 6, 262, 186);

    // Centre coordinates and the starting angle may be negative; the radius and the included angle
    // take no sign, and the two counts take digits alone.
    for (QLineEdit* f : {txtXCenter, txtYCenter, txtAngle})
        CalcKeyFilter::install(f, CalcKeyFilter::Signed);
    for (QLineEdit* f : {txtRadius, txtAngleInc})
        CalcKeyFilter::install(f, CalcKeyFilter::Unsigned);
    for (QLineEdit* f : {txtNumHoles, txtNumDecs})
        CalcKeyFilter::install(f, CalcKeyFilter::Digits);
}

void TCalcProg::buildLettering()
{
    auto* page = new QWidget;
    tabMain->addTab(page, "Lettering");
    const char sep = decimalSeparator();
    label(page, "lblLetChars", "Letters:", 8, 4, 100);
    txtLetChars = entry(page, "txtLetChars", 110, 4, 180);
    label(page, "lblLetHeight", "Letter Height:", 8, 30, 100);
    txtLetHeight = entry(page, "txtLetHeight", 110, 30, 60, "1");
    label(page, "lblLetAngle", "Angle:", 8, 56, 100);
    txtLetAngle = entry(page, "txtLetAngle", 110, 56, 60, "0");
    label(page, "lblLetSpacing", "Spacing:", 8, 82, 100);
    txtLetSpacing = entry(page, "txtLetSpacing", 110, 82, 60, "0");
    cboxReverse = new QCheckBox("Mirror Letters:     ", page);
    cboxReverse->setObjectName("cboxReverse");
    cboxReverse->setLayoutDirection(Qt::RightToLeft);
    cboxReverse->setGeometry(8, 108, 162, 22);
    label(page, "lblLetFeedPlunge", "Plunge Feedrate:", 174, 30, 106);
    txtLetFeedPlunge = entry(page, "txtLetFeedPlunge", 280, 30, 50, "8");
    label(page, "lblLetFeedCut", "Cut Feedrate:", 174, 56, 106);
    txtLetFeedCut = entry(page, "txtLetFeedCut", 280, 56, 50, "15");
    label(page, "lblLetCutDepth", "Cut Depth:", 174, 82, 106);
    // The default depth is 0.1 in every locale, written with the user's separator.
    txtLetCutDepth = entry(page, "txtLetCutDepth", 280, 82, 50);
    txtLetCutDepth->setText(QString("0") + QChar(sep) + "1");
    cmdLetCompute = new QPushButton("Compute", page);
    cmdLetCompute->setObjectName("cmdLetCompute");
    cmdLetCompute->setGeometry(180, 108, 90, 25);
    cmdLetCompute->setAutoDefault(false);
    connect(cmdLetCompute, &QPushButton::clicked, this, [this] { cmdLetComputeClick(); });
    lblTextLOA = new QLabel("Text length =", page);
    lblTextLOA->setObjectName("lblTextLOA");
    lblTextLOA->setGeometry(8, 140, 200, 40);
    // Stays hidden until cmdLetComputeClick has a text length to show.
    lblTextLOA->hide();
    memoLet = memo(page, "memoLet", 340, 4, 222, 188);

    // Answers with the upper-case form of a character that the lettering font can draw and with a
    // null QChar for others, so "a" becomes "A". The 0x80 test must come before the cast, which
    // would otherwise cut a wider character down to an unrelated one.
    CalcKeyFilter::install(txtLetChars, [](QChar c) -> QChar {
        const QChar upper = c.toUpper();
        if (upper.unicode() >= 0x80)
            return QChar();
        return calc::LetteringFont::glyph(static_cast<char>(upper.unicode())).empty() ? QChar() : upper;
    });
    for (QLineEdit* f : {txtLetHeight, txtLetAngle, txtLetCutDepth, txtLetFeedPlunge, txtLetFeedCut})
        CalcKeyFilter::install(f, CalcKeyFilter::Unsigned);
    // Spacing is the one signed number on this page, so letters can be moved closer together as
    // well as further apart.
    CalcKeyFilter::install(txtLetSpacing, CalcKeyFilter::Signed);
}

// Replaces the English texts by id, handing langText the present text along with each id. It
// updates the stored words as well as the visible widgets, because the mode handlers relabel the
// pages from those words later.
void TCalcProg::ApplyLanguageTexts()
{
    setWindowTitle(langText(118, "Programming Calculator"));
    applyLangText(300, cmdClose);
    applyLangText(313, cmdCalc);
    applyLangText(313, cmdLetCompute);
    // In tab order, the order in which the constructor calls the builders.
    const int tabs[7] = {350, 352, 354, 358, 360, 373, 663};
    for (int i = 0; i < 7; ++i)
        tabMain->setTabText(i, langText(tabs[i], tabMain->tabText(i).toUtf8().constData()));
    applyLangText(247, rbEnglish);
    applyLangText(248, rbMetric);
    applyLangText(245, lblMM);
    applyLangText(246, lblIN);
    applyLangText(246, lblFrac);
    // In the order of the unit enum, so the ids do not ascend: IPM takes 210, IPR 208 and TEETH
    // 212.
    const int wordIds[8] = {210, 208, 209, 214, 213, 211, 215, 212};
    for (int i = 0; i < 8; ++i)
        unitWords_[i] = langText(wordIds[i], unitWords_[i].toUtf8().constData());
    // Ids 200 to 203 are the inch captions and 204 to 207 the metric ones, both in the order of
    // the four feed buttons.
    for (int i = 0; i < 4; ++i) {
        feedCaptionsInch_[i] = langText(200 + i, feedCaptionsInch_[i].toUtf8().constData());
        feedCaptionsMetric_[i] = langText(204 + i, feedCaptionsMetric_[i].toUtf8().constData());
    }
    for (int i = 0; i < 2; ++i) {
        speedCaptionsInch_[i] = langText(216 + i, speedCaptionsInch_[i].toUtf8().constData());
        speedCaptionsMetric_[i] = langText(218 + i, speedCaptionsMetric_[i].toUtf8().constData());
    }
    rbRpmSfm->setText(speedCaptionsInch_[0]);
    rbSfmRpm->setText(speedCaptionsInch_[1]);
    wordSFM_ = langText(221, "SFM");
    wordSMM_ = langText(222, "SMM");
    wordTPI_ = langText(231, "TPI");
    wordTPMM_ = langText(232, "TPMM");
    wordPitch_ = langText(233, "Pitch");
    wordFeedIPM_ = langText(234, "Feed (IPM)");
    wordFeedMMPM_ = langText(235, "Feed (MMPM)");
    wordDiameter_ = langText(262, "Diameter");
    applyLangText(226, rbTapFeed);
    applyLangText(227, rbTapPitch);
    // These labels have no member pointers, so they are found by object name; renaming one in its
    // builder means changing it here too.
    const std::pair<int, const char*> labels[] = {
        {600, "lblCenter"}, {601, "lblRadius"}, {602, "lblAngle"}, {603, "lblNumHoles"},
        {604, "lblAngleInc"}, {605, "lblNumDecs"}, {665, "lblLetChars"}, {666, "lblLetHeight"},
        {229, "lblLetAngle"}, {667, "lblLetSpacing"}, {669, "lblLetCutDepth"},
        {671, "lblLetFeedPlunge"}, {672, "lblLetFeedCut"}};
    for (auto [n, name] : labels)
        applyLangText(n, findChild<QWidget*>(name));
    applyLangText(668, cboxReverse);
    // The pages were built with the English words, so the visible captions are set again. The inch
    // forms are right at this point, as the stored mode is not read until showEvent.
    QRadioButton* feeds[4] = {rbUprUpm, rbUpmUpr, rbFptUpm, rbUpmFpt};
    for (int i = 0; i < 4; ++i)
        feeds[i]->setText(feedCaptionsInch_[i]);
    lblFeedVar1->setText(unitWord(IPR));
    lblFeedVar2->setText(unitWord(RPM));
    lblFeedResult->setText(unitWord(IPM));
    lblSpeedVar0->setText(unitWord(RPM));
    lblSpeedVar1->setText(wordDiameter_);
    lblSpeedResult->setText(wordSFM_);
    cmdToggleTPIandPitch->setText(pitchEntry_ ? wordPitch_ : wordTPI_);
    cmdToggleRPMandFeed->setText(feedEntry_ ? wordFeedIPM_ : unitWord(RPM));
}

// ---------------------------------------------------------------- life and mode

void TCalcProg::showEvent(QShowEvent* e)
{
    CalcWindow::showEvent(e);
    if (placedMode_)
        return;
    placedMode_ = true;
    platform::Registry& reg = host().registry();
    const std::string key = host().settingsKeyPath();
    bool metricMode = false;
    if (reg.OpenKey(key, false))
        metricMode = reg.ReadDword(key, "ModeM").value_or(0) != 0;
    // This toggles rbMetric and so runs rbEnglishClick, which refreshes the current page if it
    // depends on the units. The other pages catch up when they are entered.
    if (metricMode)
        rbMetric->setChecked(true);
}

// Saves the unit mode as 1 for metric and 0 for inches, the value showEvent reads back.
void TCalcProg::closeEvent(QCloseEvent* e)
{
    platform::Registry& reg = host().registry();
    const std::string key = host().settingsKeyPath();
    // A key that cannot be created or written leaves the mode as it was stored.
    if (reg.OpenKey(key, true))
        reg.WriteDword(key, "ModeM", metric() ? 1 : 0);
    CalcWindow::closeEvent(e);
}

// Prepares the page being entered: allows the unit choice where it matters and brings the captions
// up to date, since the units may have changed while another page was in front. The handlers
// called here also empty the fields, so entries on the feed, speed and tapping pages do not
// survive leaving and returning.
void TCalcProg::tabMainChange(int t)
{
    const bool modePage = t == TabFeedrates || t == TabSpeeds || t == TabTapping;
    rbEnglish->setEnabled(modePage);
    rbMetric->setEnabled(modePage);
    if (t == TabTapping) {
        rbTapFeedClick();
        return;
    }
    if (t == TabFeedrates) {
        setFeedCaptions();
        lblFeedVar1->setText(unitWord(metric() ? MMPR : IPR));
        lblFeedVar2->setText(unitWord(RPM));
        lblFeedResult->setText(unitWord(metric() ? MMPM : IPM));
        // Has the last word on the labels: they were set above for feed per revolution, and
        // rbUprUpmClick now sets them for the conversion that is actually checked.
        rbEnglishClick();
    } else if (t == TabSpeeds) {
        setSpeedCaptions();
        rbRpmSfmClick();
        rbEnglishClick();
    }
}

// Rewrites all four button captions from the set for the present units; the checked button stays
// checked.
void TCalcProg::setFeedCaptions()
{
    const QString* captions = metric() ? feedCaptionsMetric_ : feedCaptionsInch_;
    QRadioButton* feeds[4] = {rbUprUpm, rbUpmUpr, rbFptUpm, rbUpmFpt};
    for (int i = 0; i < 4; ++i)
        feeds[i]->setText(captions[i]);
}

void TCalcProg::setSpeedCaptions()
{
    const QString* captions = metric() ? speedCaptionsMetric_ : speedCaptionsInch_;
    rbRpmSfm->setText(captions[0]);
    rbSfmRpm->setText(captions[1]);
}

// Runs for a switch in either direction and refreshes only the page in front. Pages behind it are
// updated by tabMainChange when they are opened.
void TCalcProg::rbEnglishClick()
{
    switch (tabMain->currentIndex()) {
    case TabFeedrates:
        setFeedCaptions();
        rbUprUpmClick();
        break;
    case TabSpeeds:
        setSpeedCaptions();
        rbRpmSfmClick();
        break;
    case TabTapping: rbTapFeedClick(); break;
    default: break;
    }
}

// The result is cleared last on purpose. Clearing an input that held text fires txtFeedVar0Change,
// which writes the result again from what is left in the fields.
void TCalcProg::ClearFeedFields()
{
    for (QLineEdit* f : {txtFeedVar0, txtFeedVar1, txtFeedVar2, txtFeedResult})
        f->clear();
}

void TCalcProg::ClearSpeedFields()
{
    // The result comes last here for the same reason: clearing the inputs sets off
    // txtSpeedVar0Change.
    for (QLineEdit* f : {txtSpeedVar0, txtSpeedVar1, txtSpeedResult})
        f->clear();
}

// Sets up the page for the checked conversion: which inputs show, what they mean and which signs
// stand between them. Per revolution uses two inputs, for example 0.01 IPR X 500 RPM = 5 IPM. Per
// tooth uses three, for example 0.005 IPT X 1000 RPM X 4 teeth = 20 IPM.
void TCalcProg::rbUprUpmClick()
{
    const bool m = metric();
    const bool perRev = rbUprUpm->isChecked() || rbUpmUpr->isChecked();
    TransIPR->setVisible(perRev);
    TransFPT->setVisible(!perRev);
    txtFeedVar0->setVisible(!perRev);
    lblFeedVar0->setVisible(!perRev);
    lblF0->setVisible(!perRev);
    // Picks the unit words once for the present system, so the four branches below need no inch
    // and metric variants.
    const int perMin = m ? MMPM : IPM, perRevWord = m ? MMPR : IPR, perTooth = m ? MMPT : IPT;
    if (rbUprUpm->isChecked()) {
        lblF1->setText("X");
        lblFeedVar1->setText(unitWord(perRevWord));
        lblFeedVar2->setText(unitWord(RPM));
        lblFeedResult->setText(unitWord(perMin));
    } else if (rbUpmUpr->isChecked()) {
        lblF1->setText("/");
        lblFeedVar1->setText(unitWord(perMin));
        lblFeedVar2->setText(unitWord(RPM));
        lblFeedResult->setText(unitWord(perRevWord));
    } else if (rbFptUpm->isChecked()) {
        lblF0->setText("X");
        lblFeedVar0->setText(unitWord(perTooth));
        lblF1->setText("X");
        lblFeedVar1->setText(unitWord(RPM));
        lblFeedVar2->setText(unitWord(TEETH));
        lblFeedResult->setText(unitWord(perMin));
    } else {
        lblF0->setText("/");
        lblFeedVar0->setText(unitWord(perMin));
        lblF1->setText("/");
        lblFeedVar1->setText(unitWord(RPM));
        lblFeedVar2->setText(unitWord(TEETH));
        lblFeedResult->setText(unitWord(perTooth));
    }
    // The fields have just changed meaning, so old numbers under new labels would mislead.
    ClearFeedFields();
}

// Relabels the speed page for the checked direction and units. Going from RPM the inputs are
// multiplied, as in 1000 X 0.5 X 0.262 = 131 SFM; going back, the speed is divided by the diameter
// and the constant.
void TCalcProg::rbRpmSfmClick()
{
    ClearSpeedFields();
    const bool m = metric();
    lblSpeedVar1->setText(wordDiameter_);
    if (rbRpmSfm->isChecked()) {
        lblSpeedVar0->setText(unitWord(RPM));
        lblS0->setText("X");
        lblS1->setText(m ? "X 0.00314" : "X 0.262");
        lblSpeedResult->setText(m ? wordSMM_ : wordSFM_);
    } else {
        lblSpeedVar0->setText(m ? wordSMM_ : wordSFM_);
        lblS0->setText("/");
        lblS1->setText(m ? "/  0.00314" : "/  0.262");
        lblSpeedResult->setText(unitWord(RPM));
    }
}

// Rebuilds the tapping page for the chosen task and units. Tap feed keeps the user's feedEntry_
// and pitchEntry_ choices; thread pitch needs a single input and forces it to threads per unit.
void TCalcProg::rbTapFeedClick()
{
    const bool m = metric();
    // The result goes last, because clearing the inputs sets off txtTapVar0Change, which writes to
    // it.
    for (QLineEdit* f : {txtTapVar0, txtTapVar1, txtTapResult})
        f->clear();
    if (rbTapFeed->isChecked()) {
        TransThread->hide();
        TransTapRPM->setVisible(feedEntry_);
        TransTap->setVisible(!feedEntry_);
        txtTapVar0->show();
        cmdToggleRPMandFeed->setEnabled(true);
        // The pitch caption is the same word in both systems, so only the threads-per-unit caption
        // needs updating.
        if (!pitchEntry_)
            cmdToggleTPIandPitch->setText(m ? wordTPMM_ : wordTPI_);
        // A reciprocal is needed when both flags agree. RPM with threads per unit: 500 X 1/20 = 25
        // IPM. Feed with pitch: 25 X 1/0.05 = 500 RPM. In the mixed cases plain multiplication is
        // right: 500 RPM X 0.05 pitch = 25 and 25 IPM X 20 TPI = 500.
        lblT0->setText(feedEntry_ == pitchEntry_ ? "X 1/" : "X");
        cmdToggleRPMandFeed->setText(feedEntry_ ? (m ? wordFeedMMPM_ : wordFeedIPM_) : unitWord(RPM));
        lblTapResult->setText(feedEntry_ ? unitWord(RPM) : (m ? wordFeedMMPM_ : wordFeedIPM_));
    } else {
        TransTap->hide();
        TransTapRPM->hide();
        TransThread->show();
        txtTapVar0->hide();
        cmdToggleRPMandFeed->setEnabled(false);
        lblTapResult->setText(wordPitch_);
        lblT0->setText("1 /");
        // Pitch is the answer here, as in 1 / 20 TPI = 0.05, so it cannot also be the input. The
        // flag stays false after a return to tap feed.
        pitchEntry_ = false;
        cmdToggleTPIandPitch->setText(m ? wordTPMM_ : wordTPI_);
        // The reset of pitchEntry_ may have outdated the two feed formulas, which are hidden now
        // but will be shown again later.
        ShowTapFormulas();
    }
}

// Switches the second input between threads per unit and pitch. The branches test the old meaning
// and set captions for the new one; the flag itself flips at the end. The number is dropped
// because 20 TPI and a pitch of 20 are very different threads.
void TCalcProg::cmdToggleTPIandPitchClick()
{
    txtTapVar1->clear();
    if (pitchEntry_) {
        cmdToggleTPIandPitch->setText(metric() ? wordTPMM_ : wordTPI_);
        lblT0->setText(feedEntry_ ? "X" : "X 1/");
    } else {
        // When the task is to find the pitch, the input must remain threads per unit.
        if (rbTapPitch->isChecked())
            return;
        cmdToggleTPIandPitch->setText(wordPitch_);
        lblT0->setText(feedEntry_ ? "X 1/" : "X");
    }
    pitchEntry_ = !pitchEntry_;
    // Has to follow the flip, because the formulas are chosen from the new value of pitchEntry_.
    ShowTapFormulas();
}

void TCalcProg::ShowTapFormulas()
{
    // The formulas name the thread as it is entered: threads per unit or pitch.
    TransTap->setText(pitchEntry_ ? "feed = spindle speed x pitch" : "feed = spindle speed / threads per unit");
    TransTapRPM->setText(pitchEntry_ ? "spindle speed = feed / pitch" : "spindle speed = feed x threads per unit");
}

// Switches the first input between RPM and feed, which also swaps what the result means: entering
// RPM gives a feed, entering a feed gives RPM. As with the other toggle, the branches test the old
// state and feedEntry_ flips afterwards.
void TCalcProg::cmdToggleRPMandFeedClick()
{
    txtTapVar0->clear();
    const bool m = metric();
    if (feedEntry_) {
        lblTapResult->setText(m ? wordFeedMMPM_ : wordFeedIPM_);
        // The flag is about to become false, so the reciprocal sign goes with threads per unit
        // here and with pitch in the other branch.
        lblT0->setText(pitchEntry_ ? "X" : "X 1/");
        cmdToggleRPMandFeed->setText(unitWord(RPM));
    } else {
        if (rbTapPitch->isChecked())
            return;
        cmdToggleRPMandFeed->setText(m ? wordFeedMMPM_ : wordFeedIPM_);
        lblT0->setText(pitchEntry_ ? "X 1/" : "X");
        lblTapResult->setText(unitWord(RPM));
    }
    feedEntry_ = !feedEntry_;
    // Shows the formula for the new direction; its wording for pitch or threads was already set by
    // ShowTapFormulas.
    TransTapRPM->setVisible(feedEntry_);
    TransTap->setVisible(!feedEntry_);
}

// ---------------------------------------------------------------- computations

bool TCalcProg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyRelease) {
        if (watched == txtConvIN)
            txtConvINKeyUp();
        else if (watched == txtConvMM)
            txtConvMMKeyUp();
        else if (watched == txtConvDecTop || watched == txtConvDecBot)
            txtConvDecTopKeyUp();
    }
    return CalcWindow::eventFilter(watched, event);
}

// Shows the fraction found for a length in inches, or blanks both halves when findFraction reports
// none, so that no fraction from an earlier value remains.
void TCalcProg::setFraction(double inches)
{
    int n = 0, d = 0;
    if (calc::ShopCalc::findFraction(inches, n, d)) {
        txtConvDecTop->setText(QString::number(n));
        txtConvDecBot->setText(QString::number(d));
    } else {
        txtConvDecTop->clear();
        txtConvDecBot->clear();
    }
}

// Converts the typed inches to the other two forms, for example 0.5 in to 12.7 mm. The field being
// typed in is not rewritten, which would disturb the cursor.
void TCalcProg::txtConvINKeyUp()
{
    double x;
    if (!readNumber(txtConvIN->text(), x)) {
        txtConvMM->clear();
        return;
    }
    txtConvMM->setText(shown(calc::ShopCalc::millimetresText(x)));
    dragConvMM->setAutomatic(true);
    setFraction(x);
}

// Works by way of inches: 12.7 mm becomes 0.5 in, which fills the inch field and then the
// fraction.
void TCalcProg::txtConvMMKeyUp()
{
    double mm;
    if (!readNumber(txtConvMM->text(), mm)) {
        txtConvIN->clear();
        return;
    }
    const double x = calc::ShopCalc::inchesFromMillimetres(mm);
    txtConvIN->setText(shown(calc::ShopCalc::inchesText(x)));
    dragConvIN->setAutomatic(true);
    // The fraction is sought from the calculated value, not from the formatted text in the inch
    // field.
    setFraction(x);
}

// Converts a typed fraction: 3 over 8 gives 0.375 in and 9.525 mm. The fraction itself is left as
// typed, so 6/16 is not reduced. With an empty top half nothing changes.
void TCalcProg::txtConvDecTopKeyUp()
{
    if (txtConvDecTop->text().isEmpty())
        return;
    bool okN = false, okD = false;
    const int n = txtConvDecTop->text().toInt(&okN);
    const int d = txtConvDecBot->text().toInt(&okD);
    // An empty or zero bottom half would mean dividing by zero, so the lengths are cleared
    // instead. This is also the normal state while only the top has been typed.
    if (okD && d > 0) {
        // The cast keeps the fractional part; integer division would turn 3/8 into 0.
        const double x = double(okN ? n : 0) / d;
        txtConvIN->setText(shown(calc::ShopCalc::inchesText(x)));
        txtConvMM->setText(shown(calc::ShopCalc::millimetresText(x)));
    } else {
        txtConvIN->clear();
        txtConvMM->clear();
    }
}

// Recomputes the feed from scratch on each change. The checked button picks the formula, and the
// three fields are passed by position, with the meanings rbUprUpmClick gave their labels.
void TCalcProg::txtFeedVar0Change()
{
    using S = calc::ShopCalc;
    const S::FeedMode mode = rbUprUpm->isChecked()   ? S::PerRevToPerMin
                             : rbUpmUpr->isChecked() ? S::PerMinToPerRev
                             : rbFptUpm->isChecked() ? S::PerToothToPerMin
                                                     : S::PerMinToPerTooth;
    // In the per-revolution modes the first field is hidden and empty, so 0 is passed for it.
    txtFeedResult->setText(
        shown(S::feed(mode, value0(txtFeedVar0), value0(txtFeedVar1), value0(txtFeedVar2))));
}

// The first argument tells the direction: true for RPM to surface speed, false for the way back.
// The labels set by rbRpmSfmClick have to match it.
void TCalcProg::txtSpeedVar0Change()
{
    txtSpeedResult->setText(shown(calc::ShopCalc::speed(rbRpmSfm->isChecked(), metric(),
                                                        value0(txtSpeedVar0), value0(txtSpeedVar1))));
}

// Updates the point length and, when there is one, the two step lengths, which depend on the drill
// diameter too.
void TCalcProg::txtDrillVar0Change()
{
    const std::string point = calc::ShopCalc::drillPointLength(value0(txtDrillVar0), value0(txtDrillTpa));
    txtDrillResult0->setText(shown(point));
    if (!point.empty())
        txtDrillVar1Change();
}

// Computes the two lengths for the smaller diameter. It reads all three inputs afresh, so it can
// be called after a change to any of them.
void TCalcProg::txtDrillVar1Change()
{
    const auto steps =
        calc::ShopCalc::drillSteps(value0(txtDrillVar0), value0(txtDrillVar1), value0(txtDrillTpa));
    txtDrillResult1->setText(shown(steps.stepLength));
    txtDrillResult2->setText(shown(steps.pointToSmaller));
}

// Computes either the tap result or the thread pitch. Both entry flags go along, since the same
// numbers mean different things: 500 and 20 as RPM and TPI give a feed of 25.
void TCalcProg::txtTapVar0Change()
{
    txtTapResult->clear();
    const std::string r = rbTapFeed->isChecked()
                              ? calc::ShopCalc::tapFeed(feedEntry_, pitchEntry_, value0(txtTapVar0),
                                                        value0(txtTapVar1))
                              : calc::ShopCalc::threadPitch(value0(txtTapVar1));
    txtTapResult->setText(shown(r));
}

// Stricter than value0: an empty or unreadable field fails here instead of counting as 0.
bool TCalcProg::IsValidNumber(QLineEdit* field) const
{
    double v;
    return !field->text().isEmpty() && readNumber(field->text(), v);
}

// Checks the inputs, computes the hole positions and lists them. At the first field that holds no
// number the focus goes there and nothing is computed, so the list from the previous run stays.
void TCalcProg::cmdCalcClick()
{
    QList<QLineEdit*> checks = {txtAngle};
    // A disabled included angle is not the user's input, so its content must not block the
    // calculation.
    if (txtAngleInc->isEnabled())
        checks << txtAngleInc;
    checks << txtXCenter << txtYCenter << txtRadius << txtNumHoles << txtNumDecs;
    for (QLineEdit* f : checks) {
        if (!IsValidNumber(f)) {
            f->setFocus();
            return;
        }
    }
    bool ok = false;
    int n = txtNumHoles->text().trimmed().toInt(&ok);
    if (!ok)
        n = 0;
    // The count must lie between 1 and kMaxHoles; outside that range nothing is computed.
    if (n < 1 || n > calc::HoleCircle::kMaxHoles)
        return;
    calc::HoleCircleParams p;
    p.count = n;
    // The increment is passed in either case; this flag decides whether it counts as input.
    p.useIncrement = cbAngleInc->isChecked();
    p.increment = value0(txtAngleInc);
    p.clockwise = rbCLW->isChecked();
    p.centreX = value0(txtXCenter);
    p.centreY = value0(txtYCenter);
    p.startAngle = value0(txtAngle);
    p.radius = value0(txtRadius);
    p.decimals = txtNumDecs->text().trimmed().toInt(&ok);
    if (!ok)
        p.decimals = 4;
    const auto r = calc::HoleCircle::compute(p);
    // Without a given angle, the increment that compute settled on is shown in the greyed field. A
    // value the user entered is not overwritten.
    if (!p.useIncrement)
        txtAngleInc->setText(shown(calc::formatGeneral(r.increment, 15)));
    memoOut->clear();
    for (const std::string& line : r.lines)
        memoOut->appendPlainText(QString::fromStdString(line));
}

// Gathers the lettering inputs, generates the lines and shows them with the text length. Empty or
// unreadable numbers go in as 0; whether the inputs are usable is decided by Lettering::compute
// and reported in r.computed.
void TCalcProg::cmdLetComputeClick()
{
    const char sep = decimalSeparator();
    calc::LetteringParams p;
    p.text = txtLetChars->text().toLatin1().toStdString();
    // Cleared before the calculation, so an earlier program does not stay beside inputs it no
    // longer matches.
    memoLet->clear();
    p.spacing = value0(txtLetSpacing);
    p.height = value0(txtLetHeight);
    p.depth = value0(txtLetCutDepth);
    p.cutFeed = value0(txtLetFeedCut);
    p.plungeFeed = value0(txtLetFeedPlunge);
    p.angle = value0(txtLetAngle);
    p.mirror = cboxReverse->isChecked();
    // Takes the feeds as typed text, because value0 turns 7.5 and 7.50 into the same number and
    // the written decimals would be lost.
    p.feedDecimals = calc::Lettering::feedDecimals(txtLetFeedCut->text().toStdString(),
                                                   txtLetFeedPlunge->text().toStdString(), sep);
    const auto r = calc::Lettering::compute(p);
    // An angle altered by the calculation is written back to its field. This comes before the test
    // below, so the user sees the new angle even when no lines were produced.
    if (r.angleChanged)
        txtLetAngle->setText(shown(calc::formatGeneral(r.angle, 15)));
    if (!r.computed)
        return;
    // Joined and set in one step instead of appended line by line, so the box is filled once.
    QStringList lines;
    for (const std::string& l : r.lines)
        lines << QString::fromStdString(l);
    memoLet->setPlainText(lines.join('\n'));
    // Puts the cursor at the top, so that the first lines of the result are in view.
    memoLet->moveCursor(QTextCursor::Start);
    lblTextLOA->setText(langText(670, "Text length =") + "\n" + QString::fromStdString(r.lengthText));
    lblTextLOA->show();
}
