// Shared by the tests of the running program: a scratch directory and the program started as
// main starts it, with a check run once its main window is up.
#pragma once

#include "app/CommandLine.h"
#include "app/OwlMain.h"
#include "FreshProgram.h"
#include "ScratchDirectory.h"
#include "frame/main/ApWindow.h"
#include "frame/main/CommandIds.h"
#include "frame/options/InputHistory.h"

#include <QAction>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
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

