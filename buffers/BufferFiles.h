// Loading a data file into a buffer's sub-level and saving one back: the load sequence and
// the save hook of scripts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The load settings beside the frame's option variables LoadFormat, LoadAddrSpace and
// LoadOffset; the file name of the last load request is Neighbour::LastProgram, and a binary
// image starts at Neighbour::BinaryLoadAddress.
extern uint32_t SaveStartAddress;            // unit range of the last save that a chooser made
extern uint32_t SaveEndAddress;

// What a load reaches above this layer. Each does nothing (or answers false) until installed.
struct BufferFileHostSet {
    std::function<void()> updateMainBar;                                // the main bar's idle update
    std::function<bool()> programWindowOpen;                            // window kind 23, iconic or not
    std::function<void()> programWindowDeviceChanged;                    // every page is rebuilt for the loaded data
    std::function<void(const std::string&, uint32_t)> printProgramLine; // text, colour 0x00BBGGRR
};
BufferFileHostSet& BufferFileHost();

// The format number of a file name by its extension (".HEX" 0, ".BIN" 1, ".S" 2, ".POF" 3,
// ".JED" 4, ".PRG" 5, any case); kNoDataFormat for any other.
constexpr uint16_t kNoDataFormat = 0xFFFF;
uint16_t DataFormatOfFileName(std::string_view name);

// The name of the last data file loaded into a buffer, for the fault report: a fixed buffer, so
// that it stays readable from a signal handler.
const char* LastDataFileName();
void RememberLastDataFile(const std::string& fileName);

// Reads the open file (closed here in every case) into the sub-level of id, then lets the
// driver take in the image (sub-level 0 only) and brings the programming options up to date.
// The sub-level is named after the file whether it was read whole or not; only a file read
// whole is logged in the Program window. A load that the reader abandons goes no further. True
// when the file was read whole.
bool LoadFileToBuffer(uint32_t binaryStart, const std::string& fileName, uint16_t id, uint16_t format, int fd);

// The main window's load: LastProgram with LoadFormat into LoadAddrSpace, from BinaryLoadAddress
// and with LoadOffset. True when the file was read whole; a space that names no sub-level is
// refused before anything changes.
bool LoadBufferFile();
// Sets the load settings (the script's LoadProgram, a chooser, the command line) and loads.
// A name longer than 259 characters is refused: cut, it would name another file.
bool LoadProgramFile(const std::string& fileName, uint16_t format, uint16_t id, uint32_t binaryAddress);

// Writes units first..last of the sub-level of id in the format, through a temporary file that
// replaces fileName only when every write succeeded. True when the file was written whole.
bool SaveBufferToFile(uint16_t format, uint16_t id, const std::string& fileName, uint32_t first, uint32_t last);

// The script built-in SaveData saves through this: the CPU-memory save (SaveMemoryToFile) until
// the chip object installs SaveBufferToFile.
using BufferSaveFunction = bool (*)(uint16_t format, uint16_t id, const std::string& fileName, uint32_t first,
                                    uint32_t last);
extern BufferSaveFunction BufferSaveHook;
void InstallBufferSaveHook();
