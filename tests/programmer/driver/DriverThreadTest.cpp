// The simulator end to end: sample driver modules run through the real worker thread and request
// queue against a plain memory store, and the simulated chips' files hold what was programmed.
#include "platform/Directories.h"
#include "programmer/driver/DriverBufferAccess.h"
#include "programmer/driver/DriverThread.h"
#include "RecordingHost.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <optional>
#include <random>
#include <stdexcept>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The trailing slash lets callers append a file name directly.
const std::string kData = ZENTA_SOURCE_DIR "/data/";

// The fixed seed makes the same bytes on each run, so a failing address or value can be
// reproduced. The tests use different seeds for unrelated images.
std::vector<uint8_t> Random(size_t n, uint32_t seed)
{
    std::mt19937 gen(seed);
    std::vector<uint8_t> v(n);
    for (auto& b : v)
        b = static_cast<uint8_t>(gen());
    return v;
}

// Fixture that gives a test an empty chip directory, a recording host and an in-memory buffer
// store. A test normally picks a device with Device(), ties its area to a buffer sub-level through
// bufferId, calls Run() and then compares the status, the recorded host events and the chip file.
class EndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        // The process id keeps test processes that run side by side out of one another's chip
        // files. The directory is removed first because an earlier process with the same id may
        // have left one, and a leftover file would make a chip look programmed.
        simDir_ = fs::temp_directory_path() / ("zenta-sim-" + std::to_string(::getpid()));
        fs::remove_all(simDir_);
        const char* old = std::getenv("ZENTA_SIM_DIR");
        // The optional keeps "not set" apart from "set to an empty string", so TearDown can
        // restore either state exactly.
        oldSimDir_ = old ? std::optional<std::string>(old) : std::nullopt;
        setenv("ZENTA_SIM_DIR", simDir_.c_str(), 1);
        std::string error;
        ASSERT_TRUE(texts_.Load(kData + "RES.DLL", error)) << error;
        host_.driverTexts = &texts_;
        SetDriverHost(&host_);
        SetPowerOnTestsRunning(false);
        SetLastErrorMessage("");
        Error e;
        ZML::DRIVER__SelectHardware(&e, 0, 0, "ZP48");
        ASSERT_EQ(e.status, 1u);
        // Kept because a test may point the program directory at the test data; TearDown puts it
        // back.
        oldProgramDir_ = ProgramDir();
    }
    // Undoes the process-wide settings of SetUp. The host pointer is cleared here because host_ is
    // a member and is destroyed soon after. DRIVER pointers obtained from Device() must not be
    // used once their modules are freed.
    void TearDown() override
    {
        SetProgramDir(oldProgramDir_);
        SetDriverHost(nullptr);
        for (ZML::ModuleHandle h : modules_)
            ZML::FreeDriverModule(h);
        fs::remove_all(simDir_);
        if (oldSimDir_)
            setenv("ZENTA_SIM_DIR", oldSimDir_->c_str(), 1);
        else
            unsetenv("ZENTA_SIM_DIR");
    }

    // Loads a module and looks its device up by name in the list that starts at CORE(). The handle
    // is kept for TearDown. Returns null when no entry has that name, which callers check with
    // ASSERT_NE or take for granted.
    DRIVER* Device(const char* module, const char* name)
    {
        char error[256] = "";
        ZML::ModuleHandle h = ZML::LoadDriverModule((kData + "DRIVERS/" + module).c_str(), error, sizeof error);
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_NE(h, 0u) << error;
        modules_.push_back(h);
        for (DevDescr* d = ZML::CORE(); d; d = d->next.GetValue())
            if (d->driver.GetValue()->device == name)
                return d->driver.GetValue();
        return nullptr;
    }

    // Depth-first search through the function tree. An item with children is a group and is not
    // returned itself, even if its type matches; the search goes into its children instead. The
    // level is compared with the item's buffNumb, so two program functions for different buffers
    // can be told apart.
    static FunItem* Find(FunItem* f, FunType kind, uint32_t level)
    {
        for (; f; f = f->next.GetValue()) {
            if (!f->child.GetValue() && f->type.GetValue() == kind && f->buffNumb.GetValue() == level)
                return f;
            if (FunItem* in = Find(f->child.GetValue(), kind, level))
                return in;
        }
        return nullptr;
    }

    // A missing function is recorded as a failure, but the null pointer is still returned to the
    // caller.
    FunItem* Function(DRIVER* d, FunType kind, uint32_t level = 0)
    {
        FunItem* f = Find(d->functions.GetValue()->first.GetValue(), kind, level);
        EXPECT_NE(f, nullptr);
        return f;
    }

    // Area k of the device, counted from 0; null when the list is shorter. For k = 1 the loop
    // takes one step and then stops.
    static AREA* Area(DRIVER* d, int k = 0)
    {
        AREA* a = d->areas.GetValue();
        while (k-- && a)
            a = a->next.GetValue();
        return a;
    }

    // Runs one function and returns the Error it filled in. RunFunItem's own result says whether
    // the function could be run at all, so it is true even when the status reports a failed verify
    // or a stop. The level selects the function; the data comes from the sub-level named by the
    // area's bufferId.
    Error Run(DRIVER* d, FunType kind, FunDATA data, uint32_t level = 0)
    {
        // Values that no test expects: a status that the run forgot to write shows as 0xDEAD
        // instead of passing for the success value 1.
        Error error{0xDEAD, 9, 9};
        EXPECT_TRUE(RunFunItem(&buffers_, Function(d, kind, level), &error, &data));
        return error;
    }

    // Covers the area from its start. The length is counted in the area's own units, which are
    // words on a 16-bit device and bits on a fuse map, not bytes.
    static FunDATA Whole(AREA* a)
    {
        FunDATA data;
        data.length = a->defaultSize.GetValue();
        return data;
    }

    // A missing file gives an empty vector, so tests check the size before they index into the
    // result. The streambuf iterator copies raw bytes, where a formatted read would skip those
    // that look like white space.
    std::vector<uint8_t> SimFile(const std::string& name)
    {
        std::ifstream in(simDir_ / name, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
    }

    fs::path simDir_;
    std::optional<std::string> oldSimDir_;
    std::string oldProgramDir_;
    ResourceLibrary texts_;
    RecordingHost host_;
    MemoryBufferAccess buffers_;
    std::vector<ZML::ModuleHandle> modules_;
    MessageCapture messages_;
};

