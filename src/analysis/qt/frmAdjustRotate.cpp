// The Adjust dialog's Rotate XY page: the angle, the centre and the decimals.
#include "analysis/qt/frmAdjust.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <cmath>

#include "analysis/RotateWorker.h"
#include "analysis/qt/frmAdjustFields.h"
#include "editor/DocumentHost.h"
#include "editor/frmChild.h"
#include "ncwords/NcNumber.h"
#include "platform/qt/NumberField.h"

using namespace adjustform;

// Builds the Rotate XY page and reads its fields into a rotate request. Typing only switches Start
// back on; the numbers are checked when ReadRotateRequest runs, which refuses a bad angle or
// centre by name but quietly takes 0 for an unreadable decimal count.
void TAdjust::BuildRotateTab()
{
    tabRotate = Named(new QWidget, "tabRotate");
    auto* rg = new QGridLayout(tabRotate);
    lblAngle = new QLabel(QStringLiteral("Degrees to rotate:"));
    txtAngle = new QLineEdit(QStringLiteral("0"));
    Named(txtAngle, "txtAngle");
    lblRotatePt = new QLabel(QStringLiteral("Rotate about point:"));
    txtXPoint = new QLineEdit(QStringLiteral("0"));
    Named(txtXPoint, "txtXPoint");
    txtYPoint = new QLineEdit(QStringLiteral("0"));
    Named(txtYPoint, "txtYPoint");
    for (QLineEdit* e : {txtAngle, txtXPoint, txtYPoint})
        e->setMaxLength(10);
    lblDAssRotate = new QLabel(QStringLiteral("Decimals to assume if input has no decimal point:"));
    txtDAssRotate = new QLineEdit(QStringLiteral("0"));
    Named(txtDAssRotate, "txtDAssRotate");
    lblDOutRotate = new QLabel(QStringLiteral("Decimal positions to create in output (minimum):"));
    txtDOutRotate = new QLineEdit(QStringLiteral("0"));
    Named(txtDOutRotate, "txtDOutRotate");
    // One character limits each decimal count to a single digit.
    for (QLineEdit* e : {txtDAssRotate, txtDOutRotate})
        e->setMaxLength(1);
    cbIJNotModal = new QCheckBox(QStringLiteral("I and J are NOT modal (Assume zero value if not in block):"));
    Named(cbIJNotModal, "cbIJNotModal");
    rg->addWidget(lblAngle, 0, 0);
    rg->addWidget(txtAngle, 0, 1);
    rg->addWidget(lblRotatePt, 1, 0);
    rg->addWidget(new QLabel(QStringLiteral("X")), 1, 1);
    rg->addWidget(txtXPoint, 1, 2);
    rg->addWidget(new QLabel(QStringLiteral("Y")), 1, 3);
    rg->addWidget(txtYPoint, 1, 4);
    rg->addWidget(lblDAssRotate, 2, 0);
    rg->addWidget(txtDAssRotate, 2, 1);
    rg->addWidget(lblDOutRotate, 3, 0);
    rg->addWidget(txtDOutRotate, 3, 1);
    rg->addWidget(cbIJNotModal, 4, 0, 1, 5);
    pageControlAdjust->addTab(tabRotate, QStringLiteral("Rotate XY"));

    for (QLineEdit* e : {txtAngle, txtXPoint, txtYPoint})
        connect(e, &QLineEdit::textChanged, this, &TAdjust::txtAngleChange);
}

// The page test is needed because the Start button is shared and textChanged also fires when code
// sets a field.
void TAdjust::txtAngleChange()
{
    // Start stays on: an angle or a centre that holds no number is refused
    // at Start with a message that names the field, which takes the focus.
    if (pageControlAdjust->currentWidget() == tabRotate)
        cmdOK->setEnabled(true);
}

// Fills the request field by field, so after a false return it may already hold the angle or the X
// centre and must not be used.
bool TAdjust::ReadRotateRequest(RotateRequest& rotate)
{
    const std::string caption = child_.host().msgCaption();
    double angle = 0.0;
    // Infinity and NaN are refused as well, since fmod would turn either into NaN.
    if (!ParseLocale(txtAngle->text(), angle) || !std::isfinite(angle)) {
        RefuseNumberField(txtAngle, caption, FieldName(lblAngle));
        return false;
    }
    // Whole turns change nothing: the angle within one turn, 0 to 360.
    angle = std::fmod(angle, 360.0);
    // fmod keeps the sign of the angle: -90 stays -90 and becomes 270 here, while 450 has already
    // become 90.
    if (angle < 0)
        angle += 360.0;
    rotate.angle = angle;
    QLineEdit* centre[] = {txtXPoint, txtYPoint};
    double* values[] = {&rotate.centreX, &rotate.centreY};
    for (int k = 0; k < 2; ++k) {
        *values[k] = 0.0;
        // An empty coordinate means 0, unlike an empty angle, which is refused.
        if (centre[k]->text().trimmed().isEmpty())
            continue;
        if (!ParseLocale(centre[k]->text(), *values[k]) || !std::isfinite(*values[k])) {
            // Both boxes share one label, so the axis is added to tell the user which one is
            // wrong.
            RefuseNumberField(centre[k], caption, FieldName(lblRotatePt) + (k ? " Y" : " X"));
            return false;
        }
    }
    int v = 0;
    // The parse result decides, not v, so whatever a failed parse leaves in v is never used.
    rotate.assumedDecimals = ParseWholeInt(txtDAssRotate->text().trimmed().toStdString(), v) ? v : 0;
    v = 0;
    rotate.minimumDecimals = ParseWholeInt(txtDOutRotate->text().trimmed().toStdString(), v) ? v : 0;
    rotate.options = cbIJNotModal->isChecked() ? kRotateIJNotModal : 0;
    return true;
}
