// The serial-port and port I/O built-ins from compiled scripts, over the simulated UARTs: what
// InitCOM writes, sending and receiving through the model's queue, the status line, and ports
// refused where the system gives no access.
#include "BuiltinCaseSupport.h"

#include "platform/ports/PortSpace.h"
#include "script/RunControl.h"

#include "common/MessagePump.h"

#include <QCoreApplication>
#include <QTimer>
#include <gtest/gtest.h>

using namespace scripttest;

namespace {

// Scripts drive the serial and port built-ins against simulated ports, and the tests read back
// what was written or sent, or feed in what is to be received. SetUp hands the simulation to the
// port layer but keeps a plain pointer to it, which is good only while that back end stays
// installed. The pump hook lets the event loop run inside a waiting built-in, so timers set before
// the script can act in the middle of a receive. TearDown removes both before the base class
// cleans up.
class SerialPorts : public CompiledScriptTest {
protected:
    void SetUp() override
    {
        CompiledScriptTest::SetUp();
        auto ports = std::make_unique<SimulatedPorts>();
        sim = ports.get();
        SetPortBackEnd(std::move(ports));
        // The frame's pump, as start-up installs it.
        SetPumpHook([] { QCoreApplication::processEvents(); });
    }
    void TearDown() override
    {
        SetPortBackEnd(nullptr);
        SetPumpHook(nullptr);
        CompiledScriptTest::TearDown();
    }
    SimulatedPorts* sim = nullptr;
};

TEST_F(SerialPorts, InitComProgramsTheUartInOrder)
{
    EXPECT_EQ(Run("void main() { InitCOM(0, 9600, 2, 8, 1, 3); }"), "");
    // The first write, 0x80 to the line control register, opens the divisor latch, so the next two
    // set the divisor's high and low bytes: 115200 / 9600 = 12, or 0x000C. Writing 0x03 then
    // closes the latch and sets 8 data bits, no parity and 1 stop bit. In another order the
    // divisor bytes would land in other registers.
    std::vector<PortWrite> expected = {
        {0x3FB, 0x80, 1}, {0x3F9, 0x00, 1}, {0x3F8, 0x0C, 1}, {0x3FB, 0x03, 1}, {0x3FC, 0x03, 1}};
    EXPECT_EQ(sim->Writes(), expected);
    EXPECT_EQ(sim->Divisor(0x3F8), 12);

    sim->ClearWrites();
    Run("void main() { InitCOM(1, 300, 1, 7, 2, 0); }", "B");
    // 0x1E is 0x02 for 7 data bits, 0x04 for 2 stop bits and 0x18 for even parity. The divisor is
    // 115200 / 300 = 384, which needs both of its bytes.
    EXPECT_EQ(sim->LineControl(0x2F8), 0x1E) << "even parity, 7 data bits, 2 stop bits";
    EXPECT_EQ(sim->Divisor(0x2F8), 384);
}

TEST_F(SerialPorts, BadPortsAndBaudZeroWriteNothing)
{
    Run("void main() { InitCOM(4, 9600, 2, 8, 1, 3); }");
    EXPECT_EQ(FirstErrorLine(), "InitCOM():  Invalid COM port number: 4");
    Run("void main() { InitCOM(0, 0, 2, 8, 1, 3); }", "B");
    // Looked for anywhere in the collected errors, not as their first line.
    EXPECT_NE(ScriptFixture::Errors().find("InitCOM():  Baud rate 0 cannot be set: nothing was written to the port"),
              std::string::npos);
    EXPECT_TRUE(sim->Writes().empty());
}

TEST_F(SerialPorts, SendsAndReceivesThroughTheModel)
{
    sim->Receive(0x2E8, "ok");
    // The receives must run from left to right to print ok0. The third finds the queue empty and,
    // with a time limit of 0, gives 0 at once.
    EXPECT_EQ(Run("void main() { SendCOM(3, 'H', 1); SendCOM(3, 'i', 0);\n"
                  " printf(\"%c%c%d\", ReceiveCOM(3, 0), ReceiveCOM(3, 0), ReceiveCOM(3, 0)); }"),
              "ok0");
    EXPECT_EQ(sim->Transmitted(0x2E8), "Hi");
}

TEST_F(SerialPorts, StatusReportsTheBaseAddress)
{
    sim->Receive(0x2F8, "x");
    // 0x61 is 0x01 for a byte waiting to be read plus 0x20 and 0x40 for an empty transmitter.
    EXPECT_EQ(Run("void main() { printf(\"%02X\", StatusCOM(1)); }"), "61");
    EXPECT_NE(ScriptFixture::Errors().find("02F8: Status = 61"), std::string::npos) << ScriptFixture::Errors();
}

TEST_F(SerialPorts, AReceiveWaitsWithTheWindowsServed)
{
    // The byte arrives from the event loop while the built-in waits: only a wait that pumps sees it.
    QTimer::singleShot(50, [this] { sim->Receive(0x3F8, "Z"); });
    EXPECT_EQ(Run("void main() { printf(\"%c\", ReceiveCOM(0, 5000)); }"), "Z");
}

TEST_F(SerialPorts, AScriptTerminatedDuringAReceiveGoesNoFurther)
{
    QTimer::singleShot(50, [] { TerminateAllCommandFiles(); });
    // The receive is an argument of the first printf, so not even that call may print once the
    // script is terminated.
    EXPECT_EQ(Run("void main() { printf(\"%d\", ReceiveCOM(0, 5000)); printf(\" after\"); }"), "");
}

TEST_F(SerialPorts, PortsAndRefusedMemory)
{
    sim->SetInput(0x300, 0x34);
    sim->SetInput(0x301, 0x12);
    // inport joins two neighbouring bytes with the lower address as the low byte: 0x34 and 0x12
    // give 0x1234. outport must show up as one write of size 2, not as two single bytes. The
    // refused peekb yields 0 and the script goes on.
    EXPECT_EQ(Run("void main() { outportb(0x378, 0x55); outport(0x37A, 0x1234);\n"
                  " printf(\"%X %X %d\", inport(0x300), inportb(0x301), peekb(0, 0x417)); }"),
              "1234 12 0");
    std::vector<PortWrite> expected = {{0x378, 0x55, 1}, {0x37A, 0x1234, 2}};
    EXPECT_EQ(sim->Writes(), expected);
    EXPECT_NE(ScriptFixture::Errors().find("Function 'peekb' is inoperable"), std::string::npos);
}

TEST_F(SerialPorts, NoPortAccessWithoutTheSystemsLeave)
{
    // With no back end a write is reported and a read gives 0, but neither stops the script.
    SetPortBackEnd(nullptr);
    EXPECT_EQ(Run("void main() { outportb(0x378, 1); printf(\"%d\", inportb(0x378)); }"), "0");
    EXPECT_NE(ScriptFixture::Errors().find("Function 'outportb' is inoperable"), std::string::npos);
}

} // namespace
