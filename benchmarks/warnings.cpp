// What the warnings cost: the full-size program compiled in process with
// none (-w), with those on by default, and with all of them (-Wall). The
// default and -Wall cases may cost at most 10 % over the first. And what the
// index of names costs, kept as the language server keeps it for every
// change (the default warnings on).

#include <benchmark/benchmark.h>

#include <string>

#include "driver/compiler.h"
#include "gen/sources.h"

namespace {

void FULLSIZE(benchmark::State& STATE, WARNINGBITS SET, bool INDEX = false) {
  static const std::string TEXT = GENFULLSIZE();
  TEXTOPTIONS OPTIONS;
  OPTIONS.WARNINGSET = SET;
  OPTIONS.INDEX = INDEX;
  for (auto _ : STATE) {
    const COMPILATION C = COMPILESTRING(TEXT, "full.pas", OPTIONS);
    if (C.RESULT.ERRORS != 0) STATE.SkipWithError("the full-size program has errors");
    if (INDEX && C.INDEX.USES.empty()) STATE.SkipWithError("no index was kept");
    benchmark::DoNotOptimize(C.OBJECT.data());
  }
  STATE.SetItemsProcessed(STATE.iterations() * FULLSIZELINES);
}

void BM_FullSizeNoWarnings(benchmark::State& STATE) { FULLSIZE(STATE, 0); }
void BM_FullSizeDefaultWarnings(benchmark::State& STATE) { FULLSIZE(STATE, DEFAULTWARNINGS); }
void BM_FullSizeAllWarnings(benchmark::State& STATE) { FULLSIZE(STATE, ALLWARNINGS); }
void BM_FullSizeWithIndex(benchmark::State& STATE) { FULLSIZE(STATE, DEFAULTWARNINGS, true); }

BENCHMARK(BM_FullSizeNoWarnings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullSizeDefaultWarnings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullSizeAllWarnings)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullSizeWithIndex)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
