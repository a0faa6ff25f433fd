// What the index of names costs: the full-size program compiled in process
// without it, as korvalen compiles, and with it, as the language server
// compiles every change (both with the warnings on by default).

#include <benchmark/benchmark.h>

#include <string>

#include "driver/compiler.h"
#include "gen/sources.h"

namespace {

void FULLSIZE(benchmark::State& STATE, bool INDEX) {
  static const std::string TEXT = GENFULLSIZE();
  TEXTOPTIONS OPTIONS;
  OPTIONS.INDEX = INDEX;
  for (auto _ : STATE) {
    const COMPILATION C = COMPILESTRING(TEXT, "full.pas", OPTIONS);
    if (C.RESULT.ERRORS != 0) STATE.SkipWithError("the full-size program has errors");
    if (INDEX && C.INDEX.USES.empty()) STATE.SkipWithError("no index was kept");
    benchmark::DoNotOptimize(C.OBJECT.data());
  }
  STATE.SetItemsProcessed(STATE.iterations() * FULLSIZELINES);
}

void BM_FullSizeWithoutIndex(benchmark::State& STATE) { FULLSIZE(STATE, false); }
void BM_FullSizeWithIndex(benchmark::State& STATE) { FULLSIZE(STATE, true); }

BENCHMARK(BM_FullSizeWithoutIndex)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FullSizeWithIndex)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
