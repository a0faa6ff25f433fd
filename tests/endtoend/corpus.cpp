/*
 * Gathers test programs from two folders of .pas files, pairing each source with its input and
 * expected output. FILEPROGRAMS has ADDPROGRAMS append both folders to one vector, then sorts it;
 * the remaining functions turn case names into text for the test framework.
 */
#include "endtoend/corpus.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "support/files.h"

namespace fs = std::filesystem;

void PrintTo(const PROGRAMCASE& P, std::ostream* OS) { *OS << P.NAME; }

namespace {

// The programs of FOLDER; with REQUIRED false, only those with a NAME.out
// (an example without one is worked out by hand instead).
void ADDPROGRAMS(std::vector<PROGRAMCASE>& CASES, const fs::path& FOLDER, const std::string& PREFIX, bool REQUIRED) {
  // With an error code, a folder that cannot be opened yields no entries instead of throwing.
  std::error_code EC;
  for (const auto& ENTRY : fs::directory_iterator(FOLDER, EC)) {
    const fs::path& PATH = ENTRY.path();
    if (PATH.extension() != ".pas") continue;
    if (!REQUIRED && !fs::exists(fs::path(PATH).replace_extension(".out"))) continue;
    PROGRAMCASE C;
    C.NAME = PREFIX + PATH.stem().string();
    C.SOURCE = READFILE(PATH);
    // replace_extension changes OTHER itself, so by the time EXPECTED is read it names the .out
    // file.
    fs::path OTHER = PATH;
    C.INPUT = READFILE(OTHER.replace_extension(".in"));
    C.HASEXPECTED = fs::exists(OTHER.replace_extension(".out"));
    C.EXPECTED = READFILE(OTHER);
    CASES.push_back(C);
  }
}

}  // namespace

std::vector<PROGRAMCASE> FILEPROGRAMS() {
  std::vector<PROGRAMCASE> CASES;
  ADDPROGRAMS(CASES, KORVALEN_PROGRAMS, "", true);
  ADDPROGRAMS(CASES, KORVALEN_EXAMPLES, "example_", false);
  // Directory iteration has no specified order.
  std::sort(CASES.begin(), CASES.end(), [](const PROGRAMCASE& A, const PROGRAMCASE& B) { return A.NAME < B.NAME; });
  return CASES;
}

std::string TESTNAME(const std::string& NAME) {
  std::string TEXT;
  for (char C : NAME)
    if (std::isalnum(static_cast<unsigned char>(C)) || C == '_') TEXT += C;
  return TEXT.empty() ? "unnamed" : TEXT;
}
