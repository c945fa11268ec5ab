// Target memory over the chip object: its unit operations and access flags.
#include "symbols/ChipMemory.h"

#include "frame/main/UtilityOps.h"
#include "programmer/ChipZENTA.h"

namespace {

// The programmer's chip reads a space without a sub-level as nothing at all; here that is an
// access failure, so that no value is invented.
bool HasSpace(Chip* chip, uint16_t space)
{
    return !dynamic_cast<ChipZENTA*>(chip) || GetSubLevel(chip, space) != nullptr;
}

} // namespace

uint16_t ChipMemory::GetUnitSize(uint16_t space) const
{
    Chip* chip = TheChip();
    return chip && HasSpace(chip, space) ? chip->GetUnitSize(space) : 0;
}

uint32_t ChipMemory::GetLastAddress(uint16_t space) const
{
    Chip* chip = TheChip();
    return chip && HasSpace(chip, space) ? chip->GetLastAddress(space) : 0;
}

bool ChipMemory::ReadUnits(void* dst, uint32_t address, uint16_t count, uint16_t space)
{
    Chip* chip = TheChip();
    if (!chip)
        return false;
    if (!HasSpace(chip, space)) {
        chip->accessError = 1;
        return false;
    }
    // The chip's flag stays set for its callers; this read answers for itself alone.
    uint8_t before = chip->accessError;
    chip->accessError = 0;
    chip->ReadUnits(static_cast<uint8_t*>(dst), address, count, space);
    bool ok = chip->accessError == 0;
    chip->accessError |= before;
    return ok;
}

bool ChipMemory::WriteUnits(const void* src, uint32_t address, uint16_t count, uint16_t space)
{
    Chip* chip = TheChip();
    if (!chip)
        return false;
    // A write that is lost tells the callers that care through the access-error flag, as a
    // failed read does.
    if (!HasSpace(chip, space)) {
        chip->accessError = 1;
        return false;
    }
    chip->WriteUnits(static_cast<const uint8_t*>(src), address, count, space);
    if (chip->shortWrite != 0) {
        chip->accessError = 1;
        return false;
    }
    return true;
}

bool ChipMemory::IsAddressValid(uint16_t space, uint32_t address) const
{
    Chip* chip = TheChip();
    return chip && HasSpace(chip, space) && chip->IsAddressValid(0, space, address);
}

uint8_t ChipMemory::GetAddrSpaceByLetter(char letter) const
{
    Chip* chip = TheChip();
    return chip ? chip->GetSpaceByLetter(letter) : kNoSpace;
}

uint32_t ChipMemory::GetCurrentPC() const
{
    Chip* chip = TheChip();
    return chip ? chip->GetPC() : 0;
}

void ChipMemory::MarkAccessError()
{
    if (Chip* chip = TheChip())
        chip->accessError = 1;
}

void InstallChipMemory()
{
    static ChipMemory memory;
    SetTargetMemory(&memory);
    // Address fields are checked against the chip's spaces; a space without a sub-level has
    // no valid address.
    Neighbour::SetAddressValidator([](uint16_t space, uint32_t address) { return memory.IsAddressValid(space, address); });
}
