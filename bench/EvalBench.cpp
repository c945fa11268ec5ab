// Evaluations per second of a typical field expression and of a long one.
#include "symbols/Evaluator.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

void EvaluateOne(benchmark::State& state, const char* text)
{
    for (auto _ : state) {
        const ExprValue* r = EvaluateExpression(text, '\0');
        benchmark::DoNotOptimize(r->value);
        if (r->error) {
            state.SkipWithError("evaluation failed");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_TypicalField(benchmark::State& state)
{
    EvaluateOne(state, "0x1000+2*4");
}
BENCHMARK(BM_TypicalField);

void BM_LongExpression(benchmark::State& state)
{
    // Near the 256-character limit, with every literal form, casts and most operators.
    static const std::string text =
        "((0x1000+2*4)<<2)|(03AH&00111010B)^((int)-7/(int)2)+'A'*3-(unsigned long)(0FFFFH+1L)/16 "
        "+(1.5*2.25>3.0)+((long)0x12345678>>4&0xFFFF)+(~0x55AA&0xFF00)-(100B<<3)+(1E3<2e3)"
        "+((char)300+(unsigned char)0x1FF)*(65535/255)-(40000>39999)";
    EvaluateOne(state, text.c_str());
}
BENCHMARK(BM_LongExpression);

} // namespace

BENCHMARK_MAIN();