// One chip goes through the full cycle, and each step relies on the file the previous one left.
TEST_F(EndToEnd, ProgramVerifyReadBackAndBlankCheck)
{
    DRIVER* d = Device("EPROM27.DRV", "AM27C256");
    ASSERT_NE(d, nullptr);
    AREA* code = Area(d);
    std::vector<uint8_t> image = Random(32768, 1);
    buffers_.SubLevel(0) = image;
    code->bufferId.SetValue(0);

    // A chip that has no file yet is blank.
    EXPECT_EQ(Run(d, FunBlankCheck, Whole(code)).status, 1u);
    EXPECT_EQ(Run(d, FunProgram, Whole(code)).status, 1u);
    EXPECT_EQ(SimFile("AMD_AM27C256_Code.bin"), image);
    EXPECT_EQ(Run(d, FunVerify, Whole(code)).status, 1u);

    // The target is cleared and separate from the source, so matching data can only have come from
    // the chip.
    buffers_.SubLevel(4).assign(32768, 0);
    code->bufferId.SetValue(4);
    EXPECT_EQ(Run(d, FunRead, Whole(code)).status, 1u);
    EXPECT_EQ(buffers_.SubLevel(4), image);

    // The chip now holds the image, so the same check that passed above must fail. Address 0 is
    // the expected place because the first byte made from seed 1 is not 0xFF.
    Error blank = Run(d, FunBlankCheck, Whole(code));
    EXPECT_EQ(blank.status, 4010u);
    // Run() seeds this field with 9, so 0 shows that it was written.
    EXPECT_EQ(blank.messageFlag, 0u);
    ASSERT_FALSE(host_.dialogs.empty());
    EXPECT_EQ(host_.dialogs.back().caption, "AMD AM27C256");
    EXPECT_EQ(host_.dialogs.back().buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(std::string(LastErrorMessage()), "Device is not blank at address 0x00000000.");
    // The progress line ends first; the detail then stands on a row of its own.
    ASSERT_GE(host_.pane.events.size(), 2u);
    EXPECT_THAT(host_.pane.events[host_.pane.events.size() - 2], testing::MatchesRegex("fail:  Failed! \\[0:0[01]\\]"));
    EXPECT_THAT(host_.pane.events.back(), testing::StartsWith("print:\nDevice is not blank at address 0x00000000.#"));
    // One function failed, so the stop flag was raised once.
    EXPECT_EQ(host_.stopFlags, 1);

    auto& ev = host_.pane.events;
    EXPECT_NE(std::find(ev.begin(), ev.end(), "start:Programming Code: "), ev.end());
    // The first blank check, the programming, the verify and the read each complete a line; the
    // second blank check ends in "fail:" and adds none.
    EXPECT_EQ(host_.pane.Count("done:"), 4u);
    EXPECT_TRUE(CapturedMessages().empty());
}

TEST_F(EndToEnd, EraseMakesEveryAreaBlankAgain)
{
    DRIVER* d = Device("MCS51.DRV", "AT89C51");
    ASSERT_NE(d, nullptr);
    Area(d, 0)->bufferId.SetValue(0);
    Area(d, 1)->bufferId.SetValue(1);
    buffers_.SubLevel(0) = Random(4096, 2);
    // The low three bits of 0x02 are 010 and go to the chip; the upper five stay 1, which makes
    // 11111010, or 0xFA.
    buffers_.SubLevel(1) = {0x02};
    EXPECT_EQ(Run(d, FunProgram, Whole(Area(d, 0))).status, 1u);
    EXPECT_EQ(Run(d, FunProgram, Whole(Area(d, 1)), 1).status, 1u);
    EXPECT_EQ(SimFile("Atmel_AT89C51_Lock.bin"), std::vector<uint8_t>{0xFA}); // bits 0 and 2 cleared
    EXPECT_EQ(Run(d, FunBlankCheck, Whole(Area(d, 0))).status, 4010u);

    // The erase function belongs to no buffer, so it is looked up with BuffNone. One call has to
    // clear both the code and the lock area.
    EXPECT_EQ(Run(d, FunErase, FunDATA{}, BuffNone).status, 1u);
    EXPECT_EQ(SimFile("Atmel_AT89C51_Code.bin"), std::vector<uint8_t>(4096, 0xFF));
    EXPECT_EQ(SimFile("Atmel_AT89C51_Lock.bin"), std::vector<uint8_t>{0xFF});
    EXPECT_EQ(Run(d, FunBlankCheck, Whole(Area(d, 0))).status, 1u);
}

TEST_F(EndToEnd, ProgrammingCanOnlyClearBits)
{
    DRIVER* d = Device("EPROM27.DRV", "AM27C256");
    AREA* code = Area(d);
    buffers_.SubLevel(0).assign(32768, 0x0F);
    EXPECT_EQ(Run(d, FunProgram, Whole(code)).status, 1u);
    // The chip holds 0x0F, and 0x1F needs bit 4 to go from 0 back to 1. The other bytes already
    // match, so the reported address must be this one.
    buffers_.SubLevel(0)[0x1234] = 0x1F; // needs a bit the chip no longer has
    EXPECT_EQ(Run(d, FunProgram, Whole(code)).status, 4012u);
    EXPECT_EQ(std::string(LastErrorMessage()), "Programming error at address 0x00001234.");
}

TEST_F(EndToEnd, StopEndsTheFunctionAtAStep)
{
    DRIVER* d = Device("EPROM27.DRV", "AM27C256");
    AREA* code = Area(d);
    std::vector<uint8_t> image = Random(32768, 3);
    buffers_.SubLevel(0) = image;
    host_.pane.stopAfterShows = 2; // Stop once the bar has shown 10 %
    Error e = Run(d, FunProgram, Whole(code));
    // A stop by the user has a status of its own and, as checked below, opens no dialog.
    EXPECT_EQ(e.status, 4015u);
    // Elapsed time counts whole seconds of the clock: a short run can cross one.
    EXPECT_THAT(host_.pane.events.back(), testing::MatchesRegex("fail:  Terminated by user \\[0:0[01]\\]"));
    EXPECT_STREQ(LastErrorMessage(), "  Terminated by user");
    EXPECT_EQ(host_.stopFlags, 1);
    EXPECT_TRUE(host_.dialogs.empty());
    // What was programmed before the stop stays programmed; the rest of the chip is blank.
    std::vector<uint8_t> chip = SimFile("AMD_AM27C256_Code.bin");
    ASSERT_EQ(chip.size(), 32768u);
    // Ten percent of 32768 bytes is about 3276, so the first 1024 lie well before the stop.
    EXPECT_TRUE(std::equal(image.begin(), image.begin() + 1024, chip.begin()));
    EXPECT_EQ(chip.back(), 0xFF);
}

TEST_F(EndToEnd, FailuresReportAStatusAndTheirDetail)
{
    DRIVER* d = Device("EPROM27.DRV", "AM27C256");
    AREA* code = Area(d);
    // The cast relies on the device's first option being the voltage choice. The test option is
    // found by its role instead, so its place in the list does not matter.
    auto* vpp = static_cast<ComboOption*>(d->options.GetValue());
    ComboOption* verifyMode = nullptr;
    for (ProgOption* o = d->options.GetValue(); o; o = o->next.GetValue())
        if (o->role == "failverify")
            verifyMode = static_cast<ComboOption*>(o);
    ASSERT_NE(verifyMode, nullptr);

    // Each row breaks one thing through its set function and names the expected status and text.
    // For example, 32760 + 100 runs past 32768 and is reported as 0x7FF8 with length 0x64, and a
    // buffer cut to 1000 bytes ends at 0x3E8. A message of 0 means that no message id is checked.
    struct Row {
        const char* name;
        std::function<void(FunDATA&)> set;
        FunType kind;
        uint32_t status;
        const char* detail;
        uint64_t message;
    } rows[] = {
        {"wrong voltage", [&](FunDATA&) { vpp->current.SetDerefValue(0); }, FunProgram, 4016,
         "Programming voltage 12.5 V does not suit the device; it needs 12.75 V.", 0},
        {"verify fails on purpose", [&](FunDATA&) { verifyMode->current.SetDerefValue(1); }, FunVerify, 4011,
         "Verify error (forced by the test option) at address 0x00000000: device FF, buffer 5A.", 0},
        {"range past the chip", [](FunDATA& f) { f.chipStart = 32760; f.length = 100; }, FunProgram, 4013,
         "Address range 0x00007FF8, length 0x00000064 lies outside the device (0x00008000 units).", 0},
        {"buffer too small", [&](FunDATA&) { buffers_.SubLevel(0).resize(1000); }, FunProgram, 4014,
         "The buffer ends before address 0x000003E8.", 0},
        {"no such buffer", [&](FunDATA&) { code->bufferId.SetValue(8); }, FunVerify, 4014,
         "The buffer ends before address 0x00000000.", 5253},
    };
    // The options, the buffer id and the buffer content are reset at the start of each row, since
    // the previous row has changed one of them. The set function must run after the reset, or its
    // change would be lost.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ZML::ProgOption__SetDefault(vpp);
        ZML::ProgOption__SetDefault(verifyMode);
        code->bufferId.SetValue(0);
        buffers_.SubLevel(0).assign(32768, 0x5A);
        CapturedMessages().clear();
        FunDATA data = Whole(code);
        r.set(data);
        Error e = Run(d, r.kind, data);
        EXPECT_EQ(e.status, r.status);
        EXPECT_EQ(std::string(LastErrorMessage()), r.detail);
        if (r.message) {
            EXPECT_TRUE(messages_.Has(r.message));
        }
        // A function that failed before it started leaves the chip without a file.
        if (r.status == 4016 || r.status == 4013) {
            // The rows share one chip directory, so this check also depends on the earlier rows. A
            // row that leaves a chip file has to stand after the voltage and range rows.
            EXPECT_FALSE(fs::exists(simDir_ / "AMD_AM27C256_Code.bin"));
        }
    }
}

