// The Addresses page's rules: the three address fields of a sub-level, the split and the buffer end.
#pragma once

#include <cstdint>
#include <string>

class SubLevel;

// Split selections 0-6: none, even byte, odd byte, byte 0 to byte 3.
uint32_t SplitFactor(uint32_t split);
uint32_t SplitOffset(uint32_t split);
// Only byte and word areas are split; bit and double-word areas keep "No split".
bool SplitAllowed(const SubLevel& level);

// The last buffer unit that the range reaches: buffer start + (chip end - chip start), spread
// over the split's bytes.
uint64_t BufferEndUnit(const SubLevel& level, uint32_t chipStart, uint32_t chipEnd, uint32_t bufferStart,
                       uint32_t split);

struct AddressTexts {
    std::string chipStart;
    std::string chipEnd;
    std::string bufferStart;
};

enum class AddressField { None, ChipStart, ChipEnd, BufferStart };

// Checks the fields in order and stores each good value into the sub-level (and its key into
// the device's section) as it goes; the first bad one is reported and named. bufferEnd is the
// last buffer unit reached.
AddressField ValidateAddressTexts(SubLevel& level, uint32_t split, const AddressTexts& texts, uint64_t& bufferEnd);
// "%lX" of the sub-level's values.
AddressTexts AddressTextsOf(const SubLevel& level);
