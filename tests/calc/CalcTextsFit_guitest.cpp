// The calculators show every label and button text whole, at the default
// font and with the font a quarter larger (125 % text scaling). The same test
// also runs with QT_SCALE_FACTOR=1.25 (see CMakeLists.txt).
#include "calc/qt/CalcHost.h"
#include "calc/qt/frmCalcGeo.h"
#include "calc/qt/frmCalcg.h"
#include "calc/qt/frmCalcp.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The room a widget gives its text, and the text as shown.
int TextRoom(QWidget* w, QString& text)
{
    // A result of -1 means there is nothing to measure: a label that wraps or shows a picture, or
    // a widget that is neither label nor button. The caller skips these.
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->wordWrap() || !l->pixmap().isNull())
            return -1;
        text = l->text();
        return l->contentsRect().width() - 2 * l->margin();
    }
    auto* b = qobject_cast<QAbstractButton*>(w);
    if (!b)
        return -1;
    text = b->text();
    // Removes the shortcut marker, which takes no room on the button. An & that is followed by
    // another one is kept, so "&File" becomes "File" and "A && B" becomes "A & B".
    text.remove(QRegularExpression(QStringLiteral("&(?!&)")));
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        // Check boxes and radio buttons share their width with the indicator, so the style is
        // asked for the part left to the text.
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = text;
        const auto element = qobject_cast<QCheckBox*>(w) ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents;
        return w->style()->subElementRect(element, &opt, w).width();
    }
    if (qobject_cast<QPushButton*>(w))
        return w->width() - 2 * w->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, w);
    return w->width();
}

// "name 'text' needs W, has W" for each shown text its widget cuts off.
QStringList CutTexts(QWidget* window)
{
    QStringList cut;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        QString text;
        const int room = TextRoom(w, text);
        if (room < 0 || text.isEmpty() || w->isHidden())
            continue;
        const QFontMetrics fm = w->fontMetrics();
        int need = 0;
        const QStringList lines = text.split('\n');
        // Text with line breaks needs the width of its widest line, not of the whole string.
        for (const QString& line : lines)
            need = std::max(need, fm.horizontalAdvance(line));
        const int height = qobject_cast<QLabel*>(w) ? static_cast<QLabel*>(w)->contentsRect().height() : w->height();
        // The height may fall short by one pixel, the width by none. Two lines of a font 15 high
        // need 30: a widget 29 high passes, one 28 high is reported.
        if (need > room || int(lines.size()) * fm.height() > height + 1)
            cut << QStringLiteral("%1 '%2' needs %3x%4, has %5x%6")
                       .arg(w->objectName(), text)
                       .arg(need)
                       .arg(lines.size() * fm.height())
                       .arg(room)
                       .arg(height);
    }
    return cut;
}

TEST(CalcTexts, FitAtTheDefaultFontAndAQuarterLarger)
{
    // The application font is shared by the whole process, so it is kept here and put back at the
    // end for tests that run later.
    const QFont original = QApplication::font();
    for (double scale : {1.0, 1.25}) {
        QFont f = original;
        // Scaled from the original, not from the font set in the previous pass, so the factors do
        // not multiply up.
        f.setPointSizeF(original.pointSizeF() * scale);
        QApplication::setFont(f);
        // The registry lies in a folder of this pass alone, so no setting saved at one font size
        // reaches the next. The folder is declared before the host and therefore outlives it.
        QTemporaryDir dir;
        BasicCalcHost host{(dir.path() + "/registry").toStdString()};
        QWidget frame;
        auto check = [&](QWidget* w, const char* what) {
            // Comparing the joined list with an empty text makes a failure print each cut text
            // with its measures, not just a count.
            EXPECT_EQ(CutTexts(w).join("\n").toStdString(), "") << what << " at " << scale;
        };
        auto done = [](QWidget* w) {
            w->close();
            // No event loop runs in this test, so a window that asks for deletion on closing would
            // stay alive until this call delivers the request.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        };

        QWidget* general = TCalcGeneral::showTool(host, &frame);
        check(general, "general");
        done(general);

        TCalcGeo* geo = TCalcGeo::showTool(host, &frame);
        for (QTabWidget* tabs : geo->findChildren<QTabWidget*>())
            for (int i = 0; i < tabs->count(); ++i) {
                // The page is brought to the front before measuring, so that its widgets are
                // shown. The check still covers the whole window, including labels outside the
                // tabs.
                tabs->setCurrentIndex(i);
                check(geo, qPrintable("geometry page " + tabs->tabText(i)));
            }
        done(geo);

        // The programming calculator changes its captions with the unit mode
        // and the feed state.
        TCalcProg* prog = TCalcProg::showTool(host, &frame);
        // Inch comes first, then metric, on the same window, so the second round also meets
        // captions changed from an earlier state.
        for (bool metric : {false, true}) {
            (metric ? prog->rbMetric : prog->rbEnglish)->setChecked(true);
            for (QRadioButton* feed : {prog->rbUprUpm, prog->rbUpmUpr, prog->rbFptUpm, prog->rbUpmFpt}) {
                // click() is used because it sends the clicked signal as a user would;
                // setChecked() sends toggled alone and would pass by a handler tied to the click.
                feed->click();
                check(prog, qPrintable(QStringLiteral("programming, %1, %2")
                                           .arg(metric ? "metric" : "inch", feed->text())));
            }
            // The tapping captions are switched after the four feed states, so they are measured
            // with the last of these, rbUpmFpt, still chosen.
            prog->cmdToggleRPMandFeed->click();
            prog->cmdToggleTPIandPitch->click();
            check(prog, metric ? "programming, metric, tapping toggled" : "programming, inch, tapping toggled");
        }
        done(prog);
    }
    QApplication::setFont(original);
}

}  // namespace
