// Standard text I/O: file selection (SFIL), the standard procedure numbers,
// default and given field widths, and the errors of the I/O routines.
// Expected bytes are worked out by hand from the instruction encodings.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expressions/routines_support.h"
#include "support/expect.h"
#include "support/harness.h"

namespace {

using rtest::JOIN;

// f is file 4 and takes no storage; i at 8, c at 9, s at 19, b at 20: the
// main frame is 14 bytes. The statement is on line 4.
const std::string DECLARATIONS =
    "program p;\n"
    "var f: text; i: integer; c: char; s: array[1..10] of char; b: boolean;\n"
    "begin\n";

// STATEMENT is line 4; a ";" and "end." follow.
using IOCASE = STATEMENTCASE;

class StandardIO : public ::testing::TestWithParam<IOCASE> {};

TEST_P(StandardIO, CodeAndErrors) {
  const IOCASE& C = GetParam();
  EXPECTMAINCODE(DECLARATIONS + C.STATEMENT + ";\nend.\n", JOIN({"B5 00 0E", C.CODE, "A1"}), C.ERRORS);
}

INSTANTIATE_TEST_SUITE_P(
    Routines, StandardIO,
    ::testing::Values(
        IOCASE{"Writeln", "writeln", "02 C2 BD 06", {}},
        IOCASE{"WriteIntegerDefaultWidth", "write(i)", "02 C2 60 08 06 BD 00", {}},
        IOCASE{"WriteCharToFileWithWidth", "write(f, c:3)", "04 C2 50 09 03 BD 01", {}},
        IOCASE{"WritelnString", "writeln('ab')", "02 C2 BC 02 61 62 02 02 BD 02 BD 06", {}},
        IOCASE{"WriteStringVariableWithWidth", "write(s:20)", "02 C2 10 13 A0 00 14 0A BD 02", {}},
        IOCASE{"WriteLaterItemSigned", "write(i, -1)", "02 C2 60 08 06 BD 00 01 AB 06 BD 00", {}},
        IOCASE{"WriteFileWithoutComma", "write(f 'x')", "04 C2 A0 00 78 01 BD 01", {}},
        IOCASE{"WritelnFileOnly", "writeln(f)", "04 C2 BD 06", {}},
        IOCASE{"Readln", "readln(i, c)", "01 C2 10 08 BD 03 10 09 BD 05 BD 04", {}},
        IOCASE{"ReadChar", "read(c)", "01 C2 10 09 BD 05", {}},
        IOCASE{"ResetWithName", "reset(f, 'in.txt')", "04 C2 BC 06 69 6E 2E 74 78 74 06 BD 0D", {}},
        IOCASE{"RewriteWithStringVariable", "rewrite(f, s)", "04 C2 10 13 0A BD 0E", {}},
        IOCASE{"Close", "close(f)", "04 C2 BD 10", {}},
        IOCASE{"EofOfInput", "b := eof", "01 C2 BD 08 70 14", {}},
        IOCASE{"EolnOfFile", "b := eoln(f)", "04 C2 BD 0A 70 14", {}},
        IOCASE{"StatusOfFile", "i := status(f)", "04 C2 BD 0F 80 08", {}},
        // a sign cannot start the first item: the list closes at once and
        // the statement check skips the rest
        IOCASE{"WriteSignedFirstItem", "write(-1)", "02 C2", {{4, 8, 4}, {4, 8, 6}}},
        IOCASE{"WriteBoolean", "write(true)", "02 C2 01", {{4, 12, 177}}},
        // no name: the ")" is skipped as the name, the call still follows,
        // and the closing parenthesis is then missing
        IOCASE{"ResetWithoutName", "reset(f)", "04 C2 BD 0D", {{4, 9, 4}, {4, 10, 4}}},
        IOCASE{"CloseNonFile", "close(i)", "01 C2 BD 10", {{4, 8, 22}, {4, 8, 4}, {4, 8, 6}}},
        IOCASE{"ReadBoolean", "read(b)", "01 C2 10 14", {{4, 8, 177}}}),
    [](const ::testing::TestParamInfo<IOCASE>& I) { return std::string(I.param.NAME); });

// A subrange with character bounds takes 2 bytes (x at 8, c at 9): read puts
// the character in a byte at the frame's top (10, so the frame grows to 4)
// and stores it as a whole word, LDA 10, CSP RDC, LDA 10, INDB, STIW; the
// byte is free again for the next item.
TEST(StandardIO, ReadSetsAWholeCharacterSubrange) {
  EXPECTMAINCODE("program p;\ntype lower = 'a'..'z';\nvar x: lower; c: char;\nbegin\nread(x, c)\nend.\n",
                 "B5 00 04 01 C2 10 08 10 0A BD 05 10 0A 9A 9E 10 09 BD 05 A1", {});
}

}  // namespace
