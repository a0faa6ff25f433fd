// The 32767-byte limits, each as a pair: what ends exactly at the limit
// compiles as it stands, one byte (or one table entry) more is reported.
// Data areas and type sizes pass at 32767 and give 182 at 32768; a case table
// whose last byte is at code address 32767 is written, one entry more gives
// 157; the code itself may end at 32767, a byte at 32768 gives 184. Also the
// forms a variant tag may have: a subrange type is ordinal and accepted, the
// forms past it are refused with 110.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "declaration_support.h"
#include "objfile/disasm.h"
#include "symbols/stdenv.h"

namespace {

using namespace decltest;

struct LIMITCASE {
  const char* WHAT;
  std::string DECLARATIONS;  // from line 2 on
  std::vector<ERR> ERRORS;
  std::function<void(const COMPILATION&)> CHECK;
};

void EXPECTLIMITS(const std::vector<LIMITCASE>& CASES) {
  for (const LIMITCASE& C : CASES) {
    SCOPED_TRACE(C.WHAT);
    const COMPILATION R = COMPILETEXT(PROGRAM(C.DECLARATIONS));
    EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR(C.ERRORS)) << R.LISTING;
    EXPECT_EQ(MESSAGECOUNT(R.LISTING, 182), static_cast<int>(C.ERRORS.size()));
    C.CHECK(R);
  }
}

// The ENT operand of a routine: its data area beyond the mark stack.
int ENTOPERAND(const COMPILATION& R, int NUMBER) {
  const std::vector<std::uint8_t> CODE = BYTESOF(R, NUMBER);
  if (CODE.size() < 3 || CODE[0] != 0xB5) return -1;
  return CODE[1] * 256 + CODE[2];
}

// ---------------------------------------------------------------------------
// Data areas. The main program's counter starts at 6; a variable's address is
// the counter after its size is added, the last name of a declaration first.
// So 32761 bytes of variables end at 32767, and the frame beyond the mark
// stack is 32761 (7F F9). 182 is reported at the semicolon after the type,
// where the names are allocated; the counter then stays at 32767.

TEST(LimitTest, DataAreaEndsAtTheLimit) {
  const std::vector<LIMITCASE> CASES = {
      {"one array of 32761 bytes ends at 32767", "var a: array[1..32761] of char;\n", {},
       [](const COMPILATION& R) {
         ASSERT_NE(NAMED("a"), nullptr);
         EXPECT_EQ(NAMED("a")->VADDR, 32767);
         EXPECT_EQ(FRAMESIZE(R), 32761);
       }},
      // "var a: array[1..32762] of char;": the semicolon is column 31.
      {"one array of 32762 bytes passes it", "var a: array[1..32762] of char;\n", {{2, 32, 182}},
       [](const COMPILATION& R) {
         ASSERT_NE(NAMED("a"), nullptr);
         EXPECT_EQ(NAMED("a")->VADDR, 32767);
         EXPECT_EQ(FRAMESIZE(R), 32761);
       }},
      // a takes 6 + 32760 = 32766, c the last byte.
      {"a char after 32760 bytes ends at 32767", "var a: array[1..16380] of integer;\n  c: char;\n", {},
       [](const COMPILATION& R) {
         ASSERT_NE(NAMED("c"), nullptr);
         EXPECT_EQ(NAMED("a")->VADDR, 32766);
         EXPECT_EQ(NAMED("c")->VADDR, 32767);
         EXPECT_EQ(FRAMESIZE(R), 32761);
       }},
      // d, the last name, gets 32767; c would end at 32768.
      {"two chars after 32760 bytes pass it", "var a: array[1..16380] of integer;\n  c, d: char;\n",
       {{3, 14, 182}},
       [](const COMPILATION& R) {
         ASSERT_NE(NAMED("c"), nullptr);
         EXPECT_EQ(NAMED("a")->VADDR, 32766);
         EXPECT_EQ(NAMED("d")->VADDR, 32767);
         EXPECT_EQ(NAMED("c")->VADDR, 32767);
         EXPECT_EQ(FRAMESIZE(R), 32761);
       }},
      // A routine's counter restarts at 6; its integer parameter ends at 8,
      // so 32759 bytes of variables end at 32767.
      {"a routine's parameter and variables end at 32767",
       "procedure q(x: integer);\nvar a: array[1..32759] of char;\nbegin end;\n", {},
       [](const COMPILATION& R) {
         EXPECT_EQ(ENTOPERAND(R, 1), 32761);
         EXPECT_EQ(FRAMESIZE(R), 0);
       }},
      {"a routine's parameter and variables pass it",
       "procedure q(x: integer);\nvar a: array[1..32760] of char;\nbegin end;\n", {{3, 32, 182}},
       [](const COMPILATION& R) {
         EXPECT_EQ(ENTOPERAND(R, 1), 32761);
         EXPECT_EQ(FRAMESIZE(R), 0);
       }},
  };
  EXPECTLIMITS(CASES);
}

