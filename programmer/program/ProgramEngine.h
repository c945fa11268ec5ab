// The programming engine: repetitions, blank check before and verify after, auto programming
// and the driver test, behind the Program page. No widget: the page is reached through
// ProgramTabView.
#pragma once

#include "drv/Drv.h"

#include <cstdint>
#include <string>

class Buffer;
class DriverBufferAccess;
class SubLevel;

// What the engine needs of the Program window. The defaults are those of a run without a window.
class ProgramTabView {
public:
    virtual ~ProgramTabView() = default;

    // The repetition field (an expression) and the buffer list's selected line (-1: none).
    virtual std::string RepetitionText() = 0;
    // Written and repainted at once.
    virtual void SetRepetitionText(const std::string& text) = 0;
    virtual int SelectedBufferLine() = 0;

    virtual void FocusFunctionTree() {}
    virtual bool ValidateModesPage() { return true; }
    virtual bool ValidateAddressesPage() { return true; }
    virtual void ShowPage(int /*index*/) {}
    // The three pages' controls into their variables.
    virtual void StorePages() {}
    // The message pane's Stop is cleared when a run starts, and set as the operator's Stop sets it.
    virtual void ClearPaneStop() {}
    virtual void RequestPaneStop() {}
    // Busy scope, one idle pass, the sheet disabled, Stop in place of Run; and back.
    virtual void BeginRun() {}
    virtual void EndRun() {}
    // All windows refreshed, the Programming Modes list refilled.
    virtual void AfterRun() {}
    // Every page shows its variables again.
    virtual void RefreshPages() {}
    virtual void RepaintTab() {}
    virtual void Beep() {}
    // The driver test's busy scope and progress box: a step answers false when the operator
    // pressed Terminate; every fourth step lets the waiting messages through.
    virtual void BeginDriverTest(uint32_t /*devices*/) {}
    virtual bool DriverTestStep(uint32_t /*index*/) { return true; }
    virtual void EndDriverTest() {}
};

// The repetition count that runs the driver test instead of a function.
constexpr uint32_t DriverTestCount = 65526;

class ProgramEngine {
public:
    explicit ProgramEngine(ProgramTabView& view);
    ~ProgramEngine();
    ProgramEngine(const ProgramEngine&) = delete;
    ProgramEngine& operator=(const ProgramEngine&) = delete;

    // The Program page's validation: the repetition count and the selected buffer.
    bool Validate();
    // Null: the auto-programming list. False when the run did not start (a field was invalid,
    // a run goes on, or the count asked for the driver test).
    bool RunFunction(FunItem* item);
    void RunSequence(FunItem* item);
    void RunItem(FunItem* item);
    // The Run button: a group does nothing; autoNode (or no node) runs the auto-programming list.
    void CmRun(FunItem* selected, bool autoNode);
    void DriverTest();
    // The Stop of the driver's error action and of a failed step.
    void SetStop() { stop = 1; }
    // The operator's Stop, given from outside the window (a close request): the running function
    // ends at its next progress step, and no further function or repetition starts.
    void RequestStop();
    // The pages show the variables again (after the ranges were reset from outside).
    void RefreshPages() { view_.RefreshPages(); }

    // The buffer of the Program page's line (LastBufferNum) and the sub-level of the selected
    // function, looked up at every use: the buffer list changes under the page (Buffers dialog,
    // options files, device selection), and what the Addresses page checks and stores must be
    // what the run uses. Null when the line or the sub-level does not exist.
    Buffer* SelectedBuffer() const;
    SubLevel* SelectedSubLevel() const;

    // The sub-level index of the selected function (its BuffNumb); BuffNone when it uses none.
    uint32_t subLevelIndex = BuffNone;
    uint32_t count = 1;
    uint8_t stop = 0;
    // How the driver's page requests reach the buffers.
    DriverBufferAccess* access;

private:
    bool CheckRange(SubLevel& level, FunDATA& data);

    ProgramTabView& view_;
};

// The engine that the Program page holds (the last one made); null when none.
ProgramEngine* CurrentProgramEngine();
// Set while RunFunction runs its repetitions.
bool ProgramRunning();
// The chip's busy flag: set during the repetitions.
bool ProgramBusy();
// True while a programming run or any other driver operation goes on: the commands grey out.
bool ProgrammingActive();
// The driver error action "stop" and a failed step end the running sequence.
void StopProgramRun();
// A close request during a run: the run is stopped as the operator's Stop stops it (nothing
// when none runs).
void StopRunForClose();
// While a close waits for the run to end, no run starts (one asked for fails at once, with the
// stop flag set); false again when the close was given up.
void HoldRunsForClose(bool held);
bool RunsHeldForClose();
// Names that the driver test found missing.
uint32_t& DriverTestErrors();
