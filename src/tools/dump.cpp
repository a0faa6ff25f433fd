// korvalen-dump FILE.obp: prints the routines and their code, and verifies the file.
// The listing goes to standard output; when the file is malformed, the listing
// holds what could be read and the one-line reason goes to standard error.
// Exit status: 0 well formed, 1 malformed, 2 usage error or unreadable file.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "objcode/disasm.h"

int main(int ARGC, char** ARGV) {
  if (ARGC != 2) {
    std::cerr << "usage: korvalen-dump FILE\n";
    return 2;
  }
  const std::string NAME = ARGV[1];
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
