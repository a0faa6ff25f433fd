// libFuzzer target: any bytes as a source file, held to every rule of
// CHECKCOMPILE; a broken rule stops the run with the rule's text.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* DATA, std::size_t SIZE) {
  const std::string FAULT = CHECKCOMPILE(std::string(reinterpret_cast<const char*>(DATA), SIZE));
  if (!FAULT.empty()) {
    std::fprintf(stderr, "compile fuzzer: %s\n", FAULT.c_str());
    __builtin_trap();
  }
  return 0;
}
