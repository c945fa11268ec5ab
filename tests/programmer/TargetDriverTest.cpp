/*
 * Drives TargetDriver through loading, starting, register access and unloading with a fake loader,
 * so no real library is needed. The loader's close function and the two START functions log to
 * g_events, while a message handler collects reports in g_messages; tests compare these logs to
 * prove the order of calls. Register values travel through registers[1] of the block that START
 * receives. The fixture empties both logs and installs the handler before each test. The last test
 * uses the default loader instead, on a path that does not exist.
 */
#include "programmer/TargetDriver.h"

#include "common/Message.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::vector<std::string> g_events;
std::vector<std::string> g_messages;
uint32_t g_written = 0;

// The first byte is the length of the name that follows. The hex escape ends at P, which is not a
// hex digit.
const unsigned char kPcName[] = "\x02PC";
const RegisterRecord kRegisters[] = {{kPcName, {}, 2, 0}, {}};
// The version keeps major in the high byte and minor in the low one, so 0x0203 is reported as 2.3.
const TargetDescriptor kDescriptor{0x0203, "Demo target", kRegisters};

// Hands over the descriptor on start, supplies a fixed value on read and keeps the written one.
// Other codes, such as 11 at shutdown, are only logged.
void GoodStart(TargetRegisterBlock* block, uint32_t function)
{
    g_events.push_back("good " + std::to_string(function));
    if (function == TargetStart)
        block->descriptor = &kDescriptor;
    if (function == TargetReadRegister)
        block->registers[1] = 0x12345678;
    if (function == TargetWriteRegister)
        g_written = block->registers[1];
}

// Leaves the descriptor unset, which makes the load fail after START has already run.
void SilentStart(TargetRegisterBlock*, uint32_t function)
{
    g_events.push_back("silent " + std::to_string(function));
}

// Libraries by name: "good" and "silent" export START, "plain" does not, others are missing.
const TargetModuleLoader kFakeLoader{
    [](const char* path) -> void* {
        // The name literal itself serves as the module handle, so the symbol lookup and the close
        // log can tell the libraries apart. The const_cast only satisfies the void* return type;
        // nothing writes through it.
        for (const char* name : {"good", "silent", "plain"})
            if (!std::strcmp(path, name))
                return const_cast<char*>(name);
        return nullptr;
    },
    [](void* module, const char* symbol) -> void* {
        if (std::strcmp(symbol, "START"))
            return nullptr;
        if (!std::strcmp(static_cast<char*>(module), "good"))
            return reinterpret_cast<void*>(&GoodStart);
        if (!std::strcmp(static_cast<char*>(module), "silent"))
            return reinterpret_cast<void*>(&SilentStart);
        // Reached by plain, which loads but has no START.
        return nullptr;
    },
    [](void* module) { g_events.push_back(std::string("close ") + static_cast<char*>(module)); },
    []() { return std::string("no such library"); },
};

// Flattens a report to flags, number and formatted text; args[1] is the format and the arguments
// after it fill it in.
int Capture(const char* flags, FmtArgs args)
{
    g_messages.push_back(std::string(flags) + " " + std::to_string(args[0].u + static_cast<uint64_t>(args[0].i)) +
                         " " + FormatChecked(args[1].s, args.subspan(2)));
    return 1;
}

class TargetDriverTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_events.clear();
        g_messages.clear();
        SetMessageHandler(Capture);
    }
    void TearDown() override { SetMessageHandler(nullptr); }
};

TEST_F(TargetDriverTest, WithoutADriverEverySlotAnswersNone)
{
    // With nothing loaded, reads give 0 and writes are dropped without any call to START.
    TargetDriver driver(kFakeLoader);
    EXPECT_EQ(driver.GetRegisterTable(), nullptr);
    EXPECT_EQ(driver.GetTargetDriverName(), "");
    EXPECT_EQ(driver.ReadRegister(&kRegisters[0]), 0u);
    driver.WriteRegister(&kRegisters[0], 5);
    EXPECT_TRUE(g_events.empty());
}

