/*
 * Checks that a menu, an action, a button and a label take the loaded language file's text, and an
 * English one where it has no entry.
 */
#include "platform/LangText.h"
#include "platform/TempFile.h"
#include "platform/qt/LangTextQt.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

#include <fstream>

TEST(LangTextQt, ControlsTakeTheTableTextOrTheEnglishOne)
{
    platform::TempFileGuard f(platform::createTempFile("lan", ".lan"));
    // The unnamed stream closes at the end of this statement, so the file is complete before it is
    // loaded.
    std::ofstream(f.path(), std::ios::binary) << "\xEF\xBB\xBFtitle\r\n400,&Datei\r\n401,\"Schlie\xC3\x9F" "en\"\r\n";
    ASSERT_TRUE(LoadLangTable(f.path()));

    QMenu menu("&File");
    QAction act("Close");
    QPushButton button("OK");
    QLabel label("Name");
    SetControlTextLang(&menu, "&File", 400);
    TranslateControlText(&act, 401);
    // 402 has no entry, so the English text passed here replaces "OK". TranslateControlText gets
    // no such text and leaves "Name" for 403.
    SetControlTextLang(&button, "Cancel", 402);
    TranslateControlText(&label, 403);
    EXPECT_EQ(menu.title(), "&Datei");
    EXPECT_EQ(act.text(), QString::fromUtf8("Schlie\xC3\x9F" "en"));
    EXPECT_EQ(button.text(), "Cancel");
    EXPECT_EQ(label.text(), "Name");
    EXPECT_EQ(LangTextOrQ(400, "&File"), "&Datei");
    EXPECT_EQ(LangTextOrQ("&Edit", 0), "&Edit");
    // The table is shared by the process; a failed load empties it for later tests.
    LoadLangTable("/nonexistent.lan");
}

TEST(LangTextQt, TheLanguageFileLiesBesideTheProgram)
{
    std::string p = platform::langFilePath();
    EXPECT_NE(p.find("/platform_langtextqt_guitest.lan"), std::string::npos) << p;
}
