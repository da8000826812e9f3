/*
 * Switches a document window between its edit view and the macro executor through the frame's menu
 * action, and checks the view mode, the executor's position and the keyboard focus after each
 * switch. The fixture builds a real frame and a document host on a registry in a temporary folder.
 * The tests create a child window through the host, give it a short program and then trigger the
 * action. The window has to be the active one first, because the action works on that.
 */
#include "app/MacroExecutorCommand.h"

#include "app/FrameDocumentHost.h"
#include "app/frmBase.h"
#include "editor/MacroExecutorPanel.h"
#include "editor/frmChild.h"
#include "platform/CommandLine.h"
#include "platform/Registry.h"
#include "platform/ScriptedPrompter.h"
#include "settings/RegData.h"
#include "support/QtWait.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QToolButton>
#include <gtest/gtest.h>

#include <memory>

namespace {

// A frame with the executor's menu item and a host that makes its windows.
class MacroExecutorCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings.SetDefaults();
        platform::setProgramCommandLine(platform::CommandLine({"tessik10_5"}));
        framePtr = std::make_unique<TMainForm>();
        // The host keeps working on the frame, so the frame is made first here and released last
        // in TearDown.
        hostPtr = std::make_unique<FrameDocumentHost>(
            *framePtr, settings, [](TMDIChild&) { return true; }, [](TMDIChild&) { return false; });
        toggle = framePtr->findChild<QAction*>(QStringLiteral("mnuAVarToggle"));
        // A fatal failure in SetUp keeps the test body from running, so the tests can use toggle
        // without checking it.
        ASSERT_NE(toggle, nullptr);
    }
    void TearDown() override
    {
        hostPtr.reset();
        framePtr.reset();
    }

    QTemporaryDir dir;
    // The order of these members matters: the registry needs the folder's path and the settings
    // need the registry's address. They are destroyed in reverse.
    platform::Registry registry{dir.filePath("registry").toStdString()};
    RegData settings{&registry};
    platform::ScriptedPrompter prompter;
    platform::ScopedPrompter scope{prompter};
    std::unique_ptr<TMainForm> framePtr;
    std::unique_ptr<FrameDocumentHost> hostPtr;
    QAction* toggle = nullptr;
};

TEST_F(MacroExecutorCommand, TogglesTheActiveWindowBetweenEditAndExecutor)
{
    TMainForm& frame = *framePtr;
    FrameDocumentHost& host = *hostPtr;
    toggle->trigger(); // no window: nothing happens

    TMDIChild* child = host.CreateChild();
    ASSERT_NE(child, nullptr);
    child->text1Doc->SetText("#1=1\r\nM30\r\n");
    child->SetDocType(0); // a G-code program: the item is enabled for it only
    child->text1Doc->SetModified(false);
    frame.mdiArea()->setActiveSubWindow(frame.mdiArea()->subWindowList().front());
    toggle->trigger();
    EXPECT_EQ(child->viewMode, 4);
    ASSERT_NE(child->panFanucVars, nullptr);
    // Steps the executor on by one line, from 0 to 1. The check after reopening expects the 1
    // again, so closing the executor must not reset its position.
    child->panFanucVars->btnNextClick();
    toggle->trigger();
    EXPECT_EQ(child->viewMode, 0);
    toggle->trigger();
    EXPECT_EQ(child->viewMode, 4);
    EXPECT_EQ(child->panFanucVars->Executor().meCurrentLine, 1);
    child->panFanucVars->btnMECloseClick();
    EXPECT_EQ(child->viewMode, 0);
}

TEST_F(MacroExecutorCommand, ClosingTheExecutorGivesTheKeysBackToTheDocument)
{
    TMainForm& frame = *framePtr;
    FrameDocumentHost& host = *hostPtr;
    TMDIChild* child = host.CreateChild();
    child->text1Doc->SetText("#1=1\r\nM30\r\n");
    child->SetDocType(0);
    frame.show();
    frame.activateWindow();
    // A widget can hold the keyboard focus only in an active window, and activation comes through
    // events, so the test waits for it.
    ASSERT_TRUE(testwait::UntilEvents([&] { return frame.isActiveWindow(); }));
    frame.mdiArea()->setActiveSubWindow(frame.mdiArea()->subWindowList().front());
    child->text1View->setFocus();
    QApplication::processEvents();
    // Makes sure the editor has the focus to begin with; otherwise the checks in the loop would
    // prove nothing about giving it back.
    ASSERT_EQ(QApplication::focusWidget(), child->text1View);

    // Closed by the menu item and by the panel's close button.
    for (bool byButton : {false, true}) {
        // Both ways of closing start from the same state, as the first pass ends in edit mode with
        // the focus in the editor.
        SCOPED_TRACE(byButton ? "close button" : "menu item");
        toggle->trigger();
        ASSERT_EQ(child->viewMode, 4);
        QApplication::processEvents();
        if (byButton)
            child->panFanucVars->btnMEClose->click();
        else
            toggle->trigger();
        // Lets pending focus changes take effect before the focus is checked.
        QApplication::processEvents();
        EXPECT_EQ(child->viewMode, 0);
        EXPECT_EQ(QApplication::focusWidget(), child->text1View);
    }
}

} // namespace
