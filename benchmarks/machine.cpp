// Instructions per second of the machine on a tight integer loop and on a
// call-heavy naive Fibonacci, each program compiled once and run whole per
// iteration (loading, the run and closing the files included).

#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "machine/machine.h"
#include "support/harness.h"

namespace {

// 100 rounds of 30000 additions: 13 instructions per inner round.
const char* const LOOP =
    "program loop(output);\n"
    "var i, j, s: integer;\n"
    "begin\n"
    "  s := 0;\n"
    "  for j := 1 to 100 do\n"
    "  begin\n"
    "    i := 0;\n"
    "    while i < 30000 do begin s := s + i; i := i + 1 end\n"
    "  end;\n"
    "  writeln(s)\n"
    "end.\n";

// fib(22): 57313 calls.
const char* const FIBONACCI =
    "program fibo(output);\n"
    "function fib(n: integer): integer;\n"
    "begin if n < 2 then fib := n else fib := fib(n - 1) + fib(n - 2) end;\n"
    "begin\n"
    "  writeln(fib(22))\n"
    "end.\n";

void RUNPROGRAM(benchmark::State& STATE, const char* SOURCE) {
  const OBJIMAGE IMAGE = READOBJECT(COMPILETEXT(SOURCE).OBJECT);
  if (!LOADPROBLEM(IMAGE).empty()) {
    STATE.SkipWithError("the program does not compile");
    return;
  }
  long long STEPS = 0;
  for (auto _ : STATE) {
    STRINGIO IO;
    const RUNREPORT REPORT = RUNIMAGE(IMAGE, nullptr, IO.IO, RUNOPTIONS{});
    if (REPORT.STATUS != RUNENDED) {
      STATE.SkipWithError(REPORT.MESSAGE.c_str());
      break;
    }
    STEPS += REPORT.STEPS;
    benchmark::DoNotOptimize(IO.OUTPUT.str());
  }
  STATE.counters["instr/s"] = benchmark::Counter(static_cast<double>(STEPS), benchmark::Counter::kIsRate);
}

void BM_TightLoop(benchmark::State& STATE) { RUNPROGRAM(STATE, LOOP); }
void BM_Fibonacci(benchmark::State& STATE) { RUNPROGRAM(STATE, FIBONACCI); }

BENCHMARK(BM_TightLoop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Fibonacci)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
