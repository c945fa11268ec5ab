// Every hook slot of the program, read from its headers: the members of each table that an
// accessor named "...Hooks()" hands out, and every setter named "Set...Hook". The wiring test
// holds one row per slot, so a slot added anywhere must be listed there.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace hookslots {

struct HookTable {
    std::string accessor;             // "FrameHooks"
    std::string type;                 // "ApWindowHooks"
    std::string header;               // where the accessor is declared, relative to the root
    std::vector<std::string> members; // in declaration order; empty when the type was not found
};

struct Slots {
    std::vector<HookTable> tables;
    std::vector<std::string> setters; // "SetPumpHook"
};

// The members of the struct or class named type in text (comments already removed); empty when
// text does not define it.
std::vector<std::string> StructMembers(const std::string& text, const std::string& type);
// Removes // and /* */ comments, keeping string literals and line breaks.
std::string StripComments(const std::string& text);

// Reads every header of the program's own folders under root (not the tests).
Slots ScanTree(const std::filesystem::path& root);

} // namespace hookslots
