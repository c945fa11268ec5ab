// Quiet, counted messages and the input as a file, for the fuzz targets and their replay.
#include "fuzz/FuzzSupport.h"

#include "common/Message.h"
#include "platform/Directories.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fuzz {
namespace {

int g_messages = 0;
unsigned g_lastId = 0;

int Count(const char* flags, FmtArgs args)
{
    ++g_messages;
    g_lastId = 0;
    // The text's id comes with the flag letter 'm', after the arguments of the letters before it.
    size_t next = 0;
    for (const char* f = flags ? flags : ""; *f; ++f) {
        char c = *f | 0x20;
        if (c == 'a' || c == 'h' || c == 'r' || c == 't' || c == 's') {
            ++next;
        } else if (c == 'm') {
            if (next < args.size())
                g_lastId = static_cast<unsigned>(args[next].u + static_cast<uint64_t>(args[next].i));
            ++next;
        }
    }
    return 1;
}

} // namespace

int Messages()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        SetMessageHandler(&Count);
    }
    return g_messages;
}

unsigned LastMessageId()
{
    return g_lastId;
}

const std::string& ScratchDir()
{
    // Never destroyed: the directory is removed at exit, after static destructors may have run.
    static const std::string* dir = [] {
        auto* d = new std::string("/tmp/zenta-fuzz-" + std::to_string(::getpid()));
        ::mkdir(d->c_str(), 0700);
        std::atexit([] { std::filesystem::remove_all(ScratchDir()); });
        return d;
    }();
    return *dir;
}

std::string ProgramDirName(const std::string& path, std::string_view subdir)
{
    std::string up;
    const std::string from = ProgramDir() + std::string(subdir);
    for (char c : from.substr(1))
        if (c == '/')
            up += "../";
    return up + path.substr(1);
}

std::string InputFile(const uint8_t* data, size_t size, std::string_view name)
{
    std::string path = ScratchDir() + "/" + std::string(name);
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    Check(fd >= 0, "the scratch file can be made");
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        Check(n > 0, "the scratch file can be written");
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    return path;
}

void Check(bool promise, const char* what)
{
    if (!promise) {
        std::fprintf(stderr, "broken promise: %s\n", what);
        std::abort();
    }
}

} // namespace fuzz

#include "buffers/formats/FormatDispatch.h"
#include "buffers/formats/FormatReport.h"
#include "buffers/formats/MemoryStore.h"

#include <sys/mman.h>

namespace fuzz {

int ReadDataFileCase(uint16_t format, const uint8_t* data, size_t size)
{
    Messages();
    // Byte 0: the area kind and the store's size; byte 1: the load offset's page; the rest is
    // the file.
    uint8_t shape = size > 0 ? data[0] : 0;
    uint8_t offset = size > 1 ? data[1] : 0;
    const size_t skip = size < 2 ? size : 2;
    data += skip;
    size -= skip;
    const auto area = static_cast<MemoryStore::Area>(shape & 3);
    const size_t bytes = size_t{64} << ((shape >> 2) & 7);
    MemoryStore store(bytes, area, (shape & 0x20) ? 0x00 : 0xFF);
    const std::vector<uint8_t> before = store.Memory();
    int fd = ::memfd_create("input", MFD_CLOEXEC);
    Check(fd >= 0, "an input file can be made");
    size_t done = 0;
    while (done < size) {
        ssize_t n = ::write(fd, data + done, size - done);
        Check(n > 0, "the input can be written");
        done += static_cast<size_t>(n);
    }
    ::lseek(fd, 0, SEEK_SET);
    const int shown = Messages();
    FormatReport report("input");
    FormatOutcome outcome = ReadDataFile(format, fd, store, report, 0, (shape & 0x40) ? uint32_t{offset} << 8 : 0);
    Check(outcome != FormatOutcome::NotHandled, "the format has a reader");
    Check(store.Memory().size() == before.size(), "the store keeps its size");
    // A whole read may still have warned (a missing checksum); a refused one always said why.
    if (outcome != FormatOutcome::Done)
        Check(report.MessageId() != 0 && Messages() > shown, "a refused file is reported");
    return 0;
}

} // namespace fuzz
