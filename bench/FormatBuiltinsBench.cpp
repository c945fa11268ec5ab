// sprintf from a script against the same formatting in Lua 5.4: 10,000 texts of a number, a
// text, a float and a hexadecimal long each. Lua times its own loop, without its start.
#include "common/Message.h"
#include "platform/process/ChildProcess.h"
#include "script/CommandFile.h"
#include "script/CompilePath.h"
#include "script/RunControl.h"
#include "script/ScriptEngine.h"
#include "script/builtins/Builtins.h"

#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// Times a script and a Lua program that do the same formatting, and checks the last text of each
// against one expected string. The script is compiled once; each iteration then loads the
// resulting file and runs it, so loading is part of its time, and KeepOutput catches the printed
// text in g_output. The Lua side starts a process per iteration and reports the seconds the
// program measured itself. Both keep their files in one directory made at first use.
const char* const kSprintfScript =
    "char buf[64];\n"
    "char name[8];\n"
    "void main()\n"
    "{\n"
    "    int i;\n"
    "    float f;\n"
    "    long l;\n"
    "    name = \"chip\";\n"
    "    f = 3.25;\n"
    "    l = 0x12345678;\n"
    "    for (i = 0; i < 10000; i++)\n"
    "        sprintf(buf, \"%d %s %5.2f %lX\", i, name, f, l);\n"
    "    printf(\"%s\", buf);\n"
    "}\n";

// Prints the seconds, one blank and the last text. The loop bound is inclusive, so 0 to 9999 gives
// the same 10,000 passes as the script.
const char* const kSprintfLua =
    "local t = os.clock()\n"
    "local name, f, l = 'chip', 3.25, 0x12345678\n"
    "local buf\n"
    "for i = 0, 9999 do buf = string.format('%d %s %5.2f %X', i, name, f, l) end\n"
    "io.write(string.format('%.9f ', os.clock() - t), buf)\n";

// The text of the last pass, i = 9999. %5.2f pads 3.25 to five characters, hence the two blanks
// after chip.
const char* const kExpected = "9999 chip  3.25 12345678";

std::string g_output;

int KeepOutput(const char* flags, FmtArgs args)
{
    // Other messages are dropped, and a later match replaces an earlier one.
    if (flags && std::string(flags) == "us" && args.size() > 1)
        g_output = std::string(args[1].s);
    return 1;
}

// A directory of this run, removed at its end.
struct BenchDir {
    BenchDir() : path(std::filesystem::temp_directory_path() / ("zenta-format-bench-" + std::to_string(getpid())))
    {
        std::filesystem::create_directories(path);
    }
    ~BenchDir()
    {
        // The overload with an error code does not throw, since an exception leaving a destructor
        // would end the program.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::filesystem::path path;
};

const std::filesystem::path& Dir()
{
    static BenchDir dir;
    return dir.path;
}

void BM_SprintfScript(benchmark::State& state)
{
    // The library may call this function several times to settle the iteration count; the static
    // initializer keeps the set-up to one run.
    static bool engine = [] {
        InitScriptEngine();
        RegisterBuiltins();
        SetMessageHandler(&KeepOutput);
        ScriptWindows().pump = nullptr;
        ScriptWindows().runEnded = nullptr;
        return true;
    }();
    (void)engine;
    // The compile path writes the pseudo-code file beside the source (and runs it once).
    std::ofstream(Dir() / "SPRINTF.CMD") << kSprintfScript;
    RunCommandFile((Dir() / "SPRINTF").string(), "", "", 0);
    const std::string pro = (Dir() / "SPRINTF.PRO").string();
    // The existence of the .PRO file is the test of whether the compile succeeded.
    if (!std::filesystem::exists(pro)) {
        state.SkipWithError("the compiler library is missing or refused the script");
        return;
    }
    for (auto _ : state) {
        // Without this, the text of the previous iteration could satisfy the check.
        g_output.clear();
        CommandFile* script = CommandFile::LoadPro(std::make_unique<CommandFile>(), pro);
        // The comma operator runs the script first and then compares its output; a null script is
        // never run.
        if (!script || (CommandFile::Run(script, kRunQuiet, 0), g_output != kExpected)) {
            state.SkipWithError(("the script printed '" + g_output + "'").c_str());
            return;
        }
    }
}

void BM_SprintfLua(benchmark::State& state)
{
    const std::string file = (Dir() / "sprintf.lua").string();
    std::ofstream(file) << kSprintfLua;
    for (auto _ : state) {
        ChildProcess lua;
        if (lua.Start("lua5.4", {file}, "", {}, true) != ChildProcess::Failure::None) {
            state.SkipWithError("lua5.4 did not start");
            return;
        }
        while (lua.Wait(1000) == ChildProcess::State::Running) {
        }
        const std::string& out = lua.Output();
        // Only the first blank separates the time, as the text has blanks of its own.
        const size_t blank = out.find(' ');
        if (blank == std::string::npos || out.substr(blank + 1) != kExpected) {
            state.SkipWithError(("lua5.4 printed '" + out + "'").c_str());
            return;
        }
        state.SetIterationTime(std::stod(out.substr(0, blank)));
    }
}

BENCHMARK(BM_SprintfScript)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SprintfLua)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
