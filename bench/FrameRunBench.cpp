// A script loop run by the program as a user starts it (zenta -M1 with a START.CMD, offscreen:
// the real main window with its pump) against the same loop run by the
// engine alone with no pump, and against the same loop in Lua 5.4, in one run.
#include "LuaProcess.h"
#include "ScriptOutput.h"
#include "common/Message.h"
#include "platform/Directories.h"
#include "script/CommandFile.h"
#include "script/RunControl.h"
#include "script/ScriptEngine.h"
#include "script/builtins/Builtins.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sched.h>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The loop of a production script's checksum or patch pass, as a user writes it.
std::string LoopScript(long iterations)
{
    return "void main()\n"
           "{\n"
           "    long i, s;\n"
           "    unsigned long f;\n"
           "    s = 0;\n"
           "    for (i = 0; i < " +
           std::to_string(iterations) +
           "; i++)\n"
           "        s = s + i;\n"
           "    f = fopen(\"result.txt\", \"w\");\n"
           "    fprintf(f, \"%ld\\n\", s);\n"
           "    fclose(f);\n"
           "    ExitProgram();\n"
           "}\n";
}

const char* const kLuaLoop = "local function work(n)\n"
                             "  local s = 0\n"
                             "  for i = 0, n - 1 do s = s + i end\n"
                             "  return s\n"
                             "end\n";

// Ten times the 300,000 iterations of a user's loop, so that in the program the loop outweighs
// the variation of its start-up; the cost per iteration is the same loop's.
constexpr long kIterations = 3000000;

// Every side runs on the processor the benchmark started on, and so do the programs it starts:
// the processors of a shared host can differ in speed by half, and a comparison holds on one.
void StayOnThisProcessor()
{
    const int cpu = sched_getcpu();
    if (cpu < 0)
        return;
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
}

std::filesystem::path WorkDir()
{
    static std::filesystem::path dir = [] {
        StayOnThisProcessor();
        auto d = std::filesystem::temp_directory_path() / ("zenta-framebench-" + std::to_string(getpid()));
        std::filesystem::create_directories(d);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("zenta-framebench-" + std::to_string(getpid())), ignored);
        });
        InitScriptEngine();
        RegisterBuiltins();
        SetMessageHandler(&PrintedCapture);
        ScriptWindows().pump = nullptr;
        ScriptWindows().showRunning = nullptr;
        ScriptWindows().runEnded = nullptr;
        return d;
    }();
    return dir;
}

// Runs the program in a directory of its own whose START.CMD holds the source: the seconds from
// its start to its end, or none when it failed or did not write its result.
std::optional<double> RunProgram(const std::string& source)
{
    const auto dir = WorkDir() / "start";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "START.CMD") << source;
    const std::string program = ProgramDir() + "zenta";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    const int devNull = open("/dev/null", O_WRONLY);
    posix_spawn_file_actions_adddup2(&actions, devNull, 2);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0)
            env.emplace_back(*e);
    env.emplace_back("QT_QPA_PLATFORM=offscreen");
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    char demo[] = "-M1";
    char* argv[] = {const_cast<char*>(program.c_str()), demo, nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    close(devNull);
    int status = 0;
    if (rc != 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!std::filesystem::exists(dir / "result.txt"))
        return std::nullopt;
    return seconds;
}

// The loop's share of the program's run, per iteration: its run with the loop less its run with
// a tenth of the loop, each the best of a few runs (the start-up's cost varies with the machine's
// load). The shorter run pumps as well, so the main window's first paint, which comes with the
// first pump, and the running indicator's first showing fall on both sides.
constexpr long kBaseIterations = 300000;

std::optional<double> LoopInProgram(long iterations)
{
    double full = 1e9, base = 1e9;
    for (int run = 0; run < 3; ++run) {
        const std::optional<double> withLoop = RunProgram(LoopScript(iterations));
        const std::optional<double> shorter = RunProgram(LoopScript(kBaseIterations));
        if (!withLoop || !shorter)
            return std::nullopt;
        full = std::min(full, *withLoop);
        base = std::min(base, *shorter);
    }
    return std::max(full - base, 0.0) / double(iterations - kBaseIterations);
}