TEST_F(EndToEnd, SplitAndByteOrder)
{
    DRIVER* d = Device("EPROM27.DRV", "AM27C256");
    AREA* code = Area(d);
    // Twice the size of the chip, because a split of two takes one byte out of each pair.
    std::vector<uint8_t> buffer = Random(65536, 4);
    buffers_.SubLevel(0) = buffer;
    FunDATA odd = Whole(code);
    odd.split = 2; // every second byte, from byte 1
    EXPECT_EQ(Run(d, FunProgram, odd).status, 1u);
    std::vector<uint8_t> chip = SimFile("AMD_AM27C256_Code.bin");
    ASSERT_EQ(chip.size(), 32768u);
    // A stride of 997 samples 33 addresses, both odd and even, without comparing the whole chip.
    for (size_t k = 0; k < chip.size(); k += 997)
        ASSERT_EQ(chip[k], buffer[2 * k + 1]) << k;
    EXPECT_EQ(Run(d, FunVerify, odd).status, 1u);
    // Reading back with the split fills only the odd bytes.
    buffers_.SubLevel(0).assign(65536, 0);
    EXPECT_EQ(Run(d, FunRead, odd).status, 1u);
    EXPECT_EQ(buffers_.SubLevel(0)[0], 0);
    // The last chip byte, 32767, belongs at 2 * 32767 + 1 = 65535. Byte 0 is even and keeps the
    // zero it was filled with.
    EXPECT_EQ(buffers_.SubLevel(0)[65535], buffer[65535]);

    DRIVER* w = Device("EPROM27.DRV", "AM27C1024");
    AREA* words = Area(w);
    words->bufferId.SetValue(4);
    buffers_.SubLevel(4) = Random(131072, 5);
    FunDATA swapped = Whole(words);
    // Start and length count 16-bit words here: chip word 0x100 is file byte 0x200, and buffer
    // word 0x10 is buffer byte 0x20. With the bytes reversed, file byte 0x200 therefore takes
    // buffer byte 0x21.
    swapped.chipStart = 0x100;
    swapped.length = 0x200;
    swapped.bufferStart = 0x10;
    swapped.reverseBytes = 1;
    EXPECT_EQ(Run(w, FunProgram, swapped).status, 1u);
    std::vector<uint8_t> wchip = SimFile("AMD_AM27C1024_Code.bin");
    ASSERT_EQ(wchip.size(), 131072u);
    const std::vector<uint8_t>& src = buffers_.SubLevel(4);
    EXPECT_EQ(wchip[0x200], src[0x21]);
    EXPECT_EQ(wchip[0x201], src[0x20]);
    EXPECT_EQ(wchip[0x1FF], 0xFF); // before the chip start: still blank
    EXPECT_EQ(Run(w, FunVerify, swapped).status, 1u);
    // The chip still holds swapped words, so a verify in plain order has to find a difference.
    // This shows that the verify honours the flag as well.
    swapped.reverseBytes = 0;
    EXPECT_EQ(Run(w, FunVerify, swapped).status, 4011u);
}

