// Port helpers, the target-driver call gate and its callback entry, and the two status bytes.
#pragma once

#include <cstdint>

// Port access, refused on the Windows NT family and by the refusing back end (platform/ports):
// a refused access reports 6522 with the function's name; reads give 0 and writes do nothing.
bool CheckPortAccess(const char* functionName);
uint8_t inportb(uint16_t port);
uint16_t inport(uint16_t port);
void outportb(uint16_t port, uint8_t value);
void outport(uint16_t port, uint16_t value);

struct RegisterRecord;
struct TargetDescriptor;

// Register interface of the callback: word 0 is the function number, then five registers.
constexpr unsigned kDriverRegisters = 6;
using DriverCallbackEntry = void (*)(uint32_t* registers);

// The block exchanged with a target driver. The six registers keep their 32-bit words; what
// passes by address (the register record, the descriptor) travels in typed fields beside them.
struct TargetRegisterBlock {
    uint32_t registers[kDriverRegisters] = {}; // [0] function number, [1] register value
    const RegisterRecord* reg = nullptr;
    const TargetDescriptor* descriptor = nullptr;
    DriverCallbackEntry callback = nullptr;
};
TargetRegisterBlock& SharedRegisterBlock();

// A target driver's entry ("START"): takes the block and the command number.
using TargetDriverEntry = void (*)(TargetRegisterBlock* block, uint32_t function);
// The entry that CallTargetDriver reaches; null puts back the empty routine.
void SetTargetDriverEntry(TargetDriverEntry entry);
void CallTargetDriver(uint32_t function);

// The entry handed to a target driver: copies the registers into the block, runs the handler
// of the function number on the block, and copies the block's registers back.
void DriverCallback(uint32_t* registers);
using DriverCallbackHandler = void (*)(TargetRegisterBlock& block);
// The one slot of the handler table (function number 0); the system fills none.
void SetDriverCallbackHandler(DriverCallbackHandler handler);

// Target memory entries: they keep the address space and do nothing else in this edition.
void WriteTargetMemory(const void* buffer, uint32_t address, uint16_t count, uint8_t addressSpace);
void ReadTargetMemory(void* buffer, uint32_t address, uint16_t count, uint8_t addressSpace);

void SetStatusFlag();
uint16_t IsStatusFlagSet();
