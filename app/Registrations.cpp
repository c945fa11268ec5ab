// RegisterAll: the one place where the order of the static registrations is fixed.
#include "app/Registrations.h"

#include "app/CommandLine.h"
#include "app/OwlMain.h"
#include "common/ErrorHandler.h"
#include "common/FrameOptions.h"
#include "common/MessagePump.h"
#include "common/TraceLog.h"
#include "frame/Application.h"
#include "frame/QtText.h"
#include "platform/ExitRoutines.h"
#include "platform/FloatControl.h"
#include "platform/Presenter.h"

// ORDER STATIC-INIT: keep the priority groups in this order.
void RegisterAll()
{
    static bool done = false;
    if (done)
        return;
    done = true;

    // Start-up's own hooks: the internal-error handler and the trace log's close.
    StartupHooks().installInternalErrorHandler = &InstallInternalErrorHandler;
    StartupHooks().closeTraceLog = &CloseDebugLog;

    // Texts reach Qt only through the program's code-page tables, the presenter's included.
    SetPresenterTextCodec(&ToQ, &FromQ);
    // Long operations pump the frame's event loop.
    SetPumpHook(&PumpWaitingEvents);

    // Priority 32: containers, the option-key registry and the frame's globals.
    RegisterFrameOptionKeys();

    // Priority 64: the colour-set table with its two shared sets.

    // Priority 100: window kinds, colour sets, script tables, the first six command-line options.
    RegisterCmdLineOptions();

    // Exit routines run after OwlMain has returned, the highest priority first.
    RegisterExitRoutine(100, &RestoreFloatControl);
}
