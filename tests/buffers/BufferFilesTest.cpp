// Loading and saving data files end to end: sample devices selected through the driver library,
// their real sub-levels, the driver's data calls on the worker thread, and the command line.
#include "buffers/BufferFileHooks.h"
#include "buffers/BufferFiles.h"
#include "buffers/cpu/CpuMemoryFiles.h"
#include "buffers/ChipFormatStore.h"
#include "buffers/dialogs/DlgFileLoad.h"
#include "buffers/formats/DataFormat.h"
#include "formats/FormatTestSupport.h"
#include "programmer/ProgrammerTestSupport.h"

#include "common/FrameOptions.h"
#include "common/LangText.h"
#include "common/Message.h"
#include "common/ProgramName.h"
#include "frame/main/ApWindowZENTA.h"
#include "frame/main/DisabledCommands.h"
#include "frame/main/NeighbourHooks.h"
#include "platform/Directories.h"
#include "platform/RecordingPresenter.h"
#include "platform/StartupValues.h"
#include "programmer/ChipConfig.h"
#include "programmer/ChipDriverHost.h"
#include "programmer/ChipZENTA.h"
#include "programmer/DeviceSelection.h"
#include "programmer/driver/DriverThread.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <optional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

using formattest::ReadFile;
using formattest::ScratchDir;
using formattest::WriteFile;

// A message as its flags and its first argument: the string id for "m", the text for "s".
struct Shown {
    std::string flags;
    std::string first;
};
std::vector<Shown> g_shown;

int RecordMessage(const char* flags, FmtArgs args)
{
    Shown m{flags ? flags : "", ""};
    if (!args.empty()) {
        const FmtArg& a = args[0];
        if (a.kind == FmtArg::Text)
            m.first = a.s;
        else if (a.kind == FmtArg::UInt)
            m.first = std::to_string(a.u);
        else if (a.kind == FmtArg::Int)
            m.first = std::to_string(a.i);
    }
    g_shown.push_back(m);
    return 1;
}

bool Shows(const std::string& first)
{
    for (const Shown& m : g_shown)
        if (m.first == first)
            return true;
    return false;
}

class BufferFiles : public testing::Test {
protected:
    void SetUp() override
    {
        g_shown.clear();
        setenv("ZENTA_SIM_DIR", dir_.File("SIM").c_str(), 1);
        oldHandler_ = GetMessageHandler();
        SetMessageHandler(&RecordMessage);
        StartDemoSelection();
        FillOnLoad = 1;
        LoadFormat = LoadAddrSpace = SaveFormat = SaveAddrSpace = 0;
        LoadOffset = BinaryLoadAddress = 0;
        Neighbour::LastProgram[0] = '\0';
        auto& hooks = DeviceSelectionHooks();
        hooks.endProgram = [] {};
        hooks.setTitle = [](const std::string&) {};
        hooks.openChipInfoWindow = [] {};
        BufferFileHost() = BufferFileHostSet();
        BufferFileHost().programWindowOpen = [this] { return programWindowOpen_; };
        BufferFileHost().programWindowDeviceChanged = [this] { ++refreshes_; };
        BufferFileHost().printProgramLine = [this](const std::string& text, uint32_t color) {
            lines_.push_back({text, color});
        };
        chip_ = std::make_unique<ChipZENTA>();
        SetTheChip(chip_.get());
        OpenDeviceOptionsFile(dir_.File("VELTA.OPS"));
        savedHook_ = BufferSaveHook;
    }
    void TearDown() override
    {
        CloseDeviceOptionsFile();
        SetTheChip(nullptr);
        chip_.reset();
        EndDemoSelection();
        BufferFileHost() = BufferFileHostSet();
        ZentaFrameHooks() = ZentaHooks();
        Neighbour::ResetNeighbourHooks();
        BufferSaveHook = savedHook_;
        SetMessageHandler(oldHandler_);
        SetCurrentProgramName("ZENTA");
        Neighbour::LastProgram[0] = '\0';
        FillOnLoad = 0;
    }

