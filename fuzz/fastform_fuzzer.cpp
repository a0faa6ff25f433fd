// libFuzzer target for the fast form of the code: the same bytes run on the
// fast form and on the plain instruction loop must give the same output,
// error line, status, step count and opcode counts. The first byte chooses
// what the rest is (object-file text as it stands, a source, or a source of
// the language's tokens), the memory's size and the step limit, so that
// runs end on the limit inside straight runs and on overflows too; a run
// that ends before its limit is run again without one, counted and not.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "driver/compiler.h"
#include "fuzz/checks.h"
#include "machine/machine.h"
#include "objfile/objreader.h"

namespace {

const char* const FUZZINPUT = "12 -7 x\nabc\n\n32767 y";

struct OUTCOME {
  RUNREPORT REPORT;
  std::string OUTPUT, ERRORS;
};

OUTCOME RUN(const OBJIMAGE& IMAGE, const RUNOPTIONS& OPTIONS) {
  STRINGIO IO(FUZZINPUT);
  IO.IO.HOSTFILES = false;
  OUTCOME R;
  R.REPORT = RUNIMAGE(IMAGE, nullptr, IO.IO, OPTIONS);
  R.OUTPUT = IO.OUTPUT.str();
  R.ERRORS = IO.ERRORS.str();
  return R;
}

std::string COMPARE(const std::string& OBJECTTEXT, int CHOICE) {
  OBJIMAGE IMAGE;
  try {
    IMAGE = READOBJECT(OBJECTTEXT);
  } catch (const OBJFORMATERROR&) {
    return "";
  }
  RUNOPTIONS OPTIONS;
  OPTIONS.MEMORY = (CHOICE & 4) != 0 ? 9216 : 0;  // the smallest memory a run may have
  OPTIONS.STEPS = (CHOICE & 8) != 0 ? 1 + (CHOICE >> 4) * 211 : 200000;
  if (!LOADPROBLEM(IMAGE, OPTIONS.MEMORY).empty()) return "";
  const OUTCOME FAST = RUN(IMAGE, OPTIONS);
  OPTIONS.PLAIN = true;
  const OUTCOME PLAIN = RUN(IMAGE, OPTIONS);
  if (FAST.OUTPUT != PLAIN.OUTPUT) return "the output differs";
  if (FAST.ERRORS != PLAIN.ERRORS) return "the error lines differ: " + FAST.ERRORS + " | " + PLAIN.ERRORS;
  if (FAST.REPORT.STATUS != PLAIN.REPORT.STATUS) return "the status differs";
  if (FAST.REPORT.STEPS != PLAIN.REPORT.STEPS) return "the step count differs";
  if (FAST.REPORT.OPCODES != PLAIN.REPORT.OPCODES) return "the opcode counts differ";
  if (FAST.REPORT.STDPROCS != PLAIN.REPORT.STDPROCS) return "the standard procedure counts differ";
  // A run that ended before the limit runs the same without one: the fast
  // form's loops without a budget, counted and uncounted.
  if (PLAIN.REPORT.STEPS >= OPTIONS.STEPS) return "";
  OPTIONS.PLAIN = false;
  OPTIONS.STEPS = 0;
  for (const bool COUNTS : {true, false}) {
    OPTIONS.COUNTS = COUNTS;
    const OUTCOME FREE = RUN(IMAGE, OPTIONS);
    if (FREE.OUTPUT != PLAIN.OUTPUT) return "the output differs without a limit";
    if (FREE.ERRORS != PLAIN.ERRORS) return "the error lines differ without a limit: " + FREE.ERRORS + " | " + PLAIN.ERRORS;
    if (FREE.REPORT.STATUS != PLAIN.REPORT.STATUS) return "the status differs without a limit";
    if (COUNTS && FREE.REPORT.OPCODES != PLAIN.REPORT.OPCODES) return "the opcode counts differ without a limit";
  }
  return "";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* DATA, std::size_t SIZE) {
  if (SIZE == 0) return 0;
  const int CHOICE = DATA[0];
  const std::string TEXT(reinterpret_cast<const char*>(DATA + 1), SIZE - 1);
  std::string FAULT;
  if (CHOICE % 4 == 0) {
    FAULT = COMPARE(TEXT, CHOICE);
  } else {
    const std::string SOURCE = CHOICE % 4 == 1 ? TEXT : TOKENSOURCE(DATA + 1, SIZE - 1);
    const COMPILATION C = COMPILESTRING(SOURCE, "fuzz.pas");
    if (C.OBJECT.ends_with("P9\n")) FAULT = COMPARE(C.OBJECT, CHOICE);
  }
  if (!FAULT.empty()) {
    std::fprintf(stderr, "fastform fuzzer: %s\n", FAULT.c_str());
    __builtin_trap();
  }
  return 0;
}
