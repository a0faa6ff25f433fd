// Differential libFuzzer target: the same object-file bytes and input run
// on the desktop machine (LOADANDRUN) and on the target's C runtime
// (target/kvm.c, built as C beside it), which must agree on standard output,
// exit status and the line on standard error, the runtime's "kvm:" standing
// for "korvalen-run:". The first byte gives the length of the input (0..15)
// that follows it; the rest is the object file's text. Both run without host
// files and with the same step limit.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "machine/machine.h"

extern "C" {
#include "kvm.h"
}

namespace {

constexpr long long FUZZSTEPS = 20000;

const std::uint8_t* INPUTAT;
std::size_t INPUTLEFT;
std::string OUTPUT, ERRORS;

std::string REFERENCEPREFIXED(const std::string& LINE) {
  const std::string PREFIX = "korvalen-run: ";
  return LINE.compare(0, PREFIX.size(), PREFIX) == 0 ? "kvm: " + LINE.substr(PREFIX.size()) : LINE;
}

std::size_t INPUTPOS;
int READOBJECT() {
  return INPUTPOS < INPUTLEFT ? INPUTAT[INPUTPOS++] : KVM_END;
}

}  // namespace

// The runtime's port: standard input from the fuzz input, output and error
// into strings, no named files.
extern "C" int KVMGETC(std::uint8_t FILE) {
  (void)FILE;
  return INPUTPOS < INPUTLEFT ? INPUTAT[INPUTPOS++] : KVM_END;
}
extern "C" int KVMPUTC(std::uint8_t FILE, std::uint8_t C) {
  (void)FILE;
  OUTPUT.push_back(static_cast<char>(C));
  return 0;
}
extern "C" int KVMFLUSH(std::uint8_t FILE, std::uint8_t WRITE) {
  (void)FILE;
  (void)WRITE;
  return 0;
}
extern "C" void KVMERRC(std::uint8_t C) { ERRORS.push_back(static_cast<char>(C)); }

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* DATA, std::size_t SIZE) {
  if (SIZE == 0) return 0;
  const std::size_t INPUTLENGTH = std::min<std::size_t>(DATA[0] % 16, SIZE - 1);
  const std::string INPUT(reinterpret_cast<const char*>(DATA + 1), INPUTLENGTH);
  const std::string OBJECT(reinterpret_cast<const char*>(DATA + 1 + INPUTLENGTH), SIZE - 1 - INPUTLENGTH);

  STRINGIO IO(INPUT);
  IO.IO.HOSTFILES = false;
  RUNOPTIONS OPTIONS;
  OPTIONS.STEPS = FUZZSTEPS;
  const RUNOUTCOME REFERENCE = LOADANDRUN(OBJECT, nullptr, "fuzz.obp", IO.IO, OPTIONS);

  OUTPUT.clear();
  ERRORS.clear();
  KVMSTEPS(0, static_cast<std::uint32_t>(FUZZSTEPS));
  INPUTAT = reinterpret_cast<const std::uint8_t*>(OBJECT.data());
  INPUTLEFT = OBJECT.size();
  INPUTPOS = 0;
  int STATUS = KVMLOAD(READOBJECT, "fuzz.obp");
  if (STATUS == KVM_ENDED) {
    INPUTAT = reinterpret_cast<const std::uint8_t*>(INPUT.data());
    INPUTLEFT = INPUT.size();
    INPUTPOS = 0;
    STATUS = KVMRUN(&KVMLOADED);
  }

  const std::string EXPECTEDERRORS = REFERENCE.ERRORLINE.empty() ? "" : REFERENCEPREFIXED(REFERENCE.ERRORLINE) + "\n";
  const bool SAME = STATUS == REFERENCE.STATUS && OUTPUT == IO.OUTPUT.str() && ERRORS == EXPECTEDERRORS;
  if (!SAME) {
    std::fprintf(stderr, "target fuzzer: the machines differ\n  korvalen-run status %d, error %s\n  kvm status %d, error %s\n"
                 "  output equal: %s\n",
                 REFERENCE.STATUS, EXPECTEDERRORS.c_str(), STATUS, ERRORS.c_str(),
                 OUTPUT == IO.OUTPUT.str() ? "yes" : "no");
    __builtin_trap();
  }
  return 0;
}
