// Port helpers over the chosen back end, the target-driver gate and the status bytes.
#include "common/LowLevel.h"

#include "common/Message.h"
#include "platform/OsFamily.h"
#include "platform/ports/PortSpace.h"

#include <cstring>

namespace {

// Checks every port access before it reaches the back end, and exchanges data with a target driver
// through one register block shared by the whole process. CallTargetDriver puts the command number
// in word 0 and calls the installed entry. DriverCallback loads the same block, so a callback made
// during a call replaces the registers that the call set up.
constexpr unsigned kMsgInoperable = 6522;

TargetRegisterBlock g_block;

void EmptyTargetEntry(TargetRegisterBlock*, uint32_t) {}
TargetDriverEntry g_entry = EmptyTargetEntry;

DriverCallbackHandler g_handlers[1] = {nullptr};

uint8_t g_targetSpace = 0;
uint8_t g_status[2] = {0, 0};

} // namespace

bool CheckPortAccess(const char* functionName)
{
    // The family test comes first, so on Windows NT the back end is not asked.
    if (!IsWindowsNT() && CurrentPorts().Permits())
        return true;
    DoMessage("m", kMsgInoperable, functionName ? functionName : "");
    return false;
}

uint8_t inportb(uint16_t port)
{
    return CheckPortAccess("inportb") ? CurrentPorts().In8(port) : 0;
}

uint16_t inport(uint16_t port)
{
    return CheckPortAccess("inport") ? CurrentPorts().In16(port) : 0;
}

void outportb(uint16_t port, uint8_t value)
{
    if (CheckPortAccess("outportb"))
        CurrentPorts().Out8(port, value);
}

void outport(uint16_t port, uint16_t value)
{
    if (CheckPortAccess("outport"))
        CurrentPorts().Out16(port, value);
}

TargetRegisterBlock& SharedRegisterBlock()
{
    return g_block;
}

void SetTargetDriverEntry(TargetDriverEntry entry)
{
    // Never leaves g_entry null, which lets CallTargetDriver call it without a test.
    g_entry = entry ? entry : EmptyTargetEntry;
}

void CallTargetDriver(uint32_t function)
{
    g_block.registers[0] = function;
    g_entry(&g_block, function);
}

void DriverCallback(uint32_t* registers)
{
    if (!registers)
        return;
    // The caller must supply six 32-bit words (24 bytes): all are read here and written back at
    // the end, even when the function number was refused.
    std::memcpy(g_block.registers, registers, sizeof g_block.registers);
    const uint32_t n = registers[0];
    // An empty slot is reported like a number outside the table: there is nothing to call.
    if (n < 1 && g_handlers[n])
        g_handlers[n](g_block);
    else
        DoMessage("s", "Driver Callback: invalid function number: %u", n);
    std::memcpy(registers, g_block.registers, sizeof g_block.registers);
}

void SetDriverCallbackHandler(DriverCallbackHandler handler)
{
    g_handlers[0] = handler;
}

void WriteTargetMemory(const void*, uint32_t, uint16_t, uint8_t addressSpace)
{
    g_targetSpace = addressSpace;
}

void ReadTargetMemory(void*, uint32_t, uint16_t, uint8_t addressSpace)
{
    g_targetSpace = addressSpace;
}

void SetStatusFlag()
{
    g_status[0] |= 0x10;
}

uint16_t IsStatusFlagSet()
{
    return (g_status[1] & 0x80) ? 1 : 0;
}
