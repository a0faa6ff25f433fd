// korvalen [-g] [SOURCE]: compiles one source file into NAME.obp and NAME.lst
// beside it; with -g also the source map NAME.map for korvalen-run.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <streambuf>
#include <string>
#include <system_error>

#include "driver/compiler.h"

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

// One console line naming the file and what went wrong with it.
int REPORT(const std::string& LINE) {
  std::cout << LINE << std::endl;
  return EXITIOFAILURE;
}

int FAIL(const std::string& NAME, const std::string& REASON) { return REPORT(NAME + ": " + REASON); }

bool SAMEFILE(const struct stat& A, const std::string& NAME) {
  struct stat B;
  return ::stat(NAME.c_str(), &B) == 0 && A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

// The source name: the first argument, or one line typed at the prompt.
std::string SOURCENAMEOF(int ARGC, char** ARGV) {
  if (ARGC > 1) return ARGV[1];
  std::cout << "Korvalen object file to load> " << std::flush;
  std::string NAME;
  if (!std::getline(std::cin, NAME)) return "";
  if (!NAME.empty() && NAME.back() == '\r') NAME.pop_back();
  return NAME;
}

int RUN(int ARGC, char** ARGV) {
  WRITEBANNER(std::cout);
  const bool WITHMAP = ARGC > 1 && std::string(ARGV[1]) == "-g";
  if (WITHMAP) {
    ARGC -= 1;
    ARGV += 1;
  }
  const std::string NAME = SOURCENAMEOF(ARGC, ARGV);

  // OPENFILES: the source must exist and be a plain file that neither
  // output would overwrite.
  struct stat SOURCESTAT;
  if (NAME.empty() || ::stat(NAME.c_str(), &SOURCESTAT) != 0) {
    if (NAME.empty() || errno == ENOENT || errno == ENOTDIR) {
      std::cout << "No such file" << std::endl;
      return EXITNOFILE;
    }
    return FAIL(NAME, std::strerror(errno));
  }
  if (!S_ISREG(SOURCESTAT.st_mode)) return FAIL(NAME, "not a regular file");
  const std::string OBJNAME = OBJECTNAME(NAME), LSTNAME = LISTINGNAME(NAME), MAPFILENAME = MAPNAME(NAME);
  for (const std::string& OUTPUT : {OBJNAME, LSTNAME, MAPFILENAME})
    if ((WITHMAP || OUTPUT != MAPFILENAME) && SAMEFILE(SOURCESTAT, OUTPUT))
      return FAIL(NAME, "the source is its own output " + OUTPUT);

  const int FD = ::open(NAME.c_str(), O_RDONLY);
  if (FD < 0) return FAIL(NAME, std::strerror(errno));
  SOURCEBUF SOURCE(FD);
  std::istream INFILE(&SOURCE);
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
  RUNRESULT RESULT = COMPILE(INFILE, NAME, OUTFILE, LISTFILE, std::cout, OPTIONS);
  if (RESULT.STATUS != EXITCOMPILED) return REPORT(RESULT.FAILURE);
  OUTFILE.close();
  if (!OUTFILE) return FAIL(OBJNAME, std::strerror(errno));
  LISTFILE.close();
  if (!LISTFILE) return FAIL(LSTNAME, std::strerror(errno));
  if (WITHMAP) {
    MAPFILE.close();
    if (!MAPFILE) return FAIL(MAPFILENAME, std::strerror(errno));
  }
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
  return STATUS;
}
