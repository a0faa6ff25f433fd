// Input shapes that once grew faster than their size, each compiled in
// process at N and at 4N and 16N, so that growth shows in the items per
// second (an item is the shape's own unit: a label, a type of each chain, a
// constant, a nesting level, a source line). A linear compiler keeps the
// rate; a quadratic one loses it by the factor of the size.

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "gen/inprocess.h"
#include "gen/sources.h"
#include "symbols/symbols.h"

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

// The mean depth of the nodes of the tree at ROOT, the root being 1: the
// names compared to enter or find a name there. It is the tree's own work
// per item, apart from what reaching the nodes in memory costs.
double MEANDEPTH(IDENTPTR ROOT) {
  std::vector<std::pair<IDENTPTR, int>> AHEAD;
  if (ROOT != nullptr) AHEAD.emplace_back(ROOT, 1);
  double NODES = 0, DEPTHS = 0;
  while (!AHEAD.empty()) {
    const auto [P, DEPTH] = AHEAD.back();
    AHEAD.pop_back();
    NODES += 1;
    DEPTHS += DEPTH;
    if (P->LLINK != nullptr) AHEAD.emplace_back(P->LLINK, DEPTH + 1);
    if (P->RLINK != nullptr) AHEAD.emplace_back(P->RLINK, DEPTH + 1);
  }
  return NODES == 0 ? 0 : DEPTHS / NODES;
}

// Constants declared in random order, with the depth of the program's
// scope when the run is over.
void BM_RandomConstants(benchmark::State& STATE) {
  MEASURE(STATE, GENRANDOMCONSTANTS(STATE.range(0)));
  STATE.counters["mean_depth"] = MEANDEPTH(DISPLAY[1]);
}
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
