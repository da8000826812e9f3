/*
 * Builds the geometry calculator window and runs its pages for triangles, point distances, arcs
 * and regular polygons. A key release or tab change leads to checkInputs, which reads the active
 * page and decides whether Compute is enabled. Compute repeats that check, locks the fields on the
 * triangle and segment pages, and calls the page's compute method, which passes numbers to the
 * calc solvers and writes formatted text back. The fields themselves hold most of the state, and
 * the triangle sketches read their text again at paint time. The oblique page also keeps its
 * classified case and values between check and compute.
 */
#include "calc/qt/frmCalcGeo.h"

#include "calc/CalcConstants.h"
#include "calc/CalcFormat.h"
#include "calc/CircleSegment.h"
#include "calc/PointGeometry.h"
#include "calc/RegularPolygon.h"
#include "calc/RightTriangle.h"
#include "calc/qt/CalcHost.h"
#include "calc/qt/CalcKeyFilter.h"
#include "calc/qt/GeoFigures.h"
#include "calc/qt/PaintBox.h"
#include "ncwords/Geometry.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>

#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <utility>

// The one window that showTool works with through showSingle; the destructor resets it so that it
// does not point to a deleted window.
TCalcGeo* CalcGeo = nullptr;

namespace {

const QColor kOutputColour(240, 202, 166);
// Dynamic property that marks a line edit as holding a result. setFieldColour writes it and
// isOutputField reads it, so the polygon page can tell typed values from computed ones.
const char* kOutputProperty = "calcOutput";

// Three decimals are used for angles and five (fmt5) for lengths, coordinates and areas.
QString fmt3(double v) { return CalcWindow::shown(calc::formatFixed(v, 3, 2)); }
QString fmt5(double v) { return CalcWindow::shown(calc::formatFixed(v, 5, 2)); }

// A field's number; `fallback` when it holds none.
double value(const QLineEdit* f, double fallback)
{
    // A failed read returns the fallback itself, so the result does not depend on what readNumber
    // leaves in v.
    double v = fallback;
    return CalcWindow::readNumber(f->text(), v) ? v : fallback;
}
// Makes an empty field and a typed 0 look the same. That suits sides and angles, where 0 means
// "not given"; coordinates need isNumber as well, because 0 is a real position there.
double value0(const QLineEdit* f) { return value(f, 0); }
bool isNumber(const QLineEdit* f)
{
    double v;
    return CalcWindow::readNumber(f->text(), v);
}

void setText(QLineEdit* f, const QString& text)
{
    // QLineEdit::setText moves the cursor to the end and drops the selection and undo history even
    // for equal text, so an unchanged field is left alone. angleChanged relies on this for the
    // field being typed in.
    if (f->text() != text)
        f->setText(text);
}

QLabel* outputLabel(QWidget* parent, const char* name, int x, int y, int w = 90)
{
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setGeometry(x, y, w, 21);
    // Needed for the background colour to be painted, and also the mark by which the constructor
    // picks out result labels for the edit menu. A caption given this flag would get the menu too.
    l->setAutoFillBackground(true);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    QPalette pal = l->palette();
    pal.setColor(QPalette::Window, kOutputColour);
    l->setPalette(pal);
    return l;
}

// Returns the label so that callers can name it or give it a buddy. Captions that get translated
// need an object name, since ApplyLanguageTexts finds them by it.
QLabel* caption(QWidget* parent, const QString& text, int x, int y, int w = 110)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, w, 21);
    return l;
}

// The letter of each field, just left of it (its buddy).
void letterFor(std::initializer_list<std::pair<QLineEdit*, const char*>> fields)
{
    // The position comes from the field, so its geometry must be set before this runs. A field at
    // x = 84 gets a label from 64 to 82, which leaves a gap of 2 pixels.
    for (const auto& [field, text] : fields) {
        auto* l = new QLabel(QString::fromLatin1(text), field->parentWidget());
        l->setGeometry(field->x() - 20, field->y(), 18, field->height());
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        l->setBuddy(field);
    }
}

// Changes mark, colour and read-only state together, so a field that looks like a result cannot be
// typed into and is not taken for an input.
void setFieldColour(QLineEdit* f, bool output)
{
    f->setProperty(kOutputProperty, output);
    QPalette pal = f->palette();
    pal.setColor(QPalette::Base, output ? kOutputColour : QColor(Qt::white));
    f->setPalette(pal);
    f->setReadOnly(output);
}

}  // namespace

TCalcGeo* TCalcGeo::showTool(CalcHost& host, QWidget* owner) { return showSingle(CalcGeo, host, owner); }

// A field that was never marked has no such property; the invalid QVariant then converts to false,
// so it counts as an input.
bool TCalcGeo::isOutputField(const QLineEdit* field) { return field->property(kOutputProperty).toBool(); }

