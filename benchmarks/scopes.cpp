// One scope with many names declared in sorted order, the order that turns
// an unbalanced tree into a list: enter them all, then find every one.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <vector>

#include "scanner/scanner.h"
#include "support/harness.h"
#include "symbols/symbols.h"

namespace {

void BM_SortedScope(benchmark::State& STATE) {
  const int COUNT = static_cast<int>(STATE.range(0));
  OPENTEXT("x.\n");
  // "n000000", "n000001", ...: ascending by character code.
  std::vector<IDENTPTR> RECORDS;
  for (int I = 0; I < COUNT; ++I) {
    IDENTPTR P = NEWIDENTIFIER();
    char TEXT[16];
    std::snprintf(TEXT, sizeof TEXT, "n%06d", I);
    P->NAME = BLANKALPHA;
    for (int K = 0; K < 7; ++K) P->NAME[K] = TEXT[K];
    SETCLASS(P, VARS);
    RECORDS.push_back(P);
  }
  const DISPRANGE SCOPE = TOP + 1;

  for (auto _ : STATE) {
    TOP = SCOPE;
    DISPLAY[TOP] = nullptr;
    for (IDENTPTR P : RECORDS) ENTERID(P);
    for (IDENTPTR P : RECORDS) {
      ID = P->NAME;
      IDENTPTR FOUND = nullptr;
      SEARCHID({VARS}, FOUND);
      if (FOUND != P) {
        STATE.SkipWithError("a declared name was not found");
        break;
      }
      benchmark::DoNotOptimize(FOUND);
    }
    TOP = SCOPE - 1;
  }
  // Each name is entered once and searched once.
  STATE.SetItemsProcessed(STATE.iterations() * COUNT);
}

BENCHMARK(BM_SortedScope)->Arg(100000)->Unit(benchmark::kMillisecond);

// One name declared COUNT times as a constant, then used where a variable is
// wanted: each use is COUNT errors (103) and one more (104), but the time of
// a use must not grow with COUNT.
void BM_NamesakeUses(benchmark::State& STATE) {
  const int COUNT = static_cast<int>(STATE.range(0));
  OPENTEXT("x.\n");
  TOP += 1;
  DISPLAY[TOP] = nullptr;
  ID = BLANKALPHA;
  ID[0] = 'n';
  for (int I = 0; I < COUNT; ++I) ENTERID(NEWNAMED(KONST, nullptr));
  for (auto _ : STATE) {
    IDENTPTR FOUND = nullptr;
    SEARCHID({VARS}, FOUND);
    benchmark::DoNotOptimize(FOUND);
  }
  STATE.SetItemsProcessed(STATE.iterations());
}

BENCHMARK(BM_NamesakeUses)->Arg(1000)->Arg(16000)->Arg(64000);

}  // namespace

BENCHMARK_MAIN();
