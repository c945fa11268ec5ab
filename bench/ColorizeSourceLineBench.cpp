// The lexer runs for every source line painted: typical C and assembler lines, and a long one.
#include "common/ColorizeSourceLine.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace {

// Stands in for the dictionary lookup: it ignores both the dictionary and the last argument, which
// is why the benchmarks can pass a null dictionary. The match is exact and case-sensitive, so
// "mov" gives 2 while "MOV" or "count" gives 6.
uint16_t Keywords(Dictionary*, const char* word, uint16_t)
{
    return (!std::strcmp(word, "int") || !std::strcmp(word, "return") || !std::strcmp(word, "mov")) ? 2 : 6;
}

void BM_ColorizeCLine(benchmark::State& state)
{
    SetClassOfWordHook(Keywords);
    const char* line = "    int count = table[i] + 0x10; /* next */ return \"done\\n\"; // end";
    for (auto _ : state)
        benchmark::DoNotOptimize(ColorizeSourceLine(line, 0, nullptr, "", 0));
    // The hook is shared by the whole process, so each benchmark installs it before its loop and
    // clears it afterwards.
    SetClassOfWordHook(nullptr);
}
BENCHMARK(BM_ColorizeCLine);

void BM_ColorizeAsmLine(benchmark::State& state)
{
    SetClassOfWordHook(Keywords);
    const char* line = "LOOP:   mov  A,@R0      ; take the next byte";
    for (auto _ : state)
        benchmark::DoNotOptimize(ColorizeSourceLine(line, 0, nullptr, ".$", 1));
    SetClassOfWordHook(nullptr);
}
BENCHMARK(BM_ColorizeAsmLine);

// A line that fills the run table.
void BM_ColorizeLongLine(benchmark::State& state)
{
    SetClassOfWordHook(Keywords);
    std::string line;
    // Four characters are added per pass, so the line ends at exactly 4000 characters, 1000
    // repeats of the group.
    while (line.size() < 4000)
        line += "a+b ";
    for (auto _ : state)
        benchmark::DoNotOptimize(ColorizeSourceLine(line.c_str(), 0, nullptr, "", 0));
    SetClassOfWordHook(nullptr);
}
BENCHMARK(BM_ColorizeLongLine);

} // namespace

BENCHMARK_MAIN();
