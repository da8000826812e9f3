// The Adjust dialog's Transform page: up to three letter addresses each
// added to, multiplied or divided by an amount.
#include "analysis/qt/frmAdjust.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "analysis/TransformWorker.h"
#include "analysis/qt/frmAdjustFields.h"
#include "editor/DocumentHost.h"
#include "editor/frmChild.h"
#include "ncwords/NcNumber.h"
#include "ncwords/WordTests.h"
#include "platform/qt/NumberField.h"

using namespace adjustform;

namespace {

// The order of the items matters, since ReadTransformRequest works from the chosen index and not
// from the text; n must not exceed the length of items.
void FillCombo(QComboBox* box, const char* const* items, int n)
{
    for (int i = 0; i < n; ++i)
        box->addItem(QString::fromLatin1(items[i]));
}

} // namespace

// Builds the three rows and the fields below them, and connects the signals last, once the widgets
// they name exist.
void TAdjust::BuildTransformTab()
{
    tabXform = Named(new QWidget, "tabXform");
    auto* xg = new QGridLayout(tabXform);
    lblAxis = new QLabel(QStringLiteral("Letter Address(es)"));
    lblOp = new QLabel(QStringLiteral("Operation(s)"));
    lblAmount = new QLabel(QStringLiteral("Adjustment Amount"));
    lblDecPosOut = new QLabel(QStringLiteral("Dec Positions"));
    xg->addWidget(lblAxis, 0, 0);
    xg->addWidget(lblOp, 0, 1);
    xg->addWidget(lblAmount, 0, 2);
    xg->addWidget(lblDecPosOut, 0, 3);
    // The request stores the index plus one, so this order fixes the operation codes: + is 1, - is
    // 2, * is 3 and / is 4.
    static const char* const ops[] = {"+", "-", "*", "/"};
    static const char* const decs[] = {"Auto", "0", "1", "2", "3", "4", "5", "6", "7"};
    // These are addresses of the member pointers, so one loop can create a row's widgets and store
    // them in the members that the other methods use.
    QLineEdit** axes[] = {&txtAxis1, &txtAxis2, &txtAxis3};
    QComboBox** opBoxes[] = {&comboOp1, &comboOp2, &comboOp3};
    QLineEdit** amounts[] = {&txtAmount1, &txtAmount2, &txtAmount3};
    QComboBox** decBoxes[] = {&comboDec1, &comboDec2, &comboDec3};
    for (int k = 0; k < 3; ++k) {
        const QString n = QString::number(k + 1);
        *axes[k] = new QLineEdit;
        (*axes[k])->setObjectName(QStringLiteral("txtAxis") + n);
        (*axes[k])->setMaxLength(9);
        *opBoxes[k] = new QComboBox;
        (*opBoxes[k])->setObjectName(QStringLiteral("comboOp") + n);
        FillCombo(*opBoxes[k], ops, 4);
        *amounts[k] = new QLineEdit;
        (*amounts[k])->setObjectName(QStringLiteral("txtAmount") + n);
        *decBoxes[k] = new QComboBox;
        (*decBoxes[k])->setObjectName(QStringLiteral("comboDec") + n);
        FillCombo(*decBoxes[k], decs, 9);
        xg->addWidget(*axes[k], k + 1, 0);
        xg->addWidget(*opBoxes[k], k + 1, 1);
        xg->addWidget(*amounts[k], k + 1, 2);
        xg->addWidget(*decBoxes[k], k + 1, 3);
    }
    lblDAss = new QLabel(QStringLiteral("Decimals to assume if input has no decimal point:"));
    txtDAss = new QLineEdit(QStringLiteral("0"));
    Named(txtDAss, "txtDAss");
    txtDAss->setMaxLength(1);
    cmdTransClear = new QPushButton(QStringLiteral("Clear"));
    Named(cmdTransClear, "cmdTransClear");
    cmdTransClear->setAutoDefault(false); // Enter is Start's, never Clear's
    xg->addWidget(lblDAss, 4, 0, 1, 2);
    xg->addWidget(txtDAss, 4, 2);
    xg->addWidget(cmdTransClear, 4, 3);
    pageControlAdjust->addTab(tabXform, QStringLiteral("Transform"));

    for (QLineEdit* e : {txtAxis1, txtAxis2, txtAxis3, txtAmount1, txtAmount2, txtAmount3})
        connect(e, &QLineEdit::textChanged, this, &TAdjust::txtAxis1Change);
    connect(cmdTransClear, &QPushButton::clicked, this, &TAdjust::cmdTransClearClick);
}