// The same loop in the engine alone: compiled, loaded and run to its end with no pump.
std::optional<double> LoopInEngine(long iterations)
{
    const auto dir = WorkDir();
    // Without ExitProgram, which would end the benchmark.
    std::string source = LoopScript(iterations);
    source.replace(source.find("    ExitProgram();\n"), 19, "");
    std::ofstream(dir / "LOOP.CMD") << source;
    static void* library = dlopen((ProgramDir() + "CCOMP32.DLL").c_str(), RTLD_NOW);
    using Entry = uint16_t (*)(void (*)(const char*), const char*, const char*, const char*);
    auto compile = library ? reinterpret_cast<Entry>(dlsym(library, "COMPILE")) : nullptr;
    if (!compile || compile([](const char*) {}, "__ZENTA;__WIN32__", "", (dir / "LOOP.CMD").c_str()) != 0)
        return std::nullopt;
    const std::filesystem::path old = std::filesystem::current_path();
    std::filesystem::current_path(dir);
    CommandFile* script = CommandFile::LoadPro(std::make_unique<CommandFile>(), (dir / "LOOP.PRO").string());
    const auto start = std::chrono::steady_clock::now();
    if (script)
        CommandFile::Run(script, kRunQuiet, 0);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::filesystem::current_path(old);
    if (!script)
        return std::nullopt;
    return seconds;
}

// Lua 5.4 warm: the loop run once, then timed on its second run in the same process.
std::optional<double> LoopInLua(long iterations)
{
    const auto path = WorkDir() / "loop.lua";
    std::ofstream(path) << kLuaLoop << "local n = " << iterations
                        << "\nlocal r = work(n)\nlocal t = os.clock()\nr = work(n)\n"
                           "io.write(string.format('%.9f %d', os.clock() - t, r))\n";
    const std::optional<LuaOutput> out = RunLuaProgram(path.string());
    if (!out)
        return std::nullopt;
    return out->seconds;
}

void BM_LoopInProgram(benchmark::State& state)
{
    for (auto _ : state) {
        const std::optional<double> perIteration = LoopInProgram(kIterations);
        if (!perIteration) {
            state.SkipWithError("the program did not run the script to its end");
            return;
        }
        // The time of the whole loop at that cost, beside the engine's.
        state.SetIterationTime(*perIteration * kIterations);
        state.counters["ns_per_iteration"] = *perIteration * 1e9;
        // The program's cost against the engine's and Lua's, each the best of a few runs beside
        // it in this run, as the program's is.
        std::optional<double> engine, lua;
        for (int run = 0; run < 3; ++run) {
            if (const std::optional<double> e = LoopInEngine(kIterations))
                engine = std::min(engine.value_or(*e), *e);
            if (const std::optional<double> l = LoopInLua(kIterations))
                lua = std::min(lua.value_or(*l), *l);
        }
        if (engine && *engine > 0)
            state.counters["x_engine"] = *perIteration * kIterations / *engine;
        if (lua && *lua > 0)
            state.counters["x_lua"] = *perIteration * kIterations / *lua;
    }
}

void BM_LoopInEngine(benchmark::State& state)
{
    for (auto _ : state) {
        const std::optional<double> seconds = LoopInEngine(kIterations);
        if (!seconds) {
            state.SkipWithError("the compiler library is missing or refused the script");
            return;
        }
        state.SetIterationTime(*seconds);
        state.counters["ns_per_iteration"] = *seconds * 1e9 / kIterations;
    }
}

void BM_LoopInLua(benchmark::State& state)
{
    for (auto _ : state) {
        const std::optional<double> seconds = LoopInLua(kIterations);
        if (!seconds) {
            state.SkipWithError("lua5.4 did not run");
            return;
        }
        state.SetIterationTime(*seconds);
        state.counters["ns_per_iteration"] = *seconds * 1e9 / kIterations;
    }
}

BENCHMARK(BM_LoopInProgram)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LoopInEngine)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LoopInLua)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

BENCHMARK_MAIN();
