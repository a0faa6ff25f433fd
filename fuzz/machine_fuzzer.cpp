// libFuzzer target for the machine. The first byte chooses what the rest
// is: object-file text run as it stands, or a source whose successful
// compilation is run. Either way the machine must stay inside its memory,
// end within its step limit, and report what stopped it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* DATA, std::size_t SIZE) {
  if (SIZE == 0) return 0;
  const std::string TEXT(reinterpret_cast<const char*>(DATA + 1), SIZE - 1);
  const std::string FAULT = DATA[0] % 2 == 0 ? CHECKMACHINE(TEXT) : CHECKCOMPILEDRUN(TEXT);
  if (!FAULT.empty()) {
    std::fprintf(stderr, "machine fuzzer: %s\n", FAULT.c_str());
    __builtin_trap();
  }
  return 0;
}
