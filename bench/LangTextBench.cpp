// Picking texts happens on every display and message: the picker, a string by id, a table row.
#include "common/LangText.h"

#include <benchmark/benchmark.h>

namespace {

void BM_PickLangText(benchmark::State& state)
{
    Language = static_cast<uint8_t>(state.range(0));
    const char* pair = "Unable to open file: '%s'|\x8D\xA5\xA2\xAE\xA7\xAC\xAE\xA6\xAD\xAE \xAE\xE2\xAA\xE0\xEB\xE2\xEC \xE4\xA0\xA9\xAB: '%s'";
    for (auto _ : state)
        benchmark::DoNotOptimize(PickLangText(pair));
    Language = 0;
}
BENCHMARK(BM_PickLangText)->Arg(0)->Arg(1);

void BM_LoadResString(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadResString(6625));
}
BENCHMARK(BM_LoadResString);

// The last row of the key-name table: the longest walk.
void BM_LoadRcDataTextLastRow(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadRcDataText(20473, 192));
}
BENCHMARK(BM_LoadRcDataTextLastRow);

} // namespace

BENCHMARK_MAIN();
