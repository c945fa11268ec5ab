// How a Motorola S-record file is read into a sub-level.
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/MotorolaS.h"
#include "buffers/formats/TextRecords.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

class SReader {
public:
    SReader(int fd, FormatStore& store, FormatReport& report, uint32_t loadOffset)
        : source_(fd), store_(store), report_(report), loadOffset_(loadOffset)
    {
    }

    bool Run();

private:
    bool Fail(unsigned messageId)
    {
        // The bytes still staged are dropped; those flushed before stay in the sub-level.
        staged_ = 0;
        report_.SetLine(source_.Line());
        report_.Fail(messageId);
        return false;
    }
    // False when the sub-level took fewer bytes than asked.
    bool Flush()
    {
        bool whole = staged_ == 0 || store_.WriteBytes(stage_.data(), blockStart_ + loadOffset_, staged_);
        staged_ = 0;
        return whole;
    }

    LineSource source_;
    FormatStore& store_;
    FormatReport& report_;
    uint32_t loadOffset_;
    std::array<uint8_t, kSStageBytes> stage_{};
    uint32_t staged_ = 0;
    uint32_t blockStart_ = 0;
    uint32_t next_ = 0;
};

bool SReader::Run()
{
    std::string_view line;
    std::array<uint8_t, 256> bytes{};
    while (source_.Next(line)) {
        if (line.size() < 4 || line[0] != 'S')
            return Fail(kMsgInvalidHexFormat);
        const char type = line[1];
        const unsigned addressBytes = SAddressBytes(type);
        if (addressBytes == 0)
            return Fail(kMsgInvalidHexFormat);
        uint8_t count = 0;
        if (!ReadHexPair(line.data() + kSCountPos, count))
            return Fail(kMsgInvalidHexFormat);
        // The count's bytes must all be there, each a hex pair.
        if (line.size() < kSAddressPos + 2 * static_cast<size_t>(count))
            return Fail(kMsgInvalidHexFormat);
        unsigned sum = count;
        const char* p = line.data() + kSAddressPos;
        for (unsigned i = 0; i < count; ++i, p += 2) {
            if (!ReadHexPair(p, bytes[i]))
                return Fail(kMsgInvalidHexFormat);
            sum += bytes[i];
        }
        if ((sum & 0xFF) != 0xFF)
            return Fail(kMsgCrcMismatch);
        // The count must cover the address and the checksum (a count record only the checksum).
        if (count < (type == '5' ? 1u : addressBytes + 1))
            return Fail(kMsgInvalidHexFormat);

        switch (type) {
        case '0': // header: content ignored
        case '5': // record count: ignored
            break;
        case '1': // data, 16-bit address
        case '2': // data, 24-bit address
        case '3': { // data, 32-bit address
            uint32_t address = 0;
            for (unsigned i = 0; i < addressBytes; ++i)
                address = address << 8 | bytes[i];
            if (staged_ > 0 && (staged_ >= kSFlushAt || address != next_)) {
                if (!Flush())
                    return true; // the sub-level ends here
            }
            if (staged_ == 0)
                blockStart_ = next_ = address;
            uint32_t data = count - addressBytes - 1;
            std::copy(bytes.begin() + addressBytes, bytes.begin() + addressBytes + data, stage_.begin() + staged_);
            staged_ += data;
            next_ += data;
            break;
        }
        case '7': // end, 32-bit start address
        case '8': // end, 24-bit start address
        case '9': // end, 16-bit start address
            Flush();
            return true;
        }
    }
    if (source_.ReadFailed())
        return Fail(kMsgReadError);
    // A file without an end record is damaged: what is staged is not stored.
    return Fail(kMsgInvalidHexFormat);
}

} // namespace

bool ReadMotorolaSFile(int fd, FormatStore& store, FormatReport& report, uint32_t loadOffset)
{
    SReader reader(fd, store, report, loadOffset);
    return reader.Run();
}