    void Select(const char* device)
    {
        chip_->SelectDevice(device);
        ASSERT_FALSE(BufferList().empty()) << device;
        g_shown.clear();
    }
    SubLevel& Level(uint16_t id) { return *FindSubLevel(id); }
    std::vector<uint8_t> Memory(uint16_t id, uint32_t offset, uint32_t count) { return Bytes(Level(id), offset, count); }
    void Put(uint16_t id, uint32_t offset, const std::vector<uint8_t>& bytes)
    {
        Level(id).memory->Write(bytes.data(), static_cast<uint32_t>(bytes.size()), offset);
    }
    // A pattern over the whole sub-level that no blank fill reproduces.
    std::vector<uint8_t> Pattern(uint16_t id)
    {
        std::vector<uint8_t> bytes(Level(id).size);
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 7 + (i >> 8));
        Put(id, 0, bytes);
        return bytes;
    }
    long Checksum()
    {
        for (ProgOption* o = Selection().driver->options.GetValue(); o; o = o->next.GetValue())
            if (o->role == "checksum")
                return static_cast<IntOption*>(o)->value.GetValue();
        ADD_FAILURE() << "the device has no checksum option";
        return -1;
    }
    bool LoggedLoad() const
    {
        for (const auto& line : lines_)
            if (line.first.find("File loaded") != std::string::npos)
                return true;
        return false;
    }

    ScratchDir dir_;
    RecordingPresenter presenter_;
    ScopedPresenter scoped_{&presenter_};
    MessageHandler oldHandler_ = nullptr;
    BufferSaveFunction savedHook_ = nullptr;
    std::unique_ptr<ChipZENTA> chip_;
    bool programWindowOpen_ = true;
    int refreshes_ = 0;
    std::vector<std::pair<std::string, uint32_t>> lines_;
};

TEST_F(BufferFiles, EachFormatLoadsIntoTheSelectedDevice)
{
    Select("Atmel^AT89C51");
    struct Case {
        const char* name;
        uint16_t format;
        std::string text;
        uint32_t binaryStart;
        uint32_t offset; // of the loaded bytes in the sub-level
    } cases[] = {
        {"a.hex", kFormatIntelHex, ":0400100001020304E2\r\n:00000001FF\r\n", 0, 0x10},
        {"a.prg", kFormatPrg, ":0400100001020304E2\r\n:00000001FF\r\n", 0, 0x10},
        {"a.bin", kFormatBinary, std::string("\x01\x02\x03\x04", 4), 0x20, 0x20},
        {"a.s", kFormatMotorolaS, "S107003001020304BE\r\nS9030000FC\r\n", 0, 0x30},
    };
    // Exit, Load, Re-load and Save are off while the file loads, and on again afterwards.
    std::vector<bool> locked;
    BufferFileHost().updateMainBar = [&locked] {
        auto& set = DisabledCommands();
        locked.push_back(set.Contains(20552) && set.Contains(20554) && set.Contains(20683) && set.Contains(20553));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines_.clear();
        const std::string path = dir_.File(c.name);
        WriteFile(path, c.text);
        ASSERT_TRUE(LoadProgramFile(path, c.format, 0, c.binaryStart));
        EXPECT_EQ(Memory(0, c.offset, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
        EXPECT_EQ(Memory(0, 0, 1), std::vector<uint8_t>{0xFF}) << "FillOnLoad blanked the rest first";
        EXPECT_EQ(Level(0).fileName, path);
        EXPECT_EQ(Checksum(), ((4096 - 4) * 0xFF + 10) & 0xFFFF) << "the driver took in the loaded image";
        ASSERT_EQ(lines_.size(), 1u);
        EXPECT_EQ(lines_[0].first, "\nFile loaded: \"" + path + "\"");
        EXPECT_EQ(lines_[0].second, 0x008000u);
        EXPECT_TRUE(g_shown.empty()) << g_shown[0].first;
    }
    EXPECT_EQ(refreshes_, 4);
    EXPECT_EQ(locked, std::vector<bool>(4, true));
    EXPECT_TRUE(DisabledCommands().Empty());
}

TEST_F(BufferFiles, StoreStopsAtTheSubLevelEnd)
{
    Select("Atmel^AT89C51");
    Put(0, 4092, {1, 2, 3, 4});
    ChipFormatStore code(chip_.get(), 0);
    EXPECT_EQ(code.UnitSize(), 1u);
    EXPECT_EQ(code.LastUnit(), 4095u);
    std::vector<uint8_t> got(4, 0xEE);
    EXPECT_FALSE(code.ReadUnits(got.data(), 4094, 4));
    EXPECT_EQ(got, (std::vector<uint8_t>{3, 4, 0, 0}));
    const uint8_t src[] = {7, 8, 9, 10};
    EXPECT_FALSE(code.WriteUnits(src, 4094, 4));
    EXPECT_EQ(Memory(0, 4092, 4), (std::vector<uint8_t>{1, 2, 7, 8}));

    ChipFormatStore none(chip_.get(), 2); // no such sub-level
    EXPECT_FALSE(none.ReadUnits(got.data(), 0, 4));
    EXPECT_EQ(got, std::vector<uint8_t>(4, 0));
    EXPECT_FALSE(none.WriteUnits(src, 0, 4));

    Select("AMD^AM27C1024");
    ChipFormatStore words(chip_.get(), 0);
    EXPECT_EQ(words.UnitSize(), 2u);
    EXPECT_EQ(words.LastUnit(), 0xFFFFu);
}

// The bulk fuse calls leave a real sub-level and read back exactly what the chip's unit calls
// do: the GAL's bit area, a word area taken as bits across its page boundary at bit 0x80000,
// and a byte area, from any first fuse up to and past the end.
TEST_F(BufferFiles, BulkFusesMatchTheChipsUnitCalls)
{
    struct Case {
        const char* device;
        bool asBits;
        uint64_t first, count;
    };
    const Case cases[] = {
        {"Lattice^GAL16V8", false, 0, 2194},     {"Lattice^GAL16V8", false, 3, 700},
        {"Lattice^GAL16V8", false, 2150, 100},   {"Lattice^GAL16V8", false, 2200, 5},
        {"AMD^AM27C1024", true, 0x80000 - 3, 1000}, {"AMD^AM27C1024", true, 0x7FFF8, 16},
        {"AMD^AM27C1024", true, 0, 0x100000},    {"AMD^AM27C1024", true, 0x100000 - 5, 20},
        {"Atmel^AT89C51", false, 4000, 200},     {"Atmel^AT89C51", false, 1, 9},
    };
    unsigned seed = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.device << " " << c.first << "+" << c.count);
        Select(c.device);
        ChipFormatStore store(chip_.get(), 0);
        const auto packed = formattest::RandomBytes(c.count / 8 + 1, ++seed);
        const std::vector<uint8_t> pattern = Pattern(0);
        std::optional<BitUnitScope> bits;
        if (c.asBits)
            bits.emplace(store);
        chip_->shortWrite = 1;
        EXPECT_TRUE(store.WriteFuseBits(packed.data(), c.first, c.count));
        EXPECT_EQ(chip_->shortWrite, c.count > 0 && c.first < store.UnitCount() ? 0 : 1);
        const std::vector<uint8_t> bulk = Memory(0, 0, Level(0).size);
        Put(0, 0, pattern);
        formattest::WriteFusesOneByOne(store, packed.data(), c.first, c.count);
        EXPECT_TRUE(Memory(0, 0, Level(0).size) == bulk);

        std::vector<uint8_t> got((c.count + 7) / 8 + 1, 0xA5);
        EXPECT_EQ(store.ReadFuseBits(got.data(), c.first, c.count), c.first + c.count <= store.UnitCount());
        EXPECT_EQ(got.back(), 0xA5);
        got.pop_back();
        EXPECT_TRUE(got == formattest::ReadFusesOneByOne(store, c.first, c.count));
    }
}

