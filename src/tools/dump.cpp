// korvalen-dump [options] FILE.obp: prints the routines and their code, and verifies the file.
// The listing goes to standard output; when the file is malformed, the listing
// holds what could be read and the one-line reason goes to standard error.
// Exit status: 0 well formed, 1 malformed, 2 usage error or unreadable file.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "objfile/disasm.h"
#include "tools/args.h"

namespace {

constexpr const char* USAGE = "usage: korvalen-dump [--help] [--version] [--] FILE.obp\n";

constexpr const char* HELP =
    "Prints the routines of the object file FILE.obp and a disassembly of each,\n"
    "and verifies the file: check bytes, an end record, whole instructions, jump\n"
    "targets inside their routine, called routines announced.\n"
    "\n"
    "Options:\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Exit status:\n"
    "  0  the file is well formed\n"
    "  1  the file is malformed (the listing shows what could be read)\n"
    "  2  the file cannot be read, or a wrong call\n";

}  // namespace

int main(int ARGC, char** ARGV) {
  const COMMANDLINE LINE = READCOMMANDLINE(ARGC, ARGV, {});
  std::string WRONG = LINE.WRONG;
  if (WRONG.empty() && !LINE.HELP && !LINE.VERSION && LINE.OPERANDS.size() != 1)
    WRONG = LINE.OPERANDS.empty() ? "no object file" : "more than one object file";
  if (!WRONG.empty()) {
    std::cerr << "korvalen-dump: " << WRONG << '\n' << USAGE;
    return 2;
  }
  if (LINE.HELP) {
    std::cout << USAGE << HELP;
    return 0;
  }
  if (LINE.VERSION) {
    std::cout << VERSIONLINE("korvalen-dump");
    return 0;
  }
  const std::string NAME = LINE.OPERANDS.front();
  std::error_code EC;
  std::ifstream FROM(NAME, std::ios::binary);
  if (!FROM || std::filesystem::is_directory(NAME, EC)) {
    std::cerr << "korvalen-dump: cannot read " << NAME << '\n';
    return 2;
  }
  std::ostringstream TEXT;
  TEXT << FROM.rdbuf();
  if (FROM.bad()) {
    std::cerr << "korvalen-dump: cannot read " << NAME << '\n';
    return 2;
  }
  const DUMPRESULT RESULT = DUMPOBJECT(TEXT.str());
  std::cout << RESULT.LISTING << std::flush;
  if (!RESULT.REASON.empty()) {
    std::cerr << "korvalen-dump: " << NAME << ": " << RESULT.REASON << '\n';
    return 1;
  }
  return 0;
}
