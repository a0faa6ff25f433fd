// korvalen [options] [SOURCE]: compiles one source file into NAME.obp and
// NAME.lst beside it (or at the base -o gives); with -g also the source map
// NAME.map for korvalen-run.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <streambuf>
#include <string>
#include <system_error>

#include "driver/compiler.h"
#include "tools/args.h"

namespace {  // this compiler's own helpers

// Reads the source through one large buffer and, unlike a file stream,
// tells a read failure from the end of the file.
class SOURCEBUF : public std::streambuf {
 public:
  explicit SOURCEBUF(int FD) : FD(FD) {}
  ~SOURCEBUF() override { ::close(FD); }

 protected:
  int_type underflow() override {
    ssize_t N;
    do N = ::read(FD, BUFFER, sizeof BUFFER);
    while (N < 0 && errno == EINTR);
    if (N < 0) throw std::system_error(errno, std::generic_category());
    if (N == 0) return traits_type::eof();
    setg(BUFFER, BUFFER, BUFFER + N);
    return traits_type::to_int_type(BUFFER[0]);
  }

 private:
  int FD;
  char BUFFER[1 << 16];
};

// With --diagnostics=gnu, a failure before or instead of the compilation
// is also said on standard error, after the program's name.
bool TELLERRORS = false;

// One console line naming the file and what went wrong with it.
int REPORT(const std::string& TEXT) {
  std::cout << TEXT << std::endl;
  if (TELLERRORS) std::cerr << "korvalen: " << TEXT << std::endl;
  return EXITIOFAILURE;
}

int FAIL(const std::string& NAME, const std::string& REASON) { return REPORT(NAME + ": " + REASON); }

bool SAMEFILE(const struct stat& A, const std::string& NAME) {
  struct stat B;
  return ::stat(NAME.c_str(), &B) == 0 && A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

constexpr const char* USAGE =
    "usage: korvalen [-g] [-q] [-o NAME] [--diagnostics=gnu] [--color=WHEN] [--error-status]\n"
    "                [-w] [-Wall] [-WNAME] [-Wno-NAME] [-Werror]\n"
    "                [--help] [--version] [--] [FILE]\n";

constexpr const char* HELP =
    "Compiles the Pascal source FILE into the object file FILE.obp and the\n"
    "listing FILE.lst beside it (the name cut at its first \".\"). Without FILE,\n"
    "the name is asked for. Errors are listed under their lines and shown on the\n"
    "console with a summary.\n"
    "\n"
    "Options:\n"
    "  -g                 also write FILE.map, the source map korvalen-run uses to\n"
    "                     name source lines\n"
    "  -o NAME            write NAME.obp, NAME.lst (and NAME.map) instead; a\n"
    "                     \".obp\" at the end of NAME is dropped\n"
    "  -q                 no banner, and no summary when there is no error\n"
    "  --diagnostics=gnu  also write every error to standard error as\n"
    "                     FILE:LINE:COLUMN: error: text [N]\n"
    "  --color=WHEN       colour those lines: auto (when standard error is a\n"
    "                     terminal and NO_COLOR is not set), always or never\n"
    "  --error-status     exit 1 after errors or a premature end of the source\n"
    "  -w                 no warnings\n"
    "  -Wall              every warning\n"
    "  -WNAME, -Wno-NAME  turn the warning NAME on or off; the options apply in\n"
    "                     order, so -Wall -Wno-unused is every warning but one\n"
    "  -Werror            exit 1 when a warning was given (nothing else changes)\n"
    "  --help             show this help and exit\n"
    "  --version          show the version and exit\n"
    "  --                 end of options (for a FILE that starts with \"-\")\n"
    "\n"
    "Warnings go to standard error as FILE:LINE:COLUMN: warning: text [-WNAME],\n"
    "a note after the warning it belongs to; the object file, the listing and\n"
    "the console are the same with and without them. On by default: long-line,\n"
    "pointer-binding, name-length. With -Wall also: unused, unused-but-set,\n"
    "return, unreachable, empty-body, self-assign, for-assign, case-range.\n"
    "\n"
    "Exit status:\n"
    "  0  compiled, with or without errors: the object file ends in P9 on success,\n"
    "     in P1010000 otherwise\n"
    "  1  no such file; with --error-status, also errors or a premature end;\n"
    "     with -Werror, also a warning\n"
    "  2  a file could not be opened, read or written, or a wrong call\n";

// The source name: the operand, or one line typed at the prompt.
std::string SOURCENAMEOF(const COMMANDLINE& LINE) {
  if (!LINE.OPERANDS.empty()) return LINE.OPERANDS.front();
  std::cout << "Korvalen object file to load> " << std::flush;
  std::string NAME;
  if (!std::getline(std::cin, NAME)) return "";
  if (!NAME.empty() && NAME.back() == '\r') NAME.pop_back();
  return NAME;
}

// The warning options, read in order and taken out of the arguments before
// the rest are read: -w, -Wall, -Werror, -WNAME and -Wno-NAME.
struct WARNINGOPTIONS {
  WARNINGBITS SET = DEFAULTWARNINGS;
  bool SILENT = false;  // -w
  bool ERRORS = false;  // -Werror
  std::string WRONG;
};

WARNINGOPTIONS READWARNINGOPTIONS(int& ARGC, char** ARGV) {
  WARNINGOPTIONS W;
  int KEPT = 1;
  bool ENDED = false;
  for (int I = 1; I < ARGC; ++I) {
    const std::string ARG = ARGV[I];
    if (ENDED || ARG.size() < 2 || (ARG != "-w" && !ARG.starts_with("-W"))) {
      if (ARG == "--") ENDED = true;
      ARGV[KEPT++] = ARGV[I];
      continue;
    }
    if (ARG == "-w") {
      W.SILENT = true;
    } else if (ARG == "-Wall") {
      W.SET = ALLWARNINGS;
    } else if (ARG == "-Werror") {
      W.ERRORS = true;
    } else if (ARG == "-Wno-error") {
      W.ERRORS = false;
    } else {
      const bool OFF = ARG.starts_with("-Wno-");
      const WARNINGKIND K = WARNINGNAMED(std::string_view(ARG).substr(OFF ? 5 : 2));
      if (K == WARNINGCOUNT) {
        if (W.WRONG.empty()) W.WRONG = "unknown warning " + ARG;
      } else if (OFF) {
        W.SET &= ~WARNINGBIT(K);
      } else {
        W.SET |= WARNINGBIT(K);
      }
    }
  }
  ARGC = KEPT;
  if (W.SILENT) W.SET = 0;
  return W;
}

int RUN(int ARGC, char** ARGV) {
  const WARNINGOPTIONS WARNINGS = READWARNINGOPTIONS(ARGC, ARGV);
  const COMMANDLINE LINE =
      READCOMMANDLINE(ARGC, ARGV,
                      {{"-g", false}, {"-q", false}, {"-o", true}, {"--diagnostics", true}, {"--color", true},
                       {"--error-status", false}});
  std::string WRONG = WARNINGS.WRONG.empty() ? LINE.WRONG : WARNINGS.WRONG;
  if (WRONG.empty() && LINE.OPERANDS.size() > 1) WRONG = "more than one file";
  if (WRONG.empty() && HASOPTION(LINE, "--diagnostics") && OPTIONVALUE(LINE, "--diagnostics") != "gnu")
    WRONG = "--diagnostics takes gnu";
  bool VALIDCOLOR;
  const bool COLOR = COLORWANTED(LINE, VALIDCOLOR);
  if (WRONG.empty() && !VALIDCOLOR) WRONG = "--color takes auto, always or never";
  if (WRONG.empty() && HASOPTION(LINE, "-o") && (OPTIONVALUE(LINE, "-o").empty() || OPTIONVALUE(LINE, "-o").back() == '/'))
    WRONG = "-o takes a file name";
  if (!WRONG.empty()) {
    std::cerr << "korvalen: " << WRONG << '\n' << USAGE;
    return EXITIOFAILURE;
  }
  if (LINE.HELP) {
    std::cout << USAGE << HELP;
    return EXITCOMPILED;
  }
  if (LINE.VERSION) {
    std::cout << VERSIONLINE("korvalen");
    return EXITCOMPILED;
  }
  const bool WITHMAP = HASOPTION(LINE, "-g");
  TELLERRORS = HASOPTION(LINE, "--diagnostics");
  if (!HASOPTION(LINE, "-q")) WRITEBANNER(std::cout);
  const std::string NAME = SOURCENAMEOF(LINE);

  // OPENFILES: the source must exist and be a plain file that neither
  // output would overwrite.
  struct stat SOURCESTAT;
  if (NAME.empty() || ::stat(NAME.c_str(), &SOURCESTAT) != 0) {
    if (NAME.empty() || errno == ENOENT || errno == ENOTDIR) {
      std::cout << "No such file" << std::endl;
      if (TELLERRORS) std::cerr << "korvalen: " << NAME << ": No such file" << std::endl;
      return EXITNOFILE;
    }
    return FAIL(NAME, std::strerror(errno));
  }
  if (!S_ISREG(SOURCESTAT.st_mode)) return FAIL(NAME, "not a regular file");
  const std::string BASE = HASOPTION(LINE, "-o") ? OUTPUTBASE(OPTIONVALUE(LINE, "-o")) : BASENAME(NAME);
  const std::string OBJNAME = BASE + ".obp", LSTNAME = BASE + ".lst", MAPFILENAME = BASE + ".map";
  for (const std::string& OUTPUT : {OBJNAME, LSTNAME, MAPFILENAME})
    if ((WITHMAP || OUTPUT != MAPFILENAME) && SAMEFILE(SOURCESTAT, OUTPUT))
      return FAIL(NAME, "the source is its own output " + OUTPUT);

  const int FD = ::open(NAME.c_str(), O_RDONLY);
  if (FD < 0) return FAIL(NAME, std::strerror(errno));
  SOURCEBUF SOURCE(FD);
  std::istream INFILE(&SOURCE);
  // A plain output of an earlier run is made anew rather than cut back: a
  // file system may first write out the blocks of a file truncated for
  // rewriting. Links and devices at an output's name are written through.
  for (const std::string& OUTPUT : {OBJNAME, LSTNAME, MAPFILENAME}) {
    struct stat OLD;
    if ((WITHMAP || OUTPUT != MAPFILENAME) && ::lstat(OUTPUT.c_str(), &OLD) == 0 && S_ISREG(OLD.st_mode) &&
        OLD.st_nlink == 1)
      ::unlink(OUTPUT.c_str());
  }
  std::ofstream OUTFILE(OBJNAME, std::ios::binary | std::ios::trunc);
  if (!OUTFILE) return FAIL(OBJNAME, std::strerror(errno));
  std::ofstream LISTFILE(LSTNAME, std::ios::binary | std::ios::trunc);
  if (!LISTFILE) return FAIL(LSTNAME, std::strerror(errno));
  std::ofstream MAPFILE;
  if (WITHMAP) {
    MAPFILE.open(MAPFILENAME, std::ios::binary | std::ios::trunc);
    if (!MAPFILE) return FAIL(MAPFILENAME, std::strerror(errno));
  }

  COMPILEOPTIONS OPTIONS;
  OPTIONS.MAP = WITHMAP ? &MAPFILE : nullptr;
  OPTIONS.WATCHED = ::isatty(STDOUT_FILENO) == 1;
  if (TELLERRORS) OPTIONS.DIAGNOSTICS = &std::cerr;
  OPTIONS.COLOR = COLOR;
  OPTIONS.QUIET = HASOPTION(LINE, "-q");
  OPTIONS.OUTPUTBASE = BASE;
  OPTIONS.WARNINGSET = WARNINGS.SET;
  OPTIONS.WARNINGS = &std::cerr;
  COMPILERESULT RESULT = COMPILE(INFILE, NAME, OUTFILE, LISTFILE, std::cout, OPTIONS);
  if (RESULT.STATUS != EXITCOMPILED) return REPORT(RESULT.FAILURE);
  OUTFILE.close();
  if (!OUTFILE) return FAIL(OBJNAME, std::strerror(errno));
  LISTFILE.close();
  if (!LISTFILE) return FAIL(LSTNAME, std::strerror(errno));
  if (WITHMAP) {
    MAPFILE.close();
    if (!MAPFILE) return FAIL(MAPFILENAME, std::strerror(errno));
  }
  if (HASOPTION(LINE, "--error-status") && (RESULT.ERRORS > 0 || RESULT.PREMATURE)) return EXITERRORS;
  if (WARNINGS.ERRORS && RESULT.WARNINGS > 0) return EXITWARNINGS;
  return EXITCOMPILED;
}

}  // namespace

int main(int ARGC, char** ARGV) {
  const int STATUS = RUN(ARGC, ARGV);
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "console: write failed" << std::endl;
    return EXITIOFAILURE;
  }
  // Everything is written and closed; the records of a large source would
  // only be freed one by one for the process to end, so it ends at once.
  std::fflush(nullptr);
  std::_Exit(STATUS);
}
