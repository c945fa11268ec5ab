// How an Intel HEX (or PRG) file is read into a sub-level.
#include "buffers/formats/IntelHex.h"
#include "buffers/formats/RecordReader.h"

#include <array>
#include <string_view>

namespace {

// The reader takes any character between '9' and 'A' as the digit 0, and a pair that holds a
// character outside '0'-'F' (after upper-casing) as 0: bit 4 marks such characters.
constexpr std::array<uint8_t, 256> MakeLaxDigits()
{
    std::array<uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        if (c >= '0' && c <= '9')
            table[c] = static_cast<uint8_t>(c - '0');
        else if (c > '9' && c < 'A')
            table[c] = 0;
        else if (c >= 'A' && c <= 'F')
            table[c] = static_cast<uint8_t>(c - 'A' + 10);
        else if (c >= 'a' && c <= 'f')
            table[c] = static_cast<uint8_t>(c - 'a' + 10);
        else
            table[c] = 0x10;
    }
    return table;
}

constexpr auto kLax = MakeLaxDigits();

inline uint8_t LaxPair(char a, char b)
{
    uint8_t hi = kLax[static_cast<uint8_t>(a)];
    uint8_t lo = kLax[static_cast<uint8_t>(b)];
    return ((hi | lo) & 0x10) ? 0 : static_cast<uint8_t>(hi * 16 + lo);
}

// A line shorter than its record reads as if it went on with NULs.
struct HexLine {
    std::string_view text;
    char At(size_t i) const { return i < text.size() ? text[i] : '\0'; }
    uint8_t Pair(size_t i) const
    {
        if (i + 1 < text.size())
            return LaxPair(text[i], text[i + 1]);
        return LaxPair(At(i), At(i + 1));
    }
    uint16_t Word(size_t i) const { return static_cast<uint16_t>(Pair(i) << 8 | Pair(i + 2)); }
};

class HexReader : public RecordReader<kHexStageBytes, kHexFlushAt> {
public:
    using RecordReader::RecordReader;

    bool Run();

private:
    bool Finish()
    {
        if (source_.ReadFailed())
            return Fail(kMsgReadError);
        Flush();
        // A load that lost data must not look whole: say once how much did not fit. The PRG
        // head bytes at FFFE and FFFF are part of the format, not data that was lost.
        if (Outside() > prgHeadOutside_)
            report_.Warn(kMsgBytesOutside, Outside() - prgHeadOutside_);
        return true;
    }
    bool Data(const HexLine& line, uint32_t count, uint16_t address, uint8_t type);
    static bool BaseRecordIntact(const HexLine& line, uint32_t count, uint16_t address, uint8_t type);

    uint32_t base_ = 0;
    uint32_t dataRecords_ = 0;
    uint32_t prgHeadOutside_ = 0;
};

bool HexReader::Run()
{
    std::string_view piece;
    while (source_.Next(piece)) {
        HexLine line{piece};
        if (line.At(0) != ':')
            return Fail(kMsgInvalidHexFormat);
        // A count that is not hexadecimal is a damaged record, not an end of file.
        if (!IsHexDigit(line.At(1)) || !IsHexDigit(line.At(2)))
            return Fail(kMsgInvalidHexFormat);
        uint32_t count = line.Pair(1);
        // A count of 0 ends the file, whatever the type says.
        if (count == 0)
            return Finish();
        uint16_t address = line.Word(3);
        uint8_t type = line.Pair(7);
        switch (type) {
        case kHexData: // bytes at base + address
            if (!Data(line, count, address, type))
                return false;
            break;
        case kHexEnd: // end of file
            return Finish();
        case kHexSegmentBase: // base = segment × 16; checked, a damaged base would move all that follows
            if (!BaseRecordIntact(line, count, address, type))
                return Fail(kMsgCrcMismatch);
            base_ = static_cast<uint32_t>(line.Word(kHexDataPos)) << 4;
            break;
        case kHexSegmentStart: // start address: ignored
            break;
        case kHexLinearBase: // base = upper 16 bits; checked as type 02
            if (!BaseRecordIntact(line, count, address, type))
                return Fail(kMsgCrcMismatch);
            base_ = static_cast<uint32_t>(line.Word(kHexDataPos)) << 16;
            break;
        case kHexLinearStart: // start address: ignored
            break;
        default: // unknown record type
            return Fail(kMsgInvalidHexFormat);
        }
    }
    return Finish();
}

// The record's bytes, its checksum included, sum to 0.
bool HexReader::BaseRecordIntact(const HexLine& line, uint32_t count, uint16_t address, uint8_t type)
{
    unsigned sum = count + (address >> 8) + (address & 0xFF) + type;
    for (uint32_t i = 0; i <= count; ++i)
        sum += line.Pair(kHexDataPos + 2 * i);
    return (sum & 0xFF) == 0;
}

bool HexReader::Data(const HexLine& line, uint32_t count, uint16_t address, uint8_t type)
{
    // No wrap at 64 KB: the record's bytes follow one another from base + address. The staged
    // block goes before this record is checked: what it flushes stays, whatever the record holds.
    Start(base_ + address);
    uint8_t* out = Free();
    unsigned sum = count + (address >> 8) + (address & 0xFF) + type;
    size_t pos = kHexDataPos;
    if (pos + 2 * count + 2 <= line.text.size()) {
        const char* p = line.text.data() + pos;
        for (uint32_t i = 0; i < count; ++i, p += 2) {
            uint8_t b = LaxPair(p[0], p[1]);
            out[i] = b;
            sum += b;
        }
    } else {
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t b = line.Pair(pos + 2 * i);
            out[i] = b;
            sum += b;
        }
    }
    sum += line.Pair(pos + 2 * count);
    if ((sum & 0xFF) != 0)
        return Fail(kMsgCrcMismatch);
    if (!InAddressRange(base_ + address, count))
        return Fail(kMsgAddressRange);
    Commit(count);
    // A PRG file begins with one-byte records at FFFE and FFFF.
    if (dataRecords_ < 2 && base_ == 0 && count == 1 && address == 0xFFFE + dataRecords_ && !Fits(address))
        ++prgHeadOutside_;
    ++dataRecords_;
    return true;
}

} // namespace

bool ReadIntelHexFile(int fd, FormatStore& store, FormatReport& report, uint32_t loadOffset)
{
    HexReader reader(fd, store, report, loadOffset);
    return reader.Run();
}
