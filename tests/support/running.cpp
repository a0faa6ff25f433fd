/*
 * Runs a Pascal source in two ways. RUNSOURCE compiles and executes it inside the test process
 * with input and output held in strings, while RUNFPC works through files and shell commands.
 * SCRATCHFOLDER moves the whole process to another current folder, so nested ones must end in
 * reverse order.
 */
#include "support/running.h"

#include <unistd.h>

#include <cstdlib>
#include <sstream>

#include "support/files.h"

namespace fs = std::filesystem;

RUNOPTIONS TESTOPTIONS() {
  RUNOPTIONS OPTIONS;
  OPTIONS.STEPS = TESTSTEPS;
  return OPTIONS;
}

PROGRAMRUN RUNSOURCE(const std::string& SOURCE, const std::string& INPUT, const std::string& NAME,
                     const RUNOPTIONS& OPTIONS) {
  PROGRAMRUN P;
  TEXTOPTIONS WITHMAP;
  WITHMAP.MAP = true;
  P.COMPILED = COMPILESTRING(SOURCE, NAME, WITHMAP);
  const OBJIMAGE IMAGE = READOBJECT(P.COMPILED.OBJECT);
  // OUTPUT and ERRORS stay empty on this path, since nothing ran.
  if (!LOADPROBLEM(IMAGE).empty()) {
    P.REPORT.STATUS = RUNREFUSED;
    P.REPORT.MESSAGE = P.COMPILED.LISTING;
    return P;
  }
  const SOURCEMAP SRCMAP = READMAP(P.COMPILED.MAP);
  STRINGIO IO(INPUT);
  P.REPORT = RUNIMAGE(IMAGE, &SRCMAP, IO.IO, OPTIONS);
  P.OUTPUT = IO.OUTPUT.str();
  P.ERRORS = IO.ERRORS.str();
  return P;
}

SCRATCHFOLDER::SCRATCHFOLDER() {
  // mkdtemp overwrites the six X's in place, so TEMPLATE afterwards holds the real folder name.
  std::string TEMPLATE = (fs::temp_directory_path() / "korvalen-XXXXXX").string();
  if (::mkdtemp(TEMPLATE.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
  DIR = TEMPLATE;
  PREVIOUS = fs::current_path();
  fs::current_path(DIR);
}

SCRATCHFOLDER::~SCRATCHFOLDER() {
  // The error-code overloads keep the destructor from throwing.
  std::error_code EC;
  fs::current_path(PREVIOUS, EC);
  fs::remove_all(DIR, EC);
}

bool FPCAVAILABLE() { return std::system("command -v fpc >/dev/null 2>&1") == 0; }

bool RUNFPC(const std::string& SOURCE, const std::string& INPUT, std::string& OUT) {
  std::string TEMPLATE = (fs::temp_directory_path() / "korvalen-fpc-XXXXXX").string();
  if (::mkdtemp(TEMPLATE.data()) == nullptr) {
    OUT = "cannot make a scratch folder";
    return false;
  }
  const fs::path DIR = TEMPLATE;
  WRITEFILE(DIR / "t.pas", SOURCE);
  WRITEFILE(DIR / "in.txt", INPUT);
  // The cd affects only the shell that system starts, not the test process.
  const std::string CD = "cd '" + DIR.string() + "' && ";
  bool OK = std::system((CD + "fpc -Mtp -FE. t.pas >fpc.log 2>&1").c_str()) == 0;
  if (OK) {
    // A nonzero exit or the 60-second limit also gives false, but OUT then holds the program's
    // output.
    OK = std::system((CD + "timeout 60 ./t <in.txt >out.txt").c_str()) == 0;
    OUT = READFILE(DIR / "out.txt");
  } else {
    OUT = READFILE(DIR / "fpc.log");
  }
  fs::remove_all(DIR);
  return OK;
}
