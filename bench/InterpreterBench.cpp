// The script interpreter on integer arithmetic and array access (a sieve of primes and a CRC-32
// over 64 KB) against the same programs in Lua 5.4, cold (once in a fresh process, as a script
// runs) and warm (looped in one process), and the load of a 10,000-line script.
#include "LuaProcess.h"
#include "ScriptOutput.h"
#include "common/Format.h"
#include "common/Message.h"
#include "platform/Directories.h"
#include "script/CommandFile.h"
#include "script/RunControl.h"
#include "script/ScriptEngine.h"
#include "script/builtins/Builtins.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <unistd.h>

namespace {

const char* const kSieve =
    "char flags[8192];\n"
    "public int primes;\n"
    "void main()\n"
    "{\n"
    "    int i, k, count;\n"
    "    count = 0;\n"
    "    for (i = 0; i < 8192; i++)\n"
    "        flags[i] = 1;\n"
    "    for (i = 2; i < 8192; i++)\n"
    "        if (flags[i]) {\n"
    "            count++;\n"
    "            for (k = i + i; k < 8192; k += i)\n"
    "                flags[k] = 0;\n"
    "        }\n"
    "    primes = count;\n"
    "    printf(\"%d\", count);\n"
    "}\n";

// The same work in Lua, as a function; the programs below run it in a fresh process.
const char* const kSieveLuaWork =
    "local function work()\n"
    "  local flags = {}\n"
    "  for i = 0, 8191 do flags[i] = 1 end\n"
    "  local count = 0\n"
    "  for i = 2, 8191 do\n"
    "    if flags[i] ~= 0 then\n"
    "      count = count + 1\n"
    "      for k = i + i, 8191, i do flags[k] = 0 end\n"
    "    end\n"
    "  end\n"
    "  return count\n"
    "end\n";

// 64 KB as two halves of 32 KB (an array holds at most 65,535 elements).
const char* const kCrc =
    "unsigned long table[256];\n"
    "unsigned char data[32768];\n"
    "public unsigned long crc;\n"
    "void main()\n"
    "{\n"
    "    unsigned i, j, pass;\n"
    "    unsigned long c;\n"
    "    for (i = 0; i < 256; i++) {\n"
    "        c = i;\n"
    "        for (j = 0; j < 8; j++)\n"
    "            if (c & 1) c = 0xEDB88320 ^ (c >> 1); else c = c >> 1;\n"
    "        table[i] = c;\n"
    "    }\n"
    "    for (i = 0; i < 32768; i++)\n"
    "        data[i] = i;\n"
    "    c = 0xFFFFFFFF;\n"
    "    for (pass = 0; pass < 2; pass++)\n"
    "        for (i = 0; i < 32768; i++)\n"
    "            c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);\n"
    "    crc = c ^ 0xFFFFFFFF;\n"
    "    printf(\"%lu\", crc);\n"
    "}\n";

const char* const kCrcLuaWork =
    "local function work()\n"
    "  local table_ = {}\n"
    "  for i = 0, 255 do\n"
    "    local c = i\n"
    "    for j = 1, 8 do if c & 1 ~= 0 then c = 0xEDB88320 ~ (c >> 1) else c = c >> 1 end end\n"
    "    table_[i] = c\n"
    "  end\n"
    "  local data = {}\n"
    "  for i = 0, 32767 do data[i] = i & 0xFF end\n"
    "  local c = 0xFFFFFFFF\n"
    "  for pass = 1, 2 do\n"
    "    for i = 0, 32767 do c = table_[(c ~ data[i]) & 0xFF] ~ (c >> 8) end\n"
    "  end\n"
    "  return c ~ 0xFFFFFFFF\n"
    "end\n";

// Cold: the work once in a fresh interpreter, timed inside it (without the interpreter's start).
std::string LuaCold(const char* work)
{
    return std::string(work) + "local t = os.clock()\nlocal r = work()\n"
                               "io.write(string.format('%.9f %d', os.clock() - t, r))\n";
}

// Warm: the same work looped in one process after a first run, the time of one run on average.
std::string LuaWarm(const char* work)
{
    return std::string(work) + "local r = work()\nlocal runs = 20\nlocal t = os.clock()\n"
                               "for n = 1, runs do r = work() end\n"
                               "io.write(string.format('%.9f %d', (os.clock() - t) / runs, r))\n";
}

std::filesystem::path WorkDir()
{
    static std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("zenta-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(std::filesystem::temp_directory_path() / ("zenta-bench-" + std::to_string(getpid())), ignored);
        });
        InitScriptEngine();
        RegisterBuiltins();
        SetMessageHandler(&PrintedCapture);
        ScriptWindows().pump = nullptr;
        ScriptWindows().runEnded = nullptr;
        return d;
    }();
    return dir;
}

