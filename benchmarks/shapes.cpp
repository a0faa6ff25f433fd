// Input shapes that once grew faster than their size, each compiled in
// process at N and at 4N and 16N, so that growth shows in the items per
// second (an item is the shape's own unit: a label, a type of each chain, a
// constant, a nesting level, a source line). A linear compiler keeps the
// rate; a quadratic one loses it by the factor of the size.

#include <benchmark/benchmark.h>

#include <string>

#include "gen/inprocess.h"
#include "gen/sources.h"

namespace {

void MEASURE(benchmark::State& STATE, const std::string& TEXT) {
  INPROCESSRUN R;
  for (auto _ : STATE) {
    R = COMPILEINPROCESS(TEXT);
    benchmark::DoNotOptimize(R.LISTINGBYTES);
  }
  // Whatever it reports, the run must come to its end record.
  if (R.RESULT.STATUS != EXITCOMPILED || !(R.SUCCEEDED() || R.FAILED())) {
    STATE.SkipWithError("the run did not end with an end record");
    return;
  }
  STATE.SetItemsProcessed(STATE.iterations() * STATE.range(0));
  STATE.counters["ended_in_errors"] = R.SUCCEEDED() ? 0 : 1;
}

// Labels in random order (past 32768 they spread over the 16-bit range, and
// past 65536 they repeat): each is inserted into the sorted label list.
void BM_CaseLabels(benchmark::State& STATE) { MEASURE(STATE, GENCASELABELS(STATE.range(0))); }
BENCHMARK(BM_CaseLabels)->Arg(8192)->Arg(32768)->Arg(131072)->Unit(benchmark::kMillisecond);

// Two chains of pointer types, compared by as many assignments.
void BM_PointerChains(benchmark::State& STATE) { MEASURE(STATE, GENPOINTERCHAINS(STATE.range(0))); }
BENCHMARK(BM_PointerChains)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

// Constants declared in random order.
void BM_RandomConstants(benchmark::State& STATE) { MEASURE(STATE, GENRANDOMCONSTANTS(STATE.range(0))); }
BENCHMARK(BM_RandomConstants)->Arg(80000)->Arg(320000)->Arg(1280000)->Unit(benchmark::kMillisecond);

// Functions nested 12 deep (the level limit) and past it, each body
// assigning its own result and the outermost function's.
void BM_DeepFunctions(benchmark::State& STATE) {
  MEASURE(STATE, GENDEEPFUNCTIONS(static_cast<int>(STATE.range(0)), NESTINGASSIGNMENTS));
}
BENCHMARK(BM_DeepFunctions)->Arg(12)->Arg(48)->Arg(192)->Unit(benchmark::kMillisecond);

// Lines with errors, each reported with its messages on the console.
void BM_ErrorLines(benchmark::State& STATE) { MEASURE(STATE, GENSOURCE(SOURCEKIND::ERRORS, STATE.range(0))); }
BENCHMARK(BM_ErrorLines)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
