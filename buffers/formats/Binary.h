// Binary images: the units' bytes one after another, with no header, address or checksum.
#pragma once

#include "buffers/formats/FormatStore.h"

#include <cstdint>
#include <string>

class FormatReport;

// The reader hands the store this many bytes at a time; the writer reads this many units.
constexpr uint32_t kBinaryChunkBytes = 32768;
constexpr uint32_t kBinaryBlockUnits = 4096;

// Reads an image into the store from a unit address, at most the sub-level's size in bytes;
// data past the end of the sub-level ends the read without a message. A failed read shows
// 5005 and answers false. Closes the handle.
bool ReadBinaryFile(int fd, FormatStore& store, FormatReport& report, uint32_t firstUnit);

// Writes units first..last as an image at path (through a temporary file beside it).
bool WriteBinaryFile(const std::string& path, FormatStore& store, uint32_t first, uint32_t last,
                     FormatReport& report);
