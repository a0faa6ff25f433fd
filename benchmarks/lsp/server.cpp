// The language server on the full-size program (3 000 lines): the time from
// a change to its diagnostics, as an editor sends changes while a person
// types (one character in, then out again, in the middle of the program),
// and the server's memory over 10 000 such edits, which must stay flat.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>

#include "gen/sources.h"
#include "lsp/server.h"

using JSON = nlohmann::json;

namespace {

const std::string URI = "file:///bench/full.pas";

// Resident memory of this process in KiB.
long RESIDENTKIB() {
  long PAGES = 0, RESIDENT = 0;
  if (FILE* F = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(F, "%ld %ld", &PAGES, &RESIDENT) != 2) RESIDENT = 0;
    std::fclose(F);
  }
  return RESIDENT * 4;
}

struct OPENED {
  LSPSERVER S;
  int VERSION = 1;
  OPENED() {
    LSPHANDLE(S, JSON{{"jsonrpc", "2.0"}, {"id", 1}, {"method", "initialize"}, {"params", JSON::object()}}.dump());
    LSPHANDLE(S, JSON{{"jsonrpc", "2.0"},
                      {"method", "textDocument/didOpen"},
                      {"params", {{"textDocument", {{"uri", URI}, {"languageId", "korvalen"}, {"version", 1}, {"text", GENFULLSIZE()}}}}}}
                     .dump());
  }
  // One edit at line 1500: a blank typed at the start of the line, or taken
  // away again; the answer is the publication of the diagnostics.
  std::size_t EDIT() {
    const bool TYPE = VERSION % 2 == 1;
    const JSON RANGE = {{"start", {{"line", 1500}, {"character", 0}}}, {"end", {{"line", 1500}, {"character", TYPE ? 0 : 1}}}};
    VERSION += 1;
    const auto OUT = LSPHANDLE(S, JSON{{"jsonrpc", "2.0"},
                                       {"method", "textDocument/didChange"},
                                       {"params", {{"textDocument", {{"uri", URI}, {"version", VERSION}}},
                                                   {"contentChanges", {{{"range", RANGE}, {"text", TYPE ? " " : ""}}}}}}}
                                      .dump());
    return OUT.size();
  }
};

void BM_ChangeToDiagnostics(benchmark::State& STATE) {
  OPENED D;
  for (auto _ : STATE) benchmark::DoNotOptimize(D.EDIT());
  STATE.counters["lines"] = static_cast<double>(FULLSIZELINES);
}
BENCHMARK(BM_ChangeToDiagnostics)->Unit(benchmark::kMillisecond);

// 10 000 edits after 1 000 to settle: the resident memory before and after.
void BM_TenThousandEdits(benchmark::State& STATE) {
  for (auto _ : STATE) {
    OPENED D;
    for (int I = 0; I < 1000; ++I) D.EDIT();
    const long BEFORE = RESIDENTKIB();
    for (int I = 0; I < 10000; ++I) D.EDIT();
    const long AFTER = RESIDENTKIB();
    STATE.counters["rss_before_kib"] = static_cast<double>(BEFORE);
    STATE.counters["rss_after_kib"] = static_cast<double>(AFTER);
    STATE.counters["growth_kib"] = static_cast<double>(AFTER - BEFORE);
  }
}
BENCHMARK(BM_TenThousandEdits)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
