// OwlMain, in the system's order: directories, floating point, error handler, program file,
// command line, then the Application's run.
#include "app/OwlMain.h"

#include "app/CommandLine.h"
#include "frame/main/ApWindow.h"
#include "common/Message.h"
#include "frame/main/Application.h"
#include "platform/CloseRequestSignals.h"
#include "platform/Directories.h"
#include "platform/FloatControl.h"
#include "platform/ProgramFile.h"
#include "platform/StartupValues.h"

OwlMainHooks& StartupHooks()
{
    static OwlMainHooks hooks;
    return hooks;
}

int OwlMain(int argc, char** argv)
{
    // Before any file is read: a save that a killed run left half done is put back whole.
    if (StartupHooks().recoverInterruptedSaves)
        StartupHooks().recoverInterruptedSaves();
    StartupValues& values = Startup();
    values.currentDir = StartupDir();
    SaveAndMaskFloatControl();
    if (StartupHooks().installInternalErrorHandler)
        StartupHooks().installInternalErrorHandler();
    values.programDir = ProgramDir();
    values.exeTimeSet = ProgramFileTime(values.exeTime);
    values.debugInfo = ProgramFileHasDebugInfo();
    values.sessionFile.clear();
    values.desktopFile.clear();
    values.optionsFile.clear();
    RegisterStartupCmdLineOptions();
    ParseCommandLine(argc, argv);

    {
        Application application("");
        // A termination signal closes the program as the close box does; during a programming
        // run the close waits for the run, which it stops.
        InstallCloseRequestSignals([] {
            if (ApWindow* window = MainWindow())
                window->CloseBySignal();
        });
        application.Run();
    }
    // The message service went with the application: what the exit routines report (a history
    // that could not be written) goes to standard error.
    SetMessageHandler(nullptr);

    if (StartupHooks().closeTraceLog)
        StartupHooks().closeTraceLog();
    RestoreFloatControl();
    return 0;
}
