// One memory-block operation as the dialog hands it over: its checks, its run and its reports.
#pragma once

#include "buffers/blockops/BlockOps.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Option keys of the block operations (options file, section "Options").
extern uint8_t BlockOpType;          // 0 Fill ... 8 XOR
extern uint16_t BlockOpDestBuffer;   // 0xFFFF: none remembered
extern uint16_t BlockOpDestSubLevel; // 0xFFFF: none remembered
extern uint8_t WriteCsmToDest;
extern uint8_t NegateCheckSum;
void RegisterBlockOpOptionKeys();

enum BlockOpKind : uint8_t { OpFill, OpSearch, OpCopy, OpCompare, OpInvert, OpChecksum, OpAnd, OpOr, OpXor };
constexpr bool OpUsesDestination(uint8_t op) { return op >= OpCopy; }

struct BlockOpRequest {
    uint8_t op = OpFill;
    uint16_t sourceId = 0;
    uint16_t destId = 0;
    uint32_t start = 0;
    uint32_t end = 0;
    uint32_t destStart = 0;
    std::string valueText; // the fill or search list
    uint32_t operand = 0;  // AND, OR, XOR
};

// Which field a refused request points at.
enum class BlockOpField { None, Start, End, DestStart };

// The checks before the run, each reported with its message: addresses in their spaces, start not
// above end, the destination big enough. The field to focus, None when the request may run.
BlockOpField CheckBlockOpRequest(const BlockOpRequest& request);

// Where the operation reports. The search shows each hit (the dump window moves there) and asks
// whether to go on; the compare asks the same about each mismatch.
struct BlockOpHost {
    std::function<void(uint16_t id, uint32_t address)> showHit;
    std::function<bool(uint32_t address)> findNext;
    std::function<bool(const BlockMismatch&)> continueComparing;
};

// Runs the request inside the busy scope "Block operation..."; writing operations redraw every
// window at their end, the search at each hit. A value list that does not parse writes nothing.
void RunBlockOperation(const BlockOpRequest& request, const BlockOpHost& host);

// "Data found at address:\r\n" and the address; the mismatch text of message 5184.
std::string DataFoundText(uint32_t address);
std::string DataMismatchText(const BlockMismatch& m);