TEST_F(TargetDriverTest, LoadsStartsAndAddressesRegisters)
{
    {
        // The inner scope destroys the driver before the log is compared, so shutdown and close
        // are part of it.
        TargetDriver driver(kFakeLoader);
        ASSERT_TRUE(driver.LoadTargetDriver("good"));
        EXPECT_EQ(SharedRegisterBlock().callback, &DriverCallback);
        EXPECT_EQ(driver.GetTargetDriverName(), "Demo target");
        EXPECT_EQ(driver.GetTargetDriverVersion(), "2.3");
        EXPECT_EQ(driver.GetRegisterTable(), kRegisters);

        // Three copies of one record that differ only in size code. The codes do not follow the
        // width: 0 is a byte, 2 a word and 1 a dword, so 0x12345678 is cut to 0x78, to 0x5678 or
        // not at all.
        RegisterRecord byte = kRegisters[0], word = kRegisters[0], dword = kRegisters[0];
        byte.sizeCode = 0;
        word.sizeCode = 2;
        dword.sizeCode = 1;
        EXPECT_EQ(driver.ReadRegister(&byte), 0x78u);
        EXPECT_EQ(driver.ReadRegister(&word), 0x5678u);
        EXPECT_EQ(driver.ReadRegister(&dword), 0x12345678u);
        driver.WriteRegister(&word, 0xABCD);
        EXPECT_EQ(g_written, 0xABCDu);
        EXPECT_EQ(SharedRegisterBlock().reg, &word);
    }
    // Start is 0, the three reads are 4, the write is 5 and shutdown is 11, which must come before
    // the library is closed.
    EXPECT_EQ(g_events, (std::vector<std::string>{"good 0", "good 4", "good 4", "good 4", "good 5", "good 11", "close good"}));
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(TargetDriverTest, FailedLoadsAreReportedAndFreed)
{
    TargetDriver driver(kFakeLoader);
    ASSERT_TRUE(driver.LoadTargetDriver("good"));
    // A library that cannot be loaded leaves the running driver alone.
    EXPECT_FALSE(driver.LoadTargetDriver("missing"));
    EXPECT_EQ(driver.GetTargetDriverName(), "Demo target");
    // A library without START replaces it: the old driver is shut down first.
    EXPECT_FALSE(driver.LoadTargetDriver("plain"));
    EXPECT_EQ(driver.GetRegisterTable(), nullptr);
    EXPECT_FALSE(driver.LoadTargetDriver("silent"));
    EXPECT_EQ(driver.GetTargetDriverName(), "");
    // The missing library leaves no event. The silent one is closed without a shutdown call 11,
    // because it never gave a descriptor.
    EXPECT_EQ(g_events, (std::vector<std::string>{"good 0", "good 11", "close good", "close plain", "silent 0",
                                                  "close silent"}));
    ASSERT_EQ(g_messages.size(), 3u);
    EXPECT_EQ(g_messages[0], "hs 6498 Unable to load DLL: 'missing':\nno such library");
    EXPECT_EQ(g_messages[1], "hs 6498 Unable to load DLL: 'plain':\nno such library");
    EXPECT_EQ(g_messages[2], "hs 6498 Unable to load DLL: 'silent':\nno target descriptor");
}

TEST_F(TargetDriverTest, TheSystemLoaderReportsAMissingLibrary)
{
    TargetDriver driver;
    EXPECT_FALSE(driver.LoadTargetDriver("/nonexistent/target.drv"));
    ASSERT_EQ(g_messages.size(), 1u);
    // Searching backwards from position 0 tests only the prefix; the rest is the system's own
    // error text, which varies.
    EXPECT_EQ(g_messages[0].rfind("hs 6498 Unable to load DLL: '/nonexistent/target.drv':\n", 0), 0u);
}

} // namespace
