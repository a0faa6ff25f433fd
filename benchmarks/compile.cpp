// Whole compilations, in process, of each generated kind of source at 1k to
// 1M lines, in lines (items) and source bytes per second; and the full-size
// program. Each case checks how the run ended: the kinds without errors must
// end in success, the others with the failure record.

#include <benchmark/benchmark.h>

#include <string>

#include "gen/inprocess.h"
#include "gen/sources.h"

namespace {

// The last source generated, kept across the repeated calls of one case.
const std::string& SOURCEOF(SOURCEKIND KIND, long LINES) {
  static SOURCEKIND LASTKIND;
  static long LASTLINES = -1;
  static std::string TEXT;
  if (LINES != LASTLINES || KIND != LASTKIND) {
    TEXT = GENSOURCE(KIND, LINES);
    LASTKIND = KIND;
    LASTLINES = LINES;
  }
  return TEXT;
}

// Whether a run of this kind and size is meant to end without errors: the
// code kind overflows the code space past the full-size program.
bool CLEAN(SOURCEKIND KIND, long LINES) {
  switch (KIND) {
    case SOURCEKIND::CODE: return LINES <= FULLSIZELINES;
    case SOURCEKIND::ERRORS: return false;
    default: return true;
  }
}

void MEASURE(benchmark::State& STATE, const std::string& TEXT, long LINES, bool CLEAN) {
  INPROCESSRUN R;
  for (auto _ : STATE) {
    R = COMPILEINPROCESS(TEXT);
    benchmark::DoNotOptimize(R.LISTINGBYTES);
  }
  if (R.RESULT.STATUS != EXITCOMPILED) {
    STATE.SkipWithError(("the run failed: " + R.RESULT.FAILURE).c_str());
    return;
  }
  if (CLEAN ? !R.SUCCEEDED() : !R.FAILED()) {
    STATE.SkipWithError(CLEAN ? "the run did not end in success" : "the run did not end with errors");
    return;
  }
  STATE.SetItemsProcessed(STATE.iterations() * LINES);
  STATE.SetBytesProcessed(STATE.iterations() * static_cast<long long>(TEXT.size()));
  STATE.counters["listing_MB"] = static_cast<double>(R.LISTINGBYTES) / 1e6;
}

void BM_Compile(benchmark::State& STATE, SOURCEKIND KIND) {
  const long LINES = STATE.range(0);
  MEASURE(STATE, SOURCEOF(KIND, LINES), LINES, CLEAN(KIND, LINES));
}

void BM_CompileFullSize(benchmark::State& STATE) {
  static const std::string TEXT = GENFULLSIZE();
  MEASURE(STATE, TEXT, FULLSIZELINES, true);
}

#define SIZES ->Arg(1000)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)
BENCHMARK_CAPTURE(BM_Compile, code, SOURCEKIND::CODE) SIZES;
BENCHMARK_CAPTURE(BM_Compile, decls, SOURCEKIND::DECLARATIONS) SIZES;
BENCHMARK_CAPTURE(BM_Compile, comments, SOURCEKIND::COMMENTS) SIZES;
BENCHMARK_CAPTURE(BM_Compile, errors, SOURCEKIND::ERRORS) SIZES;
BENCHMARK(BM_CompileFullSize)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
