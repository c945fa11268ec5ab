// The service of each request code, driven directly without a worker.
#include "platform/Directories.h"
#include "programmer/driver/DriverBufferAccess.h"
#include "programmer/driver/DriverRequestService.h"
#include "programmer/driver/DriverThread.h"
#include "RecordingHost.h"

#include <gtest/gtest.h>
#include <memory>
#include <numeric>

namespace {

class Service : public testing::Test {
protected:
    void SetUp() override
    {
        request_ = std::make_unique<DrvRequest>();
        SetPowerOnTestsRunning(false);
        SetLastErrorMessage("");
    }
    void TearDown() override { SetPowerOnTestsRunning(false); }

    void Serve(uint32_t code)
    {
        request_->code = code;
        service_.Serve(*request_);
    }

    RecordingHost host_;
    MemoryBufferAccess buffers_;
    DriverRequestService service_{host_, &buffers_};
    std::unique_ptr<DrvRequest> request_;
    MessageCapture messages_;
};

TEST_F(Service, ProgressRedrawsEveryFivePercentAndPumps)
{
    struct Row {
        uint32_t first, last, step, requests;
        size_t shows, pumps;
    } rows[] = {
        {0, 99, 1, 100, 19, 20},    // 5, 10 .. 95 drawn, then 100 completes the line
        {0, 99, 200, 1, 0, 1},      // a range smaller than its step is one step
        {0, 999, 50, 20, 19, 20},   // every step is 5 %
        {0, 2999, 10, 300, 19, 20}, // 300 steps, redrawn every 15
        {0, 9, 0, 10, 9, 10},       // a step of 0 counts units
        {0, 9, 1, 25, 9, 10},       // steps beyond the count show the completed line once
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.last);
        host_.pane.events.clear();
        host_.pumps = 0;
        request_->first = r.first;
        request_->last = r.last;
        request_->step = r.step;
        std::strcpy(request_->progressCaption, "Programming Code: ");
        Serve(ReqProgressStart);
        for (uint32_t i = 0; i < r.requests; ++i) {
            Serve(ReqProgressStep);
            EXPECT_EQ(request_->stop, 0u);
        }
        EXPECT_EQ(host_.pane.events.front(), "start:Programming Code: ");
        EXPECT_EQ(host_.pane.Count("show:"), r.shows);
        EXPECT_EQ(host_.pane.Count("done:"), 1u);
        EXPECT_EQ(static_cast<size_t>(host_.pumps), r.pumps);
    }
}

TEST_F(Service, StopAnswersTheDriverAndEndsTheLine)
{
    request_->first = 0;
    request_->last = 99;
    request_->step = 1;
    request_->startTime = static_cast<uint32_t>(std::time(nullptr)) - 125;
    Serve(ReqProgressStart);
    Serve(ReqProgressStep);
    EXPECT_EQ(request_->stop, 0u);
    host_.pane.stop = true;
    Serve(ReqProgressStep);
    EXPECT_EQ(request_->stop, 1u);
    EXPECT_EQ(host_.stopFlags, 1);
    EXPECT_EQ(host_.pane.events.back(), "fail:  Terminated by user [2:05]");
    EXPECT_STREQ(LastErrorMessage(), "  Terminated by user");
    EXPECT_EQ(request_->elapsed, 125u);

    Serve(ReqProgressFail);
    EXPECT_EQ(host_.pane.events.back(), "fail:  Failed! [2:05]");
    EXPECT_EQ(host_.stopFlags, 2);
}

TEST_F(Service, PowerOnTestsShowNothingAndNeverStop)
{
    SetPowerOnTestsRunning(true);
    host_.pane.stop = true;
    std::strcpy(request_->logText, "Pin drivers: Ok");
    Serve(ReqLog);
    EXPECT_EQ(host_.opens, 1); // the window opens all the same
    for (uint32_t code : {ReqProgressStart, ReqProgressStep, ReqProgressDone, ReqProgressFail}) {
        request_->stop = 7;
        Serve(code);
        if (code == ReqProgressStep) {
            EXPECT_EQ(request_->stop, 0u);
        }
    }
    EXPECT_TRUE(host_.pane.events.empty());
    EXPECT_EQ(host_.stopFlags, 0);
}

TEST_F(Service, LogLinesKeepTheirTextAndColour)
{
    std::strcpy(request_->logText, "\n100% done\nnext");
    Serve(ReqLog);
    request_->hasColor = 1;
    request_->color = 0x0000FF;
    Serve(ReqLog);
    ASSERT_EQ(host_.pane.events.size(), 2u);
    EXPECT_EQ(host_.pane.events[0], "print:\n100% done\nnext");
    EXPECT_EQ(host_.pane.events[1], "print:\n100% done\nnext#255");
    // A line without a terminating zero is read only up to the end of its field.
    std::memset(request_->logText, 'x', sizeof request_->logText);
    Serve(ReqLog);
    EXPECT_EQ(host_.pane.events.back().size(), std::string("print:").size() + 512 + 4);
}

