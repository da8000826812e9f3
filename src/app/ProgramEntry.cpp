#include "app/ProgramEntry.h"

#include "app/HandOver.h"
#include "app/TessikApplication.h"
#include "app/WaitForFile.h"
#include "app/frmBase.h"
#include "platform/CommandLine.h"
#include "platform/Folders.h"
#include "platform/PromptLog.h"
#include "platform/Prompter.h"
#include "platform/qt/GlFormat.h"
#include "platform/qt/QtPrompter.h"
#include "platform/qt/QtText.h"
#include "platform/qt/SingleInstance.h"

#include <clocale>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <optional>
#include <unistd.h>

std::string HandOverPayload(const std::vector<std::string>& fileArgs, const std::string& workingDir)
{
    std::vector<std::string> names;
    for (const auto& f : fileArgs)
        names.push_back(f.front() == '/' || workingDir.empty() ? f : platform::joinPath(workingDir, f));
    return BuildHandOverText(names, platform::kHandOverSeparator);
}

namespace {
std::string workingDir()
{
    char buf[4096];
    return ::getcwd(buf, sizeof buf) ? std::string(buf) : std::string();
}

int run(TessikApplication& app)
{
    const platform::CommandLine& cl = platform::programCommandLine();
    const bool skipInstanceTest = cl.hasExact("-fx");

    if (!skipInstanceTest) {
        std::string payload = HandOverPayload(cl.fileArgs(), workingDir());
        auto r = platform::sendHandOver(QByteArray(payload.data(), qsizetype(payload.size())));
        if (r != platform::HandOverResult::NoInstance)
            return 0;
    }

    if (cl.count() > 0 && cl.hasSwitch("-w")) {
        auto files = cl.fileArgs();
        if (!files.empty()) {
            FileWaitHooks hooks;
            hooks.waiting = [] { QApplication::setApplicationDisplayName(QStringLiteral("Waiting...")); };
            WaitForFile(files.back(), hooks);
        }
    }

    // Boxes asked while the frame is being built (a settings file that cannot
    // be read, a start-up switch message) are shown too, not only written to
    // standard error: the prompter is installed first and owned by the frame
    // once there is one.
    platform::QtPrompter qtPrompter;
    qtPrompter.setDefaultCaption(TMainForm::kMessageCaption);
    // A test that runs the program reads what it was told from this file.
    std::optional<platform::PromptLog> log;
    if (const char* file = std::getenv("TESSIK_PROMPT_LOG"); file && *file)
        log.emplace(qtPrompter, file, TMainForm::kMessageCaption);
    platform::ScopedPrompter usePrompter(log ? static_cast<platform::Prompter&>(*log) : qtPrompter);
    TMainForm frame;
    qtPrompter.setOwner(&frame);
    frame.show();
    frame.FormShow();
    // An end asked for during start-up (a switch message, a start-up mode
    // without its file): the event loop never took the request.
    if (frame.terminateRequested()) {
        app.setExceptionHandler(nullptr);
        return frame.exitStatus;
    }
    int rc = app.exec();
    (void)rc;
    app.setExceptionHandler(nullptr);
    return frame.exitStatus;
}
} // namespace

int RunProgram(int argc, char** argv)
{
    // A write past the file-size limit then fails with EFBIG, and the save
    // reports it, instead of the signal ending the program with every
    // window's text.
    ::signal(SIGXFSZ, SIG_IGN);
    SetCompatibilityGlFormat();

    TessikApplication app(argc, argv);
    // Qt set the C locale from the environment; numbers stay "." everywhere.
    std::setlocale(LC_NUMERIC, "C");
    platform::setProgramCommandLine(platform::CommandLine(argc, argv));

    try {
        return run(app);
    } catch (const std::exception& e) {
        platform::QtPrompter p;
        p.error(TMainForm::kMessageCaption, e.what());
    } catch (...) {
        platform::QtPrompter p;
        p.error(TMainForm::kMessageCaption, "");
    }
    return 0;
}
