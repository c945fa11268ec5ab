// How a Motorola S-record file is read into a sub-level.
#include "buffers/formats/MotorolaS.h"
#include "buffers/formats/RecordReader.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace {

class SReader : public RecordReader<kSStageBytes, kSFlushAt> {
public:
    using RecordReader::RecordReader;

    bool Run();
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
            const uint32_t data = count - addressBytes - 1;
            // The staged block goes first: what it flushes stays, whatever this record holds.
            if (!Start(address))
                return true; // the sub-level ends here
            if (!InAddressRange(address, data))
                return Fail(kMsgAddressRange);
            std::copy(bytes.begin() + addressBytes, bytes.begin() + addressBytes + data, Free());
            Commit(data);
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
    // Common tools end a file without an end record: keep what was read, and say that the end
    // record is missing, since the file may also have been cut short.
    Flush();
    report_.Warn(kMsgNoEndRecord);
    return true;
}

} // namespace

bool ReadMotorolaSFile(int fd, FormatStore& store, FormatReport& report, uint32_t loadOffset)
{
    SReader reader(fd, store, report, loadOffset);
    return reader.Run();
}