TEST_F(EndToEnd, BitAreaAndWideDevices)
{
    DRIVER* gal = Device("GAL.DRV", "GAL16V8");
    AREA* fuses = Area(gal);
    // 2194 fuses take 274 full bytes and two more bits, hence 275 bytes.
    std::vector<uint8_t> map = Random(275, 6);
    buffers_.SubLevel(0) = map;
    FunDATA all = Whole(fuses);
    all.fuse[0] = 1;
    EXPECT_EQ(Run(gal, FunProgram, all).status, 1u);
    EXPECT_EQ(host_.pane.events.back(), "print:\nSecurity fuse programmed#32768");
    std::vector<uint8_t> chip = SimFile("Lattice_GAL16V8_Fuses.bin");
    ASSERT_EQ(chip.size(), 275u);
    // The last byte is left out because just two of its bits belong to the device; the next check
    // masks them.
    EXPECT_TRUE(std::equal(map.begin(), map.end() - 1, chip.begin()));
    EXPECT_EQ(chip.back() & 0x03, map.back() & 0x03); // 2194 bits: two bits of the last byte
    EXPECT_EQ(Run(gal, FunVerify, all).status, 1u);
    buffers_.SubLevel(0).assign(275, 0);
    // Reads ten fuses from fuse 5 on into buffer bit 0, so source and target bits are not aligned
    // to the same byte position.
    FunDATA part;
    part.chipStart = 5;
    part.length = 10;
    part.bufferStart = 0;
    EXPECT_EQ(Run(gal, FunRead, part).status, 1u);
    // Bits 0 to 9 must equal fuses 5 to 14; for i = 3 that is fuse 8, bit 0 of map byte 1. Bits 10
    // to 15 must keep the zeros from the fill, which shows that the read does not write past its
    // length.
    for (uint32_t i = 0; i < 16; ++i) {
        bool want = i < 10 && ((map[(5 + i) >> 3] >> ((5 + i) & 7)) & 1);
        EXPECT_EQ((buffers_.SubLevel(0)[i >> 3] >> (i & 7)) & 1, want ? 1 : 0) << i;
    }

    DRIVER* wide = Device("FLASH.DRV", "NOR32X1M");
    // The data comes from sub-level 8, although Run() still looks the function up under level 0.
    Area(wide)->bufferId.SetValue(8);
    buffers_.SubLevel(8) = Random(4096, 7);
    FunDATA dwords;
    // The device has 0x100000 units of 4 bytes. Starting at 0xFFC00 leaves exactly 1024 units, or
    // 4096 bytes, at the very end of the chip.
    dwords.chipStart = 0xFFC00;
    dwords.length = 1024;
    EXPECT_EQ(Run(wide, FunProgram, dwords).status, 1u);
    EXPECT_EQ(Run(wide, FunVerify, dwords).status, 1u);
    std::vector<uint8_t> wchip = SimFile("Generic_NOR32X1M_Code.bin");
    ASSERT_EQ(wchip.size(), 4u << 20);
    EXPECT_TRUE(std::equal(wchip.end() - 4096, wchip.end(), buffers_.SubLevel(8).begin()));
}

