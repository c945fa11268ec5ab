// JEDEC fuse-map files: a transmission from STX to ETX of fields that end in "*", then its checksum.
#pragma once

#include "buffers/formats/FormatDispatch.h"
#include "buffers/formats/FormatStore.h"

#include <cstdint>
#include <string>

class FormatReport;

constexpr char kJedecStx = 0x02;
constexpr char kJedecEtx = 0x03;
// A number field is a run of at most this many digit characters.
constexpr size_t kJedecMaxDigits = 47;
// The writer reads the fuses in blocks of this many.
constexpr uint32_t kJedecBlockFuses = 65536;

// The fuse checksum of qf fuses all in the default state: 0 for zeros; for ones, 255 for every
// whole byte and the low qf mod 8 bits of the last.
uint16_t JedecDefaultChecksum(uint32_t qf, bool ones);

// The fuses of the device's range in the sub-level: what the writer gives as QF, and what the
// reader takes for the default part of the fuse checksum when a file names no QF.
uint32_t JedecFuseCount(const StoreDescription& description);

// Reads the fields into the store, one fuse a unit. Done also after the checksum warnings 5338
// and 5339 and after a transmission that names no fuse at all (6940); Failed when the file holds
// no STX (5005, 5151); Abandoned after a read error or a malformed number inside the transmission
// (5005, 5151) or a file that ends inside the four checksum characters (5005): the load goes no
// further. A line end,
// blank or Ctrl-Z right after ETX counts as no transmission checksum (5338). Closes the handle.
FormatOutcome ReadJedecFile(int fd, FormatStore& store, FormatReport& report);

// Writes fuses first..last (one a unit) as a JEDEC file at path, with a G1 field when the
// sub-level's security fuse is set.
bool WriteJedecFile(const std::string& path, FormatStore& store, uint32_t first, uint32_t last,
                    FormatReport& report);
