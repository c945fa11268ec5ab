/*
 * Drives the simulated ports the way serial and parallel port code would, then reads back the
 * modelled registers, the transmitted text and the log of writes. The last test covers the global
 * back end, which refuses access until one is installed.
 */
#include "platform/ports/PortSpace.h"

#include <gtest/gtest.h>

namespace {

TEST(PortSpace, UartModelProgrammedLikeTheSerialBuiltins)
{
    SimulatedPorts sim;
    // 9600 baud, 8 data bits, 1 stop bit, no parity, DTR and RTS on COM1.
    sim.Out8(0x3FB, 0x80);
    // Bit 7 of the line control register is now set, so 0x3F8 and 0x3F9 take the divisor: 0x000C
    // is 12, and 115200 / 12 = 9600. Writing 0x03 afterwards closes the latch.
    sim.Out8(0x3F9, 0x00);
    sim.Out8(0x3F8, 0x0C);
    sim.Out8(0x3FB, 0x03);
    sim.Out8(0x3FC, 0x03);
    EXPECT_EQ(sim.Divisor(0x3F8), 12);
    EXPECT_EQ(sim.LineControl(0x3F8), 0x03);
    EXPECT_EQ(sim.ModemControl(0x3F8), 0x03);
    EXPECT_EQ(sim.Transmitted(0x3F8), "");
    EXPECT_EQ(sim.Writes(), (std::vector<PortWrite>{
                                {0x3FB, 0x80, 1}, {0x3F9, 0x00, 1}, {0x3F8, 0x0C, 1}, {0x3FB, 0x03, 1}, {0x3FC, 0x03, 1}}));

    // With the latch off, the data register sends and receives.
    sim.Out8(0x3F8, 'O');
    sim.Out8(0x3F8, 'K');
    EXPECT_EQ(sim.Transmitted(0x3F8), "OK");
    EXPECT_EQ(sim.In8(0x3FD), 0x60);
    sim.Receive(0x3F8, "z");
    // Bit 0 reports a waiting byte; reading the data register clears it again.
    EXPECT_EQ(sim.In8(0x3FD), 0x61);
    EXPECT_EQ(sim.In8(0x3F8), 'z');
    EXPECT_EQ(sim.In8(0x3FD) & 1, 0);
    EXPECT_EQ(sim.Transmitted(0x2F8), "");
}

TEST(PortSpace, OtherPortsAnswerTheirInputOrAnOpenBus)
{
    SimulatedPorts sim;
    EXPECT_EQ(sim.In8(0x379), 0xFF);
    sim.SetInput(0x379, 0x78);
    sim.SetInput(0x37A, 0x01);
    EXPECT_EQ(sim.In8(0x379), 0x78);
    // The low byte comes from 0x379 and the high byte from 0x37A.
    EXPECT_EQ(sim.In16(0x379), 0x0178);
    sim.Out16(0x2F8, 0x4241);
    // Only the low byte, 0x41, lands in the data register, yet the log keeps one write of width 2.
    EXPECT_EQ(sim.Transmitted(0x2F8), "A");
    EXPECT_EQ(sim.Writes().back(), (PortWrite{0x2F8, 0x4241, 2}));
}

TEST(PortSpace, RefusedUnlessSetOtherwise)
{
    SetPortBackEnd(nullptr);
    EXPECT_FALSE(CurrentPorts().Permits());
    EXPECT_EQ(CurrentPorts().In8(0x3F8), 0);
    SetPortBackEnd(std::make_unique<SimulatedPorts>());
    EXPECT_TRUE(CurrentPorts().Permits());
    SetPortBackEnd(nullptr);
}

} // namespace
