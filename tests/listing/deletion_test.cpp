// -Wunused and -Wunused-but-set on random programs with one use of one
// variable taken away: the program's only read of an integer variable
// replaced by the constant 1. The variable is then assigned and never read,
// and that is the one new warning; nothing else the program warns of may
// change. The programs come from random_program (tests/random), whose names
// are unique in a program, so a name's occurrences in the text are its uses.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <tuple>
#include <iterator>
#include <vector>

#include "driver/compiler.h"
#include "listing/warnings.h"

namespace {

constexpr int SEEDS = 300;

std::string RANDOMPROGRAMTEXT(int SEED) {
  const std::string COMMAND = std::string("'") + KORVALEN_BUILD_DIR + "/random_program' " + std::to_string(SEED);
  std::string TEXT;
  FILE* PIPE = ::popen(COMMAND.c_str(), "r");
  if (PIPE == nullptr) return TEXT;
  std::array<char, 4096> BUFFER;
  for (std::size_t N; (N = std::fread(BUFFER.data(), 1, BUFFER.size(), PIPE)) > 0;) TEXT.append(BUFFER.data(), N);
  ::pclose(PIPE);
  return TEXT;
}

bool NAMECHAR(char C) { return std::isalnum(static_cast<unsigned char>(C)) != 0 || C == '_'; }

// The places of NAME as a whole word outside comments and strings.
std::vector<std::size_t> OCCURRENCES(const std::string& TEXT, const std::string& NAME) {
  std::vector<std::size_t> AT;
  for (std::size_t I = 0; I < TEXT.size(); ++I) {
    const char C = TEXT[I];
    if (C == '{') {
      I = TEXT.find('}', I);
      if (I == std::string::npos) break;
    } else if (C == '\'') {
      I = TEXT.find('\'', I + 1);
      if (I == std::string::npos) break;
    } else if (NAMECHAR(C) && (I == 0 || !NAMECHAR(TEXT[I - 1]))) {
      std::size_t END = I;
      while (END < TEXT.size() && NAMECHAR(TEXT[END])) ++END;
      if (TEXT.compare(I, END - I, NAME) == 0 && END - I == NAME.size()) AT.push_back(I);
      I = END - 1;
    }
  }
  return AT;
}

// The integer variables of the var sections: "  a, b: integer;" lines.
std::vector<std::string> INTEGERVARIABLES(const std::string& TEXT) {
  static const std::regex LINE(R"(^ +([a-z][a-z0-9]*(, [a-z][a-z0-9]*)*): integer;$)", std::regex::ECMAScript | std::regex::multiline);
  std::vector<std::string> NAMES;
  for (auto M = std::sregex_iterator(TEXT.begin(), TEXT.end(), LINE, std::regex_constants::match_not_null);
       M != std::sregex_iterator(); ++M) {
    const std::string LIST = (*M)[1];
    for (std::size_t I = 0; I <= LIST.size();) {
      const std::size_t COMMA = std::min(LIST.find(", ", I), LIST.size());
      NAMES.push_back(LIST.substr(I, COMMA - I));
      I = COMMA + 2;
    }
  }
  return NAMES;
}

bool ASSIGNEDAT(const std::string& TEXT, std::size_t AT, std::size_t LENGTH) {
  std::size_t I = AT + LENGTH;
  while (I < TEXT.size() && TEXT[I] == ' ') ++I;
  const bool BECOMES = TEXT.compare(I, 2, ":=") == 0;
  // "for v :=" sets it too, but as a loop does: not a plain assignment.
  return BECOMES && !(AT >= 4 && TEXT.compare(AT - 4, 4, "for ") == 0);
}

// The warnings of a compilation with every one on, each by its line (a
// column may move with the constant written in place of the name).
std::multiset<std::tuple<int, std::string, std::string>> WARNINGSOF(const std::string& SOURCE, long long& ERRORS) {
  TEXTOPTIONS OPTIONS;
  OPTIONS.WARNINGSET = ALLWARNINGS;
  const COMPILATION C = COMPILESTRING(SOURCE, "t.pas", OPTIONS);
  ERRORS = static_cast<long long>(C.DIAGNOSTICS.size());
  std::multiset<std::tuple<int, std::string, std::string>> FOUND;
  for (const DIAGNOSTIC& D : C.WARNINGS) FOUND.insert({D.LINE, D.NAME, D.TEXT});
  return FOUND;
}

TEST(Warnings, OneReadDeletedFromRandomPrograms) {
  int DELETIONS = 0;
  for (int SEED = 1; SEED <= SEEDS; ++SEED) {
    const std::string TEXT = RANDOMPROGRAMTEXT(SEED);
    ASSERT_FALSE(TEXT.empty()) << "random_program " << SEED << " printed nothing";
    long long ERRORS = 0;
    const auto BEFORE = WARNINGSOF(TEXT, ERRORS);
    ASSERT_EQ(ERRORS, 0) << "random program " << SEED;
    // The first integer variable read once, assigned plainly elsewhere and
    // nowhere else named; a read inside a set constructor is passed over,
    // since a constant there may make an "in" fixed (-Wtautological).
    for (const std::string& NAME : INTEGERVARIABLES(TEXT)) {
      const std::vector<std::size_t> AT = OCCURRENCES(TEXT, NAME);
      std::vector<std::size_t> READS;
      for (std::size_t K = 1; K < AT.size(); ++K)
        if (!ASSIGNEDAT(TEXT, AT[K], NAME.size())) READS.push_back(AT[K]);
      if (AT.size() < 3 || READS.size() != 1) continue;
      const std::size_t OPEN = TEXT.rfind('[', READS[0]), CLOSE = TEXT.rfind(']', READS[0]);
      if (OPEN != std::string::npos && (CLOSE == std::string::npos || CLOSE < OPEN)) continue;
      std::string CHANGED = TEXT;
      CHANGED.replace(READS[0], NAME.size(), "1");
      long long CHANGEDERRORS = 0;
      const auto AFTER = WARNINGSOF(CHANGED, CHANGEDERRORS);
      // A var argument is no read: the constant is refused (154), and the
      // program is not one this test is about.
      if (CHANGEDERRORS != 0) continue;
      SCOPED_TRACE("random program " + std::to_string(SEED) + ", the read of " + NAME);
      std::multiset<std::tuple<int, std::string, std::string>> NEW, GONE;
      std::set_difference(AFTER.begin(), AFTER.end(), BEFORE.begin(), BEFORE.end(), std::inserter(NEW, NEW.end()));
      std::set_difference(BEFORE.begin(), BEFORE.end(), AFTER.begin(), AFTER.end(), std::inserter(GONE, GONE.end()));
      ASSERT_EQ(NEW.size(), 1u);
      EXPECT_EQ(std::get<1>(*NEW.begin()), "unused-but-set");
      EXPECT_EQ(std::get<2>(*NEW.begin()), "variable '" + NAME + "' is assigned but never used");
      // Its line is the declaration's: where the name first stands.
      const int DECLLINE = 1 + static_cast<int>(std::count(TEXT.begin(), TEXT.begin() + static_cast<long>(AT[0]), '\n'));
      EXPECT_EQ(std::get<0>(*NEW.begin()), DECLLINE);
      // Only a warning about the read itself may go.
      for (const auto& G : GONE) EXPECT_NE(std::get<2>(G).find("'" + NAME + "'"), std::string::npos) << std::get<2>(G);
      DELETIONS += 1;
      break;
    }
  }
  RecordProperty("deletions", DELETIONS);
  // Most programs have such a variable; far fewer would test little.
  EXPECT_GT(DELETIONS, SEEDS / 3);
}

}  // namespace