TEST_F(BufferFiles, BitAreaTravelsOneBytePerBit)
{
    Select("Atmel^AT89C51");
    Put(1, 0, {0x05});
    const std::string path = dir_.File("lock.hex");
    ASSERT_TRUE(SaveBufferToFile(kFormatIntelHex, 1, path, 0, 7));
    EXPECT_EQ(ReadFile(path), ":080000000100010000000000F6\r\n:00000001FF\r\n");
    Put(1, 0, {0xFF});
    ASSERT_TRUE(LoadProgramFile(path, kFormatIntelHex, 1, 0));
    EXPECT_EQ(Memory(1, 0, 1), std::vector<uint8_t>{0x05});
}

TEST_F(BufferFiles, SaveThenReloadGivesTheSameBytes)
{
    struct Case {
        const char* device;
        const char* name;
        uint16_t format;
    } cases[] = {
        {"Atmel^AT89C51", "c51.hex", kFormatIntelHex},   {"Atmel^AT89C51", "c51.bin", kFormatBinary},
        {"Atmel^AT89C51", "c51.s", kFormatMotorolaS},    {"Atmel^AT89C51", "c51.prg", kFormatPrg},
        {"AMD^AM27C1024", "w.hex", kFormatIntelHex},     {"AMD^AM27C1024", "w.s", kFormatMotorolaS},
        {"AMD^AM27C1024", "w.bin", kFormatBinary},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Select(c.device);
        const std::vector<uint8_t> image = Pattern(0);
        const std::string path = dir_.File(c.name);
        ASSERT_TRUE(SaveBufferToFile(c.format, 0, path, 0, chip_->GetLastAddress(0)));
        Level(0).FillBlank();
        std::strcpy(Neighbour::LastProgram, path.c_str());
        LoadFormat = c.format;
        ASSERT_TRUE(LoadBufferFile());
        EXPECT_TRUE(Memory(0, 0, Level(0).size) == image);
        EXPECT_TRUE(g_shown.empty()) << g_shown[0].first;
        // Re-load reads the same file again, without asking for it.
        Level(0).FillBlank();
        CmReload();
        EXPECT_TRUE(Memory(0, 0, Level(0).size) == image);
        EXPECT_TRUE(presenter_.Boxes().empty());
    }
}

