// Every example and every end-to-end program, rewritten without changing its
// meaning (comments, blank lines, letter case, long identifiers, otherwise
// for else, spacing), compiles to the very same object file. The programs
// are found when the tests run, so a program added later is covered too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "metamorphic/rewritings.h"
#include "support/files.h"
#include "support/harness.h"

namespace fs = std::filesystem;

namespace {

struct SOURCEFILE {
  std::string NAME;  // folder and file, for the test's name
  fs::path PATH;
};

void PrintTo(const SOURCEFILE& S, std::ostream* OS) { *OS << S.PATH.string(); }

std::vector<SOURCEFILE> SOURCEFILES() {
  std::vector<SOURCEFILE> FILES;
  for (const char* FOLDER : {"examples", "tests/programs"}) {
    std::error_code EC;
    for (const auto& ENTRY : fs::directory_iterator(fs::path(KORVALEN_SOURCE_DIR) / FOLDER, EC)) {
      if (ENTRY.path().extension() != ".pas") continue;
      std::string NAME = fs::path(FOLDER).filename().string() + "_" + ENTRY.path().stem().string();
      for (char& C : NAME)
        if (!std::isalnum(static_cast<unsigned char>(C))) C = '_';
      FILES.push_back({NAME, ENTRY.path()});
    }
  }
  std::sort(FILES.begin(), FILES.end(), [](const SOURCEFILE& A, const SOURCEFILE& B) { return A.NAME < B.NAME; });
  return FILES;
}

std::vector<std::string> LINESOF(const std::string& TEXT) {
  std::vector<std::string> LINES;
  std::istringstream IN(TEXT);
  for (std::string LINE; std::getline(IN, LINE);) LINES.push_back(LINE);
  return LINES;
}

// The two object files from their first differing line on, a few lines of
// each, as "-" (original) and "+" (rewritten) lines.
std::string OBJECTDIFF(const std::string& BEFORE, const std::string& AFTER) {
  const std::vector<std::string> A = LINESOF(BEFORE), B = LINESOF(AFTER);
  std::size_t FIRST = 0;
  while (FIRST < A.size() && FIRST < B.size() && A[FIRST] == B[FIRST]) ++FIRST;
  std::ostringstream OUT;
  OUT << "@@ object line " << FIRST + 1 << " (of " << A.size() << " and " << B.size() << ") @@\n";
  if (FIRST > 0) OUT << "  " << A[FIRST - 1] << "\n";
  for (std::size_t I = FIRST; I < A.size() && I < FIRST + 4; ++I) OUT << "- " << A[I] << "\n";
  for (std::size_t I = FIRST; I < B.size() && I < FIRST + 4; ++I) OUT << "+ " << B[I] << "\n";
  return OUT.str();
}

// Where a rewritten text that compiles differently is kept for a look.
fs::path KEEPREWRITTEN(const SOURCEFILE& S, const std::string& HOW, const std::string& TEXT) {
  std::string NAME = S.NAME + "_" + HOW;
  std::replace(NAME.begin(), NAME.end(), ' ', '_');
  const fs::path FOLDER = fs::temp_directory_path() / "korvalen_metamorphic";
  std::error_code EC;
  fs::create_directories(FOLDER, EC);
  const fs::path PATH = FOLDER / (NAME + ".pas");
  WRITEFILE(PATH, TEXT);
  return PATH;
}

constexpr std::uint32_t SEEDSPERPROGRAM = 3;

class Metamorphic : public ::testing::TestWithParam<SOURCEFILE> {};

TEST_P(Metamorphic, RewritingsKeepTheObjectFile) {
  const SOURCEFILE& S = GetParam();
  const std::string TEXT = READFILE(S.PATH);
  ASSERT_FALSE(TEXT.empty()) << S.PATH;
  const std::string FILENAME = S.PATH.filename().string();
  const COMPILATION ORIGINAL = COMPILETEXT(TEXT, FILENAME);
  // Only a program that compiles cleanly says anything about its rewritings.
  ASSERT_TRUE(ORIGINAL.OBJECT.ends_with("P9\n")) << S.PATH << " does not compile cleanly:\n" << ORIGINAL.CONSOLE;
  for (const REWRITING& R : REWRITINGSANDALL()) {
    // A few seeds per rewriting, taken from the program's name; a rewriting
    // that does not depend on the seed is compiled once.
    std::string LAST;
    for (std::uint32_t K = 0; K < SEEDSPERPROGRAM; ++K) {
      const std::uint32_t SEED = SEEDOF(S.NAME) + K;
      const std::string REWRITTEN = R.APPLY(TEXT, SEED);
      if (REWRITTEN == LAST) continue;
      LAST = REWRITTEN;
      ASSERT_EQ(REWRITINGFAULT(TEXT, REWRITTEN), "")
          << "the rewriting " << R.NAME << " (seed " << SEED << ") of " << S.PATH << " itself";
      const COMPILATION AFTER = COMPILETEXT(REWRITTEN, FILENAME);
      if (AFTER.OBJECT == ORIGINAL.OBJECT) continue;
      const fs::path KEPT = KEEPREWRITTEN(S, std::string(R.NAME) + " " + std::to_string(SEED), REWRITTEN);
      ADD_FAILURE() << S.PATH.string() << ", rewritten by " << R.NAME << " with seed " << SEED << " (kept as "
                    << KEPT.string() << "), compiles to another object file:\n"
                    << OBJECTDIFF(ORIGINAL.OBJECT, AFTER.OBJECT) << "console of the rewritten text:\n"
                    << AFTER.CONSOLE;
    }
  }
}

std::string NAMEOF(const ::testing::TestParamInfo<SOURCEFILE>& I) { return I.param.NAME; }

INSTANTIATE_TEST_SUITE_P(Corpus, Metamorphic, ::testing::ValuesIn(SOURCEFILES()), NAMEOF);

// Each rewriting finds something to change in the corpus, so that none of
// them passes by leaving every program as it was.
TEST(MetamorphicCorpus, EveryRewritingChangesSomeProgram) {
  const std::vector<SOURCEFILE> FILES = SOURCEFILES();
  ASSERT_FALSE(FILES.empty());
  for (const char* FOLDER : {"examples_", "programs_"})
    ASSERT_TRUE(
        std::any_of(FILES.begin(), FILES.end(), [&](const SOURCEFILE& F) { return F.NAME.starts_with(FOLDER); }))
        << "no program named " << FOLDER << "*";
  for (const REWRITING& R : REWRITINGSANDALL()) {
    int CHANGED = 0;
    for (const SOURCEFILE& S : FILES) {
      const std::string TEXT = READFILE(S.PATH);
      if (R.APPLY(TEXT, SEEDOF(S.NAME)) != TEXT) ++CHANGED;
    }
    EXPECT_GT(CHANGED, 0) << R.NAME << " changes no program";
  }
}

}  // namespace