TEST_F(EndToEnd, LargeFlashImageFills64MB)
{
    DRIVER* d = Device("FLASH.DRV", "S29GL512P");
    AREA* code = Area(d);
    buffers_.SubLevel(0) = Random(512, 8);
    FunDATA tail;
    // 0x2000000 words of 2 bytes make 64 MB. Just the last 256 words are programmed, from 512
    // buffer bytes, yet the chip file must have its full size.
    tail.chipStart = 0x2000000 - 256;
    tail.length = 256;
    EXPECT_EQ(Run(d, FunProgram, tail).status, 1u);
    EXPECT_EQ(fs::file_size(simDir_ / "Spansion_S29GL512P_Code.bin"), 64u << 20);
    EXPECT_EQ(ZML::AREA__GetPhysicalSize(code), 64ul << 20);
}

TEST_F(EndToEnd, GroupsAndTestsRunWithoutABuffer)
{
    DRIVER* d = Device("MCS51.DRV", "AT89C51");
    FunItem* group = d->functions.GetValue()->first.GetValue();
    // Takes the first top-level item that has children. The loop expects the device to have such a
    // group.
    while (!group->child.GetValue())
        group = group->next.GetValue();
    Error e;
    FunDATA none;
    EXPECT_TRUE(RunFunItem(&buffers_, group, &e, &none));
    EXPECT_EQ(e.status, 1u);
    EXPECT_TRUE(host_.pane.events.empty());

    DRIVER* test = Device("SELFTEST.DRV", "SELFTEST");
    SetPowerOnTestsRunning(true);
    for (FunItem* f = test->functions.GetValue()->first.GetValue(); f; f = f->next.GetValue()) {
        EXPECT_TRUE(RunFunItem(&buffers_, f, &e, &none));
        EXPECT_EQ(e.status, 1u);
    }
    SetPowerOnTestsRunning(false);
    EXPECT_TRUE(host_.pane.events.empty());
    EXPECT_EQ(host_.opens, 3); // the log lines open the window, and write nothing
}

