// How a Holtek OTP file is read into a sub-level.
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/HoltekOtp.h"

#include "common/PFile.h"

#include <vector>

namespace {

constexpr unsigned kMsgInvalidFormat = 5151; // "Invalid file format"

} // namespace

bool ReadHoltekOtpFile(int fd, const std::string& fileName, FormatStore& store, FormatReport& report,
                       uint32_t loadOffset)
{
    PFile file(fd, fileName);
    const uint32_t length = file.Size();
    std::vector<uint8_t> body;
    while (file.Tell() != length) {
        uint8_t type = 0;
        uint16_t size = 0;
        // A type or length that the file cuts short ends the load without a word.
        file.quiet = true;
        const bool head = file.ReadByte(type) && file.ReadWord(size);
        file.quiet = false;
        if (!head)
            break;
        if (type != kOtpDataRecord) { // other records are skipped whole
            file.Seek(file.Tell() + size);
            continue;
        }
        // Shorter than its address and last byte, the record's data would have a negative length.
        if (size < kOtpMinDataLength) {
            report.SetOffset(file.Tell());
            report.Fail(kMsgInvalidFormat);
            return false;
        }
        uint32_t address = 0;
        if (!file.ReadDword(address))
            continue;
        if (!AddressRangeFits(address, loadOffset, size - 5u)) {
            report.SetOffset(file.Tell() - 4);
            report.Fail(kMsgAddressRange);
            return false;
        }
        const uint32_t afterAddress = file.Tell();
        body.resize(size - 4u);
        if (file.Read(body.data(), static_cast<uint32_t>(body.size())) == body.size())
            store.WriteBytes(body.data(), address + loadOffset, size - 5u);
        else
            file.Seek(afterAddress);
    }
    return true;
}
