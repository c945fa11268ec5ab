// Speed of reading and rewriting a large INI file, and of reading one in macro mode.
#include "common/INIStream.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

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
        benchmark::DoNotOptimize(ini.sections.size());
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

} // namespace

BENCHMARK_MAIN();
