// Compiled scripts that open windows: a real main window on the offscreen platform, the script
// window kinds registered as start-up registers them.
#pragma once

#include "BuiltinCaseSupport.h"

#include "frame/ApWindow.h"
#include "frame/Application.h"
#include "frame/ColorSet.h"
#include "frame/UtilityOps.h"
#include "frame/WindowKinds.h"
#include "frame/WindowList.h"
#include "script/windows/ScriptWindowKinds.h"

#include <QApplication>
#include <memory>

namespace scripttest {

// Gives each test a whole frame of its own: SetUp empties the shared window kinds, colour sets and
// frame hooks, registers them afresh and only then creates the application, and TearDown undoes
// this in the opposite direction. The static helpers let a test reach the panes and scripts that
// its compiled code has created.
class ScriptWindowTest : public CompiledScriptTest {
protected:
    void SetUp() override
    {
        CompiledScriptTest::SetUp();
        ResetFrameStateForTests();
        FrameHooks() = ApWindowHooks();
        ClearWindowKinds();
        ClearColorSets();
        RegisterFrameColorSets();
        RegisterScriptWindowKinds();
        SetWindowListProvider(&KindLookupWindows);
        app_ = std::make_unique<Application>();
        app_->InitMainWindow();
        app_->MainWindow()->resize(900, 700);
        app_->MainWindow()->show();
    }
    void TearDown() override
    {
        // Scripts end first, while the application and its windows still exist.
        ScriptFixture::TerminateAllCommandFilesForTests();
        app_.reset();
        // Windows released with deleteLater go only when these events are delivered, so this comes
        // before the kinds are cleared.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetWindowListProvider(nullptr);
        FrameHooks() = ApWindowHooks();
        ClearWindowKinds();
        ClearColorSets();
        CompiledScriptTest::TearDown();
    }
    template <class W>
    static W* Window(uint32_t handle)
    {
        return dynamic_cast<W*>(FindWindowByHandle(handle));
    }
    // The last match in list order; null when no pane is a W.
    template <class W>
    static W* LastWindowOf()
    {
        W* found = nullptr;
        for (PWindow* pane : ListedPanes())
            if (auto* w = dynamic_cast<W*>(pane))
                found = w;
        return found;
    }
    static ScriptState StateOf(const char* name)
    {
        CommandFile* script = FindCommandFile(name);
        // A script that is no longer loaded reads as Cancelled, so this also stands for a name
        // that was not found.
        return script ? script->state : ScriptState::Cancelled;
    }

private:
    std::unique_ptr<Application> app_;
};

} // namespace scripttest