TEST_F(BufferFiles, SaveWritesExactRecordsAndPicksTheHexFlavourByByteAddress)
{
    Select("Atmel^AT89C51");
    Put(0, 0, {1, 2, 3, 4});
    const std::string small = dir_.File("small.hex");
    ASSERT_TRUE(SaveBufferToFile(kFormatIntelHex, 0, small, 0, 3));
    EXPECT_EQ(ReadFile(small), ":0400000001020304F2\r\n:00000001FF\r\n");

    // A word area: the last unit's byte address decides, so 0x8000 words need extended records.
    Select("AMD^AM27C1024");
    for (uint32_t last : {0x7FFFu, 0x8000u}) {
        const std::string path = dir_.File("w" + std::to_string(last) + ".hex");
        ASSERT_TRUE(SaveBufferToFile(kFormatIntelHex, 0, path, 0, last));
        EXPECT_EQ(ReadFile(path).find(":02000004") != std::string::npos, last == 0x8000u) << std::hex << last;
    }
}

// A read that stops on an error has blanked the sub-level and stored part of the file: the
// sub-level (and the dump window with it) and the fault report name that file, while the
// Program window never announces it as loaded.
TEST_F(BufferFiles, FailedLoadNamesItsFileButIsNotAnnounced)
{
    Select("Atmel^AT89C51");
    const std::string good = dir_.File("good.hex");
    WriteFile(good, ":0400000001020304F2\r\n:00000001FF\r\n");
    ASSERT_TRUE(LoadProgramFile(good, kFormatIntelHex, 0, 0));
    const long loadedSum = Checksum();
    lines_.clear();

    const std::string damaged = dir_.File("повреждён.hex");
    WriteFile(damaged, ":0400000005060708E1\r\n:00000001FF\r\n"); // checksum off by one
    EXPECT_FALSE(LoadProgramFile(damaged, kFormatIntelHex, 0, 0));
    EXPECT_TRUE(Shows("5004")) << "CRC mismatch";
    EXPECT_FALSE(LoggedLoad());
    EXPECT_EQ(Level(0).fileName, damaged);
    EXPECT_EQ(std::string(LastDataFileName()), damaged);
    EXPECT_NE(Checksum(), loadedSum) << "the driver still took in what the sub-level holds";
    EXPECT_EQ(refreshes_, 2) << "the Program window's pages still follow the options";

    // A format no reader serves: nothing read, nothing announced, the file named all the same.
    g_shown.clear();
    const std::string other = dir_.File("other.hex");
    WriteFile(other, ":00000001FF\r\n");
    EXPECT_FALSE(LoadProgramFile(other, 7, 0, 0));
    EXPECT_TRUE(Shows("5151"));
    EXPECT_FALSE(LoggedLoad());
    EXPECT_EQ(Level(0).fileName, other);
}

// The Program window's line is string 21936 with the file name as its argument: a name that
// holds "%" and UTF-8 letters stands in it as it is.
TEST_F(BufferFiles, TheFileLoadedLineIsItsStringWithTheName)
{
    Select("Atmel^AT89C51");
    ASSERT_STREQ(LoadResString(21936), "\nFile loaded: \"%s\"");
    const std::string path = dir_.File("прошивка 100%s.hex");
    WriteFile(path, ":0400000001020304F2\r\n:00000001FF\r\n");
    ASSERT_TRUE(LoadProgramFile(path, kFormatIntelHex, 0, 0));
    ASSERT_EQ(lines_.size(), 1u);
    EXPECT_EQ(lines_[0].first, "\nFile loaded: \"" + path + "\"");
    EXPECT_EQ(lines_[0].second, 0x008000u);
}

