// Number fields under a decimal-comma locale (the test runs with LANG and
// LC_ALL de_DE.UTF-8): a typed point enters the locale's comma, so "4.5"
// is 4.5 and never 45; a window shows one separator.
#include "FrameFixture.h"

#include "analysis/frmAnalysis.h"
#include "app/ChildDocWindow.h"
#include "calc/qt/frmCalcGeo.h"
#include "calc/qt/frmCalcg.h"
#include "calc/qt/frmCalcp.h"
#include "editor/ComparePanel.h"
#include "editor/frmChild.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class DecimalComma : public FrameFixture {
protected:
    void SetUp() override
    {
        FrameFixture::SetUp();
        ASSERT_EQ(QLocale().decimalPoint(), QStringLiteral(","))
            << "runs under a decimal-comma locale (de_DE.UTF-8, made by scripts/setup.sh)";
    }
    TMainForm* Opened(const std::string& program)
    {
        TMainForm* f = activeFrame({write("p.nc", program)});
        settle();
        return f;
    }
    static TMDIChild* Child(TMainForm& f)
    {
        DocWindow* w = f.ActiveDocWindow();
        return w ? &dynamic_cast<ChildDocWindow&>(*w).Child() : nullptr;
    }
    template <class T>
    static T* Field(QWidget* w, const char* name)
    {
        T* field = w->findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(field, nullptr) << name;
        return field;
    }
};

struct Typed {
    const char* name;
    const char* item;   // the menu item that opens the window
    std::function<QWidget*()> window;
    const char* field;
    const char* keys;   // typed into the field
    const char* shown;  // the field afterwards
};

class TypedNumbers : public DecimalComma, public ::testing::WithParamInterface<Typed> {};

// A point and a comma typed into a number field both give the locale's comma.
TEST_P(TypedNumbers, APointEntersTheLocalesSeparator)
{
    const Typed t = GetParam();
    TMainForm* f = Opened("G0 X0 Y0\r\nG1 X10. F100.\r\nM30\r\n");
    f->Action(t.item)->trigger();
    QWidget* w = t.window();
    ASSERT_NE(w, nullptr);
    auto* field = Field<QLineEdit>(w, t.field);
    ASSERT_NE(field, nullptr);
    field->clear();
    QTest::keyClicks(field, QString::fromLatin1(t.keys));
    EXPECT_EQ(field->text().toStdString(), t.shown);
    w->close();
    settle();
}

INSTANTIATE_TEST_SUITE_P(
    Fields, TypedNumbers,
    ::testing::Values(
        Typed{"GeometrySide", "mnuCTrig", [] { return static_cast<QWidget*>(CalcGeo); }, "txtSide0", "4.5", "4,5"},
        Typed{"GeometryCommaAsWell", "mnuCTrig", [] { return static_cast<QWidget*>(CalcGeo); }, "txtSide0", "4,5",
              "4,5"},
        Typed{"ProgrammingMillimetres", "mnuCProg", [] { return static_cast<QWidget*>(CalcProg); }, "txtConvMM",
              "25.4", "25,4"},
        Typed{"ProgrammingDrillAngle", "mnuCProg", [] { return static_cast<QWidget*>(CalcProg); }, "txtDrillTpa",
              "118.5", "118,5"}),
    [](const ::testing::TestParamInfo<Typed>& i) { return std::string(i.param.name); });

// The geometry calculator computes with the number as typed: 4.5 and 6 give
// a hypotenuse of 7,5 (with 45 it would be 45,4).
TEST_F(DecimalComma, GeometryComputesWithTheTypedNumber)
{
    TMainForm* f = Opened("G0 X0 Y0\r\nM30\r\n");
    f->Action("mnuCTrig")->trigger();
    ASSERT_NE(CalcGeo, nullptr);
    QTest::keyClicks(CalcGeo->txtSide0, "4.5");
    QTest::keyClicks(CalcGeo->txtSide2, "6");
    QTest::mouseClick(CalcGeo->cmdCompute, Qt::LeftButton);
    EXPECT_EQ(CalcGeo->txtSide1->text().toStdString(), "7,50000");
    CalcGeo->close();
    settle();
}

// The basic calculator's point key enters the comma too: 4.5 x 2 is 9.
TEST_F(DecimalComma, BasicCalculatorPointKey)
{
    TMainForm* f = Opened("G0 X0 Y0\r\nM30\r\n");
    f->Action("mnuCBasic")->trigger();
    ASSERT_NE(CalcGeneral, nullptr);
    QTest::keyClicks(CalcGeneral, "4.5*2=");
    EXPECT_EQ(CalcGeneral->lblC->text().toStdString(), "9,0000");
    CalcGeneral->close();
    settle();
}

// General Analysis: a rapid rate typed "150.5" is 150,5 and the estimate is
// recomputed with it (a rapid of 1505 at 150,5 takes 10 minutes, at 1505 one);
// the min/max table writes its numbers with the window's comma.
TEST_F(DecimalComma, AnalysisRapidRateAndTable)
{
    TMainForm* f = Opened("G90 G17\r\nG0 X0. Y0.\r\nG0 X1505.\r\nG1 Y3.5 F100.\r\nM30\r\n");
    std::string rapidTime, shownRate;
    QStringList cells;
    testwait::WhenModal<TAnalysis>([&](TAnalysis* dialog) {
        ASSERT_NE(dialog, nullptr);
        auto* grid = Field<QTableWidget>(dialog, "StringGridGAminmax");
        for (int r = 1; r < grid->rowCount(); ++r)
            for (int c = 1; c < 3; ++c)
                cells << grid->item(r, c)->text();
        auto* rate = Field<QLineEdit>(dialog, "txtRapidUpm");
        rate->selectAll();
        QTest::keyClicks(rate, "150.5");
        shownRate = rate->text().toStdString();
        QTest::mouseClick(Field<QPushButton>(dialog, "cmdRecalcTime"), Qt::LeftButton);
        rapidTime = Field<QLabel>(dialog, "lblRapidTimeOut")->text().trimmed().toStdString();
        dialog->reject();
    });
    f->Action("mnuAGeneral")->trigger();
    EXPECT_EQ(shownRate, "150,5");
    EXPECT_EQ(rapidTime.rfind("10,", 0), 0u) << rapidTime;
    ASSERT_FALSE(cells.isEmpty());
    for (const QString& cell : cells)
        EXPECT_FALSE(cell.contains(QLatin1Char('.'))) << cell.toStdString();
    EXPECT_TRUE(cells.join(QString()).contains(QLatin1Char(',')));
}

// The compare tolerance shows the locale's comma and takes a typed point as one.
TEST_F(DecimalComma, CompareTolerance)
{
    ComparePanel panel;
    EXPECT_EQ(panel.txtToler->text().toStdString(), "0,0");
    panel.txtToler->clear();
    QTest::keyClicks(panel.txtToler, "0.5");
    EXPECT_EQ(panel.txtToler->text().toStdString(), "0,5");
}

} // namespace
