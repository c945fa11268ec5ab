// Compiling a generated 10,000-line script, against gcc -fsyntax-only on the same program as C,
// in the same run.
#include "ccomp/Compiler.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A program in the common subset of the script language and C, of 10,000 lines. Code is limited
// to 64 KB, so most lines are what large scripts are mostly made of: defines, enumerators,
// declarations, prototypes and comments around the functions.
std::string Program()
{
    // Each function body takes 15 lines, so 190 of them make 2850. Raising this number adds code
    // as well as lines.
    constexpr int kFunctions = 190;
    std::string s = "/* Generated test script. */\nint total;\nint table[64];\n";
    for (int i = 0; i < 2000; ++i)
        s += "#define K" + std::to_string(i) + " (" + std::to_string(i) + " * 2 + 1)\n";
    s += "enum Codes {\n";
    // Values wrap at 1000, so CODE1000 is 0 again. The functions use only CODE0 to CODE189, where
    // value and number agree.
    for (int i = 0; i < 1500; ++i)
        s += "    CODE" + std::to_string(i) + " = " + std::to_string(i % 1000) + ",\n";
    s += "    CODE_LAST\n};\n";
    // Odd numbers declare a 16-byte char array, even ones a long: value0, buffer1, value2 and so
    // on.
    for (int i = 0; i < 1500; ++i)
        s += (i % 2 ? "char buffer" : "long value") + std::to_string(i) + (i % 2 ? "[16];\n" : ";\n");
    for (int i = 0; i < 1000; ++i)
        s += "/* " + std::to_string(i) + ": a line of commentary about the functions below */\n";
    for (int n = 0; n < kFunctions; ++n)
        s += "int f" + std::to_string(n) + "(int a, int b);\n";
    for (int n = 0; n < kFunctions; ++n) {
        std::string k = std::to_string(n);
        // K5, for example, expands to (5 * 2 + 1), which is 11. The mask in table[i & 63] keeps
        // the index inside the 64 elements declared at the top.
        s += "int f" + k + "(int a, int b)\n{\n    int i, s;\n    s = K" + k + ";\n"
             "    for (i = 0; i < a; i++) {\n        if (i % 3 == 0 && b > CODE" + k + ")\n            s += i * b;\n"
             "        else\n            s -= table[i & 63];\n    }\n    while (s > 100)\n        s = s / 2;\n"
             "    return s;\n}\n\n";
    }
    s += "int main()\n{\n";
    // Every eighth function is called, from f0 to f184, which makes 24 calls.
    for (int i = 0; i < kFunctions; i += 8)
        s += "    total += f" + std::to_string(i) + "(total, " + std::to_string(i) + ");\n";
    s += "    printf(\"%d\\n\", total);\n    return 0;\n}\n";
    size_t lines = 0;
    for (char c : s)
        lines += c == '\n';
    // Pads with blank lines up to exactly 10,000. The text above comes to 9075 lines, so 925 are
    // added; a text already longer would be left as it is.
    while (lines++ < 10000)
        s += "\n";
    return s;
}

struct Files {
    std::string dir;
    std::string script;
    std::string c;
    Files()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "compilebenchXXXXXX").string();
        // mkdtemp replaces the X characters in place, so it needs the string's own writable
        // buffer.
        dir = mkdtemp(pattern.data());
        script = dir + "/BENCH.CMD";
        c = dir + "/bench.c";
        std::string program = Program();
        // The unnamed streams close at the end of their statements, so both files are completely
        // written before a compiler opens them.
        std::ofstream(script) << program;
        // Only the C copy needs the header, for printf, and is therefore one line longer than the
        // script.
        std::ofstream(c) << "#include <stdio.h>\n" << program;
    }
    ~Files() { std::filesystem::remove_all(dir); }
};

// Built on the first call, which both benchmarks make before their timed loops, and removed from
// disk at normal process exit.
Files& TheFiles()
{
    static Files files;
    return files;
}

void BM_CompileScript(benchmark::State& state)
{
    ccomp::CompileRequest request;
    request.source = TheFiles().script;
    request.defines = "__ZENTA;__WIN32__";
    bool failed = false;
    // Any message counts as a failure, even if Compile returns 0. The lambda holds a reference to
    // the local flag, so the request must not outlive this function.
    request.message = [&failed](const char*) { failed = true; };
    for (auto _ : state) {
        if (ccomp::Compile(request) != 0 || failed) {
            state.SkipWithError("compile failed");
            break;
        }
    }
    state.SetLabel("10,000 lines");
}
BENCHMARK(BM_CompileScript)->Unit(benchmark::kMillisecond);

void BM_GccSyntaxOnly(benchmark::State& state)
{
    std::string path = TheFiles().c;
    for (auto _ : state) {
        // Every iteration pays for a new process as well as for the syntax check.
        pid_t pid = fork();
        if (pid == 0) {
            char* const argv[] = {const_cast<char*>("gcc"), const_cast<char*>("-fsyntax-only"),
                                  const_cast<char*>(path.c_str()), nullptr};
            execvp("gcc", argv);
            // Reached only if gcc could not be started. _exit skips the static destructors, so the
            // child does not delete the temporary directory that the parent is still using.
            _exit(127);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("gcc failed");
            break;
        }
    }
    state.SetLabel("same program as C");
}
BENCHMARK(BM_GccSyntaxOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