TCalcGeo::TCalcGeo(CalcHost& host, QWidget* owner) : CalcWindow(host, owner)
{
    setObjectName("CalcGeo");
    setWindowTitle("Geometry Calculator");
    setFixedSize(640, 349);

    // The pages come first because the code below needs them: the tab connections use the inner
    // tab widgets, and the findChildren loops reach just the fields and labels that exist by then.
    pageControlMain = new QTabWidget(this);
    pageControlMain->setObjectName("pageControlMain");
    pageControlMain->setGeometry(4, 4, 632, 306);
    buildTrigPages();
    buildPointsPage();
    buildArcPages();
    buildPolygonPage();

    cmdClear = new QPushButton("Clear", this);
    cmdClear->setObjectName("cmdClear");
    cmdClear->setGeometry(376, 318, 80, 25);
    cmdCompute = new QPushButton("Compute", this);
    cmdCompute->setObjectName("cmdCompute");
    cmdCompute->setGeometry(464, 318, 80, 25);
    cmdCompute->setEnabled(false);
    cmdClose = new QPushButton("Close", this);
    cmdClose->setObjectName("cmdClose");
    cmdClose->setGeometry(552, 318, 80, 25);
    // In a dialog, Enter in a field presses an auto-default button; switching this off keeps Enter
    // from clearing, computing or closing.
    for (QPushButton* b : {cmdClear, cmdCompute, cmdClose})
        b->setAutoDefault(false);
    connect(cmdClear, &QPushButton::clicked, this, [this] { cmdClearClick(); });
    connect(cmdCompute, &QPushButton::clicked, this, [this] { cmdComputeClick(); });
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    // Connected only after cmdCompute exists. A QTabWidget emits currentChanged as soon as its
    // first tab is added, and checkInputs would then use a button that has not been created.
    for (QTabWidget* t : {pageControlMain, pageControlTrig, pageControlArcs})
        connect(t, &QTabWidget::currentChanged, this, [this] { checkInputs(); });
    // Every key release in the window runs the input check, also in locked fields.
    for (QLineEdit* f : findChildren<QLineEdit*>()) {
        // The filter sees the release after the key press has already edited the text, so the
        // check works on the new content.
        f->installEventFilter(this);
        // The side count is a display driven by the spin box, so it gets no edit menu; its own
        // context menu is switched off in buildPolygonPage.
        if (f != txtPolyNsides)
            host.attachEditMenu(f);
    }
    for (QLabel* l : findChildren<QLabel*>())
        if (l->autoFillBackground())
            host.attachEditMenu(l);

    // Must come last, as it looks up labels by name and sets tab texts by index on pages that have
    // to exist.
    ApplyLanguageTexts();
}

TCalcGeo::~TCalcGeo()
{
    // The test keeps the destruction of another instance from clearing the pointer to the current
    // one.
    if (CalcGeo == this)
        CalcGeo = nullptr;
}

// ---------------------------------------------------------------- building

