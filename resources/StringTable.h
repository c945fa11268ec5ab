// The program's string table: numbered texts compiled into the program.
#pragma once

#include <cstdint>
#include <span>

struct ResText {
    uint32_t id;
    const char* text;
};

// Every string in id order (ascending, each id once).
std::span<const ResText> ProgramStrings();

// The string of id, or null when the table holds none.
const char* FindProgramString(uint32_t id);
