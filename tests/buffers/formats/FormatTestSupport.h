// Helpers of the data-file tests: a scratch directory, captured messages, srec_cat runs.
#pragma once

#include "buffers/formats/MemoryStore.h"
#include "common/Format.h"
#include "common/Message.h"

#include <algorithm>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace formattest {

// A directory of its own for each test, removed with everything in it.
class ScratchDir {
public:
    ScratchDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zenta-fmt-XXXXXX").string();
        path_ = ::mkdtemp(pattern.data()) ? pattern : std::string();
    }
    ~ScratchDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }
    // Names in the directory, sorted: a failed save must leave no temporary file behind.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(path_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};

inline void WriteFile(const std::string& path, std::string_view bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline int OpenRead(const std::string& path)
{
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

// A store whose every byte holds the low byte of its own offset.
inline MemoryStore CountingStore(size_t bytes, MemoryStore::Area area = MemoryStore::Area::Byte)
{
    MemoryStore store(bytes, area);
    for (size_t i = 0; i < bytes; ++i)
        store.Memory()[i] = static_cast<uint8_t>(i);
    return store;
}

// The bytes of count units from a unit address, for comparing what a round trip kept.
inline std::vector<uint8_t> UnitBytes(FormatStore& store, uint32_t unit, uint32_t count)
{
    std::vector<uint8_t> bytes(static_cast<size_t>(count) * store.UnitSize());
    store.ReadUnits(bytes.data(), unit, count);
    return bytes;
}

// Fuses through the store's unit calls, one byte a fuse in runs of 64 up to its last address:
// what the bulk fuse calls must match.
inline void WriteFusesOneByOne(FormatStore& store, const uint8_t* packed, uint64_t first, uint64_t count)
{
    const uint64_t last = store.LastAddress();
    for (uint64_t done = 0; done < count; done += 64) {
        uint8_t run[64];
        const uint64_t n = std::min<uint64_t>(64, count - done);
        for (uint64_t i = 0; i < n; ++i)
            run[i] = (packed[(done + i) / 8] >> ((done + i) % 8)) & 1;
        const uint64_t start = first + done;
        if (start <= last)
            store.WriteUnits(run, static_cast<uint32_t>(start), static_cast<uint32_t>(std::min(n, last - start + 1)));
    }
}

// count fuses read through the store's unit calls, packed from bit 0.
inline std::vector<uint8_t> ReadFusesOneByOne(FormatStore& store, uint64_t first, uint64_t count)
{
    std::vector<uint8_t> units(count * store.UnitSize() + 1);
    store.ReadUnits(units.data(), static_cast<uint32_t>(first), static_cast<uint32_t>(count));
    std::vector<uint8_t> packed((count + 7) / 8);
    const unsigned size = store.UnitSize();
    for (uint64_t i = 0; i < count; ++i)
        if (std::any_of(&units[i * size], &units[i * size] + size, [](uint8_t b) { return b != 0; }))
            packed[i / 8] = static_cast<uint8_t>(packed[i / 8] | 1u << (i % 8));
    return packed;
}

inline std::vector<uint8_t> RandomBytes(size_t count, unsigned seed)
{
    std::mt19937 engine(seed);
    std::vector<uint8_t> bytes(count);
    for (auto& b : bytes)
        b = static_cast<uint8_t>(engine());
    return bytes;
}

// Damaged copies of a file: characters changed, inserted and removed, the file cut short.
inline std::vector<std::string> Damaged(const std::string& text, int copies, unsigned seed)
{
    static const char kAlphabet[] = ":S0123456789ABCDEFabcdefG\r\n\x1A ?";
    std::mt19937 engine(seed);
    std::vector<std::string> out;
    for (int i = 0; i < copies; ++i) {
        std::string t = text;
        for (int changes = 1 + static_cast<int>(engine() % 4); changes > 0; --changes) {
            size_t at = engine() % (t.size() + 1);
            char c = kAlphabet[engine() % (sizeof kAlphabet - 1)];
            switch (engine() % 4) {
            case 0:
                if (at < t.size())
                    t[at] = c;
                break;
            case 1:
                t.insert(at, 1, c);
                break;
            case 2:
                if (at < t.size())
                    t.erase(at, 1 + engine() % 50);
                break;
            default:
                t.resize(at);
                break;
            }
        }
        out.push_back(std::move(t));
    }
    return out;
}

// Collects the ids of the messages shown while it lives.
class MessageCapture {
public:
    MessageCapture()
    {
        Ids().clear();
        Numbers().clear();
        previous_ = GetMessageHandler();
        SetMessageHandler(&Record);
    }
    ~MessageCapture() { SetMessageHandler(previous_); }
    const std::vector<unsigned>& ids() const { return Ids(); }
    // The first argument after each message's id when it is a number.
    const std::vector<uint64_t>& numbers() const { return Numbers(); }

private:
    static std::vector<unsigned>& Ids()
    {
        static std::vector<unsigned> ids;
        return ids;
    }
    static std::vector<uint64_t>& Numbers()
    {
        static std::vector<uint64_t> numbers;
        return numbers;
    }
    static int Record(const char* flags, FmtArgs args)
    {
        if (std::string_view(flags).find('m') != std::string_view::npos && !args.empty()) {
            Ids().push_back(static_cast<unsigned>(args[0].u + static_cast<uint64_t>(args[0].i)));
            if (args.size() > 1)
                Numbers().push_back(args[1].u + static_cast<uint64_t>(args[1].i));
        }
        return 1;
    }
    MessageHandler previous_;
};

// Runs srec_cat with an argument vector (no shell); answers its exit status.
inline int RunSrecCat(const std::vector<std::string>& args)
{
    std::vector<std::string> all{"/usr/bin/srec_cat"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// One Intel HEX record of the type with its count and checksum, ended by CR LF.
inline std::string HexRecord(uint8_t type, uint16_t address, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> bytes{static_cast<uint8_t>(data.size()), static_cast<uint8_t>(address >> 8),
                               static_cast<uint8_t>(address), type};
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    std::string text = ":";
    for (uint8_t b : bytes) {
        text += Format("%02X", b);
        sum += b;
    }
    return text + Format("%02X", (0x100 - (sum & 0xFF)) & 0xFF) + "\r\n";
}

// One S record of type t with an address of addressBytes bytes, its count and checksum, CR LF.
inline std::string SRecord(int type, unsigned addressBytes, uint32_t address, const std::vector<uint8_t>& data)
{
    std::vector<uint8_t> bytes{static_cast<uint8_t>(data.size() + addressBytes + 1)};
    for (unsigned i = addressBytes; i-- > 0;)
        bytes.push_back(static_cast<uint8_t>(address >> (8 * i)));
    bytes.insert(bytes.end(), data.begin(), data.end());
    unsigned sum = 0;
    std::string text = Format("S%d", type);
    for (uint8_t b : bytes) {
        text += Format("%02X", b);
        sum += b;
    }
    return text + Format("%02X", 0xFF - (sum & 0xFF)) + "\r\n";
}

// One Holtek OTP record: its type, the 16-bit length of the body, the body.
inline std::string OtpRecord(char type, const std::string& body)
{
    std::string s(1, type);
    s += static_cast<char>(body.size() & 0xFF);
    s += static_cast<char>(body.size() >> 8);
    return s + body;
}

// A Holtek OTP data record: the address, the bytes, and the byte after them that is not used.
inline std::string OtpData(uint32_t address, const std::string& bytes)
{
    std::string body;
    for (int i = 0; i < 4; ++i)
        body += static_cast<char>((address >> (8 * i)) & 0xFF);
    return OtpRecord('e', body + bytes + "\x7E");
}

inline std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%X", value);
    return text;
}

} // namespace formattest
