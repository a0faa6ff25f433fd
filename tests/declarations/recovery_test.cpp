// Declarations that go wrong in a way that must not cost the ones after
// them: a name declared again and again, and a ";" left out between two
// declarations of a section.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/expect.h"
#include "support/harness.h"

namespace {

struct RECOVERYCASE {
  const char* NAME;
  std::string DECLS;      // line 1, after "program p; "
  std::string STATEMENT;  // line 3, using what was declared
  std::string CODE;       // the statement's code
  std::vector<ERR> ERRORS;
};

constexpr int D = 11;  // "program p; " comes before DECLS on line 1

class DeclarationRecovery : public ::testing::TestWithParam<RECOVERYCASE> {};

TEST_P(DeclarationRecovery, ErrorsAndWhatIsDeclared) {
  const RECOVERYCASE& C = GetParam();
  EXPECTSTATEMENT(C.DECLS, C.STATEMENT, C.CODE, C.ERRORS);
}

// A declaration is reported at every earlier namesake it meets, where the
// scanner stands after the name; the first declaration stays the one found.
// A missing ";" is reported after the identifier that follows, which then
// begins the next declaration.
INSTANTIATE_TEST_SUITE_P(
    Declarations, DeclarationRecovery,
    ::testing::Values(
        RECOVERYCASE{"ThreeDeclarations", "var x: integer; x: char; x: boolean;", "x := 300",
                     "A0 01 2C 80 08", {{1, D + 18, 101}, {1, D + 27, 101}, {1, D + 27, 101}}},
        RECOVERYCASE{"FourNamesInOneList", "var x, x, x, x: integer;", "x := 1", "01 80 0E",
                     {{1, D + 9, 101},
                      {1, D + 12, 101},
                      {1, D + 12, 101},
                      {1, D + 15, 101},
                      {1, D + 15, 101},
                      {1, D + 15, 101}}},
        RECOVERYCASE{"ConstantsWithoutSemicolon", "const a = 1 b = 2; var i: integer;", "i := b", "02 80 08",
                     {{1, D + 14, 14}}},
        RECOVERYCASE{"TypesWithoutSemicolon", "type t = integer u = char; var c: u;", "c := 'x'",
                     "A0 00 78 70 07", {{1, D + 19, 14}}},
        RECOVERYCASE{"VariablesWithoutSemicolon", "var x: integer y: integer;", "y := 1", "01 80 0A",
                     {{1, D + 17, 14}}}),
    [](const ::testing::TestParamInfo<RECOVERYCASE>& I) { return std::string(I.param.NAME); });

}  // namespace