// Compiles the source with the compiler library of the program directory; the .PRO path.
std::string Compile(const std::string& name, const std::string& source)
{
    auto dir = WorkDir();
    std::ofstream(dir / (name + ".CMD")) << source;
    static void* library = dlopen((ProgramDir() + "CCOMP32.DLL").c_str(), RTLD_NOW);
    using Entry = uint16_t (*)(void (*)(const char*), const char*, const char*, const char*);
    auto compile = library ? reinterpret_cast<Entry>(dlsym(library, "COMPILE")) : nullptr;
    if (!compile || compile([](const char*) {}, "__ZENTA;__WIN32__", "", (dir / (name + ".CMD")).c_str()) != 0)
        return {};
    return (dir / (name + ".PRO")).string();
}

// Loads and runs the script to its end as the program does (a quiet run); what it printed.
uint32_t RunScript(const std::string& pro, const char*)
{
    CommandFile* script = CommandFile::LoadPro(std::make_unique<CommandFile>(), pro);
    if (!script)
        return 0;
    PrintedText().clear();
    CommandFile::Run(script, kRunQuiet, 0);
    return static_cast<uint32_t>(std::stoul(PrintedText().empty() ? "0" : PrintedText()));
}

void Interpret(benchmark::State& state, const char* name, const char* source, const char* result)
{
    std::string pro = Compile(name, source);
    if (pro.empty()) {
        state.SkipWithError("the compiler library is missing or refused the script");
        return;
    }
    uint32_t value = 0;
    for (auto _ : state)
        value = RunScript(pro, result);
    state.counters["result"] = value;
}

// Runs the Lua program once per iteration (an argument vector, no shell) and takes its own
// measurement of the work, without the interpreter's start.
void InLua(benchmark::State& state, const char* name, const std::string& source)
{
    auto path = WorkDir() / (std::string(name) + ".lua");
    std::ofstream(path) << source;
    double result = 0;
    for (auto _ : state) {
        const std::optional<LuaOutput> out = RunLuaProgram(path.string());
        if (!out) {
            state.SkipWithError("lua5.4 did not run");
            return;
        }
        result = out->result;
        state.SetIterationTime(out->seconds);
    }
    state.counters["result"] = result;
}

void BM_SieveScript(benchmark::State& state) { Interpret(state, "SIEVE", kSieve, "primes"); }
void BM_SieveLua(benchmark::State& state) { InLua(state, "sieve", LuaCold(kSieveLuaWork)); }
void BM_SieveLuaWarm(benchmark::State& state) { InLua(state, "sievewarm", LuaWarm(kSieveLuaWork)); }
void BM_Crc32Script(benchmark::State& state) { Interpret(state, "CRC", kCrc, "crc"); }
void BM_Crc32Lua(benchmark::State& state) { InLua(state, "crc", LuaCold(kCrcLuaWork)); }
void BM_Crc32LuaWarm(benchmark::State& state) { InLua(state, "crcwarm", LuaWarm(kCrcLuaWork)); }
BENCHMARK(BM_SieveScript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SieveLua)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SieveLuaWarm)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32Script)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32Lua)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Crc32LuaWarm)->UseManualTime()->Unit(benchmark::kMillisecond);

// Loading (reading, checking, linking) a script of 10,000 lines.
void BM_Load10000Lines(benchmark::State& state)
{
    // 6,000 lines of declarations and 4,000 statements: the code stays within its 64 KB.
    std::string source = "public long total;\n";
    for (int i = 0; i < 5994; ++i)
        source += "int v" + std::to_string(i) + ";\n";
    source += "void main()\n{\n    long x;\n";
    for (int i = 0; i < 4000; ++i)
        source += "    x++;\n";
    source += "    total = x;\n}\n";
    std::string pro = Compile("BIG", source);
    if (pro.empty()) {
        state.SkipWithError("the compiler library is missing or refused the script");
        return;
    }
    for (auto _ : state) {
        CommandFile* script = CommandFile::LoadPro(std::make_unique<CommandFile>(), pro);
        if (!script) {
            state.SkipWithError("load failed");
            return;
        }
        script->stopRequest = 1;
        CommandFile::Terminate(script);
    }
}
BENCHMARK(BM_Load10000Lines)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
