#include "platform/qt/QtPrompter.h"
#include "platform/qt/QtText.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace platform;

TEST(QtPrompter, TurnsWindowsFiltersIntoQtNameFilters)
{
    EXPECT_EQ(QtPrompter::qtFilters("NC Files (*.nc;*.tap)|*.nc;*.tap|All Files (*.*)|*.*"),
              (QStringList{"NC Files (*.nc *.tap)", "All Files (*)"}));
    EXPECT_TRUE(QtPrompter::qtFilters("").isEmpty());
}

TEST(QtPrompter, MessageBoxShowsCaptionTextAndButtonsAndAnswersTheClickedOne)
{
    QtPrompter p;
    QString title, text;
    int buttons = 0;
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        buttons = int(box->buttons().size());
        box->button(QMessageBox::No)->click();
    });
    Answer a = p.ask("Zolt Tessik", "Save \xE2\x82\xAC?", Buttons::YesNoCancel);
    EXPECT_EQ(a, Answer::No);
    EXPECT_EQ(title, "Zolt Tessik");
    EXPECT_EQ(text, QString::fromUtf8("Save \xE2\x82\xAC?"));
    EXPECT_EQ(buttons, 3);
}

TEST(QtPrompter, ClosingATaskDialogAnswersTheCancelId)
{
    QtPrompter p;
    TaskRequest t;
    t.caption = "Replace All";
    t.text = "How?";
    t.buttons = {{101, "All"}, {102, "From the cursor"}};
    t.cancelId = 103;
    QTimer::singleShot(50, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            w->close();
    });
    EXPECT_EQ(p.task(t), 103);
}

TEST(QtText, Cp1252RoundTripThroughQString)
{
    std::string bytes = "\x80\xE4\x81";
    QString s = fromCp1252(bytes);
    EXPECT_EQ(s, QString::fromUtf8("\xE2\x82\xAC\xC3\xA4\xC2\x81"));
    EXPECT_EQ(toCp1252(s), bytes);
    EXPECT_EQ(toCp1252(QString::fromUtf8("\xE2\x88\x9E")), "?");
}