TEST_F(EndToEnd, OneWorkerAtATime)
{
    DRIVER* d = Device("EPROM27.DRV", "AM27C256");
    buffers_.SubLevel(0) = Random(32768, 9);
    // -1 means not tried yet, 0 refused and 1 accepted. The variable is set after the inner call
    // returns, so the refusal must come before that call pumps; otherwise the hook would enter
    // itself again.
    int nested = -1;
    host_.onPump = [&] {
        if (nested != -1)
            return;
        EXPECT_FALSE(BufferEditAllowed());
        Error inner;
        FunDATA data = Whole(Area(d));
        nested = RunFunItem(&buffers_, Function(d, FunVerify), &inner, &data) ? 1 : 0;
        // The refused call must not report success: its status is 0, not 1.
        EXPECT_EQ(inner.status, 0u);
    };
    EXPECT_EQ(Run(d, FunProgram, Whole(Area(d))).status, 1u);
    EXPECT_EQ(nested, 0);
    EXPECT_FALSE(DriverWorkerRunning());
    EXPECT_TRUE(BufferEditAllowed());
    // The hook made two attempts while the worker was running, an edit query and a second run. The
    // query after the end is allowed and adds no message.
    ASSERT_EQ(CapturedMessages().size(), 2u);
    EXPECT_EQ(CapturedMessages()[0].flags, "m");
}

