// Large inputs within bounded memory: each load works with its peak memory at most twice the
// input's size and 64 MB more, measured in a process of its own. The inputs are made on the fly.
#include "buffers/formats/FormatDispatch.h"
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/MemoryStore.h"
#include "common/Message.h"
#include "editor/EditorFile.h"
#include "tests/common/PeakMemory.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr long kMiB = 1024;          // in KiB, as the measurement gives it
constexpr long kAllowance = 64 * kMiB;

// The measuring process finds the inputs where the test made them.
fs::path Scratch()
{
    if (const char* dir = std::getenv("ZENTA_LIMITS_DIR"))
        return dir;
    const fs::path dir = fs::temp_directory_path() / ("zenta-limits-" + std::to_string(getpid()));
    setenv("ZENTA_LIMITS_DIR", dir.c_str(), 1);
    return dir;
}

int Quiet(const char*, FmtArgs)
{
    return 1;
}

std::string HexLine(uint16_t address, uint8_t type, const uint8_t* data, uint8_t count)
{
    unsigned sum = count + (address >> 8) + (address & 0xFF) + type;
    char text[600];
    int n = std::snprintf(text, sizeof text, ":%02X%04X%02X", count, address, type);
    for (uint8_t i = 0; i < count; ++i) {
        n += std::snprintf(text + n, sizeof text - n, "%02X", data[i]);
        sum += data[i];
    }
    std::snprintf(text + n, sizeof text - n, "%02X\r\n", (0x100 - (sum & 0xFF)) & 0xFF);
    return text;
}

// A data file read whole by its reader into a store of the given size, in the measuring process.
bool ReadInto(uint16_t format, const fs::path& file, size_t storeBytes)
{
    SetMessageHandler(&Quiet);
    MemoryStore store(storeBytes);
    int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    FormatReport report(file.string());
    return fd >= 0 && ReadDataFile(format, fd, store, report, 0, 0) == FormatOutcome::Done;
}

class ResourceLimits : public testing::Test {
protected:
    static void TearDownTestSuite() { fs::remove_all(Scratch()); }
};

} // namespace

// A 256 MB image into a buffer of its size.
TEST_F(ResourceLimits, A256MegabyteImage)
{
    const fs::path file = Scratch() / "image.bin";
    constexpr size_t kBytes = size_t{256} << 20;
    peakmemory::MeasureHere("image", [&] { return ReadInto(1, file, kBytes); });
    fs::create_directories(Scratch());
    {
        std::ofstream out(file, std::ios::binary);
        std::string block(1 << 20, '\0');
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = static_cast<char>(i * 31 + 7);
        for (size_t i = 0; i < kBytes / block.size(); ++i)
            out.write(block.data(), static_cast<std::streamsize>(block.size()));
    }
    peakmemory::Result r = peakmemory::Measure("image", "ResourceLimits.A256MegabyteImage");
    fs::remove(file);
    EXPECT_TRUE(r.ok);
    EXPECT_GE(r.riseKiB, 0);
    EXPECT_LE(r.riseKiB, 2 * 256 * kMiB + kAllowance) << "KiB";
    std::printf("image 256 MB: peak rise %ld KiB\n", r.riseKiB);
}

// A HEX file of 64 MB (22 MB of data under extended linear addresses) into a 64 MB buffer:
// the reader holds a line at a time, so the file's size does not count, only the buffer's.
TEST_F(ResourceLimits, A64MegabyteHexFile)
{
    const fs::path file = Scratch() / "large.hex";
    constexpr size_t kStore = size_t{64} << 20;
    peakmemory::MeasureHere("hex", [&] { return ReadInto(0, file, kStore); });
    fs::create_directories(Scratch());
    size_t written = 0;
    {
        std::ofstream out(file, std::ios::binary);
        uint8_t data[16];
        for (int i = 0; i < 16; ++i)
            data[i] = static_cast<uint8_t>(i * 17);
        std::string segment;
        for (uint32_t a = 0; a < 0x10000; a += 16)
            segment += HexLine(static_cast<uint16_t>(a), 0, data, 16);
        for (uint16_t upper = 0; written < (size_t{64} << 20); ++upper) {
            const uint8_t ela[2] = {static_cast<uint8_t>(upper >> 8), static_cast<uint8_t>(upper)};
            const std::string head = HexLine(0, 4, ela, 2);
            out << head << segment;
            written += head.size() + segment.size();
        }
        out << HexLine(0, 1, nullptr, 0);
    }
    peakmemory::Result r = peakmemory::Measure("hex", "ResourceLimits.A64MegabyteHexFile");
    fs::remove(file);
    EXPECT_TRUE(r.ok);
    EXPECT_LE(r.riseKiB, 64 * kMiB + kAllowance) << "KiB";
    std::printf("HEX %zu MB into 64 MB: peak rise %ld KiB\n", written >> 20, r.riseKiB);
}

// A 10 MB file of one line, as the editor reads it.
TEST_F(ResourceLimits, ATenMegabyteLineInTheEditor)
{
    constexpr size_t kBytes = size_t{10} << 20;
    peakmemory::MeasureHere("line", [&] {
        std::string bytes(kBytes, 'x');
        for (size_t i = 0; i < bytes.size(); i += 7)
            bytes[i] = ' ';
        DecodedText text = DecodeEditorText(bytes, 8);
        return text.lines.Count() > 0;
    });
    peakmemory::Result r = peakmemory::Measure("line", "ResourceLimits.ATenMegabyteLineInTheEditor");
    EXPECT_TRUE(r.ok);
    EXPECT_LE(r.riseKiB, 2 * 10 * kMiB + kAllowance) << "KiB";
    std::printf("10 MB line: peak rise %ld KiB\n", r.riseKiB);
}

// The same line in a UTF-8 file, opened as the editor window opens it: read a piece at a time
// and converted on the way, the file is never held beside its lines.
TEST_F(ResourceLimits, ATenMegabyteLineOpenedFromItsFile)
{
    constexpr size_t kBytes = size_t{10} << 20;
    const fs::path file = Scratch() / "line.txt";
    peakmemory::MeasureHere("file line", [&] {
        DecodedFile loaded;
        uint64_t bytes = 0;
        return LoadEditorFile(file.string(), 8, loaded, bytes) && loaded.encoding == TextEncoding::Utf8 &&
               bytes == kBytes && loaded.text.lines.Count() > 0;
    });
    fs::create_directories(Scratch());
    {
        std::string bytes;
        bytes.reserve(kBytes);
        while (bytes.size() < kBytes)
            bytes += "x = \xD1\x88\xD0\xB0\xD0\xB3; ";
        bytes.resize(kBytes);
        std::ofstream(file, std::ios::binary) << bytes;
    }
    peakmemory::Result r = peakmemory::Measure("file line", "ResourceLimits.ATenMegabyteLineOpenedFromItsFile");
    fs::remove(file);
    EXPECT_TRUE(r.ok);
    EXPECT_LE(r.riseKiB, 2 * 10 * kMiB + kAllowance) << "KiB";
    std::printf("10 MB line from its file: peak rise %ld KiB\n", r.riseKiB);
}
