// Holtek OTP files: records of a type byte and a 16-bit length; type 'e' carries data at an address.
#pragma once

#include "buffers/formats/FormatStore.h"

#include <cstdint>
#include <string>

class FormatReport;

constexpr uint8_t kOtpDataRecord = 'e';
// An 'e' body: u32 byte address, the data, one more byte that is not used.
constexpr uint16_t kOtpMinDataLength = 5;

// Reads the data records into the store at their addresses plus loadOffset. A record whose data
// runs past the file's end is not written (5017) and reading goes on after its address; a type or
// length that cannot be read ends the load quietly; an 'e' record too short for its address and
// last byte shows 5151 and ends the load; one whose data, the load offset added, passes the 32-bit
// addresses shows 5043 and ends the load. False after 5151 or 5043. Closes the handle.
bool ReadHoltekOtpFile(int fd, const std::string& fileName, FormatStore& store, FormatReport& report,
                       uint32_t loadOffset);