// ---------------------------------------------------------------------------
// Type sizes. An array's size is reported when its element type has been
// read (at the semicolon after it); a record's when a field group's size is
// added, with the symbol after the group's type current.

TEST(LimitTest, TypeSizeEndsAtTheLimit) {
  const std::vector<LIMITCASE> CASES = {
      {"array of 32767 chars", "type t = array[1..32767] of char;\n", {},
       [](const COMPILATION&) {
         ASSERT_NE(TYPEOF("t"), nullptr);
         EXPECT_EQ(TYPEOF("t")->SIZE, 32767);
       }},
      // "type t = array[0..32767] of char;": the semicolon is column 33.
      {"array of 32768 chars", "type t = array[0..32767] of char;\n", {{2, 34, 182}},
       [](const COMPILATION&) {
         ASSERT_NE(TYPEOF("t"), nullptr);
         EXPECT_EQ(TYPEOF("t")->SIZE, 32767);
       }},
      // a at 0 takes 32766 bytes, b the last one.
      {"record of 32767 bytes", "type r = record a: array[1..16383] of integer;\n  b: char end;\n", {},
       [](const COMPILATION&) {
         const STRUCTPTR T = TYPEOF("r");
         ASSERT_NE(FIELDOF(T, "b"), nullptr);
         EXPECT_EQ(FIELDOF(T, "a")->VADDR, 0);
         EXPECT_EQ(FIELDOF(T, "b")->VADDR, 32766);
         EXPECT_EQ(T->SIZE, 32767);
       }},
      // c, the last name, at 32766; b at 32767 ends the record at 32768. The
      // end after the group's type is current: columns 14 to 16.
      {"record of 32768 bytes", "type r = record a: array[1..16383] of integer;\n  b, c: char end;\n",
       {{3, 17, 182}},
       [](const COMPILATION&) {
         const STRUCTPTR T = TYPEOF("r");
         ASSERT_NE(FIELDOF(T, "b"), nullptr);
         EXPECT_EQ(FIELDOF(T, "c")->VADDR, 32766);
         EXPECT_EQ(FIELDOF(T, "b")->VADDR, 32767);
         EXPECT_EQ(T->SIZE, 32767);
       }},
      // Without a tag field the variants start at 0: the longest is 32767.
      {"variant of 32767 bytes",
       "type r = record case boolean of\n  true: (a: array[1..32767] of char);\n  false: (b: char) end;\n", {},
       [](const COMPILATION&) {
         const STRUCTPTR T = TYPEOF("r");
         ASSERT_NE(FIELDOF(T, "b"), nullptr);
         EXPECT_EQ(FIELDOF(T, "a")->VADDR, 0);
         EXPECT_EQ(FIELDOF(T, "b")->VADDR, 0);
         EXPECT_EQ(T->SIZE, 32767);
       }},
      // A boolean tag field takes offset 0, so the same variant ends at
      // 32768; the closing parenthesis after its type is column 36. The next
      // variant starts after the tag again.
      {"variant of 32767 bytes after a tag",
       "type r = record case k: boolean of\n  true: (a: array[1..32767] of char);\n  false: (b: char) end;\n",
       {{3, 37, 182}},
       [](const COMPILATION&) {
         const STRUCTPTR T = TYPEOF("r");
         ASSERT_NE(FIELDOF(T, "b"), nullptr);
         EXPECT_EQ(FIELDOF(T, "a")->VADDR, 1);
         EXPECT_EQ(FIELDOF(T, "b")->VADDR, 1);
         EXPECT_EQ(T->SIZE, 32767);
       }},
  };
  EXPECTLIMITS(CASES);
}

