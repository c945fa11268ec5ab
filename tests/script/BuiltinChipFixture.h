// Compiled scripts over a chip with one buffer of three sub-levels: 64 KB of bytes (space 0),
// 16 words (space 1) and 16 double words (space 2), with the programmer's address check, the
// evaluator over the buffers and the save hook installed as the program installs them.
#pragma once

#include "ScriptTestSupport.h"
#include "programmer/ProgrammerTestSupport.h"

#include "buffers/BufferFiles.h"
#include "frame/NeighbourHooks.h"
#include "programmer/ChipZENTA.h"
#include "script/builtins/BuiltinsTarget.h"
#include "script/builtins/ProgrammerBuiltins.h"
#include "symbols/ChipMemory.h"
#include "symbols/EvalHook.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <chrono>
#include <thread>

namespace scripttest {

// The programmer's chip, with a target processor list and a run that tests switch on.
class TestChip : public ChipZENTA {
public:
    bool SelectChip(const char* name) override { return std::string(name) == "8051"; }
    bool IsRunning() override { return running; }
    void Stop() override
    {
        running = false;
        ++stops;
    }
    bool running = false;
    int stops = 0;
};

class BuiltinChipTest : public CompiledScriptTest {
protected:
    void SetUp() override
    {
        CompiledScriptTest::SetUp();
        BufferList().clear();
        AreaList().clear();
        areas_.push_back(MakeArea(2001, 0x10000, UnitByte, 0));
        areas_.push_back(MakeArea(2001, 16, UnitWord, 0));
        areas_.push_back(MakeArea(2001, 16, UnitDword, 0));
        for (auto& a : areas_)
            AreaList().push_back(a.get());
        BufferList().push_back(std::make_unique<Buffer>("Buffer #0"));
        chip_ = std::make_unique<TestChip>();
        oldChip_ = TheChip();
        SetTheChip(chip_.get());
        RegisterProgrammerBuiltins();
        InstallExpressionEvaluator();
        InstallChipMemory();
        savedSaveHook_ = BufferSaveHook;
        ::InstallBufferSaveHook();
        TargetRun() = TargetRunState{};
    }
    void TearDown() override
    {
        fixture.TerminateAllCommandFilesForTests();
        BufferSaveHook = savedSaveHook_;
        Neighbour::ScriptAddressCheck = &Neighbour::CheckTargetAddress;
        SetTheChip(oldChip_);
        chip_.reset();
        BufferList().clear();
        AreaList().clear();
        CompiledScriptTest::TearDown();
    }

    // Lets the poll timer resume waiting scripts until none waits or the time is up.
    static void Settle(int milliseconds = 300)
    {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < milliseconds) {
            QCoreApplication::processEvents();
            bool waiting = false;
            auto& list = ScriptList();
            for (size_t i = 1; i < list.size(); ++i)
                waiting = waiting || list[i]->state == ScriptState::Waiting || list[i]->stopRequest;
            if (!waiting)
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }

    // A fresh run: the script's output, then its errors after " | " when there are any.
    std::string Outcome(const std::string& source, const std::string& name = "T")
    {
        fixture.TerminateAllCommandFilesForTests();
        Messages().clear();
        Run(source, name);
        Settle();
        std::string errors = ScriptFixture::Errors();
        return ScriptFixture::Output() + (errors.empty() ? "" : " | " + errors);
    }

    uint8_t Byte(uint32_t address)
    {
        uint8_t b = 0;
        chip_->ReadUnits(&b, address, 1, 0);
        return b;
    }

    std::unique_ptr<TestChip> chip_;

private:
    std::vector<std::unique_ptr<AREA>> areas_;
    Chip* oldChip_ = nullptr;
    BufferSaveFunction savedSaveHook_ = nullptr;
};

// One script and what it prints; errors: a text its error report contains ("" for none).
struct ScriptCase {
    const char* source;
    const char* output;
    const char* error;
};

inline void ExpectCase(const ScriptCase& c, const std::string& outcome)
{
    const size_t bar = outcome.find(" | ");
    const std::string output = outcome.substr(0, bar);
    const std::string errors = bar == std::string::npos ? "" : outcome.substr(bar + 3);
    EXPECT_EQ(output, c.output) << c.source << "\n" << errors;
    if (*c.error)
        EXPECT_NE(errors.find(c.error), std::string::npos) << c.source << "\n" << errors;
    else
        EXPECT_EQ(errors, "") << c.source;
}

} // namespace scripttest
