// Where a data-file reader or writer stopped, and the message the operator was shown.
#pragma once

#include <cstdint>
#include <string>

// Message ids of the data-file readers and writers.
enum : unsigned {
    kMsgInvalidHexFormat = 5003, // "Invalid .HEX file format"
    kMsgCrcMismatch = 5004,      // "CRC mismatch, loading terminated"
    kMsgReadError = 5005,        // "Error reading file"
    kMsgWriteError = 5007,       // "Error writing file"
    kMsgAddressRange = 5043,     // "Address out of range"
    kMsgCannotCreate = 5230,     // "Unable to create file: '%s'"
    kMsgBytesOutside = 6720,     // "%lu byte(s) of the file lie outside the buffer and were not loaded"
    kMsgNoEndRecord = 6721,      // "The file has no end record and may be incomplete; the data read was loaded"
};

// Whether count bytes from a file's address plus the load offset stay inside the 32-bit byte
// addresses. A record that passes them is refused (5043), never wrapped to address 0.
inline bool AddressRangeFits(uint32_t address, uint32_t loadOffset, uint32_t count)
{
    const uint64_t first = static_cast<uint64_t>(address) + loadOffset;
    return first + (count > 0 ? count - 1 : 0) <= UINT32_MAX;
}

// Carries the file and the place (line of a text file, byte offset of a binary one) so that a
// caller or a test can tell where reading stopped even when the message has no slot for it.
class FormatReport {
public:
    explicit FormatReport(std::string fileName = {}) : fileName_(std::move(fileName)) {}

    void SetLine(uint64_t line) { line_ = line; }
    void SetOffset(uint64_t offset) { offset_ = offset; }

    // Shows the message through DoMessage; the file name goes along for texts that name it.
    void Fail(unsigned messageId);
    // Tells the operator about something that did not stop the read; the read still succeeds.
    void Warn(unsigned messageId);
    void Warn(unsigned messageId, uint64_t count);

    const std::string& FileName() const { return fileName_; }
    unsigned MessageId() const { return messageId_; } // 0 while nothing failed
    unsigned WarningId() const { return warningId_; } // the last warning, 0 when none
    uint64_t Line() const { return line_; }
    uint64_t Offset() const { return offset_; }

private:
    std::string fileName_;
    unsigned messageId_ = 0;
    unsigned warningId_ = 0;
    uint64_t line_ = 0;
    uint64_t offset_ = 0;
};
