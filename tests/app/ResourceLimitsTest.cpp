// Large inputs within bounded memory: each load works with its peak memory at most twice the
// input's size and 64 MB more, measured in a process of its own. The inputs are made on the fly.
#include "buffers/formats/FormatDispatch.h"
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/MemoryStore.h"
#include "common/Message.h"
#include "editor/EditorFile.h"
#include "tests/common/PeakMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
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

// A script of 100,000 lines made as large scripts are: mostly macros, enumerators, declarations
// and commentary around functions (whose code the pseudo-code format limits to 64 KB).
std::string LargeScript()
{
    constexpr int kFunctions = 120;
    std::string s = "/* Generated test script. */\nint total;\nint table[64];\n";
    for (int i = 0; i < 40000; ++i)
        s += "#define SCALE" + std::to_string(i) + "(a, b) ((a) * (b) + " + std::to_string(i) + ")\n";
    for (int i = 0; i < 20000; ++i)
        s += "#define LIMIT" + std::to_string(i) + " (" + std::to_string(i) + " * 2 + 1)\n";
    s += "enum Codes {\n";
    for (int i = 0; i < 12000; ++i)
        s += "    CODE" + std::to_string(i) + " = " + std::to_string(i % 1000) + ",\n";
    s += "    CODE_LAST\n};\n";
    for (int i = 0; i < 10000; ++i)
        s += (i % 2 ? "char buffer" : "long value") + std::to_string(i) + (i % 2 ? "[16];\n" : ";\n");
    for (int n = 0; n < kFunctions; ++n)
        s += "int f" + std::to_string(n) + "(int a, int b);\n";
    for (int n = 0; n < kFunctions; ++n) {
        const std::string k = std::to_string(n);
        s += "int f" + k + "(int a, int b)\n{\n    int i, s;\n    s = SCALE" + k + "(a, b) + LIMIT" + k + ";\n"
             "    for (i = 0; i < a; i++) {\n        if (i % 3 == 0 && b > CODE" + k + ")\n            s += i * b;\n"
             "        else\n            s -= table[i & 63];\n    }\n    while (s > 100)\n        s = s / 2;\n"
             "    return s;\n}\n\n";
    }
    s += "int main()\n{\n";
    for (int i = 0; i < kFunctions; i += 8)
        s += "    total += f" + std::to_string(i) + "(total, " + std::to_string(i) + ");\n";
    s += "    printf(\"%d\\n\", total);\n    return 0;\n}\n";
    size_t lines = 0;
    for (char c : s)
        lines += c == '\n';
    for (size_t i = 0; lines < 100000; ++i, ++lines)
        s += "/* " + std::to_string(i) + ": a line of commentary about the functions above */\n";
    return s;
}

// The compiler library of the program directory, as the compile path loads it.
bool CompileWithTheLibrary(const fs::path& script)
{
    const fs::path library = fs::read_symlink("/proc/self/exe").parent_path() / "CCOMP32.DLL";
    void* module = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return false;
    using CompileEntry = uint16_t (*)(void (*)(const char*), const char*, const char*, const char*);
    auto compile = reinterpret_cast<CompileEntry>(dlsym(module, "COMPILE"));
    static int messages = 0;
    const bool ok = compile && compile([](const char*) { ++messages; }, "__ZENTA;__WIN32__", "", script.c_str()) == 0;
    return ok && messages == 0;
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

// A 100,000-line script (3.9 MB) compiled by the compiler library.
TEST_F(ResourceLimits, AHundredThousandLineScript)
{
    const fs::path script = Scratch() / "LARGE.CMD";
    peakmemory::MeasureHere("script", [&] { return CompileWithTheLibrary(script); });
    fs::create_directories(Scratch());
    const std::string text = LargeScript();
    std::ofstream(script, std::ios::binary) << text;
    peakmemory::Result r = peakmemory::Measure("script", "ResourceLimits.AHundredThousandLineScript");
    EXPECT_TRUE(r.ok);
    EXPECT_TRUE(fs::exists(Scratch() / "LARGE.PRO"));
    const long inputKiB = static_cast<long>(text.size() / 1024);
    EXPECT_LE(r.riseKiB, 2 * inputKiB + kAllowance) << "KiB";
    std::printf("script of 100,000 lines, %ld KiB: peak rise %ld KiB\n", inputKiB, r.riseKiB);
}
