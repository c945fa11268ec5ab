// Data-file format numbers, one numbering for the dialogs, options, session file and scripts.
#pragma once

#include <cstdint>

enum DataFormat : uint16_t {
    kFormatIntelHex = 0,  // standard or extended
    kFormatBinary = 1,    // binary image
    kFormatMotorolaS = 2,
    kFormatPof = 3,
    kFormatJedec = 4,
    kFormatPrg = 5,       // Intel HEX with the records at FFFE and FFFF first
    kFormatHoltekOtp = 6, // load only
};

// A save up to a unit whose byte address passes 0xFFFF needs extended linear address records.
// The product is taken in 64 bits: a large double-word area must not wrap back to "standard".
inline bool NeedsExtendedIntelHex(unsigned unitSize, uint32_t lastUnit)
{
    return static_cast<uint64_t>(unitSize) * lastUnit > 0xFFFF;
}
