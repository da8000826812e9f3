// The Adjust dialog with a real window manager: on the Rotate page an angle
// that holds no number is refused at Start, and the field takes the keyboard
// focus of the active dialog.
#include "FrameFixture.h"
#include "WindowManagerDisplay.h"

#include "analysis/qt/frmAdjust.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

class AdjustFieldsWm : public FrameFixture {};

TEST_F(AdjustFieldsWm, ARotateAngleWithoutANumberTakesTheFocus)
{
    ASSERT_TRUE(WindowManagerReady()) << "needs Xvfb and openbox";
    TMainForm* f = frame({write("part.nc", "G17 G1 X10. Y0.\r\nM30\r\n")});
    f->FormShow();
    f->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f, 30000));
    bool active = false, onPoint = false, onAngle = false;
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<TAdjust*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        active = waitFor([d] { return d->isActiveWindow(); });
        d->txtXPoint->setFocus();
        onPoint = waitFor([d] { return QApplication::focusWidget() == d->txtXPoint; });
        d->txtAngle->setText("-");
        d->cmdOK->click();
        onAngle = waitFor([d] { return QApplication::focusWidget() == d->txtAngle; });
        d->cmdClose->click();
    });
    f->Action("buttonGlobalRotate")->trigger();
    EXPECT_TRUE(active);
    EXPECT_TRUE(onPoint);
    EXPECT_TRUE(onAngle);
    EXPECT_EQ(prompts.last().text, "Degrees to rotate takes a number, such as 10, 10.5 or -0.25.");
}

} // namespace
