/*
 * Builds the keypad of the immediate-execution calculator and passes button clicks and typed keys
 * to the engine in calc_, which holds the arithmetic state. Mouse and keyboard meet in the same
 * few methods: each changes the engine, reports a failed conversion where the call can fail, calls
 * showState to redraw the display and then FocusDefaultButton to place the focus. That order
 * matters, because showState enables or disables the keypad and the focus choice reads the result.
 * An engine error locks the keypad until C clears it.
 */
#include "calc/qt/frmCalcg.h"

#include "calc/CalcFormat.h"
#include "calc/qt/CalcHost.h"
#include "platform/Prompter.h"
#include "platform/TraceCodes.h"
#include "platform/qt/NumberField.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

TCalcGeneral* CalcGeneral = nullptr;

TCalcGeneral* TCalcGeneral::showTool(CalcHost& host, QWidget* owner) { return showSingle(CalcGeneral, host, owner); }

TCalcGeneral::TCalcGeneral(CalcHost& host, QWidget* owner)
    : CalcWindow(host, owner), calc_(decimalSeparator())
{
    setObjectName("CalcGeneral");
    setWindowTitle(langText(116, "Calculator"));
    setFixedSize(215, 279);

    auto* panel1 = new QFrame(this);
    panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel1->setLineWidth(2);
    panel1->setGeometry(8, 8, 153, 25);
    lblC = new QLabel(panel1);
    lblC->setObjectName("lblC");
    lblC->setGeometry(2, 2, 149, 21);
    lblC->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lblC->setAutoFillBackground(true);
    QFont big = lblC->font();
    big.setPointSize(10);
    lblC->setFont(big);
    host.attachEditMenu(lblC);

    butClr = new QPushButton("C", this);
    butClr->setObjectName("butClr");
    butClr->setGeometry(162, 8, 33, 25);
    butClr->setFont(big);
    connect(butClr, &QPushButton::clicked, this, [this] { Clear(); });

    Panel2 = new QFrame(this);
    Panel2->setObjectName("Panel2");
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel2->setGeometry(8, 40, 201, 201);

    // Columns are 48 pixels apart for 45 pixel keys and rows 32 apart for 28 pixel keys, so
    // neighbours never touch. The = key passes its own height of 57 to reach from row 4 into row
    // 5.
    const int col[4] = {6, 54, 102, 150};
    const int row[6] = {8, 40, 72, 104, 136, 168};
    auto key = [&](const QString& text, const char* name, int c, int r, int h = 28) {
        auto* b = new QPushButton(text, Panel2);
        b->setObjectName(name);
        b->setGeometry(col[c], row[r], 45, h);
        return b;
    };
    const char* digitNames[10] = {"but0", "but1", "but2", "but3", "but4",
                                  "but5", "but6", "but7", "but8", "but9"};
    // Each pair is column then row, indexed by the digit itself: 7 sits at {0, 0} in the top left
    // corner and 0 at {0, 3}.
    const int digitPos[10][2] = {{0, 3}, {0, 2}, {1, 2}, {2, 2}, {0, 1},
                                 {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}};
    for (int d = 0; d < 10; ++d) {
        butDigit[d] = key(QString::number(d), digitNames[d], digitPos[d][0], digitPos[d][1]);
        connect(butDigit[d], &QPushButton::clicked, this, [this, d] { AppendDigit(char('0' + d)); });
    }
    butDecimal = key(QString(QChar(decimalSeparator())), "butDecimal", 1, 3);
    connect(butDecimal, &QPushButton::clicked, this, [this] {
        calc_.decimalPoint();
        showState();
        FocusDefaultButton();
    });
    butPlusMinus = key("+ / -", "butPlusMinus", 2, 3);
    connect(butPlusMinus, &QPushButton::clicked, this, [this] {
        calc_.toggleSign();
        showState();
        FocusDefaultButton();
    });
    using GC = calc::GeneralCalculator;
    butDIV = key("/", "butDIV", 3, 0);
    butMULT = key("*", "butMULT", 3, 1);
    butSUB = key("-", "butSUB", 3, 2);
    butADD = key("+", "butADD", 3, 3);
    butEQ = key("=", "butEQ", 3, 4, 57);
    const std::pair<QPushButton*, int> ops[] = {
        {butADD, GC::Add}, {butSUB, GC::Subtract}, {butMULT, GC::Multiply},
        {butDIV, GC::Divide}, {butEQ, GC::Equals}};
    // The code is copied into each lambda, since the loop variable is gone by the time a key is
    // clicked.
    for (auto [b, code] : ops)
        connect(b, &QPushButton::clicked, this, [this, code = code] { ApplyOperator(code); });
    butSIN = key("SIN", "butSIN", 0, 4);
    butCOS = key("COS", "butCOS", 1, 4);
    butTAN = key("TAN", "butTAN", 2, 4);
    butASIN = key("ASIN", "butASIN", 0, 5);
    butACOS = key("ACOS", "butACOS", 1, 5);
    butATAN = key("ATAN", "butATAN", 2, 5);
    const std::pair<QPushButton*, int> fns[] = {
        {butSIN, GC::Sin},   {butCOS, GC::Cos},   {butTAN, GC::Tan},
        {butASIN, GC::ASin}, {butACOS, GC::ACos}, {butATAN, GC::ATan}};
    for (auto [b, code] : fns)
        connect(b, &QPushButton::clicked, this, [this, code = code] { ApplyFunction(code); });

    cmdCopy = new QPushButton(langText(328, "Copy"), this);
    cmdCopy->setObjectName("cmdCopy");
    cmdCopy->setGeometry(8, 248, 65, 25);
    connect(cmdCopy, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(lblC->text()); });
    cmdClose = new QPushButton(langText(300, "Close"), this);
    cmdClose->setObjectName("cmdClose");
    cmdClose->setGeometry(81, 248, 65, 25);
    connect(cmdClose, &QPushButton::clicked, this, &QWidget::close);

    TrackBar1 = new QSlider(Qt::Horizontal, this);
    TrackBar1->setObjectName("TrackBar1");
    TrackBar1->setGeometry(152, 240, 57, 17);
    // Range and start value are set before the connection below, so neither of them calls the
    // engine while the window is being built.
    TrackBar1->setRange(3, 6);
    TrackBar1->setValue(4);
    TrackBar1->setPageStep(1);
    TrackBar1->setFocusPolicy(Qt::NoFocus);
    connect(TrackBar1, &QSlider::valueChanged, this, [this](int v) {
        if (!calc_.setDecimals(v))
            reportConversion();
        showState();
    });
    auto* lblDec = new QLabel("3     -     6", this);
    lblDec->setObjectName("lblDec");
    lblDec->setGeometry(151, 258, 60, 16);
    lblDec->setAlignment(Qt::AlignCenter);

    for (QPushButton* b : findChildren<QPushButton*>())
        b->setAutoDefault(true);
    // The engine is reset before the first showState, which reads both its display text and its
    // error state.
    calc_.reset();
    showState();
    FocusDefaultButton();
}

