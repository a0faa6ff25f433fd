// libFuzzer target that speaks the language: each byte is one token, so
// mutations reach the parser's and code generator's deep paths quickly.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "fuzz/checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* DATA, std::size_t SIZE) {
  const std::string FAULT = CHECKCOMPILE(TOKENSOURCE(DATA, SIZE));
  if (!FAULT.empty()) {
    std::fprintf(stderr, "token fuzzer: %s\n", FAULT.c_str());
    __builtin_trap();
  }
  return 0;
}