// ---------------------------------------------------------------------------
// Case tables at the end of the code space. The program is
//   line 1   program p; var i: integer;      i at 8
//   line 2   begin
//   lines 3  PADDING times "i := 0;", twelve to a line
//   then     case i of LOW, HIGH: end
//   last     end.
// The main program is the only routine, so its code starts at 0: ENT 0..2;
// each i := 0 is LDCS 0, STOW 0 8 (00 80 08), 3 bytes, P = 3 * PADDING in
// all; the selector LODW 0 8 at 3 + P; the table jump at L = 5 + P, the end
// jump at 8 + P; the one element's statement is empty, so its jump to the end
// jump is at S = 11 + P; the table at T = 14 + P: XJP, min, max, otherwise
// slot, then 2 bytes for each of the HIGH - LOW + 1 values, the last byte at
// T + 6 + 2 * (HIGH - LOW + 1). The RET follows at X, where the end jump leads.
// A table whose last byte would lie past 32767 is not written (157, at the
// case's end); otherwise a RET at 32768 is the first byte past the code space
// (184, with the period of the last line current, column 4).

struct CASELIMIT {
  const char* WHAT;
  int PADDING, LOW, HIGH;
  bool TABLE;    // written; else 157
  int CODESIZE;  // the whole code, RET last
  bool PAST;     // the RET is at 32768: 184
};

std::string CASEPROGRAM(const CASELIMIT& C, int& CASELINE, std::string& CASETEXT) {
  std::string TEXT = "program p; var i: integer;\nbegin\n";
  CASELINE = 3;
  for (int K = 0; K < C.PADDING; ++K) {
    TEXT += "i := 0; ";
    if (K % 12 == 11 || K + 1 == C.PADDING) {
      TEXT += "\n";
      ++CASELINE;
    }
  }
  CASETEXT = "case i of " + std::to_string(C.LOW) + ", " + std::to_string(C.HIGH) + ": end";
  return TEXT + CASETEXT + "\nend.\n";
}

int WORDAT(const OBJIMAGE& IMAGE, int A) { return IMAGE.CODE[A] * 256 + IMAGE.CODE[A + 1]; }

