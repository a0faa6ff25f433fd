// libFuzzer target: any bytes as a source file. The compiler must finish
// every run with a complete object file and never crash, hang or leak.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "driver/compiler.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* DATA, std::size_t SIZE) {
  std::istringstream SOURCE(std::string(reinterpret_cast<const char*>(DATA), SIZE));
  std::ostringstream OBJECT, LISTING, CONSOLE;
  const RUNRESULT RESULT = COMPILE(SOURCE, "fuzz.pas", OBJECT, LISTING, CONSOLE);
  const std::string TEXT = OBJECT.str();
  const bool ENDED = TEXT.size() >= 3 && (TEXT.ends_with("P9\n") || TEXT.ends_with("P1010000\n"));
  if (RESULT.STATUS != EXITCOMPILED || !ENDED) __builtin_trap();
  return 0;
}
