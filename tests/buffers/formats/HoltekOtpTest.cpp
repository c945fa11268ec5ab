// Holtek OTP files: data records at their addresses, other records skipped, damaged records.
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/HoltekOtp.h"
#include "buffers/formats/MemoryStore.h"
#include "FormatTestSupport.h"

#include <gtest/gtest.h>

using namespace formattest;

namespace {

std::string Record(char type, const std::string& body)
{
    std::string s(1, type);
    s += static_cast<char>(body.size() & 0xFF);
    s += static_cast<char>(body.size() >> 8);
    return s + body;
}

std::string Data(uint32_t address, const std::string& bytes)
{
    std::string body;
    for (int i = 0; i < 4; ++i)
        body += static_cast<char>((address >> (8 * i)) & 0xFF);
    return Record('e', body + bytes + "\x7E"); // the byte after the data is not used
}

struct Case {
    const char* name;
    std::string file;
    uint32_t loadOffset;
    std::vector<unsigned> messages;
    bool ok;
    std::string memory; // the 16 bytes after the load, '.' for a blank byte
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

const Case kCases[] = {
    {"Empty", "", 0, {}, true, "................"},
    {"OneRecordOfLength9", Data(2, "ABCD"), 0, {}, true, "..ABCD.........."},
    {"WithTheLoadOffset", Data(2, "ABCD"), 8, {}, true, "..........ABCD.."},
    {"OtherRecordsSkipped", Record('x', "12345") + Data(0, "AB") + Record('\0', "") + Data(14, "CD"), 0, {}, true,
     "AB............CD"},
    // Its data run past the end: nothing written, reading goes on after the address.
    {"DataPastTheEnd", Data(0, "AB") + std::string("e\x14\0\x03\0\0\0XY", 9), 0, {5017}, true, "AB.............."},
    {"LengthBelow5", Record('e', "\x01\0\0\0") + Data(0, "AB"), 0, {5151}, false, "................"},
    {"CutInsideTheLength", Data(0, "AB") + "e\x01", 0, {}, true, "AB.............."},
    // Past the 32-bit addresses a record would wrap to the start of the sub-level: refused.
    {"OffsetPastFourGigabytes", Data(0, "AB") + Data(0x10, "CD"), 0xFFFFFFF0, {5043}, false, "................"},
    {"RecordAcrossFourGigabytes", Data(0xFFFFFFFE, "ABCD"), 0, {5043}, false, "................"},
};

class HoltekOtpRead : public testing::TestWithParam<Case> {};

TEST_P(HoltekOtpRead, WritesDataRecords)
{
    const Case& c = GetParam();
    ScratchDir dir;
    WriteFile(dir.File("in.otp"), c.file);
    MemoryStore store(16, MemoryStore::Area::Byte, '.');
    MessageCapture capture;
    FormatReport report(dir.File("in.otp"));
    EXPECT_EQ(ReadHoltekOtpFile(OpenRead(dir.File("in.otp")), dir.File("in.otp"), store, report, c.loadOffset), c.ok);
    EXPECT_EQ(capture.ids(), c.messages);
    EXPECT_EQ(std::string(store.Memory().begin(), store.Memory().end()), c.memory);
}

INSTANTIATE_TEST_SUITE_P(Cases, HoltekOtpRead, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
