// A module's resources as the text loaders see them: a string table and raw data, by id.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

class ResourceModule {
public:
    virtual ~ResourceModule() = default;
    // The string of id, or null when the module's table holds none.
    virtual const char* FindString(uint32_t id) const = 0;
    // The bytes of the raw data resource id, or none.
    virtual std::optional<std::span<const unsigned char>> FindRcData(uint32_t id) const = 0;
};

// The program's own resources (its string table and raw data).
const ResourceModule& ProgramResources();
