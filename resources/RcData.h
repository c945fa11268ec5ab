// The program's raw data resources: long texts and numbered-text tables, by id.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

// The bytes of raw data resource id, as the resource holds them; none when there is no such id.
// A long text is its characters and a zero. A numbered-text table is a run of records
// {u16 code, zero-terminated text} ended by the code 0xFFFF and a further 0xFFFF.
std::optional<std::span<const unsigned char>> FindProgramRcData(uint32_t id);

// Every raw data id in source order, repeats included, so that a check can find them.
std::vector<uint32_t> ProgramRcDataIds();
