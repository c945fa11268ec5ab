// Shared by the tests of the running program: a scratch directory and the program started as
// main starts it, with a check run once its main window is up.
#pragma once

#include "app/CommandLine.h"
#include "app/OwlMain.h"
#include "FreshProgram.h"
#include "ScratchDirectory.h"
#include "common/INIStream.h"
#include "common/Paths.h"
#include "common/TraceLog.h"
#include "frame/main/ApWindow.h"
#include "frame/main/CommandIds.h"
#include "frame/options/InputHistory.h"
#include "platform/Directories.h"

#include <QAction>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <unistd.h>

inline int RunProgram(const std::function<void(ApWindow&)>& check)
{
    StartFresh();
    ScratchDirectory scratch("zenta-wiring-", true);
    QTimer::singleShot(300, [check] {
        ApWindow* frame = MainWindow();
        ASSERT_NE(frame, nullptr);
        check(*frame);
        if (QAction* exit = frame->FindCommandAction(CM_EXIT))
            exit->trigger();
    });
    const char* argv[] = {"zenta", "/M1", nullptr};
    const int result = OwlMain(2, const_cast<char**>(argv));
    // The input histories are written into the program directory when the process ends: the
    // fields the commands filled must not reach the other tests' start.
    TheInputHistory().Clear();
    return result;
}

// A device file whose references cannot be resolved (a section, an item, a closing bracket),
// read as the device list reads one, in the current directory; the debug log's text afterwards,
// which starts anew before the read.
inline const char* const kBrokenDeviceFile = "[Device]\nName=@[Nowhere].Name\nNote=@[Device].Missing\nEnd=@[Device\n";
inline std::string DebugLogAfterBrokenDeviceFile()
{
    std::filesystem::create_directories("DEV");
    std::ofstream("DEV/BROKEN.DEV") << kBrokenDeviceFile;
    // The log goes into the current directory for the read, as in a program started here.
    const std::string startup = StartupDir();
    ResetDebugLog();
    SetStartupDir(std::filesystem::current_path().string());
    { INIStream device(ResolvePath("DEV\\BROKEN.DEV").c_str(), 1); }
    CloseDebugLog();
    std::ifstream in(DebugLogPath(), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(DebugLogPath());
    SetStartupDir(startup);
    ResetDebugLog();
    return text;
}
