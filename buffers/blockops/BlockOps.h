// The memory-block operations over a sub-level's paged memory: fill, search, compare, checksum,
// copy and the logical operations, page by page.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

class GlobalMemBlock;
class SubLevel;

// One address space as the block operations see it. Addresses are unit numbers; a unit as a read
// buffer holds it is one byte (0 or 1) for a bit, else its bytes little-endian.
struct BlockSpace {
    GlobalMemBlock* memory = nullptr;
    uint32_t unitSize = 1; // bytes of one unit in a read buffer: 1, 2 or 4
    bool bits = false;     // units are bits, packed eight to a byte
    uint32_t lastAddress = 0;
};

// The space of a sub-level (its area's unit, its size); a sub-level without memory gives a space
// without memory, on which every operation does nothing.
BlockSpace SpaceOfSubLevel(const SubLevel& level);
// The space of a buffer and sub-level id, or none when the id names no sub-level.
std::optional<BlockSpace> SpaceOfId(uint16_t id);

// count units from address, as a read buffer holds them; the range must lie in the space.
void ReadBlockUnits(const BlockSpace& space, uint32_t address, uint32_t count, uint8_t* dst);
void WriteBlockUnits(const BlockSpace& space, uint32_t address, uint32_t count, const uint8_t* src);
// One unit zero-extended to 32 bits.
uint32_t ReadBlockUnit(const BlockSpace& space, uint32_t address);

// Units start..end take the values in turn, starting again after the last one; a unit takes the
// low bytes of its value, a bit is set by a non-zero low byte.
void BlockFill(const BlockSpace& space, uint32_t start, uint32_t end, std::span<const uint32_t> values);

// The first address p >= from with p + values - 1 <= end whose units, zero-extended, equal the
// values in order; none when there is no such place.
std::optional<uint32_t> BlockSearch(const BlockSpace& space, uint32_t from, uint32_t end,
                                    std::span<const uint32_t> values);

struct BlockMismatch {
    uint32_t sourceAddress = 0;
    uint32_t destAddress = 0;
    uint32_t sourceValue = 0;
    uint32_t destValue = 0;
};
// The first source unit from..end that differs (zero-extended) from the destination unit in step
// from destFrom; the destination range must hold end - from + 1 units.
std::optional<BlockMismatch> BlockCompare(const BlockSpace& source, uint32_t from, uint32_t end,
                                          const BlockSpace& dest, uint32_t destFrom);

// The units start..end, zero-extended, summed into 32 bits that wrap around.
uint32_t BlockChecksum(const BlockSpace& space, uint32_t start, uint32_t end);

enum class BlockOp { Copy, Invert, And, Or, Xor };

// The units the destination takes for the source range start..end: the range's bytes in
// destination units, the last one only partly filled when the sizes do not divide.
uint64_t DestUnitsFor(const BlockSpace& source, uint32_t start, uint32_t end, const BlockSpace& dest);

// Applies op (with operand for And, Or, Xor) to the source range and writes the result from
// destStart. The source is taken as it was before the operation, also where the ranges overlap.
// With equal unit sizes each destination unit takes its source unit; otherwise the source bytes
// are laid into the destination units in order, and a last unit that gets only part of its
// bytes has the rest 0. On a bit destination a unit is set when the low byte of its result (the
// byte written) is non-zero, and Invert sets a bit exactly when the value taken for it is 0.
void BlockTransform(BlockOp op, uint32_t operand, const BlockSpace& source, uint32_t start, uint32_t end,
                    const BlockSpace& dest, uint32_t destStart);
