// Whole programs compiled in-process and run on the machine, and the same
// sources built and run by Free Pascal, the independent judge of what they
// print.
#pragma once

#include <filesystem>
#include <string>

#include "machine/machine.h"
#include "support/harness.h"

// No test program needs more instructions; a fault that loops still ends.
constexpr long long TESTSTEPS = 500'000'000;

struct PROGRAMRUN {
  COMPILATION COMPILED;        // what the compiler wrote
  RUNREPORT REPORT;    // how the run ended, what it executed
  std::string OUTPUT;  // standard output
  std::string ERRORS;  // standard error: the run-time error line, trace, profile
};

RUNOPTIONS TESTOPTIONS();

// Compiles SOURCE (as NAME, with a source map) and runs it with INPUT on
// standard input; a failed compilation is a refused run whose MESSAGE is the
// listing.
PROGRAMRUN RUNSOURCE(const std::string& SOURCE, const std::string& INPUT = "", const std::string& NAME = "t.pas",
                     const RUNOPTIONS& OPTIONS = TESTOPTIONS());

// A fresh folder, made the current one while the object lives, for programs
// that open files by name.
class SCRATCHFOLDER {
 public:
  SCRATCHFOLDER();
  ~SCRATCHFOLDER();
  SCRATCHFOLDER(const SCRATCHFOLDER&) = delete;
  SCRATCHFOLDER& operator=(const SCRATCHFOLDER&) = delete;
  const std::filesystem::path& PATH() const { return DIR; }

 private:
  std::filesystem::path DIR, PREVIOUS;
};

bool FPCAVAILABLE();
// Builds SOURCE with Free Pascal (Turbo Pascal mode, 16-bit integers) in a
// scratch folder and runs it there with INPUT; false with the compiler's log
// in OUT when the build fails.
bool RUNFPC(const std::string& SOURCE, const std::string& INPUT, std::string& OUT);
