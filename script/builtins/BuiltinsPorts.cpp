// The scripts' built-ins for serial ports and port I/O.
//
// The serial built-ins drive the PC's four UARTs through their registers (the 8250/16550 layout)
// over the port helpers, so the simulator answers them in tests and real hardware where the
// system allows it. The segmented-memory functions of the old runtime are always refused.
#include "script/builtins/HandlerFamilies.h"

#include "common/LowLevel.h"
#include "common/Message.h"
#include "frame/DoMessage.h"
#include "platform/OsFamily.h"
#include "script/CommandFile.h"
#include "script/RunControl.h"
#include "script/builtins/ArgChecks.h"
#include "script/builtins/PumpedWait.h"

namespace {

// UART registers, as offsets from the port's base address.
constexpr uint16_t kData = 0;         // transmit holding / receive buffer; divisor low byte
constexpr uint16_t kDivisorHigh = 1;  // while the divisor latch is open
constexpr uint16_t kLineControl = 3;  // bit 7 opens the divisor latch
constexpr uint16_t kModemControl = 4;
constexpr uint16_t kLineStatus = 5;   // bit 0 data ready, bit 5 transmitter empty
constexpr uint8_t kDataReady = 0x01;
constexpr uint8_t kTransmitterEmpty = 0x20;
constexpr int kSendStatusReads = 10000;

constexpr uint16_t kMsgInoperable = 6522;
constexpr uint16_t kMsgBaudZero = 6980;

bool CheckScriptPortWrite(const char* function)
{
    if (!IsWindowsNT())
        return true;
    ErrorMsg(kMsgInoperable, function);
    return false;
}

uint8_t ScriptInportb(uint16_t port)
{
    return inportb(port);
}

uint32_t ScriptOutp(uint16_t port, uint32_t value)
{
    if (CheckScriptPortWrite("outp"))
        outportb(port, static_cast<uint8_t>(value));
    return value;
}

uint32_t Arg(unsigned index)
{
    return Interp().argWords[index];
}

uint32_t InitCom(StackFrame&)
{
    uint32_t base = CheckComPort();
    if (!base)
        return 0;
    uint32_t baud = Arg(1);
    // The divisor of 0 baud is undefined: nothing is written.
    if (baud == 0) {
        RaiseBuiltinError(kMsgBaudZero);
        return 0;
    }
    auto port = static_cast<uint16_t>(base);
    uint32_t parity = Arg(2), dataBits = Arg(3), stopBits = Arg(4), modem = Arg(5);
    uint32_t divisor = 115200 / baud;
    ScriptOutp(port + kLineControl, 0x80);
    ScriptOutp(port + kDivisorHigh, (divisor / 256) & 0xFF);
    ScriptOutp(port + kData, divisor & 0xFF);
    uint32_t lineControl = ((dataBits - 5) & 3) | (((stopBits - 1) & 1) * 4);
    if (parity != 2)
        lineControl |= ((parity & 1) * 16) | 8;
    ScriptOutp(port + kLineControl, lineControl);
    ScriptOutp(port + kModemControl, modem & 0xFF);
    return 0;
}

uint32_t SendCom(StackFrame&)
{
    uint32_t base = CheckComPort();
    if (!base)
        return 0;
    auto port = static_cast<uint16_t>(base);
    if (Arg(2))
        for (int i = 0; i < kSendStatusReads && !(ScriptInportb(port + kLineStatus) & kTransmitterEmpty); ++i) {
        }
    // Written also when the transmitter never became ready.
    ScriptOutp(port + kData, Arg(1));
    return 0;
}

// Waits for a byte until the time-out, pumping messages meanwhile so that the windows stay
// usable; a script terminated during the wait gets 0 and goes no further.
uint32_t ReceiveCom(StackFrame& frame)
{
    uint32_t base = CheckComPort();
    if (!base)
        return 0;
    auto port = static_cast<uint16_t>(base);
    auto ready = [port] { return (ScriptInportb(port + kLineStatus) & kDataReady) != 0; };
    if (ready())
        return ScriptInportb(port + kData);
    auto timeout = static_cast<int32_t>(NormalizeValue(6, Arg(1)));
    if (timeout <= 0)
        return 0;
    if (!PumpedWait(frame.running, static_cast<uint32_t>(timeout), ready))
        return 0;
    return ScriptInportb(port + kData);
}

uint32_t StatusCom(StackFrame&)
{
    uint32_t base = CheckComPort();
    if (!base)
        return 0;
    uint8_t status = ScriptInportb(static_cast<uint16_t>(base + kLineStatus));
    DoMessage("sni", "%04X: Status = %02X\n", unsigned(base), unsigned(status));
    return status;
}

// ---- Port I/O -----------------------------------------------------------------------------------

uint32_t InportB(StackFrame&)
{
    return inportb(static_cast<uint16_t>(Arg(0)));
}

uint32_t Inport(StackFrame&)
{
    return inport(static_cast<uint16_t>(Arg(0)));
}

uint32_t OutportB(StackFrame&)
{
    outportb(static_cast<uint16_t>(Arg(0)), static_cast<uint8_t>(Arg(1)));
    return 0;
}

uint32_t Outport(StackFrame&)
{
    outport(static_cast<uint16_t>(Arg(0)), static_cast<uint16_t>(Arg(1)));
    return 0;
}

// The old runtime's segmented memory does not exist here.
template <const char* Name>
uint32_t RefusedMemory(StackFrame&)
{
    ErrorMsg(kMsgInoperable, Name);
    return 0;
}
constexpr char kPeek[] = "peek";
constexpr char kPeekb[] = "peekb";
constexpr char kPoke[] = "poke";
constexpr char kPokeb[] = "pokeb";

constexpr NamedHandler kHandlers[] = {
    {"Bi_InitCOM", &InitCom},
    {"Bi_SendCOM", &SendCom},
    {"Bi_ReceiveCOM", &ReceiveCom},
    {"Bi_StatusCOM", &StatusCom},
    {"Bi_inportb", &InportB},
    {"Bi_inport", &Inport},
    {"Bi_outportb", &OutportB},
    {"Bi_outport", &Outport},
    {"Bi_peek", &RefusedMemory<kPeek>},
    {"Bi_peekb", &RefusedMemory<kPeekb>},
    {"Bi_poke", &RefusedMemory<kPoke>},
    {"Bi_pokeb", &RefusedMemory<kPokeb>},
};

} // namespace

std::span<const NamedHandler> PortHandlers()
{
    return kHandlers;
}
