#pragma once
// The geometry calculator window ("Geometry Calculator"): right and oblique
// triangles, two points in space, circle segments, the circle through three
// points, the centres of a radius through two points and regular polygons. The
// user types the known values of a figure and presses Compute.
//
// Opening: TCalcGeo::showTool(host, mainWindow) creates the one window when none
// exists (else does nothing) and shows it; the window frees itself when closed
// and clears CalcGeo.
#include "calc/ObliqueTriangle.h"
#include "calc/qt/CalcWindow.h"

class PaintBox;
class QLabel;
class QLineEdit;
class QPainter;
class QPushButton;
class QSpinBox;
class QTabWidget;

class TCalcGeo : public CalcWindow {
    Q_OBJECT
public:
    enum Page { RightPage, ObliquePage, PointsPage, SegmentsPage, ThreePointsPage,
                TwoPointsRadiusPage, PolygonPage };

    static TCalcGeo* showTool(CalcHost& host, QWidget* owner);

    TCalcGeo(CalcHost& host, QWidget* owner);
    ~TCalcGeo() override;

    Page activePage() const;
    void showPage(Page page);

    // The input check of the active page: enables Compute exactly when the
    // page's inputs can be computed (also run when the page changes and at the
    // start of Compute).
    void checkInputs();

    QPushButton* cmdClear = nullptr;
    QPushButton* cmdCompute = nullptr;
    QPushButton* cmdClose = nullptr;
    QTabWidget* pageControlMain = nullptr;
    QTabWidget* pageControlTrig = nullptr;
    QTabWidget* pageControlArcs = nullptr;
    // right triangle
    QLineEdit *txtAngle0 = nullptr, *txtAngle1 = nullptr;
    QLineEdit *txtSide0 = nullptr, *txtSide1 = nullptr, *txtSide2 = nullptr;
    QLabel* lblDia = nullptr;
    PaintBox *PaintBox1 = nullptr, *PaintBox2 = nullptr;
    // oblique triangle
    QLineEdit *txtOAngle0 = nullptr, *txtOAngle1 = nullptr, *txtOAngle2 = nullptr;
    QLineEdit *txtOSide0 = nullptr, *txtOSide1 = nullptr, *txtOSide2 = nullptr;
    QLabel *lblODia = nullptr, *lblTrigmsg = nullptr;
    PaintBox *PaintBox3 = nullptr, *PaintBox4 = nullptr;
    // points
    QLineEdit* txtPP[6] = {};  // X1 Y1 Z1 X2 Y2 Z2
    QLabel *lbl2PtDist = nullptr, *lblDeltaX = nullptr, *lblDeltaY = nullptr, *lblDeltaZ = nullptr;
    QLabel *lblAngXY = nullptr, *lblAngZX = nullptr, *lblAngYZ = nullptr;
    // segments
    QLineEdit *txtArcSegR = nullptr, *txtArcSegH = nullptr, *txtArcSegC = nullptr;
    QLineEdit *txtArcSegA = nullptr, *txtArcSegL = nullptr;
    // three points
    QLineEdit* txt3P[6] = {};  // P1X P1Y P2X P2Y P3X P3Y
    QLabel *lbl3PXOut = nullptr, *lbl3PYOut = nullptr, *lbl3PROut = nullptr;
    // two points and radius
    QLineEdit* txt2R[4] = {};  // P1X P1Y P2X P2Y
    QLineEdit* txt2RRadius = nullptr;
    QLabel *lbl2RS1X = nullptr, *lbl2RS1Y = nullptr, *lbl2RS2X = nullptr, *lbl2RS2Y = nullptr;
    // polygons
    QSpinBox* spinPoly = nullptr;
    QLineEdit* txtPolyNsides = nullptr;
    QLineEdit *txtPolyDistCorners = nullptr, *txtPolyDistFlats = nullptr, *txtPolySide = nullptr;
    QLabel *lblPolyAOut = nullptr, *lblPolyA1Out = nullptr, *lblPolyA2Out = nullptr;
    PaintBox* imgPolygon = nullptr;

    // Whether a polygon size field shows a derived value (output colour, locked).
    static bool isOutputField(const QLineEdit* field);

protected:
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildTrigPages();
    void buildPointsPage();
    void buildArcPages();
    void buildPolygonPage();
    void ApplyLanguageTexts();

    void cmdComputeClick();
    void cmdClearClick();
    void angleChanged(QLineEdit* changed, QLineEdit* other);
    void SetInputsReadOnly(bool readOnly);
    void UpdatePolygonInputs();
    void spinPolyClick();

    void computeRight();
    void computeOblique();
    void computePoints();
    void computeSegments();
    void computeThreePoints();
    void computeTwoPointsRadius();
    void computePolygon();

    double InscribedRadius(QLineEdit* a, QLineEdit* b, QLineEdit* c) const;
    void DrawRightSketch(QPainter& p);
    void DrawObliqueSketch(QPainter& p);

    calc::ObliqueValues obliqueStored_;
    calc::ObliqueTriangle::Case obliqueCase_ = calc::ObliqueTriangle::None;
};

extern TCalcGeo* CalcGeo;
