#include "endtoend/corpus.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "support/files.h"

namespace fs = std::filesystem;

void PrintTo(const PROGRAMCASE& P, std::ostream* OS) { *OS << P.NAME; }

std::vector<PROGRAMCASE> FILEPROGRAMS() {
  std::vector<PROGRAMCASE> CASES;
  std::error_code EC;
  for (const auto& ENTRY : fs::directory_iterator(KORVALEN_PROGRAMS, EC)) {
    const fs::path& PATH = ENTRY.path();
    if (PATH.extension() != ".pas") continue;
    PROGRAMCASE C;
    C.NAME = PATH.stem().string();
    C.SOURCE = READFILE(PATH);
    fs::path OTHER = PATH;
    C.INPUT = READFILE(OTHER.replace_extension(".in"));
    C.HASEXPECTED = fs::exists(OTHER.replace_extension(".out"));
    C.EXPECTED = READFILE(OTHER);
    CASES.push_back(C);
  }
  std::sort(CASES.begin(), CASES.end(), [](const PROGRAMCASE& A, const PROGRAMCASE& B) { return A.NAME < B.NAME; });
  return CASES;
}

std::string TESTNAME(const std::string& NAME) {
  std::string TEXT;
  for (char C : NAME)
    if (std::isalnum(static_cast<unsigned char>(C)) || C == '_') TEXT += C;
  return TEXT.empty() ? "unnamed" : TEXT;
}
