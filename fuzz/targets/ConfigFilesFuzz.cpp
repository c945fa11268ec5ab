// Fuzzes the program's reading of its session, desktop and options files (the first byte
// chooses which) in the running program: the session's file names and last data file, the
// options of every registered key with the chip's and the buffers' sections, and the desktop's
// colours, frame placement, window kinds and the windows it opens with their own state. The
// windows a desktop opened are closed again after each input.
#include "app/CommandLine.h"
#include "app/Registrations.h"
#include "frame/main/ApWindow.h"
#include "frame/main/Application.h"
#include "frame/options/SessionFiles.h"
#include "fuzz/FuzzSupport.h"
#include "platform/ExitRoutines.h"
#include "platform/NumericLocale.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace {

// The program as main starts it, on the demonstration programmer, up to its message loop.
ApWindow& StartOnce()
{
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("ZENTA_SIM_DIR", fuzz::ScratchDir().c_str(), 1);
    // The program's files of this run (session, histories) land in the scratch directory.
    std::filesystem::current_path(fuzz::ScratchDir());
    // Kept for the process's life, as the program's own are until it ends.
    new QApplication(argc, argv);
    KeepNumbersInCLocale();
    RegisterAll();
    RegisterStartupCmdLineOptions();
    const char* args[] = {"zenta", "/M1", nullptr};
    ParseCommandLine(2, args);
    static Application* program = new Application("");
    program->InitMainWindow();
    ApWindow* frame = program->MainWindow();
    frame->SetupWindow();
    fuzz::Messages();
    // The program's exit routines run while what they reach is still there: this process never
    // leaves the main window's life as the program does.
    std::atexit([] { RunExitRoutines(); });
    return *frame;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static ApWindow& frame = StartOnce();
    fuzz::Messages();
    const uint8_t kind = size > 0 ? data[0] % 3 : 0;
    const size_t skip = size > 0 ? 1 : 0;
    static const char* const names[] = {"INPUT.SES", "INPUT.DSK", "INPUT.OPT"};
    const std::string path = fuzz::InputFile(data + skip, size - skip, names[kind]);
    ConfigName(static_cast<ConfigKind>(kind)) = path;
    switch (kind) {
    case 0:
        // The session names the other two: they are read from where it says.
        LoadSessionFile(frame, true);
        break;
    case 1:
        LoadDesktopFile(frame, true);
        break;
    default:
        LoadOptionsFile(frame, true);
        break;
    }
    QCoreApplication::processEvents();
    for (QMdiSubWindow* window : frame.Client()->subWindowList())
        window->close();
    // The idle pass deletes the windows that closed.
    Application::Instance()->IdlePass(0);
    QCoreApplication::processEvents();
    // Outside an event loop the objects that asked to be deleted later are deleted only on request.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (int k = 0; k < 3; ++k)
        ConfigName(static_cast<ConfigKind>(k)).clear();
    return 0;
}