TEST(LimitTest, CaseTableEndsAtTheLimit) {
  const std::vector<CASELIMIT> CASES = {
      // T = 14, 16373 entries: the table ends at 14 + 6 + 32746 = 32766 and the
      // RET is the last byte of the code space.
      {"table to 32766, RET at 32767", 0, 0, 16372, true, 32768, false},
      // T = 17, 16372 entries: the last table byte is 17 + 6 + 32744 = 32767.
      {"table to 32767, RET at 32768", 1, 0, 16371, true, 32769, true},
      // One entry more would end at 32769: no table, RET at T = 17.
      {"one entry more than fits", 1, 0, 16372, false, 18, false},
      // P = 32739, T = 32753, 4 entries: the last table byte is 32767.
      {"short table after 32739 bytes, to 32767", 10913, 1, 4, true, 32769, true},
      {"short table after 32739 bytes, one entry more", 10913, 1, 5, false, 32754, false},
      // P = 32736, T = 32750, 5 entries: the table ends at 32766.
      {"five entries after 32736 bytes, RET at 32767", 10912, 1, 5, true, 32768, false},
  };
  for (const CASELIMIT& C : CASES) {
    SCOPED_TRACE(C.WHAT);
    int CASELINE;
    std::string CASETEXT;
    const COMPILATION R = COMPILETEXT(CASEPROGRAM(C, CASELINE, CASETEXT));
    std::vector<ERR> ERRORS;
    // The caret stands under the last character of the case's end.
    if (!C.TABLE) ERRORS.push_back({CASELINE, static_cast<int>(CASETEXT.size()) + 1, 157});
    if (C.PAST) ERRORS.push_back({CASELINE + 1, 5, 184});
    EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR(ERRORS)) << R.LISTING.substr(R.LISTING.size() - 2000);

    const DUMPRESULT DUMP = DUMPOBJECT(R.OBJECT);
    EXPECT_EQ(DUMP.REASON, "");
    const OBJIMAGE IMAGE = READOBJECT(R.OBJECT);
    EXPECT_EQ(IMAGE.END, ERRORS.empty() ? ENDSUCCESS : ENDFAILURE);
    ASSERT_EQ(static_cast<int>(IMAGE.CODE.size()), C.CODESIZE);
    const int P = 3 * C.PADDING, L = 5 + P, S = 11 + P, T = 14 + P;
    EXPECT_EQ(IMAGE.CODE[L], 0xB2);
    EXPECT_EQ(WORDAT(IMAGE, L + 1), T);
    EXPECT_EQ(IMAGE.CODE[L + 3], 0xB2);
    EXPECT_EQ(WORDAT(IMAGE, L + 4), C.CODESIZE - 1);
    EXPECT_EQ(IMAGE.CODE[C.CODESIZE - 1], 0xA1);
    if (C.TABLE) {
      const int N = C.HIGH - C.LOW + 1;
      EXPECT_EQ(IMAGE.CODE[T], 0xB6);
      EXPECT_EQ(WORDAT(IMAGE, T + 1), C.LOW);
      EXPECT_EQ(WORDAT(IMAGE, T + 3), C.HIGH);
      EXPECT_EQ(WORDAT(IMAGE, T + 5), 0);
      EXPECT_EQ(WORDAT(IMAGE, T + 7), S);
      EXPECT_EQ(WORDAT(IMAGE, T + 7 + 2 * (N - 1)), S);
      EXPECT_EQ(T + 7 + 2 * N, C.CODESIZE - 1);
    } else {
      EXPECT_EQ(T, C.CODESIZE - 1);
    }
  }
}

// ---------------------------------------------------------------------------
// Variant tags. A tag type named by a type identifier must be ordinal: an
// enumeration or a subrange is taken (the labels are then checked against
// it); a pointer or set type gives 110 at the symbol after it (OF, columns 24
// and 25 below), its size still counted. A subrange written out after the
// colon is no type identifier: 2 at its first bound, and the part is read on
// from OF without a tag type.

