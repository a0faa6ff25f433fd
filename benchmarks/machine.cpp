// The model of the target machine: instructions executed per second on a
// tight integer loop and on a naive Fibonacci, each checked against the
// value the same algorithm gives here.

#include <benchmark/benchmark.h>

#include <string>

#include "objcode/objreader.h"
#include "support/harness.h"
#include "support/machine.h"

namespace {

constexpr int OUTER = 300, INNER = 1000;
constexpr int FIBN = 22;

const char* const LOOPPROGRAM =
    "program loop(output);\n"
    "var i, j, s: integer;\n"
    "begin\n"
    "  s := 0;\n"
    "  for i := 1 to 300 do\n"
    "    for j := 1 to 1000 do\n"
    "      s := (s + j) mod 1000;\n"
    "  writeln(s)\n"
    "end.\n";

const char* const FIBPROGRAM =
    "program fib(output);\n"
    "function fib(n: integer): integer;\n"
    "begin\n"
    "  if n < 2 then fib := n else fib := fib(n - 1) + fib(n - 2)\n"
    "end;\n"
    "begin\n"
    "  writeln(fib(22))\n"
    "end.\n";

int LOOPVALUE() {
  int S = 0;
  for (int I = 1; I <= OUTER; ++I)
    for (int J = 1; J <= INNER; ++J) S = (S + J) % 1000;
  return S;
}

int FIB(int N) { return N < 2 ? N : FIB(N - 1) + FIB(N - 2); }

// writeln of an integer: width 6, right-aligned.
std::string WRITTEN(int VALUE) {
  std::string S = std::to_string(VALUE);
  return std::string(S.size() < 6 ? 6 - S.size() : 0, ' ') + S + "\n";
}

void MEASURE(benchmark::State& STATE, const char* PROGRAM, int EXPECTED) {
  const RUN COMPILED = COMPILETEXT(PROGRAM, "prog.pas");
  const OBJIMAGE IMAGE = READOBJECT(COMPILED.OBJECT);
  if (IMAGE.END != ENDSUCCESS) {
    STATE.SkipWithError("the program did not compile");
    return;
  }
  MACHINERUN R;
  long STEPS = 0;
  for (auto _ : STATE) {
    R = RUNMACHINE(IMAGE, "", 1'000'000'000L);
    STEPS += R.STEPS;
  }
  if (!R.OK || R.OUTPUT != WRITTEN(EXPECTED)) {
    STATE.SkipWithError(("wrong run: " + R.ERROR + " output " + R.OUTPUT).c_str());
    return;
  }
  STATE.SetItemsProcessed(STEPS);
  STATE.counters["steps"] = static_cast<double>(R.STEPS);
}

void BM_MachineLoop(benchmark::State& STATE) { MEASURE(STATE, LOOPPROGRAM, LOOPVALUE()); }
BENCHMARK(BM_MachineLoop)->Unit(benchmark::kMillisecond);

void BM_MachineFib(benchmark::State& STATE) { MEASURE(STATE, FIBPROGRAM, FIB(FIBN)); }
BENCHMARK(BM_MachineFib)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
