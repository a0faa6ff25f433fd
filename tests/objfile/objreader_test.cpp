// Reading object files back: the loader's view of what the writer produced,
// and rejection of damaged files at the record that is wrong.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "objcode/objcode.h"
#include "objfile/objreader.h"
#include "support/expect.h"
#include "support/harness.h"

namespace {

using BYTES = std::vector<std::uint8_t>;

// Hand-checked records used to build files below.
const std::string ENTRYSQUARE = "P401square  2D\n";  // routine 1 "square  "
const std::string DATA4 = "P105B50000A1A4\n";       // B5 00 00 A1
const std::string FIX1 = "P200010002FC\n";          // location 0001 := 0002, sum 3
const std::string FIX2 = "P200020002FB\n";          // location 0002 := 0002, sum 4
const std::string FIX3 = "P200030002FA\n";          // location 0003 := 0002, sum 5

// Two routines written through the code buffer: routine 1 is longer than the
// buffer, so its ENT operand is set by a fix-up record; the main program's is
// patched in the buffer.
TEST(ObjReaderTest, RoundTripOfGeneratedRecords) {
  OPENTEXT("x.\n");
  WRITEOUT();
  ENTRYOUT(1, PADDED("inner"));
  GENUJPENT(0xB5, 0);
  for (int I = 0; I < 30; ++I) BYTEGEN(0x10 + I);
  BYTEGEN(0xA1);
  PLANTADDRESS(1, 0x0004);
  WRITEOUT();
  ENTRYOUT(0, PADDED("p"));
  GENUJPENT(0xB5, 0);
  BYTEGEN(0xA1);
  PLANTADDRESS(35, 0x0007);
  WRITEOUT();

  BYTES EXPECTED = {0xB5, 0x00, 0x04};
  for (int I = 0; I < 30; ++I) EXPECTED.push_back(0x10 + I);
  EXPECTED.push_back(0xA1);
  const BYTES MAIN = {0xB5, 0x00, 0x07, 0xA1};
  const BYTES INNER = EXPECTED;
  EXPECTED.insert(EXPECTED.end(), MAIN.begin(), MAIN.end());

  std::istringstream FROM(OPENEDOBJECT() + "P9\n");
  const OBJIMAGE IMAGE = READOBJECT(FROM);
  EXPECT_EQ(IMAGE.CODE, EXPECTED);
  EXPECT_EQ(IMAGE.FIXUPS, 1);
  EXPECT_EQ(IMAGE.END, ENDSUCCESS);
  ASSERT_EQ(IMAGE.ROUTINES.size(), 2u);
  EXPECT_EQ(IMAGE.ROUTINES[0].NUMBER, 1);
  EXPECT_EQ(IMAGE.ROUTINES[0].NAME, "inner   ");
  EXPECT_EQ(IMAGE.ROUTINES[0].ADDRESS, 0);
  EXPECT_EQ(IMAGE.ROUTINES[1].NUMBER, 0);
  EXPECT_EQ(IMAGE.ROUTINES[1].NAME, "p       ");
  EXPECT_EQ(IMAGE.ROUTINES[1].ADDRESS, 34);

  ASSERT_NE(FINDROUTINE(IMAGE, 0), nullptr);
  EXPECT_EQ(FINDROUTINE(IMAGE, 0)->ADDRESS, 34);
  EXPECT_EQ(FINDROUTINE(IMAGE, 2), nullptr);
  EXPECT_EQ(ROUTINECODE(IMAGE, 1), INNER);
  EXPECT_EQ(ROUTINECODE(IMAGE, 0), MAIN);
}

// Both operand bytes of a split instruction are patched by one fix-up.
TEST(ObjReaderTest, FixupOfSplitOperand) {
  OPENTEXT("x.\n");
  for (int I = 0; I < 28; ++I) BYTEGEN(0);
  GENUJPENT(0xB5, 0);
  PLANTADDRESS(29, 0x0203);
  const OBJIMAGE IMAGE = READOBJECT(OPENEDOBJECT() + "P9\n");
  ASSERT_EQ(IMAGE.CODE.size(), 31u);
  EXPECT_EQ(IMAGE.CODE[28], 0xB5);
  EXPECT_EQ(IMAGE.CODE[29], 0x02);
  EXPECT_EQ(IMAGE.CODE[30], 0x03);
  EXPECT_EQ(IMAGE.FIXUPS, 1);
}

TEST(ObjReaderTest, EndRecordKinds) {
  const OBJIMAGE OK = READOBJECT(ENTRYSQUARE + DATA4 + FIX1 + "P9\n");
  EXPECT_EQ(OK.END, ENDSUCCESS);
  EXPECT_EQ(OK.CODE, (BYTES{0xB5, 0x00, 0x02, 0xA1}));
  ASSERT_EQ(OK.ROUTINES.size(), 1u);
  EXPECT_EQ(OK.ROUTINES[0].NAME, "square  ");

  // the failure line is not read as a data record: no byte is loaded
  const OBJIMAGE FAILED = READOBJECT(ENTRYSQUARE + DATA4 + "P1010000\n");
  EXPECT_EQ(FAILED.END, ENDFAILURE);
  EXPECT_EQ(FAILED.CODE, (BYTES{0xB5, 0x00, 0x00, 0xA1}));
}

// A file copied through a system that ends lines in CR LF reads as the
// same file; a CR anywhere else in a record is still a fault.
TEST(ObjReaderTest, LinesEndingInCrLf) {
  const OBJIMAGE IMAGE = READOBJECT("P401square  2D\r\nP105B50000A1A4\r\nP200010002FC\r\nP9\r\n");
  EXPECT_EQ(IMAGE.END, ENDSUCCESS);
  EXPECT_EQ(IMAGE.CODE, (BYTES{0xB5, 0x00, 0x02, 0xA1}));
  ASSERT_EQ(IMAGE.ROUTINES.size(), 1u);
  EXPECT_EQ(IMAGE.ROUTINES[0].NAME, "square  ");
  EXPECT_EQ(READOBJECT("P1010000\r\n").END, ENDFAILURE);
  EXPECT_THROW(READOBJECT("P105B50000A1A4\r\r\nP9\n"), OBJFORMATERROR);
}

// A fix-up of the last two loaded bytes is still inside the code.
TEST(ObjReaderTest, FixupOfLastTwoBytes) {
  const OBJIMAGE IMAGE = READOBJECT(DATA4 + FIX2 + "P9\n");
  EXPECT_EQ(IMAGE.CODE, (BYTES{0xB5, 0x00, 0x00, 0x02}));
}

// A routine's bytes run up to the next entry address above its own, whatever
// the routine numbers; a number entered twice is found at its first entry.
TEST(ObjReaderTest, RoutineCodeAndLookup) {
  const std::string TEXT =
      "P402inner   81\n"    // 2 + 540 + 96 = 638
      "P105B50003A1A1\n"    // 5 + 181 + 3 + 161 = 350
      + ENTRYSQUARE +       // routine 1 at 4
      "P1031122C9\n"        // 3 + 17 + 34 = 54
      "P400p       AF\n"    // routine 0 at 6
      "P102A15C\n"
      "P9\n";
  const OBJIMAGE IMAGE = READOBJECT(TEXT);
  ASSERT_EQ(IMAGE.ROUTINES.size(), 3u);
  const std::vector<int> NUMBERS = {IMAGE.ROUTINES[0].NUMBER, IMAGE.ROUTINES[1].NUMBER,
                                    IMAGE.ROUTINES[2].NUMBER};
  EXPECT_EQ(NUMBERS, (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(ROUTINECODE(IMAGE, 2), (BYTES{0xB5, 0x00, 0x03, 0xA1}));
  EXPECT_EQ(ROUTINECODE(IMAGE, 1), (BYTES{0x11, 0x22}));
  EXPECT_EQ(ROUTINECODE(IMAGE, 0), (BYTES{0xA1}));

  // a body compiled twice repeats its entry record at a later address
  const OBJIMAGE TWICE = READOBJECT(ENTRYSQUARE + DATA4 + ENTRYSQUARE + DATA4 + "P9\n");
  ASSERT_NE(FINDROUTINE(TWICE, 1), nullptr);
  EXPECT_EQ(FINDROUTINE(TWICE, 1)->ADDRESS, 0);
}

struct BADFILE {
  const char* WHAT;
  std::string TEXT;
  int LINE;
};

TEST(ObjReaderTest, MalformedFilesReportTheLineAtFault) {
  const std::vector<BADFILE> CASES = {
      {"data check byte", ENTRYSQUARE + "P105B50000A1A5\n" + FIX1 + "P9\n", 2},
      {"fix-up check byte", ENTRYSQUARE + DATA4 + "P200010002FD\n" + "P9\n", 3},
      {"entry check byte", "P401square  2E\n" + DATA4 + "P9\n", 1},
      {"non-hex digit", ENTRYSQUARE + "P105B5G000A1A4\n" + "P9\n", 2},
      {"unknown record type", ENTRYSQUARE + DATA4 + "P30000000000\n" + "P9\n", 3},
      {"line not starting with P", ENTRYSQUARE + "Q105B50000A1A4\n" + "P9\n", 2},
      {"fix-up beyond the loaded code", ENTRYSQUARE + DATA4 + FIX3 + "P9\n", 3},
      {"fix-up before its data", ENTRYSQUARE + FIX1 + DATA4 + "P9\n", 2},
      {"record after P9", ENTRYSQUARE + DATA4 + "P9\n" + DATA4, 4},
      {"record after P1010000", ENTRYSQUARE + DATA4 + "P1010000\n" + DATA4, 4},
      {"second end record", DATA4 + "P9\n" + "P9\n", 3},
      // count 06 with a check matching it, but only four data bytes follow
      {"count above the length", ENTRYSQUARE + "P106B50000A1A3\n" + "P9\n", 2},
      // count 04 with all bytes adding up to FF, but four data bytes follow
      {"count below the length", ENTRYSQUARE + "P104B50000A1A5\n" + "P9\n", 2},
      {"odd number of digits", ENTRYSQUARE + "P105B50000A1A\n" + "P9\n", 2},
  };
  for (const BADFILE& C : CASES) {
    try {
      READOBJECT(C.TEXT);
      ADD_FAILURE() << C.WHAT << ": no error";
    } catch (const OBJFORMATERROR& E) {
      EXPECT_EQ(E.RECORDNO, C.LINE) << C.WHAT << ": " << E.what();
    }
  }
}

// Without an end record the fault lies at the end of the file: the last line
// or the one after it.
TEST(ObjReaderTest, MissingEndRecord) {
  try {
    READOBJECT(ENTRYSQUARE + DATA4 + FIX1);
    ADD_FAILURE() << "no error";
  } catch (const OBJFORMATERROR& E) {
    EXPECT_TRUE(E.RECORDNO == 3 || E.RECORDNO == 4) << E.RECORDNO << ": " << E.what();
  }
}

}  // namespace
