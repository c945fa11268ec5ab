/*
 * Checks port access and driver callbacks through replaceable global hooks. The fixture installs a
 * message handler that records reports in g_messages, so a test can call a port or driver function
 * and then inspect what was reported, what reached the back end and what the registers hold. These
 * hooks outlive a single test, so TearDown resets them before the next one runs.
 */
#include "common/LowLevel.h"

#include "common/Message.h"
#include "platform/OsFamily.h"
#include "platform/ports/PortSpace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Captured {
    std::string flags;
    std::string text;
};
std::vector<Captured> g_messages;

// Keeps the flags and the text: the string id for "m", the formatted text for "s".
int Capture(const char* flags, FmtArgs args)
{
    Captured c{flags, ""};
    // The sum gives the id whether it arrived in u or in i, as long as the other is zero.
    if (c.flags == "m")
        c.text = std::to_string(args[0].u + static_cast<uint64_t>(args[0].i)) + ":" +
                 (args.size() > 1 ? std::string(args[1].s) : "");
    else
        c.text = FormatChecked(args[0].s, args.subspan(1));
    g_messages.push_back(c);
    return 1;
}

class LowLevelTest : public testing::Test {
protected:
    void SetUp() override
    {
        g_messages.clear();
        SetMessageHandler(Capture);
    }
    void TearDown() override
    {
        SetMessageHandler(nullptr);
        SetWindowsNTForTests(false);
        SetPortBackEnd(nullptr);
        SetDriverCallbackHandler(nullptr);
        SetTargetDriverEntry(nullptr);
    }
};

TEST_F(LowLevelTest, RefusedPortsReportTheFunctionAndTouchNothing)
{
    SetPortBackEnd(std::make_unique<RefusedPorts>());
    EXPECT_EQ(inportb(0x3F8), 0);
    EXPECT_EQ(inport(0x378), 0);
    outportb(0x3F8, 1);
    outport(0x3F8, 1);
    // One report per call, in call order, which lets the loop pair message i with names[i].
    ASSERT_EQ(g_messages.size(), 4u);
    const char* names[] = {"inportb", "inport", "outportb", "outport"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g_messages[i].flags, "m");
        EXPECT_EQ(g_messages[i].text, std::string("6522:") + names[i]);
    }
}

TEST_F(LowLevelTest, PermittedPortsReachTheBackEnd)
{
    auto owned = std::make_unique<SimulatedPorts>();
    // Ownership moves to the port layer on the next line; this raw pointer serves only until
    // TearDown replaces the back end.
    SimulatedPorts* sim = owned.get();
    SetPortBackEnd(std::move(owned));
    sim->SetInput(0x379, 0x5A);
    EXPECT_EQ(inportb(0x379), 0x5A);
    outportb(0x378, 0x11);
    outport(0x278, 0xBEEF);
    // The last field is the width in bytes: 1 from outportb, 2 from outport.
    EXPECT_EQ(sim->Writes(), (std::vector<PortWrite>{{0x378, 0x11, 1}, {0x278, 0xBEEF, 2}}));
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(LowLevelTest, TheRefusedFamilyGetsNoPortAccessEvenWithABackEnd)
{
    auto owned = std::make_unique<SimulatedPorts>();
    SimulatedPorts* sim = owned.get();
    SetPortBackEnd(std::move(owned));
    SetWindowsNTForTests(true);
    sim->SetInput(0x379, 0x5A);
    // The back end would answer 0x5A, so a zero shows it was not consulted.
    EXPECT_EQ(inportb(0x379), 0);
    outportb(0x378, 1);
    EXPECT_TRUE(sim->Writes().empty());
    ASSERT_EQ(g_messages.size(), 2u);
    EXPECT_EQ(g_messages[0].text, "6522:inportb");
}

TEST_F(LowLevelTest, DriverCallbackWithoutAHandlerReportsAndKeepsRegisters)
{
    for (uint32_t n : {0u, 1u, 7u}) {
        g_messages.clear();
        uint32_t regs[kDriverRegisters] = {n, 10, 20, 30, 40, 50};
        DriverCallback(regs);
        ASSERT_EQ(g_messages.size(), 1u);
        EXPECT_EQ(g_messages[0].flags, "s");
        EXPECT_EQ(g_messages[0].text, "Driver Callback: invalid function number: " + std::to_string(n));
        EXPECT_EQ(regs[5], 50u);
        // The registers reach the shared block even when no handler takes the call.
        EXPECT_EQ(SharedRegisterBlock().registers[1], 10u);
    }
}

TEST_F(LowLevelTest, DriverCallbackRunsSlotZeroOnTheBlock)
{
    SetDriverCallbackHandler([](TargetRegisterBlock& block) { block.registers[2] = block.registers[1] * 2; });
    uint32_t regs[kDriverRegisters] = {0, 21, 0, 0, 0, 0};
    DriverCallback(regs);
    // The handler's result is copied back to the caller's array: 21 * 2 = 42.
    EXPECT_EQ(regs[2], 42u);
    EXPECT_TRUE(g_messages.empty());
}

TEST_F(LowLevelTest, CallTargetDriverReachesTheInstalledEntry)
{
    // Static, so that the lambda below can write it without a capture.
    static uint32_t seen = 99;
    CallTargetDriver(4); // the empty routine
    SetTargetDriverEntry([](TargetRegisterBlock* block, uint32_t function) {
        seen = function;
        block->registers[1] = 0x1234;
    });
    CallTargetDriver(5);
    EXPECT_EQ(seen, 5u);
    // The entry never writes register 0, so the 5 was put there by CallTargetDriver.
    EXPECT_EQ(SharedRegisterBlock().registers[0], 5u);
    EXPECT_EQ(SharedRegisterBlock().registers[1], 0x1234u);
}

} // namespace
