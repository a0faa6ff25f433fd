// korvalen-run [options] FILE.obp: runs an object
// file, with the source map FILE.map beside it when there is one.
// Exit status: 0 the program ended, 1 the file is malformed or of a failed
// compilation, 2 a wrong call or an unreadable file, 3 a run-time error.
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "debug/commands.h"
#include "debug/debugger.h"
#include "machine/machine.h"
#include "tools/args.h"

namespace {

constexpr const char* USAGE =
    "usage: korvalen-run [--trace] [--profile] [--steps N] [--memory N] [--diagnostics=gnu]\n"
    "                    [--color=WHEN] [--help] [--version] [--] FILE.obp\n"
    "       korvalen-run --debug [--input FILE] [-x FILE] [--steps N] [--memory N] [--] FILE.obp\n";

constexpr const char* HELP =
    "Runs the object file FILE.obp on the machine: input and keyboard read\n"
    "standard input, output writes standard output, declared text files are the\n"
    "files named in reset and rewrite. With FILE.map beside it (korvalen -g),\n"
    "run-time errors name the source line.\n"
    "\n"
    "Options:\n"
    "  --trace            write every instruction executed to standard error\n"
    "  --profile          after the run, instructions executed per routine and line\n"
    "  --steps N          stop the run after N instructions (a run-time error);\n"
    "                     0 for no limit\n"
    "  --memory N         run with a memory of N bytes (9216 to 65536, 65536 without\n"
    "                     the option), as on a small target\n"
    "  --diagnostics=gnu  a run-time error with a source line as\n"
    "                     FILE:LINE: error: run-time error: text\n"
    "  --color=WHEN       colour that line: auto (when standard error is a\n"
    "                     terminal and NO_COLOR is not set), always or never\n"
    "  --debug            debug the program at its source: commands from -x FILE,\n"
    "                     or standard input (help lists them); needs FILE.map\n"
    "  --input FILE       with --debug: the program's input (else the terminal)\n"
    "  -x FILE            with --debug: the commands\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0  the program ended (halt, or the end of the main program)\n"
    "  1  the file is malformed, or of a failed compilation\n"
    "  2  the file cannot be read, standard output failed, or a wrong call\n"
    "  3  a run-time error, the step limit included\n";

// Returns the exit status as well as printing, so main can report and leave in one return
// statement.
int WRONGCALL(const std::string& WHY) {
  std::cerr << "korvalen-run: " << WHY << '\n' << USAGE;
  return RUNUNREADABLE;
}

// Directories are turned away first because opening one as a stream can succeed on some systems.
// The error_code overload keeps that test from throwing, and binary mode keeps the bytes as they
// are on disk.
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

// korvalen-run --debug: the session on the object file and its map, the
// program's output on standard output between the debugger's answers.
int DEBUGMAIN(const COMMANDLINE& LINE, const RUNOPTIONS& OPTIONS, const std::string& NAME, const std::string& TEXT) {
  std::string MAPTEXT;
  const std::string MAPNAME = MAPBESIDE(NAME);
  if (!READWHOLE(MAPNAME, MAPTEXT)) {
    std::cerr << "korvalen-run: --debug needs the map " << MAPNAME << " (korvalen -g)\n";
    return RUNREFUSED;
  }
  std::ifstream INPUTFILE, SCRIPT;
  if (HASOPTION(LINE, "--input")) {
    INPUTFILE.open(OPTIONVALUE(LINE, "--input"), std::ios::binary);
    if (!INPUTFILE) {
      std::cerr << "korvalen-run: cannot read " << OPTIONVALUE(LINE, "--input") << '\n';
      return RUNUNREADABLE;
    }
  }
  if (HASOPTION(LINE, "-x")) {
    SCRIPT.open(OPTIONVALUE(LINE, "-x"));
    if (!SCRIPT) {
      std::cerr << "korvalen-run: cannot read " << OPTIONVALUE(LINE, "-x") << '\n';
      return RUNUNREADABLE;
    }
  }
  // The source for list: as the map names it, else beside the object file.
  std::string SOURCETEXT;
  const SOURCEMAP PEEK = [&] {
    try {
      return READMAP(MAPTEXT);
    } catch (const MAPFORMATERROR&) {
      return SOURCEMAP();
    }
  }();
  if (!PEEK.SOURCE.empty() && !READWHOLE(PEEK.SOURCE, SOURCETEXT))
    READWHOLE((std::filesystem::path(NAME).parent_path() / std::filesystem::path(PEEK.SOURCE).filename()).string(), SOURCETEXT);
  RUNIO IO;
  // Without --input the program reads the terminal: standard input, through
  // the same stream as the commands when they come from there too; when the
  // commands come from a pipe, the controlling terminal, or nothing.
  std::ifstream TERMINAL;
  std::istringstream NOTHING;
  const bool SCRIPTED = HASOPTION(LINE, "-x");
  if (HASOPTION(LINE, "--input")) {
    IO.INPUT = &INPUTFILE;
  } else if (SCRIPTED || ::isatty(STDIN_FILENO) == 1) {
    IO.INPUT = &std::cin;
  } else {
    TERMINAL.open("/dev/tty");
    IO.INPUT = TERMINAL ? static_cast<std::istream*>(&TERMINAL) : &NOTHING;
  }
  IO.OUT = &std::cout;
  IO.ERR = &std::cerr;
  DEBUGSESSION S;
  std::string WHY;
  if (!OPENDEBUG(S, TEXT, MAPTEXT, NAME, SOURCETEXT, IO, OPTIONS, WHY)) {
    std::cerr << "korvalen-run: " << WHY << '\n';
    return RUNREFUSED;
  }
  std::istream& COMMANDS = SCRIPTED ? static_cast<std::istream&>(SCRIPT) : std::cin;
  const int STATUS = COMMANDLOOP(S, COMMANDS, std::cout, !SCRIPTED && ::isatty(STDIN_FILENO) == 1);
  CLOSEDEBUG(S);
  return STATUS;
}

}  // namespace

