// The library's own helpers: module records, files, the simulated chips and the worker's requests.
#pragma once

#include "drv/Drv.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zml {

// Writes text into buffer, cut to size - 1 characters; returns buffer.
char* CopyText(char* buffer, size_t size, std::string_view text);

// The directory that holds this library (the program directory), with a trailing '/'.
const std::string& LibraryDir();
// dir + name, each component of name ('/' or '\\' separated) looked up without regard to case
// when the exact name is missing.
std::string ResolvePath(const std::string& dir, std::string_view name);
bool FileExists(const std::string& path);

// A loaded driver module: the records of its devices, owned here.
struct DriverModule {
    std::string path;
    std::string version;
    int refCount = 0;
    uintptr_t handle = 0;
    std::deque<DevDescr> descrs;
    std::deque<DRIVER> drivers;
    std::deque<Functions> functions;
    std::deque<FunItem> items;
    std::deque<AREA> areas;
    std::vector<std::unique_ptr<ProgOption>> options;
};

// Reads a .DRV file into module; false with "file(line): what" in error.
bool ReadDriverModule(const std::string& path, DriverModule& module, std::string& error);

// The programmer chosen by SelectHardware (empty until one is).
const std::string& SelectedProgrammer();

// Bytes of count units of unit (bits are packed 8 to a byte).
uint64_t UnitsToBytes(BuffUnit unit, uint64_t count);
uint32_t UnitBytes(BuffUnit unit); // 1 for bit and byte

// The simulated chip's memory of one area: SIM/<manufacturer>_<device>_<tag>.bin.
std::string SimFilePath(const DRIVER& driver, const AREA& area);
// A missing file is a blank chip; a file of another size is cut or padded with the blank value.
std::vector<uint8_t> LoadSimImage(const DRIVER& driver, const AREA& area);
// Written to a temporary file beside it and renamed; false with the reason in error.
bool SaveSimImage(const DRIVER& driver, const AREA& area, const std::vector<uint8_t>& image, std::string& error);
void FillBlank(std::vector<uint8_t>& image, BuffUnit unit, uint32_t blank, size_t from = 0);

// The worker's side of the request queue: fills DrvRequest, posts and waits for the reply.
class Requests {
public:
    explicit Requests(DrvRequest* request) : r_(request) {}

    DrvRequest* Record() const { return r_; }
    std::string Text(uint16_t id);
    // Index of the pressed button.
    uint32_t Dialog(std::string_view caption, std::string_view message, const std::vector<uint16_t>& buttons);
    void Log(std::string_view text, int32_t color = -1);
    void ProgressStart(std::string_view caption, uint32_t first, uint32_t last, uint32_t step);
    // True when the operator asked to stop.
    bool ProgressStep();
    void ProgressDone();
    void ProgressFail();
    // The program's copy of the page holding byteAddress; null when the buffer has no such page.
    const uint8_t* Page(uint16_t id, uint32_t byteAddress, uint32_t& pageBytes);
    // Writes Record()->data over the page holding byteAddress.
    void WritePage(uint16_t id, uint32_t byteAddress);
    // A copy of the programmer's bit resource id; empty when the program has none to give.
    std::vector<uint8_t> BitResource(uint16_t id);

private:
    void Post(uint32_t code);
    DrvRequest* r_;
};

} // namespace zml