// A library call that throws has not done its work: the operation fails and says why.
TEST_F(EndToEnd, AnExceptionFailsTheOperationWithAMessage)
{
    // The return type is spelled out because a body that just throws would otherwise be deduced as
    // void and would not convert to this pointer type.
    int (*throwing)(void*) = [](void*) -> int { throw std::bad_alloc(); };
    EXPECT_FALSE(RunDriverThread(&buffers_, throwing, nullptr));
    EXPECT_FALSE(DriverWorkerRunning());
    ASSERT_EQ(CapturedMessages().size(), 1u);
    EXPECT_EQ(CapturedMessages()[0].id, 6770u);
    EXPECT_EQ(CapturedMessages()[0].detail, "out of memory");

    // A service that throws on this thread: the worker still gets its replies and ends, and the
    // function that the library reported as done reads as failed.
    DRIVER* d = Device("EPROM27.DRV", "AM27C256");
    buffers_.SubLevel(0) = Random(32768, 3);
    host_.onPump = [] { throw std::runtime_error("the pane is gone"); };
    CapturedMessages().clear();
    Error error{0xDEAD, 9, 9};
    FunDATA data = Whole(Area(d));
    EXPECT_FALSE(RunFunItem(&buffers_, Function(d, FunProgram), &error, &data));
    // The worker may already have stored success, so the status must be corrected when the service
    // fails.
    EXPECT_NE(error.status, 1u);
    ASSERT_EQ(CapturedMessages().size(), 1u);
    EXPECT_EQ(CapturedMessages()[0].detail, "the pane is gone");
    // The hook has to go before the next run, or that would fail too. The verify then passes,
    // which shows that the chip was programmed in full although the run was reported as failed.
    host_.onPump = nullptr;
    EXPECT_EQ(Run(d, FunVerify, Whole(Area(d))).status, 1u);
}

