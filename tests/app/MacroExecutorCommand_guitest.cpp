#include "app/MacroExecutorCommand.h"

#include "app/FrameDocumentHost.h"
#include "app/frmBase.h"
#include "editor/MacroExecutorPanel.h"
#include "editor/frmChild.h"
#include "platform/CommandLine.h"
#include "platform/Registry.h"
#include "platform/ScriptedPrompter.h"
#include "settings/RegData.h"

#include <QAction>
#include <QMdiArea>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(MacroExecutorCommand, TogglesTheActiveWindowBetweenEditAndExecutor)
{
    QTemporaryDir dir;
    platform::Registry registry(dir.filePath("registry").toStdString());
    RegData settings(&registry);
    settings.SetDefaults();
    platform::ScriptedPrompter prompter;
    platform::ScopedPrompter scope(prompter);
    platform::setProgramCommandLine(platform::CommandLine({"tessik10_5"}));
    TMainForm frame;
    FrameDocumentHost host(frame, settings, [](TMDIChild&) { return true; }, [](TMDIChild&) { return false; });
    QAction* toggle = frame.findChild<QAction*>(QStringLiteral("mnuAVarToggle"));
    ASSERT_NE(toggle, nullptr);
    toggle->trigger(); // no window: nothing happens

    TMDIChild* child = host.CreateChild();
    ASSERT_NE(child, nullptr);
    child->text1Doc->SetText("#1=1\r\nM30\r\n");
    child->text1Doc->SetModified(false);
    frame.mdiArea()->setActiveSubWindow(frame.mdiArea()->subWindowList().front());
    toggle->trigger();
    EXPECT_EQ(child->viewMode, 4);
    ASSERT_NE(child->panFanucVars, nullptr);
    child->panFanucVars->btnNextClick();
    toggle->trigger();
    EXPECT_EQ(child->viewMode, 0);
    toggle->trigger();
    EXPECT_EQ(child->viewMode, 4);
    EXPECT_EQ(child->panFanucVars->Executor().meCurrentLine, 1);
    child->panFanucVars->btnMECloseClick();
    EXPECT_EQ(child->viewMode, 0);
}

} // namespace
