// korvalen-run [--trace] [--profile] [--steps N] FILE.obp: runs an object
// file, with the source map FILE.map beside it when there is one.
// Exit status: 0 the program ended, 1 the file is malformed or of a failed
// compilation, 2 a wrong call or an unreadable file, 3 a run-time error.
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "machine/machine.h"

namespace {

int USAGE() {
  std::cerr << "usage: korvalen-run [--trace] [--profile] [--steps N] FILE.obp\n";
  return RUNUNREADABLE;
}

bool READWHOLE(const std::string& NAME, std::string& TEXT) {
  std::error_code EC;
  if (std::filesystem::is_directory(NAME, EC)) return false;
  std::ifstream FROM(NAME, std::ios::binary);
  if (!FROM) return false;
  std::ostringstream S;
  S << FROM.rdbuf();
  TEXT = S.str();
  return !FROM.bad();
}

// prog.obp -> prog.map; any other name gets ".map" added.
std::string MAPBESIDE(const std::string& OBJECT) {
  const std::string EXTENSION = ".obp";
  if (OBJECT.size() > EXTENSION.size() && OBJECT.compare(OBJECT.size() - EXTENSION.size(), EXTENSION.size(), EXTENSION) == 0)
    return OBJECT.substr(0, OBJECT.size() - EXTENSION.size()) + ".map";
  return OBJECT + ".map";
}

}  // namespace

int main(int ARGC, char** ARGV) {
  RUNOPTIONS OPTIONS;
  std::string NAME;
  for (int I = 1; I < ARGC; ++I) {
    const std::string ARG = ARGV[I];
    if (ARG == "--trace") {
      OPTIONS.TRACE = true;
    } else if (ARG == "--profile") {
      OPTIONS.PROFILE = true;
    } else if (ARG == "--steps") {
      if (++I == ARGC) return USAGE();
      const std::string N = ARGV[I];
      if (N.empty() || N.size() > 18 || N.find_first_not_of("0123456789") != std::string::npos) return USAGE();
      OPTIONS.STEPS = std::stoll(N);
      if (OPTIONS.STEPS == 0) return USAGE();
    } else if (!ARG.empty() && ARG[0] == '-') {
      return USAGE();
    } else if (NAME.empty()) {
      NAME = ARG;
    } else {
      return USAGE();
    }
  }
  if (NAME.empty()) return USAGE();

  std::string TEXT;
  if (!READWHOLE(NAME, TEXT)) {
    std::cerr << "korvalen-run: cannot read " << NAME << '\n';
    return RUNUNREADABLE;
  }
  OBJIMAGE IMAGE;
  try {
    IMAGE = READOBJECT(TEXT);
  } catch (const OBJFORMATERROR& E) {
    std::cerr << "korvalen-run: " << NAME << ": " << E.what() << '\n';
    return RUNREFUSED;
  }
  const std::string PROBLEM = LOADPROBLEM(IMAGE);
  if (!PROBLEM.empty()) {
    std::cerr << "korvalen-run: " << NAME << ": " << PROBLEM << '\n';
    return RUNREFUSED;
  }

  // The map only adds source lines; one that is unusable is passed over.
  SOURCEMAP MAP;
  bool WITHMAP = false;
  const std::string MAPNAME = MAPBESIDE(NAME);
  std::string MAPTEXT;
  if (std::filesystem::exists(MAPNAME) && READWHOLE(MAPNAME, MAPTEXT)) {
    try {
      MAP = READMAP(MAPTEXT);
      WITHMAP = MAPFITS(MAP, IMAGE);
      if (!WITHMAP) std::cerr << "korvalen-run: " << MAPNAME << " was not written with " << NAME << "; not used\n";
    } catch (const MAPFORMATERROR& E) {
      std::cerr << "korvalen-run: " << MAPNAME << ": " << E.what() << "; not used\n";
    }
  }

  // A closed pipe on standard output is a write error the program can see,
  // not the end of the machine.
  std::signal(SIGPIPE, SIG_IGN);
  RUNIO IO;
  IO.INFD = 0;
  IO.OUTFD = 1;
  IO.ERR = &std::cerr;
  const RUNREPORT REPORT = RUNIMAGE(IMAGE, WITHMAP ? &MAP : nullptr, IO, OPTIONS);
  if (REPORT.STATUS == RUNENDED && REPORT.OUTPUTFAILED) {
    std::cerr << "korvalen-run: standard output: write failed\n";
    return RUNUNREADABLE;
  }
  return REPORT.STATUS;
}