TCalcGeneral::~TCalcGeneral()
{
    // Only the registered window clears the global pointer; an instance constructed directly
    // leaves it alone.
    if (CalcGeneral == this)
        CalcGeneral = nullptr;
}

QString TCalcGeneral::FittingDisplay() const
{
    // A number wider than the display is shown whole in the exponent form,
    // with as many digits as fit; never cut.
    const std::string display = calc_.display();
    QString text = QString::fromStdString(display);
    const QFontMetrics metrics(lblC->font());
    const int room = lblC->contentsRect().width();
    double value = 0;
    // Text that fits is returned unchanged, and so is text that does not parse as a number,
    // because there is no value to format again.
    if (metrics.horizontalAdvance(text) <= room || !calc::parseNumber(display, calc_.separator(), value))
        return text;
    // Tries 15 significant digits, then 14 and so on, and stops at the first text that fits. If
    // none fits, the one-digit form is returned.
    for (int digits = 15; digits >= 1; --digits) {
        text = shown(calc::formatGeneral(value, digits));
        if (metrics.horizontalAdvance(text) <= room)
            break;
    }
    return text;
}

// Redraws everything that depends on the engine. In the error state the display turns red and the
// whole keypad is disabled; C lies outside Panel2 and stays usable.
void TCalcGeneral::showState()
{
    lblC->setText(FittingDisplay());
    QPalette pal = lblC->palette();
    pal.setColor(QPalette::Window, calc_.errorState() ? Qt::red : Qt::yellow);
    pal.setColor(QPalette::WindowText, Qt::black);
    lblC->setPalette(pal);
    Panel2->setEnabled(!calc_.errorState());
}

// Call this after showState: a button inside a disabled panel cannot take the focus, so in the
// error state it goes to C instead of =.
void TCalcGeneral::FocusDefaultButton()
{
    if (Panel2->isEnabled())
        butEQ->setFocus();
    else
        butClr->setFocus();
}

void TCalcGeneral::reportConversion()
{
    platform::prompter().error(QApplication::applicationName().toStdString(),
                               ErrorBoxText(calc_.conversionError()));
}

void TCalcGeneral::AppendDigit(char d)
{
    calc_.digit(d);
    showState();
    FocusDefaultButton();
}

void TCalcGeneral::ApplyOperator(int code)
{
    if (!calc_.applyOperator(code))
        reportConversion();
    // Runs after a failure as well, so the display shows the state the engine was left in.
    showState();
    FocusDefaultButton();
}

void TCalcGeneral::ApplyFunction(int code)
{
    if (!calc_.applyFunction(code))
        reportConversion();
    showState();
    FocusDefaultButton();
}

void TCalcGeneral::Clear()
{
    calc_.clear();
    showState();
    FocusDefaultButton();
}

void TCalcGeneral::keyPressEvent(QKeyEvent* e)
{
    const QString text = e->text();
    // Arrows, function keys and the like carry no text and go to the base class.
    if (text.size() != 1) {
        CalcWindow::keyPressEvent(e);
        return;
    }
    const char c = text[0].toLatin1();
    // Tested before the error state, because C must still work from the keyboard while the other
    // calculator keys are locked.
    if (c == 'C' || c == 'c') {
        butClr->setFocus();
        Clear();
        return;
    }
    // Disabling Panel2 stops only the mouse; typed keys arrive here and need their own check.
    if (calc_.errorState()) {
        CalcWindow::keyPressEvent(e);
        return;
    }
    using GC = calc::GeneralCalculator;
    if (c >= '0' && c <= '9') {
        // The focus rests on the digit's button only briefly, as AppendDigit ends by moving it to
        // the default button.
        butDigit[c - '0']->setFocus();
        AppendDigit(c);
    } else if (NumberFieldChar(QChar(c)) == QChar(decimalSeparator())) { // '.' stands for it too
        butDecimal->setFocus();
        calc_.decimalPoint();
        showState();
        FocusDefaultButton();
    } else if (c == '+') {
        ApplyOperator(GC::Add);
    } else if (c == '-') {
        ApplyOperator(GC::Subtract);
    } else if (c == '*') {
        ApplyOperator(GC::Multiply);
    } else if (c == '/') {
        ApplyOperator(GC::Divide);
    } else if (c == '=') {
        ApplyOperator(GC::Equals);
    } else {
        CalcWindow::keyPressEvent(e);
    }
}

