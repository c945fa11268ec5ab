// The sample devices' failure test option through the real driver library and worker: each
// choice fails programming with its action, and the report does what the action asks.
#include "../ProgrammerTestSupport.h"
#include "programmer/program/ProgramWindowFixture.h"

#include "common/Message.h"
#include "frame/messages/DoMessage.h"
#include "platform/RecordingPresenter.h"
#include "programmer/ChipConfig.h"
#include "programmer/ChipZENTA.h"
#include "frame/main/ApWindow.h"
#include "programmer/ChipFrameHooks.h"
#include "programmer/program/ProgramCommands.h"
#include "programmer/program/ProgramWindow.h"

#include <QApplication>

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class FailureTest : public testing::Test {
protected:
    void SetUp() override
    {
        temp_ = fs::temp_directory_path() / ("zenta-fail-" + std::to_string(::getpid()));
        fs::remove_all(temp_);
        fs::create_directories(temp_ / "SIM");
        setenv("ZENTA_SIM_DIR", (temp_ / "SIM").c_str(), 1);
        oldHandler_ = GetMessageHandler();
        SetMessageHandler(&MessageService);
        StartDemoSelection();
        auto& hooks = DeviceSelectionHooks();
        hooks.endProgram = [this] { ++ended_; };
        hooks.setTitle = [](const std::string&) {};
        hooks.openChipInfoWindow = [] {};
        hooks.programWindowOpen = [] { return true; };
        hooks.printProgramLine = [](const std::string&, uint32_t) {};
        hooks.stopProgramRun = [this] { ++stops_; };
        chip_ = std::make_unique<ChipZENTA>();
        SetTheChip(chip_.get());
        OpenDeviceOptionsFile((temp_ / "VELTA.OPS").string());
        chip_->SelectDevice("AMD^AM27C256");
        if (!BufferList().empty())
            BufferList()[0]->subLevels.at(0)->Fill(0x5A);
    }
    void TearDown() override
    {
        CloseDeviceOptionsFile();
        SetTheChip(nullptr);
        chip_.reset();
        EndDemoSelection();
        SetMessageHandler(oldHandler_);
        fs::remove_all(temp_);
    }

    ComboOption* FailOption()
    {
        for (ProgOption* o = Selection().driver ? Selection().driver->options.GetValue() : nullptr; o;
             o = o->next.GetValue())
            if (o->role == "fail")
                return static_cast<ComboOption*>(o);
        return nullptr;
    }

    // One function as the programming engine runs it: on the worker, then the report.
    Error Run(FunType kind)
    {
        BufferList()[0]->BindAreas();
        FunDATA data{};
        data.length = 32768;
        Error error;
        RunFunItem(&TheBufferAccess(), FindFunItemByType(FirstFunItem(), kind), &error, &data);
        ReportHardwareError(chip_.get(), &error);
        return error;
    }

    RecordingPresenter presenter_;
    ScopedPresenter scoped_{&presenter_};
    MessageHandler oldHandler_ = nullptr;
    std::unique_ptr<ChipZENTA> chip_;
    fs::path temp_;
    int ended_ = 0;
    int stops_ = 0;
};

TEST_F(FailureTest, EachChoiceFailsProgrammingWithItsAction)
{
    ASSERT_EQ(chip_->name, "AMD^AM27C256");
    ASSERT_NE(FailOption(), nullptr);
    const std::string text = "Chip:  AMD AM27C256\n\nThe function failed on purpose (failure test option).";

    // Off: nothing fails.
    EXPECT_EQ(Run(FunProgram).status, 1u);
    EXPECT_TRUE(presenter_.Boxes().empty());

    // The message alone.
    FailOption()->current.SetDerefValue(1);
    Error e = Run(FunProgram);
    EXPECT_EQ(e.status, 4020u);
    EXPECT_EQ(e.messageFlag, 1u);
    EXPECT_EQ(e.action, 0u);
    ASSERT_EQ(presenter_.Boxes().size(), 1u);
    EXPECT_EQ(presenter_.Boxes()[0].text, text);
    EXPECT_EQ(ended_ + stops_, 0);
    // Only the kind the option names fails.
    EXPECT_EQ(Run(FunBlankCheck).status, 4010u) << "the chip was programmed while the option was off";
    presenter_.Clear();
    stops_ = 0; // a failed progress line stops the run too

    // Stop the running sequence.
    FailOption()->current.SetDerefValue(3);
    EXPECT_EQ(Run(FunProgram).action, uint32_t(ActionStop));
    EXPECT_EQ(stops_, 1);
    EXPECT_EQ(ended_, 0);

    // Power-on tests, then the same device again on a freshly loaded module.
    FailOption()->current.SetDerefValue(4);
    ZML::ModuleHandle before = Selection().driverModule;
    EXPECT_EQ(Run(FunProgram).action, uint32_t(ActionPowerOnTests));
    EXPECT_EQ(ended_, 0);
    EXPECT_EQ(chip_->name, "AMD^AM27C256");
    EXPECT_NE(Selection().driverModule, before);
    ASSERT_NE(FailOption(), nullptr);
    EXPECT_EQ(FailOption()->currentIndex, 0) << "the new module starts with the option off";

    // End the program.
    FailOption()->current.SetDerefValue(2);
    EXPECT_EQ(Run(FunProgram).action, uint32_t(ActionEndProgram));
    EXPECT_EQ(ended_, 1);
    EXPECT_EQ(presenter_.Boxes().size(), 3u) << "each failure showed the driver's message";
}

// The same failures as the operator meets them: F9 and F12 in the Program window. A new
// selection inside the run (action 3) frees the module whose functions the run was given.
class FailureInTheProgramWindow : public ChipProgramWindowFixture {
protected:
    void Choose(int choice)
    {
        for (ProgOption* o = Selection().driver->options.GetValue(); o; o = o->next.GetValue())
            if (o->role == "fail")
                static_cast<ComboOption*>(o)->current.SetDerefValue(choice);
    }
};

TEST_F(FailureInTheProgramWindow, EveryActionEndsTheRunCleanly)
{
    Select("AMD^AM27C256");
    Level().Fill(0x5A);
    ProgramWindow* window = OpenProgramWindow();
    ASSERT_NE(window, nullptr);
    for (int choice : {1, 3, 4}) {
        SCOPED_TRACE(choice);
        Choose(choice);
        presenter_.Clear();
        EXPECT_FALSE(RunAutoProgramming());
        EXPECT_NE(Boxes().find("The function failed on purpose"), std::string::npos) << Boxes();
        EXPECT_EQ(TheProgramWindow(), window);
        EXPECT_EQ(chip_->name, "AMD^AM27C256");
        Choose(choice);
        CmProgram();
        EXPECT_FALSE(ended_);
    }
    Choose(0);
    EXPECT_TRUE(RunAutoProgramming()) << Boxes();
    Choose(2);
    CmProgram();
    EXPECT_TRUE(ended_);
}

} // namespace
