// Routine bodies: entry record, ENT with the frame size, the copies of
// structured value parameters, RET, and the ENT patch. Each body is just
// "end", so its code is the frame's alone. Parameter lists are laid out by hand (slots in declaration order from 6, then the
// copy areas from the last structured value parameter to the first).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "declarations/recovery.h"
#include "declarations/types.h"
#include "listing/diagnostics.h"
#include "objcode/objcode.h"
#include "objfile/objreader.h"
#include "scanner/scanner.h"
#include "statements/body.h"
#include "support/expect.h"
#include "support/harness.h"
#include "symbols/stdenv.h"
#include "symbols/symbols.h"

namespace {

using BYTES = std::vector<std::uint8_t>;

enum PTYPE { PCHAR, PINT, PSET, PARRAY10, PRECORD4, PLOST };

// array[1..10] of char
STRUCTPTR ARRAY10() {
  STRUCTPTR INDEX = NEWSTRUCTURE();
  INDEX->FORM = SUBRANGE;
  INDEX->SIZE = INTSIZE;
  INDEX->STYPE = INTPTR;
  INDEX->MIN = 1;
  INDEX->MAX = 10;
  STRUCTPTR LSP = NEWSTRUCTURE();
  LSP->FORM = ARRAYS;
  LSP->SIZE = 10;
  LSP->STYPE = CHARPTR;
  LSP->INDEXTYPE = INDEX;
  return LSP;
}

STRUCTPTR TYPEOF(PTYPE T) {
  STRUCTPTR LSP = nullptr;
  switch (T) {
    case PCHAR: return CHARPTR;
    case PINT: return INTPTR;
    case PSET:
      LSP = NEWSTRUCTURE();
      LSP->FORM = POWER;
      LSP->SIZE = SETSIZE;
      LSP->STYPE = INTPTR;
      return LSP;
    case PARRAY10: return ARRAY10();
    case PRECORD4:
      LSP = NEWSTRUCTURE();
      LSP->FORM = RECORDS;
      LSP->SIZE = 4;
      return LSP;
    case PLOST: return nullptr;
  }
  return nullptr;
}

// COUNT parameters of one kind and type; the first has VADDR, each further
// one STEP more (its slot width).
struct PARAM {
  IDKIND KIND;
  PTYPE TYPE;
  int VADDR;
  int COUNT = 1;
  int STEP = 0;
};

IDENTPTR ROUTINE(int NUMBER, const char* NAME, const std::vector<PARAM>& PARAMS) {
  IDENTPTR FPROCP = NEWIDENTIFIER();
  FPROCP->NAME = PADDED(NAME);
  SETCLASS(FPROCP, PROC);
  FPROCP->PFDECKIND = DECLARED;
  FPROCP->PFNAME = NUMBER;
  IDENTPTR LAST = nullptr;
  int SERIAL = 0;
  for (const PARAM& P : PARAMS)
    for (int I = 0; I < P.COUNT; ++I) {
      IDENTPTR LCP = NEWIDENTIFIER();
      LCP->NAME = PADDED(("p" + std::to_string(SERIAL++)).c_str());
      SETCLASS(LCP, VARS);
      LCP->VKIND = P.KIND;
      LCP->VLEV = 2;
      LCP->IDTYPE = TYPEOF(P.TYPE);
      LCP->VADDR = P.VADDR + I * P.STEP;
      if (LAST == nullptr) FPROCP->NEXT = LCP;
      else LAST->NEXT = LCP;
      LAST = LCP;
    }
  return FPROCP;
}

// BODY is entered on the first symbol of the first statement.
void OPENBODY(const std::string& TEXT) {
  OPENTEXT(TEXT);
  INSYMBOL();
}

OBJIMAGE FINISHED() {
  WRITEOUT();
  return READOBJECT(OPENEDOBJECT() + "P9\n");
}

// The main program p with an empty statement part: the entry record for
// number 0 (sum 0 + 112 + 7 * 32 = 336, check 255 - 80 = AF), then one data
// record, ENT 0 never patched.
TEST(BodyTest, EmptyMainProgram) {
  OPENBODY("end.\n");
  LC = LCAFTERMARKSTACK;
  BODY(BLOCKBEGSYS + STATBEGSYS, ROUTINE(0, "p", {}));
  EXPECT_EQ(SY, PERIOD);
  WRITEOUT();
  EXPECT_EQ(OPENEDOBJECT(), "P400p       AF\nP105B50000A1A4\n");
  EXPECT_EQ(ERRTOT, 0);
}

struct BODYCASE {
  const char* NAME;
  int LCAFTERDECLS;
  std::vector<PARAM> PARAMS;
  BYTES CODE;
  const char* TEXT = "end;\n";
};

TEST(BodyTest, FrameAndValueCopies) {
  const std::vector<BODYCASE> CASES = {
      {"one integer variable", 8, {}, {0xB5, 0x00, 0x02, 0xA1}},
      {"empty statement before end", 8, {}, {0xB5, 0x00, 0x02, 0xA1}, ";end;\n"},
      // slot at 8, copy 8..18
      {"array value parameter", 18, {{ACTUAL, PARRAY10, 18}},
       {0xB5, 0x00, 0x0C, 0x10, 0x12, 0x60, 0x08, 0xB7, 0x00, 0x0A, 0xA1}},
      // a char value takes a 2-byte slot: the array's slot is at 10
      {"char then array", 20, {{ACTUAL, PCHAR, 8}, {ACTUAL, PARRAY10, 20}},
       {0xB5, 0x00, 0x0E, 0x10, 0x14, 0x60, 0x0A, 0xB7, 0x00, 0x0A, 0xA1}},
      // a var parameter only holds an address: no copy
      {"var array then array", 20, {{FORMAL, PARRAY10, 8}, {ACTUAL, PARRAY10, 20}},
       {0xB5, 0x00, 0x0E, 0x10, 0x14, 0x60, 0x0A, 0xB7, 0x00, 0x0A, 0xA1}},
      // a parameter whose type was lost still had its 2-byte slot pushed
      {"lost type then array", 20, {{ACTUAL, PLOST, 8}, {ACTUAL, PARRAY10, 20}},
       {0xB5, 0x00, 0x0E, 0x10, 0x14, 0x60, 0x0A, 0xB7, 0x00, 0x0A, 0xA1}},
      // slots 8 (integer), 16 (set value, 8 bytes), 18 (record); copy 18..22
      {"integer, set, record", 22, {{ACTUAL, PINT, 8}, {ACTUAL, PSET, 16}, {ACTUAL, PRECORD4, 22}},
       {0xB5, 0x00, 0x10, 0x10, 0x16, 0x60, 0x12, 0xB7, 0x00, 0x04, 0xA1}},
      // slots 8 and 10; copy areas from the last: b 10..20, a 20..30;
      // the copies themselves run in declaration order
      {"two arrays", 30, {{ACTUAL, PARRAY10, 30}, {ACTUAL, PARRAY10, 20}},
       {0xB5, 0x00, 0x18, 0x10, 0x1E, 0x60, 0x08, 0xB7, 0x00, 0x0A, 0x10, 0x14, 0x60, 0x0A, 0xB7, 0x00, 0x0A,
        0xA1}},
      // 30 sets end at 246, 3 chars at 252: the array's slot is 254, still
      // one byte; copy 254..264 needs the long address form
      {"slot at 254", 264,
       {{ACTUAL, PSET, 14, 30, 8}, {ACTUAL, PCHAR, 248, 3, 2}, {ACTUAL, PARRAY10, 264}},
       {0xB5, 0x01, 0x02, 0x20, 0x01, 0x08, 0x60, 0xFE, 0xB7, 0x00, 0x0A, 0xA1}},
      // 31 sets end at 254: the array's slot is 256, beyond a byte, so the
      // slot is addressed (LDAW) and read through INDW
      {"slot at 256", 266, {{ACTUAL, PSET, 14, 31, 8}, {ACTUAL, PARRAY10, 266}},
       {0xB5, 0x01, 0x04, 0x20, 0x01, 0x0A, 0x20, 0x01, 0x00, 0x9B, 0xB7, 0x00, 0x0A, 0xA1}},
  };
  for (const BODYCASE& C : CASES) {
    SCOPED_TRACE(C.NAME);
    OPENBODY(C.TEXT);
    IDENTPTR FPROCP = ROUTINE(1, "q", C.PARAMS);
    LC = C.LCAFTERDECLS;
    BODY(BLOCKBEGSYS + STATBEGSYS, FPROCP);
    EXPECT_EQ(SY, SEMICOLON);
    EXPECT_EQ(ERRTOT, 0);
    const OBJIMAGE IMAGE = FINISHED();
    ASSERT_EQ(IMAGE.ROUTINES.size(), 1u);
    EXPECT_EQ(IMAGE.ROUTINES[0].NUMBER, 1);
    EXPECT_EQ(IMAGE.ROUTINES[0].NAME, "q       ");
    EXPECT_EQ(IMAGE.ROUTINES[0].ADDRESS, 0);
    EXPECT_EQ(ROUTINECODE(IMAGE, 1), C.CODE);
    EXPECT_EQ(IMAGE.FIXUPS, 0);  // ENT was still in the buffer when patched
  }
}

// Five array value parameters: slots 8..16, copy areas 26, 36, 46, 56, 66
// (e to a), frame 66 - 6 = 60. The code is 39 bytes; the first 30 (ENT
// among them) go out before RET, so ENT is set by a fix-up after the body.
TEST(BodyTest, LongBodyPatchesEntByFixup) {
  OPENBODY("end;\n");
  // Earlier code, so that the routine does not start at address 0.
  BYTEGEN(0xA1);
  BYTEGEN(0xA1);
  BYTEGEN(0xA1);
  IDENTPTR FPROCP =
      ROUTINE(1, "q",
              {{ACTUAL, PARRAY10, 66}, {ACTUAL, PARRAY10, 56}, {ACTUAL, PARRAY10, 46}, {ACTUAL, PARRAY10, 36},
               {ACTUAL, PARRAY10, 26}});
  LC = 66;
  BODY(BLOCKBEGSYS + STATBEGSYS, FPROCP);
  EXPECT_EQ(ERRTOT, 0);

  const OBJIMAGE IMAGE = FINISHED();
  const std::vector<std::string> LINES = LINESOF(OPENEDOBJECT());
  ASSERT_EQ(LINES.size(), 5u);
  EXPECT_EQ(LINES[0], "P104A1A1A118");  // flushed before the entry record
  EXPECT_EQ(LINES[1], "P401q       AD");  // sum 1 + 113 + 224 = 338
  EXPECT_EQ(LINES[2].substr(0, 10), "P11FB50000");  // ENT written as 0
  // The 31st byte (d's last) and the rest: e's copy and RET.
  EXPECT_EQ(LINES[3], "P10A0A101A6010B7000AA1EF");
  // Location 3 + 1 := 003C, sum 64.
  EXPECT_EQ(LINES[4], "P20004003CBF");

  const BYTES CODE = {0xB5, 0x00, 0x3C,                                 // ENT 60
                      0x10, 0x42, 0x60, 0x08, 0xB7, 0x00, 0x0A,         // a: 66 <- slot 8
                      0x10, 0x38, 0x60, 0x0A, 0xB7, 0x00, 0x0A,         // b: 56 <- slot 10
                      0x10, 0x2E, 0x60, 0x0C, 0xB7, 0x00, 0x0A,         // c: 46 <- slot 12
                      0x10, 0x24, 0x60, 0x0E, 0xB7, 0x00, 0x0A,         // d: 36 <- slot 14
                      0x10, 0x1A, 0x60, 0x10, 0xB7, 0x00, 0x0A, 0xA1};  // e: 26 <- slot 16
  ASSERT_NE(FINDROUTINE(IMAGE, 1), nullptr);
  EXPECT_EQ(FINDROUTINE(IMAGE, 1)->ADDRESS, 3);
  EXPECT_EQ(ROUTINECODE(IMAGE, 1), CODE);
  EXPECT_EQ(IMAGE.FIXUPS, 1);
}

// Without END the routine is still complete: RET and the ENT patch follow
// error 13, and the symbol that stood in for END is left for the caller.
TEST(BodyTest, MissingEndStillCompletesRoutine) {
  OPENBODY("var x;\n");
  ASSERT_EQ(SY, VARSY);
  IDENTPTR FPROCP = ROUTINE(1, "q", {{ACTUAL, PARRAY10, 18}});
  LC = 18;
  BODY(BLOCKBEGSYS + STATBEGSYS, FPROCP);
  EXPECT_EQ(SY, VARSY);
  EXPECT_EQ(ERRTOT, 1);
  ASSERT_GE(ERRINX, 1);
  EXPECT_EQ(ERRLIST[1].NMR, 13);
  const OBJIMAGE IMAGE = FINISHED();
  EXPECT_EQ(ROUTINECODE(IMAGE, 1), (BYTES{0xB5, 0x00, 0x0C, 0x10, 0x12, 0x60, 0x08, 0xB7, 0x00, 0x0A, 0xA1}));
}

}  // namespace
