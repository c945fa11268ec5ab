// A script's byte loop over a 64 KB sub-level through SetByte and GetByte, against the same loop
// in Lua 5.4 over a table behind two functions of the same names.
#include "LuaProcess.h"
#include "ScriptOutput.h"
#include "common/Format.h"
#include "common/Message.h"
#include "platform/Directories.h"
#include "programmer/Buffer.h"
#include "programmer/ChipZENTA.h"
#include "programmer/KernelData.h"
#include "programmer/SubLevel.h"
#include "script/CommandFile.h"
#include "script/RunControl.h"
#include "script/ScriptEngine.h"
#include "script/builtins/Builtins.h"
#include "script/builtins/ProgrammerBuiltins.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <unistd.h>


namespace {

// Writes every byte of the space, then reads every byte back into a sum.
const char* const kByteLoop =
    "void main()\n"
    "{\n"
    "    unsigned long a, sum;\n"
    "    for (a = 0; a < 65536; a++)\n"
    "        SetByte(a, 0, a);\n"
    "    sum = 0;\n"
    "    for (a = 0; a < 65536; a++)\n"
    "        sum += GetByte(a, 0);\n"
    "    printf(\"%lu\", sum);\n"
    "}\n";

// The table is filled before the clock starts, so its growth is not timed. Masking with 0xFF makes
// the sum 256 times 0+1+...+255, which is 8,355,840. The output is the seconds, a space and the
// sum, the form RunLuaProgram parses.
const char* const kByteLoopLua =
    "local memory = {}\n"
    "for a = 0, 65535 do memory[a] = 0 end\n"
    "local function SetByte(a, space, v) memory[a] = v & 0xFF end\n"
    "local function GetByte(a, space) return memory[a] end\n"
    "local t = os.clock()\n"
    "for a = 0, 65535 do SetByte(a, 0, a) end\n"
    "local sum = 0\n"
    "for a = 0, 65535 do sum = sum + GetByte(a, 0) end\n"
    "io.write(string.format('%.9f %d', os.clock() - t, sum))\n";

// The script engine with the programmer's rows, and a chip with one buffer of 64 KB.
struct Setup {
    Setup()
    {
        dir = std::filesystem::temp_directory_path() / ("zenta-bench-target-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir);
        InitScriptEngine();
        RegisterProgrammerBuiltins();
        RegisterBuiltins();
        // From here on a script's printf lands in PrintedText(), where the script benchmark picks
        // up its result.
        SetMessageHandler(&PrintedCapture);
        ScriptWindows().pump = nullptr;
        ScriptWindows().runEnded = nullptr;
        area = std::make_unique<AREA>();
        // 0x10000 is 65,536, exactly the addresses 0 to 65535 that the script's loops visit.
        area->size.value = 0x10000;
        area->defaultSize.value = 0x10000;
        area->unit.value = UnitByte;
        area->defaultUnit.value = UnitByte;
        // The list receives a plain pointer while this struct keeps ownership; the buffer on the
        // next line is instead handed over to its list.
        AreaList().push_back(area.get());
        BufferList().push_back(std::make_unique<Buffer>("Buffer #0"));
        chip = std::make_unique<ChipZENTA>();
        SetTheChip(chip.get());
    }
    ~Setup()
    {
        // The destructor body runs before the members are destroyed, so the global chip pointer is
        // cleared while the chip still exists.
        SetTheChip(nullptr);
        std::error_code ignored;
        // The error_code overload reports failure without throwing, so a directory that cannot be
        // removed does not disturb program exit.
        std::filesystem::remove_all(dir, ignored);
    }
    std::filesystem::path dir;
    std::unique_ptr<AREA> area;
    std::unique_ptr<ChipZENTA> chip;
};

// The first call builds the setup, and normal program exit destroys it, which removes the work
// directory.
Setup& TheSetup()
{
    static Setup setup;
    return setup;
}

// Writes the source as name.CMD and returns the path of name.PRO beside it, or an empty string
// when the library, its COMPILE entry or the compilation itself fails.
std::string Compile(const std::string& name, const std::string& source)
{
    const auto& dir = TheSetup().dir;
    // The temporary stream is closed at the end of this statement, so the text is on file before
    // the compiler opens it.
    std::ofstream(dir / (name + ".CMD")) << source;
    // Being static, the load is tried once; a failure is remembered too, and later calls return
    // empty.
    static void* library = dlopen((ProgramDir() + "CCOMP32.DLL").c_str(), RTLD_NOW);
    using Entry = uint16_t (*)(void (*)(const char*), const char*, const char*, const char*);
    auto compile = library ? reinterpret_cast<Entry>(dlsym(library, "COMPILE")) : nullptr;
    if (!compile || compile([](const char*) {}, "__ZENTA;__WIN32__", "", (dir / (name + ".CMD")).c_str()) != 0)
        return {};
    return (dir / (name + ".PRO")).string();
}

void BM_ByteLoopScript(benchmark::State& state)
{
    // Compiled once, outside the timed loop.
    const std::string pro = Compile("BYTES", kByteLoop);
    if (pro.empty()) {
        state.SkipWithError("the compiler library is missing or refused the script");
        return;
    }
    double sum = 0;
    for (auto _ : state) {
        // Each iteration loads the script afresh, so the measured time covers load and run
        // together, unlike the Lua figure.
        CommandFile* script = CommandFile::LoadPro(std::make_unique<CommandFile>(), pro);
        if (!script) {
            state.SkipWithError("load failed");
            return;
        }
        // Without this, a run that printed nothing would report the previous iteration's sum.
        PrintedText().clear();
        CommandFile::Run(script, kRunQuiet, 0);
        // stod throws on empty text, so no output counts as 0.
        sum = std::stod(PrintedText().empty() ? "0" : PrintedText());
    }
    state.counters["result"] = sum;
}

// One Lua process per iteration, timed by Lua itself around the loops only, so that its start
// does not count against it.
void BM_ByteLoopLua(benchmark::State& state)
{
    const auto path = TheSetup().dir / "bytes.lua";
    std::ofstream(path) << kByteLoopLua;
    double result = 0;
    for (auto _ : state) {
        const std::optional<LuaOutput> out = RunLuaProgram(path.string());
        if (!out) {
            state.SkipWithError("lua5.4 did not run");
            return;
        }
        // Takes effect through UseManualTime in the registration below; process start and table
        // filling stay out of the figure.
        state.SetIterationTime(out->seconds);
        result = out->result;
    }
    // Same counter name as in the script benchmark, so the two sums can be compared in the report.
    state.counters["result"] = result;
}

BENCHMARK(BM_ByteLoopScript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ByteLoopLua)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
