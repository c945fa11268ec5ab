// A pseudo-code file in memory, field by field as the file lays it out (ProFormat.h): what the
// compiler writes, and what the one reader of the format (ProRead.h) gives the loader and the
// lister.
#pragma once

#include "script/pcode/ProFormat.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pro {

struct ProSymbol {
    std::string name;
    uint16_t cls = SC_SCALAR;
    uint16_t type = BT_INT;
    uint16_t storage = ST_STATIC;
    uint16_t count = 1;
    uint16_t scope = kNoScope;
};

struct ProSource {
    std::string path;
    uint16_t dosTime = 0;
    uint16_t dosDate = 0;
};

struct ProInitData {
    uint16_t type = BT_CHAR;
    uint16_t count = 0;
    std::vector<uint8_t> bytes; // StorageSize(type) * count
};

struct ProScope {
    uint16_t parent = kNoScope;
    uint16_t flags = 0;
    uint16_t start = 0;
    uint16_t end = 0;
    std::vector<ProSymbol> symbols; // function scopes only
};

struct ProLine {
    uint16_t file = 0;
    uint16_t line = 0;
    uint16_t position = 0;
};

struct ProImage {
    std::string defines;
    std::string includes;
    std::vector<ProSource> sources;
    std::vector<ProSymbol> globals;
    std::vector<ProSymbol> statics;
    std::vector<ProSymbol> shells;
    std::vector<ProInitData> initData;
    std::vector<ProScope> scopes;
    std::vector<ProLine> lines;
    std::vector<uint8_t> code;
    uint16_t initEntry = kNoPosition;
    uint16_t mainEntry = kNoPosition;
};

} // namespace pro
