// The dump header's checksum, kept per sub-level.
#include "buffers/dump/DumpChecksum.h"

#include "buffers/blockops/BlockOps.h"
#include "common/GlobalMemBlock.h"
#include "programmer/Buffer.h"

#include <algorithm>
#include <map>

namespace {

// Sums a sub-level's chip range and remembers the latest result for each sub-level, so that
// repeated requests need not read the memory again. DumpChecksum resolves the id, limits the range
// to the space, and returns the kept sum when memory block, write serial, range, unit size and bit
// flag all match; otherwise it stores the new key and sums afresh. An id without a sub-level or
// memory gives 0 and leaves no entry.
struct Kept {
    const GlobalMemBlock* memory = nullptr;
    uint64_t serial = 0;
    uint32_t start = 0, end = 0, unitSize = 0;
    bool bits = false;
    uint32_t sum = 0;
};

std::map<const SubLevel*, Kept>& KeptSums()
{
    static std::map<const SubLevel*, Kept> kept;
    return kept;
}

uint64_t g_computations = 0;

} // namespace

uint32_t DumpChecksum(uint16_t id)
{
    const SubLevel* level = FindSubLevel(id);
    if (!level || !level->memory)
        return 0;
    const BlockSpace space = SpaceOfSubLevel(*level);
    if (!space.memory)
        return 0;
    const uint32_t end = std::min(level->chipEnd, space.lastAddress);
    // A new entry has a null memory pointer, which cannot equal the non-null one here, so the
    // first call always computes.
    Kept& k = KeptSums()[level];
    if (k.memory == space.memory && k.serial == space.memory->WriteSerial() && k.start == level->chipStart &&
        k.end == end && k.unitSize == space.unitSize && k.bits == space.bits)
        return k.sum;
    k.memory = space.memory;
    k.serial = space.memory->WriteSerial();
    k.start = level->chipStart;
    k.end = end;
    k.unitSize = space.unitSize;
    k.bits = space.bits;
    // A start beyond the limited end gives 0; that result is kept and counted like any other.
    k.sum = level->chipStart <= end ? BlockChecksum(space, level->chipStart, end) : 0;
    ++g_computations;
    return k.sum;
}

uint64_t DumpChecksumComputations()
{
    return g_computations;
}
