// Set constructors: computed elements pushed in source order with SGS/UNI,
// the constant part gathered and pushed last, and the element checks.
// Expected bytes are worked out by hand from the instruction encodings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expressions/routines_support.h"
#include "support/expect.h"
#include "support/harness.h"

namespace {

using rtest::JOIN;

// j at 8, i at 10 (the last name of a declaration comes first), s at 18,
// c at 19, b at 20: frame 14. The statement is line 5.
const std::string DECLARATIONS =
    "program p;\n"
    "type st = set of 0..63;\n"
    "var i, j: integer; s: st; c: char; b: boolean;\n"
    "begin\n";

// STATEMENT is line 5; a ";" and "end." follow.
using SETCASE = STATEMENTCASE;

class SetConstructor : public ::testing::TestWithParam<SETCASE> {};

TEST_P(SetConstructor, CodeAndErrors) {
  const SETCASE& C = GetParam();
  EXPECTMAINCODE(DECLARATIONS + C.STATEMENT + ";\nend.\n", JOIN({"B5 00 0E", C.CODE, "A1"}), C.ERRORS);
}

INSTANTIATE_TEST_SUITE_P(
    Constructors, SetConstructor,
    ::testing::Values(
        // the set's address first (s is indirect), then the elements
        SETCASE{"ComputedThenConstantPart", "s := [i, 3, j]",
                "10 12 60 0A AE 60 08 AE AF 03 AE AF 9F", {}},
        SETCASE{"FourConstantsAsLiteral", "s := [0, 1, 2, 63]",
                "10 12 BA E0 00 00 00 00 00 00 01 9F", {}},
        SETCASE{"Empty", "s := []", "10 12 C1 9F", {}},
        SETCASE{"Membership", "b := i in [1, 5]", "60 0A 01 AE 05 AE AF A6 70 14", {}},
        SETCASE{"CharElements", "b := c in ['0', '9']",
                "50 13 A0 00 30 AE A0 00 39 AE AF A6 70 14", {}},
        // 'A' is 65: dropped, the constructor is empty
        SETCASE{"ElementOutOfRange", "b := ['A'] = []", "C1 C1 99 70 14", {{5, 11, 169}}},
        SETCASE{"ElementTypesDiffer", "s := [1, 'a', 2]", "10 12 01 AE 02 AE AF 9F", {{5, 14, 137}}},
        // in a write item ".." is a legal follower (the width colon), so the
        // list is closed there with only the element 1; the item is then a
        // set constant, which has no address and cannot be written
        SETCASE{"RangeInConstructor", "write([1..5])", "02 C2 05",
                {{5, 11, 12}, {5, 11, 178}, {5, 13, 6}, {5, 14, 116}}}),
    [](const ::testing::TestParamInfo<SETCASE>& I) { return std::string(I.param.NAME); });

}  // namespace
