// Holtek OTP files: data records at their addresses, other records skipped, damaged records.
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/HoltekOtp.h"
#include "buffers/formats/MemoryStore.h"
#include "FormatTestSupport.h"

#include <gtest/gtest.h>

using namespace formattest;

namespace {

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
    {"OneRecordOfLength9", OtpData(2, "ABCD"), 0, {}, true, "..ABCD.........."},
    {"WithTheLoadOffset", OtpData(2, "ABCD"), 8, {}, true, "..........ABCD.."},
    {"OtherRecordsSkipped", OtpRecord('x', "12345") + OtpData(0, "AB") + OtpRecord('\0', "") + OtpData(14, "CD"), 0, {}, true,
     "AB............CD"},
    // Its data run past the end: nothing written, reading goes on after the address.
    {"DataPastTheEnd", OtpData(0, "AB") + std::string("e\x14\0\x03\0\0\0XY", 9), 0, {5017}, true, "AB.............."},
    {"LengthBelow5", OtpRecord('e', "\x01\0\0\0") + OtpData(0, "AB"), 0, {5151}, false, "................"},
    {"CutInsideTheLength", OtpData(0, "AB") + "e\x01", 0, {}, true, "AB.............."},
    // Past the 32-bit addresses a record would wrap to the start of the sub-level: refused.
    {"OffsetPastFourGigabytes", OtpData(0, "AB") + OtpData(0x10, "CD"), 0xFFFFFFF0, {5043}, false, "................"},
    {"RecordAcrossFourGigabytes", OtpData(0xFFFFFFFE, "ABCD"), 0, {5043}, false, "................"},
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