int main(int ARGC, char** ARGV) {
  const COMMANDLINE LINE =
      READCOMMANDLINE(ARGC, ARGV, {{"--trace", false}, {"--profile", false}, {"--steps", true}, {"--memory", true}, {"--diagnostics", true},
                                             {"--color", true}, {"--debug", false}, {"--input", true}, {"-x", true}});
  if (!LINE.WRONG.empty()) return WRONGCALL(LINE.WRONG);
  if (LINE.HELP) {
    std::cout << USAGE << HELP;
    return RUNENDED;
  }
  if (LINE.VERSION) {
    std::cout << VERSIONLINE("korvalen-run");
    return RUNENDED;
  }
  RUNOPTIONS OPTIONS;
  OPTIONS.COUNTS = false;  // nothing here reports them
  OPTIONS.TRACE = HASOPTION(LINE, "--trace");
  OPTIONS.PROFILE = HASOPTION(LINE, "--profile");
  if (HASOPTION(LINE, "--steps")) {
    const std::string N = OPTIONVALUE(LINE, "--steps");
    if (N.empty() || N.size() > 18 || N.find_first_not_of("0123456789") != std::string::npos) return WRONGCALL("--steps takes a number");
    OPTIONS.STEPS = std::stoll(N);  // 0: no limit, as without the option
  }
  if (HASOPTION(LINE, "--memory")) {
    const std::string N = OPTIONVALUE(LINE, "--memory");
    const bool NUMBER = !N.empty() && N.size() <= 6 && N.find_first_not_of("0123456789") == std::string::npos;
    OPTIONS.MEMORY = NUMBER ? std::stoi(N) : 0;
    if (OPTIONS.MEMORY < 9216 || OPTIONS.MEMORY > 65536) return WRONGCALL("--memory takes a size from 9216 to 65536");
  }
  if (HASOPTION(LINE, "--diagnostics")) {
    if (OPTIONVALUE(LINE, "--diagnostics") != "gnu") return WRONGCALL("--diagnostics takes gnu");
    OPTIONS.GNUFORM = true;
  }
  bool VALIDCOLOR;
  OPTIONS.COLOR = COLORWANTED(LINE, VALIDCOLOR);
  if (!VALIDCOLOR) return WRONGCALL("--color takes auto, always or never");
  if (LINE.OPERANDS.size() != 1) return WRONGCALL(LINE.OPERANDS.empty() ? "no object file" : "more than one object file");
  const std::string NAME = LINE.OPERANDS.front();
  const bool DEBUG = HASOPTION(LINE, "--debug");
  if (!DEBUG && (HASOPTION(LINE, "--input") || HASOPTION(LINE, "-x"))) return WRONGCALL("--input and -x go with --debug");
  if (DEBUG && (OPTIONS.TRACE || OPTIONS.PROFILE)) return WRONGCALL("--debug goes with neither --trace nor --profile");

  std::string TEXT;
  if (!READWHOLE(NAME, TEXT)) {
    std::cerr << "korvalen-run: cannot read " << NAME << '\n';
    return RUNUNREADABLE;
  }
  if (DEBUG) {
    std::signal(SIGPIPE, SIG_IGN);
    return DEBUGMAIN(LINE, OPTIONS, NAME, TEXT);
  }
  // The map only adds source lines: one that cannot be read is passed over.
  const std::string MAPNAME = MAPBESIDE(NAME);
  std::string MAPTEXT;
  const bool HASMAP = std::filesystem::exists(MAPNAME) && READWHOLE(MAPNAME, MAPTEXT);

  // A closed pipe on standard output is a write error the program can see,
  // not the end of the machine.
  std::signal(SIGPIPE, SIG_IGN);
  RUNIO IO;
  IO.INFD = 0;
  IO.OUTFD = 1;
  IO.ERR = &std::cerr;
  IO.SHAREDTERMINAL = ::isatty(STDOUT_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1;
  return LOADANDRUN(TEXT, HASMAP ? &MAPTEXT : nullptr, NAME, IO, OPTIONS).STATUS;
}
