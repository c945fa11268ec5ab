// Device lines, the sorted device list and the device files with their includes.
#include "programmer/Device.h"

#include "common/INIStream.h"
#include "common/Paths.h"
#include "platform/Directories.h"
#include "programmer/ProgrammerSelection.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each value is driver, device, type, number and extra, split at commas, and anything after the
// fifth field is dropped. A missing device reads as Unknown, a missing or unrecognised type such
// as FLASH as EPROM, and a missing number as 0xFFFFFFFF. Numbers follow C prefixes, so 010 is
// octal 8.
TEST(DeviceLine, FieldsAndDefaults)
{
    struct Case {
        const char* value;
        const char* driver;
        const char* device;
        uint32_t type;
        uint32_t number;
        const char* extra;
    } cases[] = {
        {"eprom27,AM27C256,EPROM,0x12", "eprom27", "AM27C256", DeviceEPROM, 0x12, ""},
        {"gal", "gal", "Unknown", DeviceEPROM, 0xFFFFFFFF, ""},
        {"m,X,mpu,010,DIP40|adapter,ignored", "m", "X", DeviceMPU, 8, "DIP40|adapter"},
        {"f,Y,FLASH,7", "f", "Y", DeviceEPROM, 7, ""},
        {"p,Z,pRoM,0", "p", "Z", DevicePROM, 0, ""},
        {"p,Z,PLD", "p", "Z", DevicePLD, 0xFFFFFFFF, ""},
    };
    for (const Case& c : cases) {
        Device d("AMD", c.value, true);
        EXPECT_EQ(d.manufacturer, "AMD");
        EXPECT_EQ(d.driver, c.driver) << c.value;
        EXPECT_EQ(d.device, c.device) << c.value;
        EXPECT_EQ(d.type, c.type) << c.value;
        EXPECT_EQ(d.number, c.number) << c.value;
        EXPECT_EQ(d.extra, c.extra) << c.value;
    }
}

TEST(DeviceLine, SearchKeysMatchAnyTypeWithoutCase)
{
    // Same manufacturer and name, so only the type can separate these two in the comparisons
    // below.
    Device eprom("AMD", "d,AM27C256,EPROM", true);
    Device mpu("AMD", "d,AM27C256,MPU", true);
    EXPECT_TRUE(Device("amd", "am27c256").IsEqual(eprom));
    EXPECT_TRUE(Device("amd", "am27c256").IsEqual(mpu));
    EXPECT_FALSE(eprom.IsEqual(mpu));
    // The type breaks the tie when manufacturer and name are equal.
    EXPECT_TRUE(mpu.IsGreater(eprom));
    EXPECT_FALSE(Device("AMD", "AM27C256").IsGreater(eprom));
    // The manufacturer is compared first: Atmel sorts after AMD although device A sorts before
    // AM27C256.
    EXPECT_TRUE(Device("Atmel", "A").IsGreater(eprom));
}

// Points the program directory at a temporary tree and empties the global device list before and
// after each test.
class DevFiles : public testing::Test {
protected:
    void SetUp() override
    {
        old_ = ProgramDir();
        // The process id keeps test programs running at the same time out of each other's files.
        dir_ = fs::temp_directory_path() / ("zenta-dev-" + std::to_string(::getpid()));
        fs::create_directories(dir_ / "DEV");
        SetProgramDir(dir_.string() + "/");
        DeviceList().clear();
    }
    void TearDown() override
    {
        SetProgramDir(old_);
        fs::remove_all(dir_);
        DeviceList().clear();
    }
    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // test reads it.
    void Write(const char* name, const char* text) { std::ofstream(dir_ / "DEV" / name) << text; }

    std::string old_;
    fs::path dir_;
};

TEST_F(DevFiles, IncludesAreReadOnceAndTheListIsSorted)
{
    // Entries that must add nothing: a file that does not exist, the keys NotAFile and X1, and the
    // D1 line under Power-On Tests, which is not a manufacturer.
    Write("MAIN.DEV", "[Options]\nName=Main\n[Files]\nFile1=PART\nFile2=MISSING\nFile3=MAIN\nNotAFile=PART\n"
                      "[Power-On Tests]\nD1=T,T,MPU,0\n[Zilog]\nD1=z,Z86,MPU\nX1=ignored,IGN\n"
                      "[AMD]\nD2=e,AM27C256,EPROM,0x12\n");
    // PART includes MAIN again and itself: the cycle stops.
    Write("part.dev", "[Files]\nFile1=MAIN\nFile2=PART\n[amd]\nD1=e2,AM27C256,EPROM,0x13\n[Atmel]\nD1=m,AT89C51\n");
    INIStream stream(ResolvePath(DevFilePath("MAIN")), 1);
    ReadDevFile(stream);
    std::vector<std::string> order;
    for (auto& d : DeviceList())
        order.push_back(d->manufacturer + " " + d->device + " " + d->driver);
    // Sorting ignores case, otherwise amd would come after Zilog. Both AM27C256 entries stay, and
    // none appears twice although PART names MAIN again.
    EXPECT_EQ(order, (std::vector<std::string>{"AMD AM27C256 e", "amd AM27C256 e2", "Atmel AT89C51 m", "Zilog Z86 z"}));
}

TEST_F(DevFiles, AFileWithoutDeviceLinesAddsNothing)
{
    Write("EMPTY.DEV", "[Options]\nName=Empty\n");
    INIStream stream(ResolvePath(DevFilePath("EMPTY")), 1);
    ReadDevFile(stream);
    EXPECT_TRUE(DeviceList().empty());
}

} // namespace
