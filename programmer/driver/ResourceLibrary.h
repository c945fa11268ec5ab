// A text library of ours standing in for a resource DLL: RES.DLL (the drivers' texts) and the
// programmer's bit-resource library.
#pragma once

#include "resources/ResourceModule.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class ResourceLibrary : public ResourceModule {
public:
    // Reads the file (a system name, resolved through the path service). False with the reason
    // (the system's error text, or "file(line): what" for a damaged file) in error; the library
    // then holds nothing.
    bool Load(const std::string& systemName, std::string& error);

    const std::string& Path() const { return path_; }
    const char* FindString(uint32_t id) const override;
    std::optional<std::span<const unsigned char>> FindRcData(uint32_t id) const override;

private:
    std::string path_;
    std::map<uint32_t, std::string> strings_;
    std::map<uint32_t, std::vector<unsigned char>> data_;
};