// Buffer 0 forces bytes on the EPROM's word area, buffer 1 does not. Whichever of them was bound
// last (its unit is then in the area's shared cells), a load and a save address each buffer in
// its own units: unit 0x10 is byte 0x10 of the first and word 0x10 (byte 0x20) of the second.
TEST_F(BufferFiles, AForcedBufferAndAnotherLoadAndSaveInTheirOwnUnits)
{
    Select("AMD^AM27C1024");
    BufferList().push_back(std::make_unique<Buffer>("Buffer #1"));
    SubLevel& forced = Level(0);
    SubLevel& words = Level(4);
    forced.forceByte = 1;
    const std::string image = dir_.File("image.bin");
    WriteFile(image, "\x01\x02\x03\x04");
    for (bool forcedLast : {false, true}) {
        SCOPED_TRACE(forcedLast ? "the forced buffer bound last" : "the word buffer bound last");
        BindInOrder(forcedLast, forced, words);
        EXPECT_EQ(chip_->GetLastAddress(0), 0x1FFFFu);
        EXPECT_EQ(chip_->GetLastAddress(4), 0xFFFFu);
        ASSERT_TRUE(LoadProgramFile(image, kFormatBinary, 0, 0x10));
        ASSERT_TRUE(LoadProgramFile(image, kFormatBinary, 4, 0x10));
        EXPECT_EQ(Memory(0, 0x10, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
        EXPECT_EQ(Memory(4, 0x20, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
        EXPECT_EQ(Memory(4, 0x10, 4), std::vector<uint8_t>(4, 0xFF));

        const std::string out = dir_.File("out.bin");
        ASSERT_TRUE(SaveBufferToFile(kFormatBinary, 0, out, 0x10, 0x11));
        EXPECT_EQ(ReadFile(out), "\x01\x02");
        ASSERT_TRUE(SaveBufferToFile(kFormatBinary, 4, out, 0x10, 0x11));
        EXPECT_EQ(ReadFile(out), "\x01\x02\x03\x04");
        EXPECT_TRUE(g_shown.empty()) << g_shown[0].first;
    }
}

TEST_F(BufferFiles, RefusedLoadsChangeNothing)
{
    Select("Atmel^AT89S8252");
    const std::string good = dir_.File("good.hex");
    WriteFile(good, ":0400000001020304F2\r\n:00000001FF\r\n");
    struct Case {
        std::string file;
        uint16_t id;
        const char* message;
    } cases[] = {
        {dir_.File("missing.hex"), 0, "5229"},
        {good, 2, "5253"},     // sub-level 2 does not exist
        {good, 4, "5253"},     // nor buffer 1
        {good, 0x102, "5253"}, // the high byte is ignored, sub-level 2 still does not exist
        {std::string(300, 'x'), 0, "5229"},
    };
    Put(0, 0, {9, 9});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        g_shown.clear();
        EXPECT_FALSE(LoadProgramFile(c.file, kFormatIntelHex, c.id, 0));
        EXPECT_TRUE(Shows(c.message));
        EXPECT_EQ(Memory(0, 0, 2), (std::vector<uint8_t>{9, 9})) << "not even blanked";
        EXPECT_TRUE(Level(0).fileName.empty());
        EXPECT_FALSE(LoggedLoad());
    }
}

TEST_F(BufferFiles, OnlySubLevelZeroRunsTheDriversDataLoad)
{
    Select("Atmel^AT89S8252");
    const std::string path = dir_.File("d.hex");
    WriteFile(path, ":0400000001020304F2\r\n:00000001FF\r\n");
    const long before = Checksum();
    ASSERT_TRUE(LoadProgramFile(path, kFormatIntelHex, 1, 0));
    EXPECT_EQ(Memory(1, 0, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(Level(1).fileName, path);
    EXPECT_EQ(Checksum(), before);
    ASSERT_TRUE(LoadProgramFile(path, kFormatIntelHex, 0, 0));
    EXPECT_EQ(Checksum(), ((8192 - 4) * 0xFF + 10) & 0xFFFF);
}

TEST_F(BufferFiles, NoProgramWindowNoLogLine)
{
    Select("Atmel^AT89C51");
    programWindowOpen_ = false;
    const std::string path = dir_.File("n.hex");
    WriteFile(path, ":0400000001020304F2\r\n:00000001FF\r\n");
    ASSERT_TRUE(LoadProgramFile(path, kFormatIntelHex, 0, 0));
    EXPECT_TRUE(lines_.empty());
    EXPECT_EQ(refreshes_, 0);
    EXPECT_EQ(Level(0).fileName, path);
}

TEST_F(BufferFiles, SaveRefusalsLeaveNoFile)
{
    Select("Atmel^AT89C51");
    const uint32_t top = chip_->GetLastAddress(0);
    struct Case {
        uint16_t format;
        uint16_t id;
        uint32_t first, last;
        std::string path;
        const char* message;
    } cases[] = {
        {kFormatBinary, 2, 0, 0, dir_.File("x.bin"), "5253"},
        {kFormatBinary, 4, 0, 0, dir_.File("x.bin"), "5253"},
        {kFormatBinary, 0, 0, top + 1, dir_.File("x.bin"), "5254"},
        {kFormatBinary, 0, 5, 4, dir_.File("x.bin"), "5254"},
        {kFormatHoltekOtp, 0, 0, top, dir_.File("x.otp"), "Save file: invalid file format number"},
        {kFormatIntelHex, 0, 0, top, dir_.File("no/such/dir/x.hex"), "5230"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        g_shown.clear();
        EXPECT_FALSE(SaveBufferToFile(c.format, c.id, c.path, c.first, c.last));
        EXPECT_TRUE(Shows(c.message));
    }
    for (const std::string& name : dir_.Names())
        EXPECT_TRUE(name.rfind("x.", 0) != 0 && name.find(".~") == std::string::npos) << name;
}

// Until the chip installs the buffer save, the hook holds the CPU-memory save, with its own
// format numbers (2 is a binary image there, 1 extended Intel HEX).
TEST_F(BufferFiles, ScriptSaveHookIsTheCpuMemorySaveUntilTheChipInstallsIt)
{
    Select("Atmel^AT89C51");
    Put(0, 0, {0xAB});
    const std::string path = dir_.File("script.bin");
    ASSERT_EQ(BufferSaveHook, &SaveMemoryToFile) << "no earlier test left it installed";
    EXPECT_TRUE(BufferSaveHook(kCpuBinary, 0, path, 0, 0));
    EXPECT_EQ(ReadFile(path), "\xAB");
    EXPECT_FALSE(BufferSaveHook(kCpuSaveFormats, 0, path, 0, 0));
    EXPECT_TRUE(Shows("Save file: invalid file format number"));
    std::filesystem::remove(path);
    InstallBufferFileServices(); // the chip exists: the hook is set at once
    ASSERT_NE(BufferSaveHook, nullptr);
    EXPECT_TRUE(BufferSaveHook(kFormatBinary, 0, path, 0, 0));
    EXPECT_EQ(ReadFile(path), "\xAB");
}

// The driver's extra frames, from a driver module that has some.
TEST_F(BufferFiles, DriverFramesFollowTheDataInHexAndSRecords)
{
    char error[256] = "";
    const std::string module = std::string(ZENTA_SOURCE_DIR) + "/tests/programmer/driver/FRAMES.DRV";
    ZML::ModuleHandle handle = ZML::LoadDriverModule(module.c_str(), error, sizeof error);
    ASSERT_NE(handle, 0u) << error;
    DRIVER* driver = ZML::CORE()->driver.GetValue();
    Selection().driver = driver;
    for (AREA* a = driver->areas.GetValue(); a; a = a->next.GetValue())
        if (a->defaultSize.GetValue() != 0)
            AreaList().push_back(a);
    ResetBufferList();
    Level(0).FillBlank();
    Put(0, 0, {0x11, 0x22});

    const std::string hex = dir_.File("f.hex");
    ASSERT_TRUE(SaveBufferToFile(kFormatIntelHex, 0, hex, 0, 0));
    // One data word, then the frames at word 0x200 (two whole words) and 0x300.
    EXPECT_EQ(ReadFile(hex), ":020000001122CB\r\n"
                             ":0404000001020304EE\r\n"
                             ":02060000FFEE0B\r\n"
                             ":00000001FF\r\n");
    const std::string s = dir_.File("f.s");
    ASSERT_TRUE(SaveBufferToFile(kFormatMotorolaS, 0, s, 0, 0));
    EXPECT_NE(ReadFile(s).find("01020304"), std::string::npos) << ReadFile(s);
    EXPECT_NE(ReadFile(s).find("FFEE"), std::string::npos) << ReadFile(s);

    Selection().driver = nullptr;
    BufferList().clear();
    AreaList().clear();
    ZML::FreeDriverModule(handle);
}

// The command line's /L, through the first paint of the edition's main window.
TEST_F(BufferFiles, CommandLineFileLandsInTheSelectedDevice)
{
    Select("Atmel^AT89C51");
    const std::string path = dir_.File("cmd.hex");
    WriteFile(path, ":0400200001020304D2\r\n:00000001FF\r\n");
    InstallBufferFileServices();
    BufferFileHost().programWindowOpen = [] { return false; };
    int programmed = 0;
    ZentaFrameHooks().autoProgramming = [&programmed] {
        ++programmed;
        return false;
    };
    Startup().loadFile = path;
    Startup().loadFormat = kFormatIntelHex;
    Startup().autoProgram = true;

    const std::string programDir = ProgramDir();
    SetProgramDir(dir_.File(""));
    ResetFirstPaintForTests();
    {
        auto window = std::make_unique<ApWindowZENTA>();
        window->FirstPaintWork();
    }
    SetProgramDir(programDir);
    EXPECT_EQ(Memory(0, 0x20, 4), (std::vector<uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(Level(0).fileName, path);
    EXPECT_EQ(programmed, 1);

    // A damaged file: no auto programming.
    WriteFile(path, ":04002000010203FFD2\r\n:00000001FF\r\n");
    SetProgramDir(dir_.File(""));
    ResetFirstPaintForTests();
    {
        auto window = std::make_unique<ApWindowZENTA>();
        window->FirstPaintWork();
    }
    SetProgramDir(programDir);
    EXPECT_EQ(programmed, 1);
}

} // namespace

// The GAL's fuse map through JEDEC and POF files: loaded bit by bit, saved and read back whole.
TEST_F(BufferFiles, FuseMapsTravelThroughJedecAndPofFiles)
{
    Select("Lattice^GAL16V8");
    std::string fields = "*QF2194*G1*F0*L0 1011*L2190 1111*";
    std::string jed = "\x02" + fields + "\x03";
    unsigned sum = 0;
    for (unsigned char c : jed)
        sum += c;
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04X", sum & 0xFFFF);
    const std::string path = dir_.File("gal.jed");
    WriteFile(path, jed + digits);
    ASSERT_TRUE(LoadProgramFile(path, kFormatJedec, 0, 0));
    EXPECT_TRUE(g_shown.empty());
    EXPECT_EQ(Memory(0, 0, 1), std::vector<uint8_t>{0x0D}) << "fuses 0-3: 1, 0, 1, 1";
    EXPECT_EQ(Memory(0, 273, 2), (std::vector<uint8_t>{0xC0, 0x03})) << "fuses 2190-2193";
    EXPECT_EQ(Level(0).fuse, 1) << "the G field sets the security fuse";
    EXPECT_TRUE(LoggedLoad());

    // The 2194 fuses; the six bits after them in the last byte are no fuses.
    const auto fuses = [this] {
        std::vector<uint8_t> bytes = Memory(0, 0, 275);
        bytes[274] &= 0x03;
        return bytes;
    };
    const std::vector<uint8_t> loaded = fuses();
    for (uint16_t format : {kFormatPof, kFormatJedec}) {
        SCOPED_TRACE(format);
        const std::string saved = dir_.File(format == kFormatPof ? "out.pof" : "out.jed");
        ASSERT_TRUE(SaveBufferToFile(format, 0, saved, 0, 2193));
        Pattern(0);
        g_shown.clear();
        ASSERT_TRUE(LoadProgramFile(saved, format, 0, 0));
        EXPECT_TRUE(g_shown.empty());
        EXPECT_EQ(fuses(), loaded);
    }
}

// A byte area is read and written as its bits, and keeps its unit after either.
TEST_F(BufferFiles, PofFilesTakeAByteAreaAsBits)
{
    Select("Atmel^AT89C51");
    const std::vector<uint8_t> bytes = Pattern(0);
    const std::string path = dir_.File("code.pof");
    ASSERT_TRUE(SaveBufferToFile(kFormatPof, 0, path, 0, 4095));
    EXPECT_EQ(chip_->GetUnitSize(0), 1);
    Put(0, 0, std::vector<uint8_t>(4096, 0x55));
    ASSERT_TRUE(LoadProgramFile(path, kFormatPof, 0, 0));
    EXPECT_EQ(Memory(0, 0, 4096), bytes);
    EXPECT_EQ(chip_->GetLastAddress(0), 4095u) << "the area's unit is a byte again";
}

TEST_F(BufferFiles, HoltekOtpFilesLoadIntoTheOtpDevice)
{
    Select("Holtek^HT48R05A-1");
    LoadOffset = 0x10;
    const std::string path = dir_.File("code.otp");
    WriteFile(path, std::string("e\x09\0\x02\0\0\0\x34\x12\x78\x56\x00", 12));
    ASSERT_TRUE(LoadProgramFile(path, kFormatHoltekOtp, 0, 0));
    EXPECT_TRUE(g_shown.empty());
    EXPECT_EQ(Memory(0, 0x12, 4), (std::vector<uint8_t>{0x34, 0x12, 0x78, 0x56}));
    EXPECT_EQ(Memory(0, 0x10, 2), (std::vector<uint8_t>{0xFF, 0x3F})) << "the rest stays blank";
}

// What a reader that knows only the JEDEC format finds in a file: the fuse count it declares,
// the fuses its L fields give, the sum of its fuses (unwritten ones in the default state) and
// both checksums it carries.
struct JedecView {
    bool framed = false;
    uint64_t qf = 0;
    uint64_t digits = 0;   // 0 and 1 characters of all L fields
    uint64_t pastQf = 0;   // of them, those numbered QF or above
    uint16_t c = 0;
    bool hasC = false;
    uint16_t fuseSum = 0;  // the 8-bit words of the QF fuses, summed
    uint16_t transmission = 0;
    std::string givenTransmission;
};

JedecView ReadJedecIndependently(const std::string& file)
{
    JedecView v;
    const size_t stx = file.find('\x02');
    const size_t etx = file.find('\x03', stx == std::string::npos ? 0 : stx);
    if (stx == std::string::npos || etx == std::string::npos)
        return v;
    v.framed = true;
    unsigned sum = 0;
    for (size_t i = stx; i <= etx; ++i)
        sum += static_cast<unsigned char>(file[i]);
    v.transmission = static_cast<uint16_t>(sum);
    v.givenTransmission = file.substr(etx + 1);
    int defaultState = 0;
    std::vector<std::pair<uint64_t, int>> written;
    const std::string body = file.substr(stx + 1, etx - stx - 1);
    size_t at = body.find('*'); // the header text ends at the first field end
    while (at != std::string::npos && at + 1 < body.size()) {
        const size_t end = body.find('*', at + 1);
        std::string field = body.substr(at + 1, end == std::string::npos ? std::string::npos : end - at - 1);
        at = end;
        field.erase(0, field.find_first_not_of(" \t\r\n"));
        if (field.rfind("QF", 0) == 0) {
            v.qf = std::stoull(field.substr(2));
        } else if (field[0] == 'F') {
            defaultState = field[1] == '1';
        } else if (field[0] == 'C') {
            v.hasC = true;
            v.c = static_cast<uint16_t>(std::stoul(field.substr(1), nullptr, 16));
        } else if (field[0] == 'L') {
            size_t i = 1;
            uint64_t n = 0;
            while (i < field.size() && std::isdigit(static_cast<unsigned char>(field[i])))
                n = n * 10 + static_cast<uint64_t>(field[i++] - '0');
            for (; i < field.size(); ++i)
                if (field[i] == '0' || field[i] == '1')
                    written.push_back({n++, field[i] - '0'});
        }
    }
    std::vector<int> fuses(v.qf, defaultState);
    v.digits = written.size();
    for (const auto& [n, state] : written)
        if (n >= v.qf)
            ++v.pastQf;
        else
            fuses[n] = state;
    std::vector<unsigned> words((v.qf + 7) / 8, 0);
    for (uint64_t n = 0; n < v.qf; ++n)
        words[n / 8] |= static_cast<unsigned>(fuses[n]) << (n % 8);
    unsigned fuseSum = 0;
    for (unsigned w : words)
        fuseSum += w;
    v.fuseSum = static_cast<uint16_t>(fuseSum);
    return v;
}

// Whatever range is saved, the file holds no fuse past the area's last, and its fuse count,
// fuse checksum and transmission checksum are those a reader of the format computes; it reads
// back to the same fuses.
TEST_F(BufferFiles, ASavedJedecFileHoldsTheFusesItsCountAndChecksumsName)
{
    struct Case {
        const char* device;
        uint32_t first, last;
        uint64_t digits, qf;
    } cases[] = {
        {"Lattice^GAL16V8", 0, 2193, 2194, 2194},   // up to the last fuse
        {"Lattice^GAL16V8", 0, 2000, 2001, 2194},   // before it
        {"Lattice^GAL16V8", 0, 0x897, 2194, 2194},  // to the end of the last byte
        {"Lattice^GAL16V8", 2100, 0x897, 94, 2194}, // from inside to past the end
        {"Lattice^GAL16V8", 2196, 0x897, 0, 2194},  // only bits that are no fuses
        {"Atmel^AT89C51", 0, 4095, 4096, 4096},     // a byte area: a fuse a byte
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.device << " " << c.first << ".." << c.last);
        Select(c.device);
        Pattern(0);
        Level(0).fuse = 1;
        const std::string path = dir_.File("out.jed");
        ASSERT_TRUE(SaveBufferToFile(kFormatJedec, 0, path, c.first, c.last));
        const JedecView v = ReadJedecIndependently(ReadFile(path));
        ASSERT_TRUE(v.framed);
        EXPECT_EQ(v.qf, c.qf);
        EXPECT_EQ(v.digits, c.digits);
        EXPECT_EQ(v.pastQf, 0u);
        EXPECT_TRUE(v.hasC);
        EXPECT_EQ(v.c, v.fuseSum);
        EXPECT_EQ(v.givenTransmission, Format("%04X", static_cast<unsigned>(v.transmission)));

        const std::vector<uint8_t> before = Memory(0, 0, Level(0).size);
        Put(0, 0, std::vector<uint8_t>(Level(0).size, 0x5A));
        g_shown.clear();
        ASSERT_TRUE(LoadProgramFile(path, kFormatJedec, 0, 0));
        EXPECT_TRUE(g_shown.empty()) << g_shown[0].first;
        // The fuses the file holds come back.
        const bool bits = c.qf != Level(0).size;
        const auto fuse = [bits](const std::vector<uint8_t>& bytes, uint32_t n) {
            return bits ? (bytes[n / 8] >> (n % 8)) & 1 : bytes[n] != 0;
        };
        const std::vector<uint8_t> after = Memory(0, 0, Level(0).size);
        for (uint32_t n = c.first; n < c.first + c.digits; ++n)
            ASSERT_EQ(fuse(after, n), fuse(before, n)) << "fuse " << n;
    }
}

// A malformed number inside the transmission gives the whole load up: no driver load, no option
// update, no log line, no file name.
TEST_F(BufferFiles, AnAbandonedJedecLoadGoesNoFurther)
{
    Select("Lattice^GAL16V8");
    const std::string path = dir_.File("bad.jed");
    WriteFile(path, "\x02*F0*L00A0 1*\x03" "0000");
    EXPECT_FALSE(LoadProgramFile(path, kFormatJedec, 0, 0));
    EXPECT_TRUE(Shows("5151"));
    EXPECT_FALSE(LoggedLoad());
    EXPECT_EQ(refreshes_, 0);
    EXPECT_EQ(Level(0).fileName, "");
    EXPECT_STRNE(LastDataFileName(), path.c_str());
}