TEST(LimitTest, VariantTagOfASubrangeType) {
  const std::vector<LIMITCASE> CASES = {
      // s has a literal lower bound: size 2.
      {"integer subrange", "type s = 1..3;\n  r = record case t: s of 1: (a: integer); 2, 3: (b: char) end;\n", {},
       [](const COMPILATION&) {
         const STRUCTPTR T = TYPEOF("r");
         ASSERT_NE(FIELDOF(T, "t"), nullptr);
         EXPECT_EQ(FIELDOF(T, "t")->IDTYPE, TYPEOF("s"));
         EXPECT_EQ(FIELDOF(T, "t")->VADDR, 0);
         EXPECT_EQ(FIELDOF(T, "a")->VADDR, 2);
         EXPECT_EQ(FIELDOF(T, "b")->VADDR, 2);
         EXPECT_EQ(T->SIZE, 4);
       }},
      // s has the size of the enumeration: 1.
      {"subrange of an enumeration",
       "type c = (red, green, blue);\n  s = green..blue;\n"
       "  r = record case t: s of green: (a: integer); blue: (b: char) end;\n",
       {},
       [](const COMPILATION&) {
         const STRUCTPTR T = TYPEOF("r");
         ASSERT_NE(FIELDOF(T, "t"), nullptr);
         EXPECT_EQ(FIELDOF(T, "t")->IDTYPE, TYPEOF("s"));
         EXPECT_EQ(FIELDOF(T, "a")->VADDR, 1);
         EXPECT_EQ(FIELDOF(T, "b")->VADDR, 1);
         EXPECT_EQ(T->SIZE, 3);
       }},
      {"subrange type as selector without a tag field",
       "type s = 1..3;\n  r = record x: char; case s of 1: (a: integer); 3: (b: char) end;\n", {},
       [](const COMPILATION&) {
         const STRUCTPTR T = TYPEOF("r");
         ASSERT_NE(FIELDOF(T, "a"), nullptr);
         EXPECT_EQ(FIELDOF(T, "s"), nullptr);
         EXPECT_EQ(FIELDOF(T, "a")->VADDR, 1);
         EXPECT_EQ(FIELDOF(T, "b")->VADDR, 1);
         EXPECT_EQ(T->SIZE, 3);
       }},
      // The tag type is kept: a char label is checked against it (the colon
      // after 'x' is column 30).
      {"char label under an integer subrange tag",
       "type s = 1..3;\n  r = record case t: s of 'x': (a: integer) end;\n", {{3, 31, 111}},
       [](const COMPILATION&) {
         const STRUCTPTR T = TYPEOF("r");
         ASSERT_NE(FIELDOF(T, "t"), nullptr);
         EXPECT_EQ(FIELDOF(T, "t")->IDTYPE, TYPEOF("s"));
         EXPECT_EQ(FIELDOF(T, "a")->VADDR, 2);
         EXPECT_EQ(T->SIZE, 4);
       }},
      // The form after the subrange: nil is a constant of a compatible type.
      {"pointer tag", "type p = ^integer;\n  r = record case t: p of nil: (a: char) end;\n", {{3, 26, 110}},
       [](const COMPILATION&) {
         const STRUCTPTR T = TYPEOF("r");
         ASSERT_NE(FIELDOF(T, "t"), nullptr);
         EXPECT_EQ(FIELDOF(T, "t")->IDTYPE, nullptr);
         EXPECT_EQ(FIELDOF(T, "a")->VADDR, 2);
         EXPECT_EQ(T->SIZE, 3);
       }},
      // The set stays the tag type, so the integer label does not match it
      // (the colon after 1 is column 28).
      {"set tag", "type s = set of 1..3;\n  r = record case t: s of 1: (a: char) end;\n",
       {{3, 26, 110}, {3, 29, 111}},
       [](const COMPILATION&) {
         const STRUCTPTR T = TYPEOF("r");
         ASSERT_NE(FIELDOF(T, "t"), nullptr);
         EXPECT_EQ(FIELDOF(T, "t")->IDTYPE, nullptr);
         EXPECT_EQ(FIELDOF(T, "a")->VADDR, 8);
         EXPECT_EQ(T->SIZE, 9);
       }},
      // The bound 1 is column 25; its look-ahead is the first period.
      {"subrange written out after the colon",
       "type r = record case t: 1..3 of 1: (a: integer); 2: (b: char) end;\n", {{2, 26, 2}},
       [](const COMPILATION&) {
         const STRUCTPTR T = TYPEOF("r");
         ASSERT_NE(FIELDOF(T, "t"), nullptr);
         EXPECT_EQ(FIELDOF(T, "t")->IDTYPE, nullptr);
         EXPECT_EQ(FIELDOF(T, "t")->VADDR, 0);
         EXPECT_EQ(FIELDOF(T, "a")->VADDR, 0);
         EXPECT_EQ(FIELDOF(T, "b")->VADDR, 0);
         EXPECT_EQ(T->SIZE, 2);
       }},
  };
  for (const LIMITCASE& C : CASES) {
    SCOPED_TRACE(C.WHAT);
    const COMPILATION R = COMPILETEXT(PROGRAM(C.DECLARATIONS));
    EXPECT_EQ(MARKERSIN(R.LISTING), MARKERSFOR(C.ERRORS)) << R.LISTING;
    C.CHECK(R);
  }
}

}  // namespace