TEST_F(Service, DialogAnswersAButtonAndKeepsTheMessage)
{
    host_.answer = 5;
    std::strcpy(request_->caption, "AMD AM27C256");
    std::memset(request_->message, 'm', sizeof request_->message - 1);
    request_->buttons[0] = 4201;
    request_->buttons[1] = 4201;
    Serve(ReqDialog);
    ASSERT_EQ(host_.dialogs.size(), 1u);
    EXPECT_EQ(host_.dialogs[0].buttons.size(), 2u);
    EXPECT_EQ(request_->buttons[0], 1u); // the answer is one of the buttons shown
    EXPECT_EQ(host_.refreshes, 1);
    // A 255-character message in the scripts' 128-character field is cut, not overrun.
    EXPECT_EQ(std::string(LastErrorMessage()), std::string(127, 'm'));

    // Ten captions give eight buttons; none gives one the operator can press.
    for (int i = 0; i < 10; ++i)
        request_->buttons[i] = 4201;
    request_->buttons[10] = 0;
    host_.answer = 9;
    Serve(ReqDialog);
    EXPECT_EQ(host_.dialogs.back().buttons.size(), 8u);
    EXPECT_EQ(request_->buttons[0], 7u);
    request_->buttons[0] = 0;
    Serve(ReqDialog);
    EXPECT_EQ(host_.dialogs.back().buttons.size(), 1u);
}

TEST_F(Service, PagesAreCopiedAndChecked)
{
    std::vector<uint8_t>& level = buffers_.SubLevel(5);
    level.resize(0x10000 + 100);
    std::iota(level.begin(), level.end(), uint8_t(0));

    request_->pageId = 5 + 0x300; // bits 8-15 are ignored
    request_->pageAddress = 0x10010;
    Serve(ReqPageAddress);
    ASSERT_NE(request_->page, nullptr);
    EXPECT_EQ(request_->pageBytes, 100u);
    EXPECT_EQ(request_->page[0], level[0x10000]);
    EXPECT_NE(request_->page, level.data() + 0x10000); // a copy, not the buffer itself

    // A failed lock leaves no stale page behind.
    request_->pageAddress = 0x20000;
    Serve(ReqPageAddress);
    EXPECT_EQ(request_->page, nullptr);
    EXPECT_TRUE(messages_.Has(6625));

    // The short last page takes only its 100 bytes of the 64 KB written.
    std::memset(request_->data, 0xAB, sizeof request_->data);
    request_->writeId = 5;
    request_->writeAddress = 0x10000;
    Serve(ReqPageWrite);
    EXPECT_EQ(level.size(), 0x10000u + 100);
    EXPECT_EQ(level[0x10000 + 99], 0xAB);
    EXPECT_EQ(level[0xFFFF], 0xFF);

    // An id that names no sub-level is refused.
    CapturedMessages().clear();
    request_->pageId = 6;
    request_->pageAddress = 0;
    Serve(ReqPageAddress);
    EXPECT_EQ(request_->page, nullptr);
    EXPECT_TRUE(messages_.Has(5253));
    request_->writeId = 6;
    Serve(ReqPageWrite);
    EXPECT_FALSE(buffers_.HasSubLevel(6));
}

TEST_F(Service, TextsAndUnknownCodes)
{
    ResourceLibrary texts;
    std::string error;
    ASSERT_TRUE(texts.Load(ZENTA_SOURCE_DIR "/data/RES.DLL", error)) << error;
    host_.driverTexts = &texts;
    request_->stringId = 4103;
    Serve(ReqText);
    EXPECT_STREQ(request_->text, "Programming");
    request_->stringId = 9999;
    Serve(ReqText);
    EXPECT_STREQ(request_->text, "");
    for (uint32_t code : {7u, 11u, 0xFFFFFFFFu})
        Serve(code);
    EXPECT_TRUE(host_.pane.events.empty());
    EXPECT_TRUE(CapturedMessages().empty());
}

TEST_F(Service, BitResourcesAreCopiedIntoABufferThatFits)
{
    host_.bitLibrary = "ZP48BITS.DLL";
    std::string programDir = ProgramDir();
    SetProgramDir(ZENTA_SOURCE_DIR "/data/");
    request_->resourceId = 0x10200; // low 16 bits
    Serve(ReqBitResource);
    ASSERT_NE(request_->resource, nullptr);
    EXPECT_EQ(request_->resourceSize, 24u);
    EXPECT_EQ(request_->resource[0], 'Z');
    // The library hands the small buffer back for a larger resource: it is enlarged.
    request_->resourceId = 0x100;
    Serve(ReqBitResource);
    EXPECT_EQ(request_->resourceSize, 44u);
    EXPECT_EQ(request_->resource[43], 40);
    // A buffer of the library's own that is too small is not written past its end.
    uint8_t own[4] = {};
    request_->resource = own;
    request_->resourceSize = sizeof own;
    Serve(ReqBitResource);
    EXPECT_NE(request_->resource, own);
    EXPECT_EQ(own[0], 0);
    EXPECT_EQ(host_.endProgram, 0);

    struct Row {
        const char* library;
        uint32_t id;
        uint64_t message;
    } rows[] = {{"ZP48BITS.DLL", 0x999, 6499}, {"NOSUCH.DLL", 0x100, 6498}, {"", 0x100, 6930}};
    for (const Row& r : rows) {
        CapturedMessages().clear();
        host_.bitLibrary = r.library;
        request_->resourceId = r.id;
        request_->resource = nullptr;
        Serve(ReqBitResource);
        EXPECT_TRUE(messages_.Has(r.message)) << r.library;
        EXPECT_EQ(request_->resource, nullptr);
    }
    EXPECT_EQ(host_.endProgram, 3);
    SetProgramDir(programDir);
}

TEST(ElapsedTime, Text)
{
    struct Row {
        uint32_t seconds;
        const char* text;
    } rows[] = {{0, " [0:00]"}, {125, " [2:05]"}, {3599, " [59:59]"}, {3600, " [1:0:00]"}, {3725, " [1:2:05]"},
                {90061, " [25:1:01]"}};
    for (const Row& r : rows)
        EXPECT_EQ(ElapsedTimeText(r.seconds), r.text);
}

} // namespace
