// Shared by the tests of the programming windows: the Program window installed over the
// fixture's chip, and a main window holding the windows of some kinds.
#pragma once

#include "ProgramFixture.h"

#include "frame/main/ApWindow.h"
#include "frame/main/Application.h"
#include "frame/options/ColorSet.h"
#include "frame/window/WindowKinds.h"
#include "programmer/ChipFrameHooks.h"
#include "programmer/driver/DriverHost.h"
#include "programmer/program/MessageWindow.h"
#include "programmer/program/ProgramCommands.h"
#include "programmer/program/ProgramWindow.h"

#include <QApplication>

#include <functional>
#include <memory>

// The window's own pane, with an action (the operator's Stop, the chip's, a close request) taken
// when the driver asks for the n-th time whether to stop; counts the progress lines started.
class ActingPane : public DriverPane {
public:
    ActingPane(MessageWindow& real, std::function<void()> action) : real_(real), action_(std::move(action)) {}
    void Print(std::string_view text, std::optional<uint32_t> color) override { real_.Print(text, color); }
    void ProgressStart(std::string_view caption) override
    {
        ++started;
        real_.ProgressStart(caption);
    }
    void ProgressShow(uint32_t percent) override { real_.ProgressShow(percent); }
    void ProgressDone(std::string_view elapsed) override { real_.ProgressDone(elapsed); }
    void ProgressFail(std::string_view text, std::string_view elapsed) override { real_.ProgressFail(text, elapsed); }
    bool StopRequested() const override
    {
        if (++asked == at && action_)
            action_();
        return real_.StopRequested();
    }

    int at = -1;
    int started = 0;
    mutable int asked = 0;

private:
    MessageWindow& real_;
    std::function<void()> action_;
};

class ProgramWindowFixture : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        InstallProgramWindow();
    }
    void TearDown() override
    {
        delete TheProgramWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramWindowHooks() = ProgramWindowServices{};
        ProgramFixture::TearDown();
    }
    // Selects the device and opens the window on it.
    ProgramWindow& Open(const char* device)
    {
        Select(device);
        ProgramWindow* w = OpenProgramWindow();
        w->DeviceChanged();
        return *w;
    }
};

// The Program window installed over the chip's frame hooks, as the running program has them;
// the frame's hooks go back and the driver host goes afterwards.
class ChipProgramWindowFixture : public ProgramFixture {
protected:
    void SetUp() override
    {
        ProgramFixture::SetUp();
        savedFrame_ = FrameHooks();
        InstallChipFrameHooks();
        InstallProgramWindow();
    }
    void TearDown() override
    {
        delete TheProgramWindow();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramWindowHooks() = ProgramWindowServices{};
        FrameHooks() = savedFrame_;
        SetDriverHost(nullptr);
        ProgramFixture::TearDown();
    }
    ApWindowHooks savedFrame_;
};

// A main window whose window kinds are only those that registerKinds registers; the frame's
// hooks and tables go back to empty when it goes.
class TestDesktop {
public:
    explicit TestDesktop(const std::function<void()>& registerKinds)
    {
        ResetFrameStateForTests();
        Clear();
        registerKinds();
    }
    ~TestDesktop()
    {
        Close();
        Clear();
    }
    TestDesktop(const TestDesktop&) = delete;
    TestDesktop& operator=(const TestDesktop&) = delete;

    // The main window, shown at that size.
    void Show(int width, int height)
    {
        app_ = std::make_unique<Application>();
        app_->InitMainWindow();
        app_->MainWindow()->resize(width, height);
        app_->MainWindow()->show();
    }
    // The main window goes with its windows; call it before the chip goes.
    void Close()
    {
        app_.reset();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    ApWindow* MainWindow() const { return app_ ? app_->MainWindow() : nullptr; }

private:
    static void Clear()
    {
        FrameHooks() = ApWindowHooks();
        ClearWindowKinds();
        ClearColorSets();
    }
    std::unique_ptr<Application> app_;
};