void TCalcGeo::buildTrigPages()
{
    // Created without a parent because addTab takes the page over; it is then deleted along with
    // the tab widget.
    auto* trig = new QWidget;
    pageControlMain->addTab(trig, "Trig");
    pageControlTrig = new QTabWidget(trig);
    pageControlTrig->setObjectName("pageControlTrig");
    pageControlTrig->setGeometry(2, 2, 622, 272);

    auto unsignedField = [](QWidget* parent, const char* name, int x, int y) {
        auto* f = new QLineEdit(parent);
        f->setObjectName(name);
        f->setGeometry(x, y, 72, 21);
        CalcKeyFilter::install(f, CalcKeyFilter::Unsigned);
        return f;
    };

    // Right: right angle bottom left; side0 vertical, side2 horizontal, side1 hypotenuse.
    auto* right = new QWidget;
    pageControlTrig->addTab(right, "Right");
    // The figure is created before the fields because Qt stacks later siblings on top. Created
    // afterwards, it would lie over the fields and take their mouse clicks.
    PaintBox1 = new PaintBox(right);
    PaintBox1->setGeometry(0, 0, 420, 240);
    // Angle A at the top faces side a, angle B at the bottom right faces side b.
    PaintBox1->onPaint = [](QPainter& p) {
        // The side texts follow the edges in corner order: b from the first corner to the second,
        // a from the second to the third, c back to the first. This matches the letters beside the
        // fields.
        calc::DrawTriangleFigure(p, {{QPointF(104, 33), QPointF(104, 193), QPointF(264, 193)},
                                     {QStringLiteral("A"), QString(), QStringLiteral("B")},
                                     {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")},
                                     1});
    };
    txtAngle0 = unsignedField(right, "txtAngle0", 84, 8);
    txtSide0 = unsignedField(right, "txtSide0", 22, 110);
    txtSide1 = unsignedField(right, "txtSide1", 208, 92);
    txtSide2 = unsignedField(right, "txtSide2", 148, 206);
    txtAngle1 = unsignedField(right, "txtAngle1", 290, 182);
    // Letters do not follow the field numbers, and the two triangle pages differ: side0, side1 and
    // side2 are b, c, a here but a, c, b on the oblique page.
    letterFor({{txtAngle0, "A:"}, {txtAngle1, "B:"}, {txtSide0, "b:"}, {txtSide1, "c:"}, {txtSide2, "a:"}});
    lblDia = new QLabel(right);
    lblDia->setObjectName("lblDia");
    lblDia->setGeometry(112, 150, 120, 21);
    PaintBox2 = new PaintBox(right);
    PaintBox2->setObjectName("PaintBox2");
    PaintBox2->setGeometry(430, 4, 182, 173);
    PaintBox2->onPaint = [this](QPainter& p) { DrawRightSketch(p); };
    // textChanged also fires when the program sets the text, not only on typing, so code that
    // writes both angles itself has to block the signals, as computeRight does.
    connect(txtAngle0, &QLineEdit::textChanged, this, [this] { angleChanged(txtAngle0, txtAngle1); });
    connect(txtAngle1, &QLineEdit::textChanged, this, [this] { angleChanged(txtAngle1, txtAngle0); });

    // Oblique: side0 bottom, side1 right, side2 left; angle0 top, angle1 bottom right,
    // angle2 bottom left.
    auto* oblique = new QWidget;
    pageControlTrig->addTab(oblique, "Oblique");
    PaintBox3 = new PaintBox(oblique);
    PaintBox3->setGeometry(0, 0, 420, 240);
    // Each angle faces the side of its letter: A the bottom, B the left, C the right.
    PaintBox3->onPaint = [](QPainter& p) {
        calc::DrawTriangleFigure(p, {{QPointF(113, 24), QPointF(73, 195), QPointF(329, 195)},
                                     {QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")},
                                     {QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("c")}});
    };
    txtOAngle0 = unsignedField(oblique, "txtOAngle0", 120, 2);
    txtOSide2 = unsignedField(oblique, "txtOSide2", 20, 100);
    txtOSide1 = unsignedField(oblique, "txtOSide1", 250, 96);
    txtOSide0 = unsignedField(oblique, "txtOSide0", 166, 206);
    txtOAngle1 = unsignedField(oblique, "txtOAngle1", 352, 182);
    txtOAngle2 = unsignedField(oblique, "txtOAngle2", 22, 206);
    // An angle does not always face the side with its own number: angle0 faces side0, but angle1
    // faces side2 and angle2 faces side1. Keep this in mind when filling the side and angle
    // arrays.
    letterFor({{txtOAngle0, "A:"}, {txtOAngle1, "B:"}, {txtOAngle2, "C:"}, {txtOSide0, "a:"}, {txtOSide1, "c:"},
               {txtOSide2, "b:"}});
    lblODia = new QLabel(oblique);
    lblODia->setObjectName("lblODia");
    lblODia->setGeometry(130, 150, 120, 21);
    lblTrigmsg = new QLabel(oblique);
    lblTrigmsg->setObjectName("lblTrigmsg");
    lblTrigmsg->setGeometry(430, 190, 182, 21);
    lblTrigmsg->setStyleSheet("color: #c0a000; font-weight: bold;");
    // Stays hidden until computeOblique reports more than one solution; Clear hides it again.
    lblTrigmsg->hide();
    PaintBox4 = new PaintBox(oblique);
    PaintBox4->setObjectName("PaintBox4");
    PaintBox4->setGeometry(430, 4, 182, 173);
    PaintBox4->onPaint = [this](QPainter& p) { DrawObliqueSketch(p); };
}

void TCalcGeo::buildPointsPage()
{
    auto* page = new QWidget;
    pageControlMain->addTab(page, "Points");
    caption(page, "Distance between 2 points", 8, 4, 300);
    const char* names[6] = {"txtPPX1", "txtPPY1", "txtPPZ1", "txtPPX2", "txtPPY2", "txtPPZ2"};
    const char* axes[3] = {"X", "Y", "Z"};
    for (int i = 0; i < 6; ++i) {
        // Fields 0 to 2 are X, Y, Z of P1 and 3 to 5 those of P2, an order computePoints depends
        // on. Field 4 gives row 1, column 1, so it is the Y of P2 at x = 168, y = 62.
        const int row = i / 3, col = i % 3;
        if (col == 0)
            caption(page, row == 0 ? "P1" : "P2", 8, 32 + row * 30, 30);
        caption(page, axes[col], 40 + col * 110, 32 + row * 30, 16);
        txtPP[i] = new QLineEdit(page);
        txtPP[i]->setObjectName(names[i]);
        txtPP[i]->setGeometry(58 + col * 110, 32 + row * 30, 88, 21);
        CalcKeyFilter::install(txtPP[i], CalcKeyFilter::Signed);
    }
    caption(page, "Distance :", 8, 100, 80);
    lbl2PtDist = outputLabel(page, "lbl2PtDist", 90, 100);
    caption(page, "Incremental distances - P1 to P2", 8, 130, 300);
    caption(page, "DX :", 8, 158, 40);
    lblDeltaX = outputLabel(page, "lblDeltaX", 50, 158);
    caption(page, "DY :", 150, 158, 40);
    lblDeltaY = outputLabel(page, "lblDeltaY", 192, 158);
    caption(page, "DZ :", 292, 158, 40);
    lblDeltaZ = outputLabel(page, "lblDeltaZ", 334, 158);
    caption(page, "c :", 8, 190, 40);
    lblAngXY = outputLabel(page, "lblAngXY", 50, 190);
    caption(page, "b :", 150, 190, 40);
    lblAngZX = outputLabel(page, "lblAngZX", 192, 190);
    caption(page, "a :", 292, 190, 40);
    lblAngYZ = outputLabel(page, "lblAngYZ", 334, 190);
    auto* planes = new PaintBox(page);
    planes->setObjectName("imgPlaneAngles");
    planes->setGeometry(440, 4, 176, 236);
    // Capturing the box in its own handler is fine for lifetime: the handler is a member of the
    // box and goes away with it.
    planes->onPaint = [planes](QPainter& p) { calc::DrawPlaneAnglesFigure(p, QRectF(planes->rect())); };
}

void TCalcGeo::buildArcPages()
{
    auto* arcs = new QWidget;
    pageControlMain->addTab(arcs, "Arcs");
    pageControlArcs = new QTabWidget(arcs);
    pageControlArcs->setObjectName("pageControlArcs");
    pageControlArcs->setGeometry(2, 2, 622, 272);

    auto* seg = new QWidget;
    pageControlArcs->addTab(seg, "Segments");
    const char* segNames[5] = {"txtArcSegR", "txtArcSegH", "txtArcSegC", "txtArcSegA", "txtArcSegL"};
    const char* segCaps[5] = {"R:", "H:", "C:", "A:", "L:"};
    // Pointers to the member pointers let one loop create the fields and store them in the class.
    // The three arrays run in parallel, so a new field needs an entry at the same place in each.
    QLineEdit** segFields[5] = {&txtArcSegR, &txtArcSegH, &txtArcSegC, &txtArcSegA, &txtArcSegL};
    for (int i = 0; i < 5; ++i) {
        QLabel* letter = caption(seg, segCaps[i], 8, 12 + i * 32, 24);
        *segFields[i] = new QLineEdit(seg);
        letter->setBuddy(*segFields[i]);
        (*segFields[i])->setObjectName(segNames[i]);
        (*segFields[i])->setGeometry(36, 12 + i * 32, 100, 21);
        CalcKeyFilter::install(*segFields[i], CalcKeyFilter::Unsigned);
    }
    auto* segment = new PaintBox(seg);
    segment->setObjectName("imgSegment");
    segment->setGeometry(160, 4, 450, 236);
    segment->onPaint = [segment](QPainter& p) { calc::DrawSegmentFigure(p, QRectF(segment->rect())); };

    auto coordField = [](QWidget* parent, const char* name, int x, int y) {
        auto* f = new QLineEdit(parent);
        f->setObjectName(name);
        f->setGeometry(x, y, 88, 21);
        CalcKeyFilter::install(f, CalcKeyFilter::Signed);
        return f;
    };

    auto* three = new QWidget;
    pageControlArcs->addTab(three, "3 Points");
    const char* threeNames[6] = {"txt3P1X", "txt3P1Y", "txt3P2X", "txt3P2Y", "txt3P3X", "txt3P3Y"};
    for (int i = 0; i < 6; ++i) {
        if (i % 2 == 0)
            caption(three, QString("P%1").arg(i / 2 + 1), 8, 12 + (i / 2) * 30, 24);
        caption(three, i % 2 ? "Y" : "X", 36 + (i % 2) * 116, 12 + (i / 2) * 30, 16);
        // Even indexes are X and odd ones Y, so the array reads x1, y1, x2, y2, x3, y3, the order
        // in which it goes to the circle solver. Index 5 is the Y of P3, at x = 170, y = 72.
        txt3P[i] = coordField(three, threeNames[i], 54 + (i % 2) * 116, 12 + (i / 2) * 30);
    }
    caption(three, "Center X : ", 8, 120, 90)->setObjectName("lbl3PCX");
    lbl3PXOut = outputLabel(three, "lbl3PXOut", 100, 120);
    caption(three, "Center Y :", 8, 150, 90)->setObjectName("lbl3PCY");
    lbl3PYOut = outputLabel(three, "lbl3PYOut", 100, 150);
    caption(three, "Radius:", 8, 180, 90)->setObjectName("lbl3PRadius");
    lbl3PROut = outputLabel(three, "lbl3PROut", 100, 180);

    auto* two = new QWidget;
    pageControlArcs->addTab(two, "2 Points + Radius");
    const char* twoNames[4] = {"txt2RP1X", "txt2RP1Y", "txt2RP2X", "txt2RP2Y"};
    for (int i = 0; i < 4; ++i) {
        if (i % 2 == 0)
            caption(two, QString("P%1").arg(i / 2 + 1), 8, 12 + (i / 2) * 30, 24);
        caption(two, i % 2 ? "Y" : "X", 36 + (i % 2) * 116, 12 + (i / 2) * 30, 16);
        txt2R[i] = coordField(two, twoNames[i], 54 + (i % 2) * 116, 12 + (i / 2) * 30);
    }
    caption(two, "Radius", 8, 72, 44);
    txt2RRadius = new QLineEdit(two);
    txt2RRadius->setObjectName("txt2RRadius");
    txt2RRadius->setGeometry(54, 72, 88, 21);
    CalcKeyFilter::install(txt2RRadius, CalcKeyFilter::Unsigned);
    caption(two, "Solution 1", 100, 110, 90)->setObjectName("lbl2R3");
    caption(two, "Solution 2", 200, 110, 90)->setObjectName("lbl2R4");
    caption(two, "Center X : ", 8, 136, 90)->setObjectName("lbl2R1");
    caption(two, "Center Y :", 8, 166, 90)->setObjectName("lbl2R2");
    lbl2RS1X = outputLabel(two, "lbl2RS1X", 100, 136);
    lbl2RS1Y = outputLabel(two, "lbl2RS1Y", 100, 166);
    lbl2RS2X = outputLabel(two, "lbl2RS2X", 200, 136);
    lbl2RS2Y = outputLabel(two, "lbl2RS2Y", 200, 166);
}

void TCalcGeo::buildPolygonPage()
{
    auto* page = new QWidget;
    pageControlMain->addTab(page, "Polygons");
    caption(page, "Regular Polygons", 8, 4, 200)->setObjectName("lblRegPolyDesc");
    caption(page, "Number of sides:", 8, 32, 110)->setObjectName("lblPoly4");
    txtPolyNsides = new QLineEdit("6", page);
    txtPolyNsides->setObjectName("txtPolyNsides");
    txtPolyNsides->setGeometry(120, 32, 40, 21);
    // Shows the number only; the side count itself lives in spinPoly, which is 18 pixels wide and
    // so serves as a pair of arrows. spinPolyClick copies the value across.
    txtPolyNsides->setReadOnly(true);
    txtPolyNsides->setContextMenuPolicy(Qt::NoContextMenu);
    spinPoly = new QSpinBox(page);
    spinPoly->setObjectName("spinPoly");
    spinPoly->setGeometry(162, 32, 18, 21);
    // Range and start value are set before the signal is connected. Otherwise the change to 6
    // would run spinPolyClick while the labels, the figure and cmdCompute do not exist yet.
    spinPoly->setRange(6, 36);
    spinPoly->setValue(6);
    spinPoly->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    connect(spinPoly, &QSpinBox::valueChanged, this, [this] { spinPolyClick(); });

    const char* names[3] = {"txtPolyDistCorners", "txtPolyDistFlats", "txtPolySide"};
    const char* caps[3] = {"D:", "d:", "s:"};
    QLineEdit** fields[3] = {&txtPolyDistCorners, &txtPolyDistFlats, &txtPolySide};
    for (int i = 0; i < 3; ++i) {
        QLabel* letter = caption(page, caps[i], 8, 70 + i * 30, 24);
        *fields[i] = new QLineEdit(page);
        letter->setBuddy(*fields[i]);
        (*fields[i])->setObjectName(names[i]);
        (*fields[i])->setGeometry(36, 70 + i * 30, 100, 21);
        CalcKeyFilter::install(*fields[i], CalcKeyFilter::Unsigned);
        setFieldColour(*fields[i], false);
    }
    caption(page, "Area:", 8, 170, 70)->setObjectName("lblPolA");
    lblPolyAOut = outputLabel(page, "lblPolyAOut", 80, 170, 110);
    caption(page, "Angle a1:", 8, 200, 70)->setObjectName("lblPolyA1");
    lblPolyA1Out = outputLabel(page, "lblPolyA1Out", 80, 200, 110);
    // The angles for the starting six sides, 360 / 6 = 60 and 180 - 60 = 120, are filled in by
    // hand because no value change is signalled for the start. A different start value needs
    // different numbers here.
    lblPolyA1Out->setText(fmt3(60));
    caption(page, "Angle a2:", 8, 230, 70)->setObjectName("lblPolyA2");
    lblPolyA2Out = outputLabel(page, "lblPolyA2Out", 80, 230, 110);
    lblPolyA2Out->setText(fmt3(120));

    imgPolygon = new PaintBox(page);
    imgPolygon->setObjectName("imgPolygon");
    imgPolygon->setGeometry(330, 20, 240, 240);
    // Reads the side count at paint time, so a changed count needs no more than an update() of the
    // box.
    imgPolygon->onPaint = [this](QPainter& p) {
        calc::DrawPolygonFigure(p, QRectF(imgPolygon->rect()), spinPoly->value());
    };
}

void TCalcGeo::ApplyLanguageTexts()
{
    setWindowTitle(langText(117, "Geometry Calculator"));
    applyLangText(300, cmdClose);
    applyLangText(313, cmdCompute);
    applyLangText(314, cmdClear);
    // The tab indexes here are the order of the addTab calls in the build methods. activePage and
    // showPage use the same numbers, so moving or inserting a tab means changing all three.
    pageControlTrig->setTabText(0, langText(260, "Right"));
    pageControlTrig->setTabText(1, langText(261, "Oblique"));
    pageControlMain->setTabText(0, langText(660, "Trig"));
    pageControlMain->setTabText(1, langText(649, "Points"));
    pageControlMain->setTabText(2, langText(651, "Arcs"));
    pageControlMain->setTabText(3, langText(697, "Polygons"));
    pageControlArcs->setTabText(0, langText(652, "Segments"));
    pageControlArcs->setTabText(1, langText(653, "3 Points"));
    pageControlArcs->setTabText(2, langText(654, "2 Points + Radius"));
    // Captions have no member pointers and are found by object name. A text number may occur
    // twice: 655 serves the Center X caption of both the three-point and the two-point page.
    const std::pair<int, const char*> labels[] = {
        {655, "lbl3PCX"}, {655, "lbl2R1"}, {656, "lbl3PCY"}, {656, "lbl2R2"}, {657, "lbl3PRadius"},
        {658, "lbl2R3"}, {659, "lbl2R4"}, {930, "lblRegPolyDesc"}, {931, "lblPoly4"},
        {932, "lblPolA"}, {933, "lblPolyA1"}, {934, "lblPolyA2"}};
    for (auto [n, name] : labels)
        applyLangText(n, findChild<QLabel*>(name));
}

// ---------------------------------------------------------------- pages and check

TCalcGeo::Page TCalcGeo::activePage() const
{
    // Turns the outer and inner tab indexes into one page value, which the check, compute, lock
    // and clear code switch on. An outer index other than 0, 1 or 2 counts as the polygon page.
    switch (pageControlMain->currentIndex()) {
    case 0: return pageControlTrig->currentIndex() == 0 ? RightPage : ObliquePage;
    case 1: return PointsPage;
    case 2:
        switch (pageControlArcs->currentIndex()) {
        case 0: return SegmentsPage;
        case 1: return ThreePointsPage;
        default: return TwoPointsRadiusPage;
        }
    default: return PolygonPage;
    }
}

void TCalcGeo::showPage(Page page)
{
    switch (page) {
    case RightPage:
    case ObliquePage:
        // The inner tab is set first, so the outer page already shows the right sub-page when it
        // comes forward.
        pageControlTrig->setCurrentIndex(page == RightPage ? 0 : 1);
        pageControlMain->setCurrentIndex(0);
        break;
    case PointsPage: pageControlMain->setCurrentIndex(1); break;
    case SegmentsPage:
    case ThreePointsPage:
    case TwoPointsRadiusPage:
        // Relies on the three arc pages being consecutive in the enum and in tab order:
        // TwoPointsRadiusPage minus SegmentsPage gives tab 2.
        pageControlArcs->setCurrentIndex(page - SegmentsPage);
        pageControlMain->setCurrentIndex(2);
        break;
    case PolygonPage: pageControlMain->setCurrentIndex(3); break;
    }
    // Setting a tab that is already current emits no signal, so the check is called directly.
    // Running it twice does no harm, as it works from the fields each time.
    checkInputs();
}

void TCalcGeo::keyReleaseEvent(QKeyEvent* e)
{
    CalcWindow::keyReleaseEvent(e);
    checkInputs();
}

bool TCalcGeo::eventFilter(QObject* watched, QEvent* event)
{
    // Runs the check but does not consume the event; the base class decides what happens to it
    // next.
    if (event->type() == QEvent::KeyRelease)
        checkInputs();
    return CalcWindow::eventFilter(watched, event);
}

// Decides from the active page's fields whether Compute is enabled. It does more than test: it
// stores the oblique case and values, recolours the polygon fields and can clear old two-point
// solutions, so it must run before a compute method.
void TCalcGeo::checkInputs()
{
    bool enable = false;
    switch (activePage()) {
    case RightPage:
        // One angle is enough, because angleChanged keeps the pair in step: typing a valid angle
        // in either field fills the other, and an invalid one empties both.
        enable = calc::RightTriangle::canSolve(value0(txtSide0), value0(txtSide1), value0(txtSide2),
                                              value0(txtAngle0));
        break;
    case ObliquePage: {
        calc::ObliqueValues v;
        QLineEdit* sides[3] = {txtOSide0, txtOSide1, txtOSide2};
        QLineEdit* angles[3] = {txtOAngle0, txtOAngle1, txtOAngle2};
        for (int i = 0; i < 3; ++i) {
            v.side[i] = value0(sides[i]);
            v.angle[i] = value0(angles[i]);
        }
        obliqueCase_ = calc::ObliqueTriangle::classify(v);
        // Case and values must come from the same reading of the fields, since computeOblique
        // hands both to the solver without reading the fields again.
        obliqueStored_ = v;
        enable = obliqueCase_ != calc::ObliqueTriangle::None;
        break;
    }
    case PointsPage:
        // All six coordinates must be readable numbers. Testing for nonzero, as the triangle pages
        // do, would reject a point at the origin.
        enable = true;
        for (QLineEdit* f : txtPP)
            enable = enable && isNumber(f);
        break;
    case SegmentsPage:
        // The braced values are matched by position, so the order R, H, C, A, L matters here and
        // in computeSegments.
        enable = calc::CircleSegment::canSolve({value0(txtArcSegR), value0(txtArcSegH),
                                                value0(txtArcSegC), value0(txtArcSegA),
                                                value0(txtArcSegL)});
        break;
    case ThreePointsPage: {
        enable = true;
        double p[6];
        for (int i = 0; i < 6; ++i) {
            enable = enable && isNumber(txt3P[i]);
            // A blank field yields 0 here, but that value goes unused: enable is then false and
            // the && below skips canFitCircle.
            p[i] = value0(txt3P[i]);
        }
        enable = enable && calc::PointGeometry::canFitCircle(p);
        break;
    }
    case TwoPointsRadiusPage:
        enable = isNumber(txt2RRadius);
        for (QLineEdit* f : txt2R)
            enable = enable && isNumber(f);
        if (enable && !calc::PointGeometry::canFindCentres(value0(txt2R[0]), value0(txt2R[1]), value0(txt2R[2]),
                                                           value0(txt2R[3]), value0(txt2RRadius))) {
            // Points and radius that have no centre: no solutions of earlier ones stay beside them.
            enable = false;
            for (QLabel* l : {lbl2RS1X, lbl2RS1Y, lbl2RS2X, lbl2RS2Y})
                l->clear();
        }
        break;
    case PolygonPage:
        UpdatePolygonInputs();
        // Returns early because UpdatePolygonInputs has set the button itself; falling through
        // would disable it again, enable still being false.
        return;
    }
    cmdCompute->setEnabled(enable);
}

// Keeps the two acute angles of the right triangle adding up to 90. Typing 30 puts 60 in the other
// field, while a blank field, 0 or a value of 90 or more empties both.
void TCalcGeo::angleChanged(QLineEdit* changed, QLineEdit* other)
{
    const double x = value0(changed);
    if (x > 0 && x < 90) {
        // Without the block the other field's change would call this method in reverse and rewrite
        // the field being typed in, turning 30 into its three-decimal form in mid-entry.
        QSignalBlocker block(other);
        setText(other, fmt3(90 - x));
    } else {
        // Signals stay on here, so emptying a field calls this method again. That ends quickly,
        // because setText does nothing once a field is already empty.
        setText(txtAngle1, QString());
        setText(txtAngle0, QString());
    }
}

// Locks the given fields and the results together after a compute, so an edited value cannot end
// up beside results of the old ones; Clear unlocks them. Polygon fields are left out, as
// setFieldColour sets their state one by one.
void TCalcGeo::SetInputsReadOnly(bool readOnly)
{
    QList<QLineEdit*> fields;
    switch (activePage()) {
    case RightPage: fields = {txtAngle0, txtAngle1, txtSide0, txtSide1, txtSide2}; break;
    case ObliquePage: fields = {txtOAngle0, txtOAngle1, txtOAngle2, txtOSide0, txtOSide1, txtOSide2}; break;
    case SegmentsPage: fields = {txtArcSegR, txtArcSegH, txtArcSegC, txtArcSegA, txtArcSegL}; break;
    default: return;
    }
    for (QLineEdit* f : fields)
        f->setReadOnly(readOnly);
}

void TCalcGeo::UpdatePolygonInputs()
{
    QLineEdit* fields[3] = {txtPolyDistCorners, txtPolyDistFlats, txtPolySide};
    bool given[3];
    bool any = false;
    for (int i = 0; i < 3; ++i) {
        // A computed value is also a number, so the output mark has to be tested too; otherwise
        // the results of the last compute would count as inputs.
        given[i] = !isOutputField(fields[i]) && isNumber(fields[i]);
        any = any || given[i];
    }
    for (int i = 0; i < 3; ++i)
        setFieldColour(fields[i], any && !given[i]);
    cmdCompute->setEnabled(any);
}

void TCalcGeo::spinPolyClick()
{
    const int n = spinPoly->value();
    txtPolyNsides->setText(QString::number(n));
    lblPolyA1Out->setText(fmt3(calc::RegularPolygon::centralAngle(n)));
    lblPolyA2Out->setText(fmt3(calc::RegularPolygon::cornerAngle(n)));
    imgPolygon->update();
    // Has to come before the test below, since it sets the state of cmdCompute. With a dimension
    // already given, each step of the spin box then recalculates the polygon without a press of
    // Compute.
    UpdatePolygonInputs();
    if (cmdCompute->isEnabled())
        computePolygon();
}

// ---------------------------------------------------------------- compute and clear

void TCalcGeo::cmdComputeClick()
{
    // A page whose inputs were never checked (the page changed since) is checked
    // first, so Compute never runs on unchecked fields.
    checkInputs();
    if (!cmdCompute->isEnabled())
        return;
    // Read-only stops typing, not setText from code, so the compute methods can still write their
    // results into the locked fields.
    SetInputsReadOnly(true);
    switch (activePage()) {
    case RightPage: computeRight(); break;
    case ObliquePage: computeOblique(); break;
    case PointsPage: computePoints(); break;
    case SegmentsPage: computeSegments(); break;
    case ThreePointsPage: computeThreePoints(); break;
    case TwoPointsRadiusPage: computeTwoPointsRadius(); break;
    case PolygonPage: computePolygon(); break;
    }
}

// Works from the displayed, rounded texts and not from the solver's values, so callers must write
// the sides first. Returns 0 when one of them holds no number, which callers take as "show no
// diameter".
double TCalcGeo::InscribedRadius(QLineEdit* a, QLineEdit* b, QLineEdit* c) const
{
    double x, y, z;
    if (!readNumber(a->text(), x) || !readNumber(b->text(), y) || !readNumber(c->text(), z))
        return 0;
    return calc::RightTriangle::inscribedRadius(x, y, z);
}

void TCalcGeo::computeRight()
{
    const calc::RightTriangleValues in{value0(txtAngle0), value0(txtAngle1), value0(txtSide0),
                                       value0(txtSide1), value0(txtSide2)};
    const auto r = calc::RightTriangle::solve(in);
    // With no solution the fields and the label keep what they hold.
    if (!r)
        return;
    {
        // The solved angles go in as they are: the complement rule of a typed
        // angle would empty both for a triangle so thin that one shows 90.000.
        const QSignalBlocker block0(txtAngle0), block1(txtAngle1);
        txtAngle0->setText(fmt3(r->angle0));
        txtAngle1->setText(fmt3(r->angle1));
    }
    txtSide0->setText(fmt5(r->side0));
    txtSide1->setText(fmt5(r->side1));
    txtSide2->setText(fmt5(r->side2));
    const double radius = InscribedRadius(txtSide0, txtSide1, txtSide2);
    // A 3-4-5 triangle has an inscribed circle of radius 1, so the label shows a diameter of 2.
    if (radius != 0)
        lblDia->setText(shown("DIA = " + calc::formatFixed(2 * radius, 5, 2)));
    // The sketch takes its sides from the fields, so the repaint is requested after they are
    // written.
    PaintBox2->update();
}

void TCalcGeo::computeOblique()
{
    // Uses what the last checkInputs stored; cmdComputeClick runs that check just before.
    const auto r = calc::ObliqueTriangle::solve(obliqueCase_, obliqueStored_);
    QLineEdit* sides[3] = {txtOSide0, txtOSide1, txtOSide2};
    QLineEdit* angles[3] = {txtOAngle0, txtOAngle1, txtOAngle2};
    for (int i = 0; i < 3; ++i) {
        // A zero in the result means there is no value to show, so the field keeps its text
        // instead of being overwritten with 0.
        if (r.values.angle[i] != 0)
            angles[i]->setText(fmt3(r.values.angle[i]));
        if (r.values.side[i] != 0)
            sides[i]->setText(fmt5(r.values.side[i]));
    }
    if (r.multipleSolutions) {
        lblTrigmsg->setText(langText(92, "Multiple solutions"));
        lblTrigmsg->show();
    }
    const double radius = InscribedRadius(txtOSide0, txtOSide1, txtOSide2);
    if (radius != 0)
        lblODia->setText(shown("DIA = " + calc::formatFixed(2 * radius, 5, 2)));
    PaintBox4->update();
}

void TCalcGeo::computePoints()
{
    double p1[3], p2[3];
    for (int i = 0; i < 3; ++i) {
        // The fallback does not come into play after the check in cmdComputeClick, which lets this
        // page through only when all six fields hold numbers.
        p1[i] = value(txtPP[i], DBL_MAX);
        p2[i] = value(txtPP[i + 3], DBL_MAX);
    }
    const auto r = calc::PointGeometry::pointPair(p1, p2);
    lbl2PtDist->setText(fmt5(r.distance));
    lblDeltaX->setText(fmt5(r.dx));
    lblDeltaY->setText(fmt5(r.dy));
    lblDeltaZ->setText(fmt5(r.dz));
    // kNoDirection is a marker and not an angle, so it is shown as an empty label.
    auto angle = [](double a) { return a == kNoDirection ? QString() : fmt3(a); };
    lblAngXY->setText(angle(r.angleXY));
    lblAngYZ->setText(angle(r.angleYZ));
    lblAngZX->setText(angle(r.angleZX));
}

void TCalcGeo::computeSegments()
{
    const auto r = calc::CircleSegment::solve({value0(txtArcSegR), value0(txtArcSegH),
                                               value0(txtArcSegC), value0(txtArcSegA),
                                               value0(txtArcSegL)});
    // The solver flags which values to write; a field without its flag keeps the text the user
    // typed, digits and all.
    if (r.radius)
        txtArcSegR->setText(fmt5(r.values.radius));
    if (r.chord)
        txtArcSegC->setText(fmt5(r.values.chord));
    if (r.angle)
        txtArcSegA->setText(fmt3(r.values.angle));
    if (r.length)
        txtArcSegL->setText(fmt5(r.values.length));
    if (r.height)
        txtArcSegH->setText(fmt5(r.values.height));
}

void TCalcGeo::computeThreePoints()
{
    double p[6];
    for (int i = 0; i < 6; ++i)
        p[i] = value(txt3P[i], DBL_MAX);
    // The result carries no success flag that is tested here, so this depends on canFitCircle
    // having accepted the points in checkInputs.
    const auto c = calc::PointGeometry::circleThrough(p);
    lbl3PXOut->setText(fmt5(c.centreX));
    lbl3PYOut->setText(fmt5(c.centreY));
    lbl3PROut->setText(fmt5(c.radius));
}

void TCalcGeo::computeTwoPointsRadius()
{
    const auto c = calc::PointGeometry::centres(value(txt2R[0], DBL_MAX), value(txt2R[1], DBL_MAX),
                                                value(txt2R[2], DBL_MAX), value(txt2R[3], DBL_MAX),
                                                value(txt2RRadius, DBL_MAX));
    // Two points and a radius generally give two centres, one on each side of the line between the
    // points: (0, 0) and (6, 0) with radius 5 give (3, 4) and (3, -4). When none is found, the
    // labels are emptied so that no earlier solution remains.
    if (!c.found) {
        for (QLabel* l : {lbl2RS1X, lbl2RS1Y, lbl2RS2X, lbl2RS2Y})
            l->clear();
        return;
    }
    lbl2RS1X->setText(fmt5(c.x1));
    lbl2RS1Y->setText(fmt5(c.y1));
    lbl2RS2X->setText(fmt5(c.x2));
    lbl2RS2Y->setText(fmt5(c.y2));
}

void TCalcGeo::computePolygon()
{
    QLineEdit* fields[3] = {txtPolyDistCorners, txtPolyDistFlats, txtPolySide};
    const calc::RegularPolygon::Given order[3] = {calc::RegularPolygon::AcrossCorners,
                                                  calc::RegularPolygon::AcrossFlats,
                                                  calc::RegularPolygon::Side};
    // The first field in the order D, d, s that is an input holding a number decides the polygon;
    // a second given value is not used but overwritten with the computed one. The order array must
    // stay parallel to fields.
    for (int i = 0; i < 3; ++i) {
        double v;
        if (isOutputField(fields[i]) || !readNumber(fields[i]->text(), v))
            continue;
        const auto p = calc::RegularPolygon::solve(spinPoly->value(), order[i], v);
        lblPolyAOut->setText(fmt5(p.area));
        // The given field is rewritten as well, in five-decimal form. It keeps its input mark, so
        // a later step of the spin box starts from the same dimension.
        txtPolyDistCorners->setText(fmt5(p.acrossCorners));
        txtPolyDistFlats->setText(fmt5(p.acrossFlats));
        txtPolySide->setText(fmt5(p.side));
        return;
    }
}

// Empties the active page only; the other pages keep their inputs and results.
void TCalcGeo::cmdClearClick()
{
    auto clear = [](std::initializer_list<QLineEdit*> fields) {
        for (QLineEdit* f : fields) {
            f->clear();
            f->setReadOnly(false);
        }
    };
    switch (activePage()) {
    case RightPage:
        clear({txtAngle0, txtAngle1, txtSide0, txtSide1, txtSide2});
        lblDia->clear();
        PaintBox2->update();
        break;
    case ObliquePage:
        clear({txtOAngle0, txtOAngle1, txtOAngle2, txtOSide0, txtOSide1, txtOSide2});
        // Reset together with the fields, so that no case or values of the cleared triangle remain
        // stored.
        obliqueStored_ = {};
        obliqueCase_ = calc::ObliqueTriangle::None;
        lblTrigmsg->hide();
        lblODia->clear();
        // With the fields empty the sketch method returns before drawing, so this repaint removes
        // the old triangle.
        PaintBox4->update();
        break;
    case PointsPage:
        for (QLineEdit* f : txtPP)
            f->clear();
        for (QLabel* l : {lbl2PtDist, lblDeltaX, lblDeltaY, lblDeltaZ, lblAngXY, lblAngZX, lblAngYZ})
            l->clear();
        break;
    case SegmentsPage: clear({txtArcSegR, txtArcSegH, txtArcSegC, txtArcSegA, txtArcSegL}); break;
    case ThreePointsPage:
        for (QLineEdit* f : txt3P)
            f->clear();
        for (QLabel* l : {lbl3PXOut, lbl3PYOut, lbl3PROut})
            l->clear();
        break;
    case TwoPointsRadiusPage:
        for (QLineEdit* f : txt2R)
            f->clear();
        txt2RRadius->clear();
        for (QLabel* l : {lbl2RS1X, lbl2RS1Y, lbl2RS2X, lbl2RS2Y})
            l->clear();
        break;
    case PolygonPage:
        for (QLineEdit* f : {txtPolyDistCorners, txtPolyDistFlats, txtPolySide}) {
            // Turns results back into inputs. Without it, the emptied d and s would stay coloured
            // and read-only until the next check.
            setFieldColour(f, false);
            f->clear();
        }
        lblPolyAOut->clear();
        break;
    }
    // The page is empty now, so there is nothing to solve and the button can be switched off
    // without another check.
    cmdCompute->setEnabled(false);
}

// ---------------------------------------------------------------- sketches

void TCalcGeo::DrawRightSketch(QPainter& p)
{
    double a, b;
    // The legs are read from the fields at paint time, and with either one blank the box stays
    // empty.
    if (!readNumber(txtSide0->text(), a) || !readNumber(txtSide2->text(), b))
        return;
    const QWidget* box = PaintBox2;
    const double W = box->width(), H = box->height();
    // One factor for both legs keeps the triangle's proportions. In the 182 by 173 box, a = 3 and
    // b = 4 give k = 171 / 4 = 42.75.
    const double k = a > b ? (W - 2) / a : (H - 2) / b;
    const QPoint corner(3, int(H - 3));
    // Pixel y grows downwards, so the height is subtracted from H. With a = 3 and b = 4 the
    // corners are (3, 170), (3, 47) and (168, 170).
    const QPoint top(3, int(std::trunc(H - k * a + 3)));
    const QPoint right(int(std::trunc(k * b - 3)), int(H - 3));
    p.setPen(QPen(Qt::black, 1));
    p.drawPolygon(QPolygon({corner, top, right}));
}

void TCalcGeo::DrawObliqueSketch(QPainter& p)
{
    // g is the angle at the bottom left, b the left side and c the bottom side; these three fix
    // the whole triangle.
    double g, b, c;
    if (!readNumber(txtOAngle2->text(), g) || !readNumber(txtOSide2->text(), b)
        || !readNumber(txtOSide0->text(), c))
        return;
    const QWidget* box = PaintBox4;
    const double W = box->width(), H = box->height();
    // t is how far the left side leans from the vertical. It gives the height h and the sideways
    // offset w of the top: g = 60 and b = 10 make t 30 degrees, h about 8.66 and w 5.
    const double t = std::fabs(90 - g) * calc::kRadPerDeg;
    const bool acute = g < 90;
    const double h = b * std::cos(t), w = b * std::sin(t);
    // Total width of the figure. With an acute corner the top leans right and may pass the bottom
    // right corner, so the larger of w and c counts; otherwise it leans out to the left and the
    // widths add up, such as w = 5 and c = 8 giving 13.
    const double E = acute ? (w > c ? w : c) : w + c;
    const double k = h > E ? (W - 2) / h : (H - 2) / E;
    // With an obtuse corner the start moves right by the overhang, which puts the top near the
    // left margin instead of outside the box. At exactly 90 degrees w is 0 and x0 is 3, the same
    // as for an acute corner.
    const double x0 = acute ? 3 : std::trunc(3 + w * k);
    const QPoint bottomLeft(int(x0), int(H - 3));
    const QPoint top(int(std::trunc(acute ? x0 + w * k : x0 - w * k)), int(std::trunc(H - k * h - 3)));
    const QPoint bottomRight(int(std::trunc(x0 + k * c)), int(H - 3));
    p.setPen(QPen(Qt::black, 1));
    p.drawPolygon(QPolygon({bottomLeft, top, bottomRight}));
}