// Counts how often the calling thread gave up the processor by itself, which happens when it
// blocks. It reads the entry of the calling thread, so the worker's sleeps are not included.
// Returns -1 when the file or the line is missing.
long VoluntarySwitches()
{
    std::ifstream in("/proc/thread-self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
            return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

// The serving thread sleeps until the worker posts or ends: no polling period wakes it meanwhile.
TEST_F(EndToEnd, TheServiceSleepsUntilTheWorkerPostsOrEnds)
{
    // A worker that posts one empty request and is otherwise silent for about 220 ms. The code is
    // set before the write, because the write hands the request over, and the worker then waits
    // for the reply.
    int (*quiet)(void*) = [](void*) -> int {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        DriverRequest().code = ReqNothing;
        DRIVER::WriteFifo()->Write();
        DRIVER::ReadFifo()->WaitRead();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        return 0;
    };
    long before = VoluntarySwitches();
    ASSERT_GE(before, 0);
    EXPECT_TRUE(RunDriverThread(&buffers_, quiet, nullptr));
    // One sleep for the request, one for the end, a few for the lock and the join.
    EXPECT_LT(VoluntarySwitches() - before, 20);
}

// The same function without a worker: requests are served as they are posted.
TEST_F(EndToEnd, InlineRunsServeTheSameRequests)
{
    DRIVER* d = Device("EPROM27.DRV", "AM27C256");
    buffers_.SubLevel(0) = Random(32768, 4);
    // This setting outlives the test, so it is switched off again below. The checks in between are
    // not fatal, so that line is still reached when one fails.
    SetDriverWorkInline(true);
    EXPECT_EQ(Run(d, FunProgram, Whole(Area(d))).status, 1u);
    EXPECT_EQ(Run(d, FunVerify, Whole(Area(d))).status, 1u);
    SetDriverWorkInline(false);
    EXPECT_EQ(SimFile("AMD_AM27C256_Code.bin"), buffers_.SubLevel(0));
    EXPECT_EQ(host_.pane.Count("done:"), 2u);
}

// The thread procedure receives a single pointer, so its arguments travel in a block. The block
// may live on the caller's stack because RunDriverThread returns after the worker has ended.
struct InitBlock {
    DRIVER* driver;
    Error* error;
    const char* device;
};

// Returns 0 whatever happens; the outcome is found in the Error that the block points to.
int InitProc(void* block)
{
    auto* b = static_cast<InitBlock*>(block);
    ZML::DRIVER__initHardware(b->driver, b->error, &DriverRequest(), "", b->device, 0);
    return 0;
}

TEST_F(EndToEnd, InitialisationLoadsTheBitResource)
{
    DRIVER* gal = Device("GAL.DRV", "GAL16V8");
    SetProgramDir(kData);
    // Lower case on purpose of the lookup: the service tests load the same library as
    // ZP48BITS.DLL, so the name must be found regardless of case.
    host_.bitLibrary = "zp48bits.dll";
    Error e;
    InitBlock block{gal, &e, "GAL16V8"};
    EXPECT_TRUE(RunDriverThread(&buffers_, InitProc, &block));
    EXPECT_EQ(e.status, 1u);
    EXPECT_EQ(host_.endProgram, 0);

    host_.bitLibrary = "MISSING.DLL";
    // The run itself succeeds; the failure shows in the status. Since e still held 1 from the
    // first run, 4019 must have been written by this one.
    EXPECT_TRUE(RunDriverThread(&buffers_, InitProc, &block));
    EXPECT_EQ(e.status, 4019u);
    EXPECT_EQ(host_.endProgram, 1);
    EXPECT_TRUE(messages_.Has(6498));
}

// Shared by the two procedures below. Loading uses the driver alone, so the other fields may then
// be null; saving fills the caller's frames and writes their number to count.
struct DataBlock {
    DRIVER* driver;
    uint16_t level;
    SaveFrame* frames;
    uint16_t* count;
};

int LoadDataProc(void* block)
{
    ZML::DRIVER__LoadData(static_cast<DataBlock*>(block)->driver, &DriverRequest());
    return 0;
}

int SaveDataProc(void* block)
{
    auto* b = static_cast<DataBlock*>(block);
    ZML::DRIVER__SaveData(b->driver, &DriverRequest(), b->level, b->frames, b->count);
    return 0;
}

TEST_F(EndToEnd, DriverDataAroundFileTransfers)
{
    DRIVER* d = Device("MCS51.DRV", "AT89C51");
    Area(d)->bufferId.SetValue(0);
    buffers_.SubLevel(0).assign(4096, 0);
    // The first and last bytes are the only ones not zero, so the sum 0x12 + 0x34 = 0x46 comes out
    // right only if both ends of the area are read.
    buffers_.SubLevel(0)[0] = 0x12;
    buffers_.SubLevel(0)[4095] = 0x34;
    DataBlock block{d, 0, nullptr, nullptr};
    EXPECT_TRUE(RunDriverThread(&buffers_, LoadDataProc, &block));
    IntOption* sum = nullptr;
    for (ProgOption* o = d->options.GetValue(); o; o = o->next.GetValue())
        if (o->role == "checksum")
            sum = static_cast<IntOption*>(o);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->value.GetValue(), 0x46);

    // The path climbs out of data/DRIVERS to a module kept beside the tests.
    DRIVER* f = Device("../../tests/programmer/driver/FRAMES.DRV", "FRAMES");
    ASSERT_NE(f, nullptr);
    // The frames merely point into this storage, which must outlive both save runs.
    std::vector<std::vector<uint8_t>> storage(16, std::vector<uint8_t>(1024));
    SaveFrame frames[16];
    for (int i = 0; i < 16; ++i)
        frames[i].data = storage[i].data();
    // A value that no run should give, so the count must really have been written.
    uint16_t count = 99;
    DataBlock save{f, 0, frames, &count};
    EXPECT_TRUE(RunDriverThread(&buffers_, SaveDataProc, &save));
    ASSERT_EQ(count, 2u);
    EXPECT_EQ(frames[0].units, 2u); // five bytes of a word area: two whole words
    EXPECT_EQ(frames[0].address, 0x200u);
    EXPECT_EQ(storage[0][3], 0x04);
    EXPECT_EQ(frames[1].address, 0x300u);
    save.level = 1; // the data area: the empty area is not counted
    EXPECT_TRUE(RunDriverThread(&buffers_, SaveDataProc, &save));
    ASSERT_EQ(count, 1u);
    // The second run fills the frames from index 0 again, replacing what the first one left there.
    EXPECT_EQ(frames[0].units, 2u);
    EXPECT_EQ(storage[0][1], 0x55);
}

} // namespace
