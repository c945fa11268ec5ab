// Shared by the Program window's tests: the real chip on the sample data, a selected device,
// a pane that records what the driver shows, and the boxes the operator would see.
#pragma once

#include "programmer/ProgrammerTestSupport.h"

#include "common/INIStream.h"
#include "common/Message.h"
#include "frame/messages/DoMessage.h"
#include "platform/RecordingPresenter.h"
#include "platform/StartupValues.h"
#include "programmer/Buffer.h"
#include "programmer/ChipConfig.h"
#include "programmer/ChipDriverHost.h"
#include "programmer/ChipZENTA.h"
#include "programmer/DeviceSelection.h"
#include "programmer/ProgrammerSelection.h"
#include "programmer/driver/DriverThread.h"
#include "programmer/program/OptionList.h"
#include "programmer/program/ProgramEngine.h"
#include "programmer/program/ProgramOptions.h"

#include <cstring>
#include <deque>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

// What the driver shows, as "start:<caption>", "ok", "fail:<text>" and "log:<text>".
class ProgramTestPane : public DriverPane {
public:
    void Print(std::string_view text, std::optional<uint32_t>) override { events.push_back("log:" + std::string(text)); }
    void ProgressStart(std::string_view caption) override { events.push_back("start:" + std::string(caption)); }
    void ProgressShow(uint32_t) override {}
    void ProgressDone(std::string_view) override { events.push_back("ok"); }
    void ProgressFail(std::string_view text, std::string_view) override
    {
        events.push_back("fail:" + std::string(text));
    }
    // Stop once the driver asked this many times.
    bool StopRequested() const override { return stopAfter >= 0 && ++asked > stopAfter; }

    // The captions of the progress lines, in order.
    std::vector<std::string> Started() const
    {
        std::vector<std::string> v;
        for (auto& e : events)
            if (e.rfind("start:", 0) == 0)
                v.push_back(e.substr(6));
        return v;
    }

    std::vector<std::string> events;
    // A negative value means no stop, and asked then stays at 0 because the && in StopRequested()
    // ends before ++asked. With 2, the first two questions answer false and the third (3 > 2)
    // answers true; with 0 the first question already stops.
    int stopAfter = -1;
    // Mutable because StopRequested() is const and still has to count its calls.
    mutable int asked = 0;
};

// Answers the option edits' prompts from a script; records the titles.
class ScriptedPrompter : public OptionPrompter {
public:
    std::optional<int> ChooseFromList(const std::string& title, const std::vector<std::string>& items,
                                      int) override
    {
        titles.push_back(title);
        lists.push_back(items);
        // The choice is not used up as the scripted answers are: one setting serves each list
        // prompt until the test changes it.
        return choice;
    }
    std::optional<std::string> Prompt(const std::string& title, const std::string&, uint16_t,
                                      const std::string&) override
    {
        titles.push_back(title);
        // With the script used up the prompt gives no value. The title is recorded before this
        // check, so a test can still count that prompt.
        if (answers.empty())
            return std::nullopt;
        std::string a = answers.front();
        answers.pop_front();
        return a;
    }
    void EditCheckBoxes(CheckBoxesOption*) override {}

    std::deque<std::string> answers;
    std::vector<std::string> titles;
    std::vector<std::vector<std::string>> lists;
    std::optional<int> choice;
};

class ProgramFixture : public testing::Test {
protected:
    void SetUp() override
    {
        namespace fs = std::filesystem;
        // The process id keeps test processes that run side by side out of each other's files; the
        // removal below clears what an earlier process with the same id left.
        temp_ = fs::temp_directory_path() / ("zenta-prog-" + std::to_string(::getpid()));
        fs::remove_all(temp_);
        fs::create_directories(temp_ / "SIM");
        setenv("ZENTA_SIM_DIR", (temp_ / "SIM").c_str(), 1);
        oldHandler_ = GetMessageHandler();
        SetMessageHandler(&MessageService);
        StartDemoSelection();
        // The hook returns the fixture's recorder through this, so TearDown() resets it. A test
        // may replace the hook to look at the program from inside a run.
        TheChipDriverHost().pane = [this] { return &pane_; };
        auto& hooks = DeviceSelectionHooks();
        // Only noted here; Select() asserts that choosing a device did not ask for the end of the
        // program.
        hooks.endProgram = [this] { ended_ = true; };
        hooks.setTitle = [](const std::string&) {};
        hooks.openChipInfoWindow = [] {};
        hooks.programWindowOpen = [] { return true; };
        hooks.printProgramLine = [](const std::string&, uint32_t) {};
        hooks.stopProgramRun = &StopProgramRun;
        // These options are globals that outlive a test, so each test starts with all of them off.
        InsertTest = ReverseBytes = BlankCheck = VerifyAfterProgram = VerifyAfterRead = BeepOnOpComplete = 0;
        LastBufferNum = 0;
        // The fixture owns the chip and SetTheChip() gets the bare pointer; TearDown() clears that
        // pointer before it destroys the chip.
        chip_ = std::make_unique<ChipZENTA>();
        SetTheChip(chip_.get());
        OpenDeviceOptionsFile((temp_ / "VELTA.OPS").string());
    }
    void TearDown() override
    {
        // The options file is closed while its directory still exists; the directory goes last.
        CloseDeviceOptionsFile();
        TheChipDriverHost().pane = nullptr;
        SetTheChip(nullptr);
        chip_.reset();
        EndDemoSelection();
        // Drops the hooks that captured this fixture, which is about to be destroyed.
        DeviceSelectionHooks() = DeviceSelectionHookSet{};
        SetMessageHandler(oldHandler_);
        std::filesystem::remove_all(temp_);
    }

    void Select(const char* device)
    {
        // A failed ASSERT below leaves this helper only, and the calling test goes on. The boxes
        // and events of the selection itself are cleared at the end, so a test sees just what
        // comes after it.
        chip_->SelectDevice(device);
        ASSERT_FALSE(ended_);
        ASSERT_EQ(chip_->name, device);
        presenter_.Clear();
        pane_.events.clear();
    }
    SubLevel& Level(size_t i = 0) { return *BufferList().at(0)->subLevels.at(i); }
    FunItem* First(FunType kind) { return FindFunItemByType(FirstFunItem(), kind); }
    // A key of the selected device's section in the per-device options file, "<none>" when absent.
    std::string Stored(const char* key)
    {
        INIStream* ops = DeviceOptions();
        // The stream is the shared one and keeps this section after the call.
        ops->section = DeviceSectionName();
        std::string value;
        ops->GetString(key, "<none>", value);
        return value;
    }
    // Every box's "caption: text", joined.
    std::string Boxes() const
    {
        std::string all;
        for (auto& line : presenter_.Lines())
            all += line + "\n";
        return all;
    }

    RecordingPresenter presenter_;
    // Declared after presenter_, so it is destroyed first and does not outlast the presenter it
    // points to.
    ScopedPresenter scoped_{&presenter_};
    MessageHandler oldHandler_ = nullptr;
    std::unique_ptr<ChipZENTA> chip_;
    std::filesystem::path temp_;
    ProgramTestPane pane_;
    bool ended_ = false;
};