// Enables OK while at least one row has both an address and an amount. The six fields share this
// slot, so it looks at the three rows afresh; whether an amount is a number is checked only in
// ReadTransformRequest.
void TAdjust::txtAxis1Change()
{
    // A change made while another page is shown must leave that page's OK state alone.
    if (pageControlAdjust->currentWidget() != tabXform)
        return;
    const bool any = (!txtAxis1->text().isEmpty() && !txtAmount1->text().isEmpty()) ||
                     (!txtAxis2->text().isEmpty() && !txtAmount2->text().isEmpty()) ||
                     (!txtAxis3->text().isEmpty() && !txtAmount3->text().isEmpty());
    cmdOK->setEnabled(any);
}

void TAdjust::cmdTransClearClick()
{
    for (QComboBox* box : {comboOp1, comboOp2, comboOp3, comboDec1, comboDec2, comboDec3})
        box->setCurrentIndex(0);
    // Clearing a filled field emits textChanged, so txtAxis1Change runs and OK ends up disabled.
    for (QLineEdit* e : {txtAmount1, txtAmount2, txtAmount3, txtAxis1, txtAxis2, txtAxis3})
        e->clear();
    txtDAss->setText(QStringLiteral("0"));
}

// Returns false at the first amount that cannot be used. Earlier rows are already written by then,
// so transform is complete only on true. Rows are not closed up: a blank first row leaves entry 0
// as the caller passed it.
bool TAdjust::ReadTransformRequest(TransformRequest& transform)
{
    const std::string caption = child_.host().msgCaption();
    const char sep = LocaleDecimalPoint().toLatin1();
    QLineEdit* axes[] = {txtAxis1, txtAxis2, txtAxis3};
    QLineEdit* amounts[] = {txtAmount1, txtAmount2, txtAmount3};
    QComboBox* ops[] = {comboOp1, comboOp2, comboOp3};
    QComboBox* decs[] = {comboDec1, comboDec2, comboDec3};
    for (int k = 0; k < 3; ++k) {
        // The address alone decides whether a row counts; an amount beside a blank address is
        // ignored unchecked.
        if (axes[k]->text().isEmpty())
            continue;
        double amount = 0.0;
        if (!ParseLocale(amounts[k]->text(), amount) || !std::isfinite(amount)) {
            RefuseNumberField(amounts[k], caption, FieldName(lblAmount) + " (row " + std::to_string(k + 1) + ")");
            return false;
        }
        transform.letters[k] = Local8(axes[k]->text().toUpper());
        transform.amounts[k] = amount;
        transform.operations[k] = ops[k]->currentIndex() + 1;
        const int d = decs[k]->currentIndex();
        // Auto takes the code from the amount as typed. A chosen digit becomes that digit minus
        // 10: "3" is index 4, and 4 - 1 - 10 gives -7, so the choices 0 to 7 take the codes -10 to
        // -3.
        transform.decimalsCodes[k] = d == 0 ? CountDecimals(Local8(amounts[k]->text().trimmed()), sep) : d - 1 - 10;
    }
    int v = 0;
    // An entry that does not parse counts as 0 and is not refused.
    transform.assumedDecimals = ParseWholeInt(txtDAss->text().trimmed().toStdString(), v) ? v : 0;
    return true;
}
