// Speed of reading and rewriting a large INI file, and of reading one in macro mode; and a
// session file of 2,000,000 sections (117 MB) read as at start-up and rewritten as at exit, with
// the memory the model holds for it, beside the C library reading the same file whole.
#include "common/INIStream.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <malloc.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// About 2 MB in the shape of an options or device file: comments, sections, keys of all kinds.
std::string MakeIni(size_t target)
{
    std::string text = "; generated\n";
    for (unsigned s = 0; text.size() < target; ++s) {
        std::string number = std::to_string(s);
        text.append("[Section_").append(number).append("]\n");
        text.append("; device block ").append(number).append("\n");
        for (unsigned k = 0; k < 24; ++k) {
            text.append("Key").append(std::to_string(k)).append(" = ");
            switch (k % 4) {
            case 0: text.append(std::to_string(s * 1000 + k)); break;
            case 1: text.append("0x").append(std::to_string(k)).append("F0"); break;
            case 2: text.append("C:\\DIR\\FILE_").append(number).append(".HEX"); break;
            default: text.append("@[Section_0].Key0 and some text"); break;
            }
            text += '\n';
        }
        text += '\n';
    }
    return text;
}

struct IniFile {
    IniFile()
    {
        char pattern[] = "/tmp/ini_bench_XXXXXX";
        dir = mkdtemp(pattern);
        path = dir + "/bench.ini";
        text = MakeIni(2 << 20);
        Reset();
    }
    ~IniFile() { std::filesystem::remove_all(dir); }
    void Reset() { std::ofstream(path, std::ios::binary) << text; }

    std::string dir;
    std::string path;
    std::string text;
};

void BM_IniReadRewrite(benchmark::State& state)
{
    IniFile file;
    for (auto _ : state) {
        INIStream ini(file.path.c_str());
        ini.section = "Section_1";
        ini.SetString("Key3", "changed");
        benchmark::DoNotOptimize(ini.Sections().size());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.text.size()));
}
BENCHMARK(BM_IniReadRewrite)->Unit(benchmark::kMillisecond);

void BM_IniReadMacro(benchmark::State& state)
{
    IniFile file;
    for (auto _ : state) {
        INIStream ini(file.path.c_str(), 1);
        ini.section = "Section_100";
        std::string value;
        ini.GetString("Key3", nullptr, value);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.text.size()));
}
BENCHMARK(BM_IniReadMacro)->Unit(benchmark::kMillisecond);

// 2,000,000 sections of a data-file entry each: a name and two keys, 59 bytes a section.
struct SessionFile {
    SessionFile()
    {
        char pattern[] = "/tmp/ini_session_XXXXXX";
        dir = mkdtemp(pattern);
        path = dir + "/BIG.SES";
        std::string text = "[Session]\nDesktopFile=ZP48.DSK\nOptionsFile=ZP48.OPT\nAutosave=1\n\n";
        text.reserve(120u << 20);
        for (unsigned s = 0; s < kSections; ++s) {
            const std::string n = std::to_string(1000000 + s);
            text.append("[Entry_").append(n).append("]\nFile=C:\\DATA\\HEX\\FILE_").append(n).append(".HEX\nFormat=").append(
                std::to_string(s % 7)).append("\n");
        }
        size = text.size();
        std::ofstream(path, std::ios::binary) << text;
    }
    ~SessionFile() { std::filesystem::remove_all(dir); }

    static constexpr unsigned kSections = 2000000;
    std::string dir;
    std::string path;
    size_t size = 0;
};

SessionFile& Session()
{
    static SessionFile file;
    return file;
}

long ResidentKiB()
{
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

long HighWaterKiB()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return 0;
}

struct Memory {
    long heldKiB = 0; // resident while the stream lives, beyond what was before
    long peakKiB = 0; // the highest the process rose while reading
};

// Reads the file in a new process, so that the high-water mark is this reading's alone.
Memory MeasureInChild(const std::function<void(long&)>& work)
{
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    pid_t pid = fork();
    if (pid == 0) {
        // What earlier runs freed would be reused without showing: given back first. The
        // high-water mark starts again from here.
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        const long start = ResidentKiB();
        long held = 0;
        work(held);
        Memory m{held - start, HighWaterKiB() - start};
        (void)!write(fds[1], &m, sizeof m);
        _exit(0);
    }
    close(fds[1]);
    Memory m;
    if (read(fds[0], &m, sizeof m) != static_cast<ssize_t>(sizeof m))
        m = {};
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return m;
}

void Report(benchmark::State& state, const Memory& m)
{
    const double file = static_cast<double>(Session().size);
    state.counters["file_MB"] = file / 1e6;
    state.counters["held_MB"] = static_cast<double>(m.heldKiB) * 1024 / 1e6;
    state.counters["peak_MB"] = static_cast<double>(m.peakKiB) * 1024 / 1e6;
    state.counters["held_x_file"] = static_cast<double>(m.heldKiB) * 1024 / file;
    state.counters["peak_x_file"] = static_cast<double>(m.peakKiB) * 1024 / file;
}

// As the program starts: the session file read-only, its keys read, one entry looked up.
void BM_SessionStart(benchmark::State& state)
{
    SessionFile& file = Session();
    auto readSession = [&](INIStream& ini) {
        std::string value;
        ini.section = "Session";
        ini.GetString("DesktopFile", "", value);
        ini.section = "Entry_2999999";
        ini.GetString("File", "", value);
        benchmark::DoNotOptimize(value);
    };
    for (auto _ : state) {
        INIStream ini(file.path, 1);
        readSession(ini);
    }
    Report(state, MeasureInChild([&](long& held) {
        INIStream ini(file.path, 1);
        readSession(ini);
        held = ResidentKiB();
    }));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size));
}
BENCHMARK(BM_SessionStart)->Unit(benchmark::kMillisecond)->Iterations(3);

// As the program ends: the session file read for rewriting, one key changed, written back.
void BM_SessionRewrite(benchmark::State& state)
{
    SessionFile& file = Session();
    for (auto _ : state) {
        INIStream ini(file.path);
        ini.section = "Session";
        ini.SetString("Autosave", "1");
    }
    Report(state, MeasureInChild([&](long& held) {
        INIStream ini(file.path);
        ini.section = "Session";
        ini.SetString("Autosave", "1");
        held = ResidentKiB();
        ini.macro = 1;
    }));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size));
}
BENCHMARK(BM_SessionRewrite)->Unit(benchmark::kMillisecond)->Iterations(3);

// The peer: the C library reading the same file whole into memory, nothing more.
void BM_SessionPeerFread(benchmark::State& state)
{
    SessionFile& file = Session();
    auto readWhole = [&] {
        std::string text;
        FILE* f = std::fopen(file.path.c_str(), "rb");
        text.resize(file.size);
        size_t n = f ? std::fread(text.data(), 1, text.size(), f) : 0;
        if (f)
            std::fclose(f);
        text.resize(n);
        return text;
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(readWhole());
    Report(state, MeasureInChild([&](long& held) {
        std::string text = readWhole();
        held = ResidentKiB();
        benchmark::DoNotOptimize(text);
    }));
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(file.size));
}
BENCHMARK(BM_SessionPeerFread)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
