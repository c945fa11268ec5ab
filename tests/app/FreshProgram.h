// Shared by the tests of the running program: each start-up in a test process begins from a
// fresh program.
#pragma once

#include "app/CommandLine.h"
#include "app/OwlMain.h"
#include "app/Registrations.h"
#include "common/Message.h"
#include "common/ProgramName.h"
#include "frame/main/ApWindow.h"
#include "frame/main/ApWindowZENTA.h"
#include "frame/options/InputHistory.h"
#include "frame/options/SessionFiles.h"
#include "frame/main/TermSubTask.h"
#include "frame/messages/MessageQueue.h"
#include "platform/StartupValues.h"
#include "programmer/Buffer.h"
#include "programmer/ChipDriverHost.h"
#include "programmer/DeviceSelection.h"
#include "programmer/ProgrammerSelection.h"
#include "programmer/driver/DriverHost.h"
#include "programmer/driver/DriverThread.h"
#include "programmer/program/ProgramCommands.h"
#include "symbols/ChipMemory.h"
#include "symbols/EvalHook.h"

#include <functional>
#include <optional>
#include <vector>

// A fresh program in this process. Main's registrations run once a process; the tests before
// this one, start-ups and fixtures of single parts alike, may have replaced or cleared the
// services they installed, and left a programmer, a device, buffers and input histories behind.
// The services are taken as the registrations leave them on the first call and put back on
// every later one; the program's state goes back to how a new process starts.
inline void StartFresh()
{
    struct Installed {
        ApWindowHooks frame;
        DeviceSelectionHookSet selection;
        ProgrammerHookSet programmer;
        ProgramWindowServices programWindow;
        ZentaHooks edition;
        OwlMainHooks startup;
        ChipDriverHost::DialogRunner driverDialog;
        std::function<DriverPane*()> driverPane;
        std::vector<TermCallback> termTasks;
        // An ended run leaves the fallback message handler: the service goes with the application.
        MessageHandler messages;
        // The session's services select the device a start-up names; a test may have reset them.
        SessionFileHooks session;
    };
    static std::optional<Installed> installed;
    if (!installed) {
        // What a fixture earlier in this process left in the hook sets is not the program's.
        FrameHooks() = ApWindowHooks();
        DeviceSelectionHooks() = DeviceSelectionHookSet{};
        ProgrammerHooks() = ProgrammerHookSet{};
        ProgramWindowHooks() = ProgramWindowServices{};
        SessionHooks() = SessionFileHooks{};
        TheChipDriverHost().dialog = nullptr;
        TheChipDriverHost().pane = nullptr;
        TermSubTasks().Flush();
        RegisterAll();
        installed = Installed{FrameHooks(),        DeviceSelectionHooks(), ProgrammerHooks(),
                              ProgramWindowHooks(), ZentaFrameHooks(),      StartupHooks(),
                              TheChipDriverHost().dialog, TheChipDriverHost().pane, {},
                              GetMessageHandler(), SessionHooks()};
        for (uint32_t i = 0; i < TermSubTasks().count; ++i)
            installed->termTasks.push_back(TermSubTasks()[i]->callback);
    }
    // No programmer, device, buffers or histories from an earlier start-up or fixture.
    ResetStartupValues();
    ResetDeviceSelectionForTests();
    ResetProgrammerForTests();
    DemoProgName[0] = 0;
    BufferList().clear();
    AreaList().clear();
    TheInputHistory().Clear();
    // A start-up closed at its first box leaves the boxes it had queued behind it.
    MessageQueue().clear();
    SetPowerOnTestsRunning(false);
    ResetCommandLineForTests();
    RegisterCmdLineOptions();
    ResetFrameStateForTests();
    // An earlier start-up may have selected a programmer, whose name captions the messages; a
    // fresh program starts with the product word.
    SetCurrentProgramName("ZENTA");

    SetMessageHandler(installed->messages);
    FrameHooks() = installed->frame;
    DeviceSelectionHooks() = installed->selection;
    ProgrammerHooks() = installed->programmer;
    ProgramWindowHooks() = installed->programWindow;
    ZentaFrameHooks() = installed->edition;
    StartupHooks() = installed->startup;
    SessionHooks() = installed->session;
    TheChipDriverHost().dialog = installed->driverDialog;
    TheChipDriverHost().pane = installed->driverPane;
    SetDriverHost(&TheChipDriverHost());
    // An earlier close ran the termination tasks and dropped them.
    TermSubTasks().Flush();
    for (TermCallback task : installed->termTasks)
        RegisterTermSubTask(task);
    InstallExpressionEvaluator();
    InstallChipMemory();
    // The test program keeps its own fault handling.
    StartupHooks().installInternalErrorHandler = nullptr;
}

