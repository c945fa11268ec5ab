// Colour schemes: the colour sections of scheme and desktop files, custom colours, scheme files.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class INIStream;

// Shared with the system colour dialog; saved in the scheme and desktop files.
std::array<uint32_t, 16>& CustomColors();
// The current colour-scheme name, at most MaxSchemeName characters.
std::string& CurrentSchemeName();
constexpr size_t MaxSchemeName = 63;

// Where the colours dialog was when it last closed (registered options).
extern uint32_t LastColorGroup;
extern uint32_t LastColorId;
void RegisterColorOptionKeys();

// Write or read the colour sections of an open file; the file's current section is kept.
void WriteColors(INIStream& file, const std::string& schemeName);
void ReadColors(INIStream& file, std::string& schemeName);

// The scheme file of that name in the program directory. Loading a missing file reports 5231.
bool SaveSchemeFile(const std::string& fileName, const std::string& schemeName);
bool LoadSchemeFile(const std::string& fileName, std::string& schemeName);

// "%04X.COL" of a number from 0 to 4095.
std::string SchemeFileName(unsigned number);
constexpr unsigned SchemeFileCount = 4096;

struct SchemeFile {
    std::string name; // its [Colors] "Scheme name"
    std::string file; // the bare file name
};
// Every "*.COL" of the program directory, in name order.
std::vector<SchemeFile> ListSchemeFiles();
// Creates the first numbered scheme file that does not exist yet; its bare name, or empty when
// every number is taken or none could be created.
std::string CreateSchemeFile();
