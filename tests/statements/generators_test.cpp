// The instruction generators and the three operand routines LOAD,
// LOADADDRESS and STORE. Every expected byte sequence is worked out by hand
// from the instruction encodings; the code is read straight from the buffer.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "listing/diagnostics.h"
#include "objcode/objcode.h"
#include "statements/generators.h"
#include "support/harness.h"
#include "symbols/stdenv.h"
#include "symbols/symbols.h"

namespace {

std::vector<int> BUFFERED() { return std::vector<int>(CODEBUF.begin(), CODEBUF.begin() + ICN); }

INTSET SETOFELEMENTS(std::initializer_list<int> ELEMENTS) {
  INTSET S = 0;
  for (int E : ELEMENTS) S |= INTSET{1} << E;
  return S;
}

// Types a test builds for itself; the standard ones come from the
// environment that OPENTEXT sets up.
STRUCTPTR MAKETYPE(STRUCTFORM FORM, int SIZE, STRUCTPTR STYPE = nullptr) {
  STRUCTPTR LSP = NEWSTRUCTURE();
  LSP->FORM = FORM;
  LSP->SIZE = SIZE;
  LSP->STYPE = STYPE;
  return LSP;
}

// set of 0..63: travels as an 8-byte value.
STRUCTPTR SETTYPE() { return MAKETYPE(POWER, SETSIZE, INTPTR); }

ATTR DIRECTVAR(STRUCTPTR TYPE, int FLEVEL, int DPLMT) {
  ATTR A;
  A.TYPTR = TYPE;
  A.KIND = VARBL;
  A.ACCESS = DRCT;
  A.LEVEL = FLEVEL;
  A.DPLMT = DPLMT;
  return A;
}

ATTR INDIRECTVAR(STRUCTPTR TYPE, int DPLMT) {
  ATTR A;
  A.TYPTR = TYPE;
  A.KIND = VARBL;
  A.ACCESS = INDRCT;
  A.DPLMT = DPLMT;
  return A;
}

ATTR CONSTOF(STRUCTPTR TYPE, int IVAL) {
  ATTR A;
  A.TYPTR = TYPE;
  A.KIND = CST;
  A.CVAL.IVAL = IVAL;
  return A;
}

ATTR SETCONSTOF(INTSET S) {
  ATTR A = CONSTOF(SETTYPE(), 0);
  A.CVAL.VALP = NEWCONSTANT();
  A.CVAL.VALP->PVAL = S;
  return A;
}

// A string constant as the scanner leaves it: 8-character chunks in a chain,
// its type an array of char without index type whose SIZE is the length.
ATTR STRINGCONSTOF(const std::string& TEXT) {
  ATTR A;
  A.KIND = CST;
  A.TYPTR = MAKETYPE(ARRAYS, static_cast<int>(TEXT.size()), CHARPTR);
  CONSTPTR LAST = nullptr;
  for (std::size_t AT = 0; AT < TEXT.size(); AT += STRGLGTH) {
    CONSTPTR CHUNK = NEWCONSTANT();
    CHUNK->SLGTH = static_cast<int>(std::min<std::size_t>(STRGLGTH, TEXT.size() - AT));
    for (int I = 0; I < CHUNK->SLGTH; ++I) CHUNK->SVAL[I] = static_cast<std::uint8_t>(TEXT[AT + I]);
    if (LAST == nullptr) A.CVAL.VALP = CHUNK;
    else LAST->SPTR = CHUNK;
    LAST = CHUNK;
  }
  return A;
}

ATTR EXPROF(STRUCTPTR TYPE) {
  ATTR A;
  A.TYPTR = TYPE;
  A.KIND = EXPR;
  return A;
}

class GeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    OPENTEXT("x.\n");
    ASSERT_EQ(LEVEL, 1);
    ASSERT_EQ(ICN, 0);
    ASSERT_EQ(ERRTOT, 0);
  }
};

struct GENCASE {
  const char* NAME;
  std::function<void()> EMIT;  // runs after OPENTEXT, so it may build types
  std::vector<int> BYTES;
  int ERRNR = 0;  // the one error expected, 0 for none
};

TEST_F(GeneratorTest, EmittedBytes) {
  const std::vector<GENCASE> CASES = {
      // Constants: 0..15 in the opcode, negatives by magnitude, the rest long.
      {"LDCIGEN 15", [] { LDCIGEN(15); }, {0x0F}},
      {"LDCIGEN 16", [] { LDCIGEN(16); }, {0xA0, 0x00, 0x10}},
      {"LDCIGEN 0", [] { LDCIGEN(0); }, {0x00}},
      {"LDCIGEN -1", [] { LDCIGEN(-1); }, {0xB0, 0x00, 0x01}},
      {"LDCIGEN 255", [] { LDCIGEN(255); }, {0xA0, 0x00, 0xFF}},
      {"LDCIGEN 256", [] { LDCIGEN(256); }, {0xA0, 0x01, 0x00}},
      {"LDCIGEN -32768", [] { LDCIGEN(-32768); }, {0xB0, 0x80, 0x00}},
      {"LDCIGEN 63", [] { LDCIGEN(63); }, {0xA0, 0x00, 0x3F}},
      // Addresses: one displacement byte below 256.
      {"LDAGEN 2 255", [] { LDAGEN(2, 255); }, {0x12, 0xFF}},
      {"LDAGEN 2 256", [] { LDAGEN(2, 256); }, {0x22, 0x01, 0x00}},
      {"INCGEN 0", [] { INCGEN(0); }, {}},
      {"INCGEN 1", [] { INCGEN(1); }, {0xB9}},
      {"INCGEN -1", [] { INCGEN(-1); }, {0xB8}},
      {"INCGEN 2", [] { INCGEN(2); }, {0xB4, 0x00, 0x02}},
      {"INCGEN -2", [] { INCGEN(-2); }, {0xB3, 0x00, 0x02}},
      {"CSPGEN 6", [] { CSPGEN(6); }, {0xBD, 0x06}},
      // Sets: up to three members as singletons and unions, else the literal.
      {"set {}", [] { LOADSETCONSTANT(0); }, {0xC1}},
      {"set {3}", [] { LOADSETCONSTANT(SETOFELEMENTS({3})); }, {0x03, 0xAE}},
      {"set {63}", [] { LOADSETCONSTANT(SETOFELEMENTS({63})); }, {0xA0, 0x00, 0x3F, 0xAE}},
      {"set {0,1,2}", [] { LOADSETCONSTANT(SETOFELEMENTS({0, 1, 2})); },
       {0x00, 0xAE, 0x01, 0xAE, 0xAF, 0x02, 0xAE, 0xAF}},
      {"set {1,5,20}", [] { LOADSETCONSTANT(SETOFELEMENTS({1, 5, 20})); },
       {0x01, 0xAE, 0x05, 0xAE, 0xAF, 0xA0, 0x00, 0x14, 0xAE, 0xAF}},
      {"set {0,1,2,3}", [] { LOADSETCONSTANT(SETOFELEMENTS({0, 1, 2, 3})); },
       {0xBA, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}},
      {"set {0..7,63}", [] { LOADSETCONSTANT(SETOFELEMENTS({0, 1, 2, 3, 4, 5, 6, 7, 63})); },
       {0xBA, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}},
      // Direct loads: size and level difference in the opcode.
      {"LODGEN char 7", [] { LODGEN(0, DIRECTVAR(CHARPTR, 1, 7)); }, {0x50, 0x07}},
      {"LODGEN set 10 (long form)", [] { LODGEN(0, DIRECTVAR(SETTYPE(), 1, 10)); }, {0x10, 0x0A, 0x9C}},
      {"LODGEN integer 300 (long form)", [] { LODGEN(1, DIRECTVAR(INTPTR, 0, 300)); },
       {0x21, 0x01, 0x2C, 0x9B}},
      {"LOAD direct char 7", [] { GATTR = DIRECTVAR(CHARPTR, LEVEL, 7); LOAD(); }, {0x50, 0x07}},
      {"LOAD direct integer one level out", [] { GATTR = DIRECTVAR(INTPTR, LEVEL - 1, 12); LOAD(); },
       {0x61, 0x0C}},
      {"LOAD indirect integer disp 4", [] { GATTR = INDIRECTVAR(INTPTR, 4); LOAD(); },
       {0xB4, 0x00, 0x04, 0x9B}},
      {"LOAD indirect integer disp 1", [] { GATTR = INDIRECTVAR(INTPTR, 1); LOAD(); }, {0xB9, 0x9B}},
      {"LOAD indirect char", [] { GATTR = INDIRECTVAR(CHARPTR, 0); LOAD(); }, {0x9A}},
      {"LOAD indirect set", [] { GATTR = INDIRECTVAR(SETTYPE(), 0); LOAD(); }, {0x9C}},
      {"LOAD nil", [] { GATTR = CONSTOF(NILPTR, 0); LOAD(); }, {0x00}},
      {"LOAD integer constant 300", [] { GATTR = CONSTOF(INTPTR, 300); LOAD(); }, {0xA0, 0x01, 0x2C}},
      {"LOAD set constant {3}", [] { GATTR = SETCONSTOF(SETOFELEMENTS({3})); LOAD(); }, {0x03, 0xAE}},
      {"LOAD expression", [] { GATTR = EXPROF(INTPTR); LOAD(); }, {}},
      // Stores.
      {"STORE direct word 10", [] { STORE(DIRECTVAR(INTPTR, LEVEL, 10)); }, {0x80, 0x0A}},
      {"STORE direct byte one level out", [] { STORE(DIRECTVAR(CHARPTR, LEVEL - 1, 7)); }, {0x71, 0x07}},
      {"STORE indirect char", [] { STORE(INDIRECTVAR(CHARPTR, 0)); }, {0x9D}},
      {"STORE indirect integer", [] { STORE(INDIRECTVAR(INTPTR, 0)); }, {0x9E}},
      {"STORE indirect set", [] { STORE(INDIRECTVAR(SETTYPE(), 0)); }, {0x9F}},
      {"STORE indirect with displacement", [] { STORE(INDIRECTVAR(INTPTR, 4)); }, {}, 178},
      // Addresses of operands.
      {"LOADADDRESS direct", [] { GATTR = DIRECTVAR(INTPTR, LEVEL - 1, 12); LOADADDRESS(); }, {0x11, 0x0C}},
      {"LOADADDRESS indirect disp 4", [] { GATTR = INDIRECTVAR(INTPTR, 4); LOADADDRESS(); },
       {0xB4, 0x00, 0x04}},
      {"LOADADDRESS indirect disp 0", [] { GATTR = INDIRECTVAR(INTPTR, 0); LOADADDRESS(); }, {}},
      // Two chunks: all 8 characters of the first, 3 of the second.
      {"LOADADDRESS string", [] { GATTR = STRINGCONSTOF("hello world"); LOADADDRESS(); },
       {0xBC, 0x0B, 'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}},
      {"LOADADDRESS integer constant", [] { GATTR = CONSTOF(INTPTR, 5); LOADADDRESS(); }, {}, 178},
      {"LOADADDRESS expression", [] { GATTR = EXPROF(INTPTR); LOADADDRESS(); }, {}, 178},
      // Comparisons: blocks by size, 1/2-byte values by the base, sets base+3.
      {"CONDGEN record 6 equal", [] { CONDGEN(0x96, EXPROF(MAKETYPE(RECORDS, 6))); }, {0x98, 0x00, 0x06}},
      {"CONDGEN array 10 less", [] { CONDGEN(0x93, EXPROF(MAKETYPE(ARRAYS, 10, CHARPTR))); },
       {0x95, 0x00, 0x0A}},
      {"CONDGEN file equal", [] { CONDGEN(0x96, EXPROF(FILEPTR)); }, {0x98, 0x00, 0x00}},
      {"CONDGEN char", [] { CONDGEN(0x90, EXPROF(CHARPTR)); }, {0x90}},
      {"CONDGEN integer", [] { CONDGEN(0x93, EXPROF(INTPTR)); }, {0x93}},
      {"CONDGEN set equal", [] { CONDGEN(0x96, EXPROF(SETTYPE())); }, {0x99}},
      {"CONDGEN set inclusion", [] { CONDGEN(0x91, EXPROF(SETTYPE())); }, {0x94}},
      {"CONDGEN set containment", [] { CONDGEN(0x94, EXPROF(SETTYPE())); }, {0x97}},
      {"CONDGEN 4-byte subrange", [] { CONDGEN(0x96, EXPROF(MAKETYPE(SUBRANGE, 4, INTPTR))); }, {}, 179},
      // Conditional jumps: only the standard boolean type itself passes.
      {"FALSEJUMPGEN boolean", [] { GATTR = EXPROF(BOOLPTR); FALSEJUMPGEN(0x0123); }, {0xB1, 0x01, 0x23}},
      {"FALSEJUMPGEN direct boolean", [] { GATTR = DIRECTVAR(BOOLPTR, LEVEL, 7); FALSEJUMPGEN(0); },
       {0x50, 0x07, 0xB1, 0x00, 0x00}},
      {"FALSEJUMPGEN integer", [] { GATTR = EXPROF(INTPTR); FALSEJUMPGEN(0x0123); }, {0xB1, 0x01, 0x23}, 144},
      {"FALSEJUMPGEN boolean subrange",
       [] { GATTR = EXPROF(MAKETYPE(SUBRANGE, 1, BOOLPTR)); FALSEJUMPGEN(0x0123); }, {0xB1, 0x01, 0x23}, 144},
      {"FALSEJUMPGEN lost type", [] { GATTR = EXPROF(nullptr); FALSEJUMPGEN(0x0123); }, {0xB1, 0x01, 0x23}},
      // Calls of declared routines.
      {"CALLUSERPROCGEN counted 4", [] { PFCTTEST = true; CALLUSERPROCGEN(4, 3); }, {0x04, 0xBF, 0x03}},
      {"CALLUSERPROCGEN counted 20", [] { PFCTTEST = true; CALLUSERPROCGEN(20, 3); },
       {0xA0, 0x00, 0x14, 0xBF, 0x03}},
      {"CALLUSERPROCGEN plain", [] { PFCTTEST = false; CALLUSERPROCGEN(4, 3); }, {0xBE, 0x03}},
      // A file variable has size 0 and a lost type has none: neither may
      // turn into an opcode of another group (0x40 MSTF, 0x60 LODW ...).
      {"LODGEN direct file", [] { LODGEN(0, DIRECTVAR(FILEPTR, 1, 7)); }, {}},
      {"LODGEN lost type", [] { LODGEN(0, DIRECTVAR(nullptr, 1, 7)); }, {}},
      {"LOAD direct file", [] { GATTR = DIRECTVAR(FILEPTR, LEVEL, 7); LOAD(); }, {}},
      {"LOAD direct lost type", [] { GATTR = DIRECTVAR(nullptr, LEVEL, 7); LOAD(); }, {}},
      {"LOAD indirect file", [] { GATTR = INDIRECTVAR(FILEPTR, 4); LOAD(); }, {0xB4, 0x00, 0x04}},
      {"LOAD string constant", [] { GATTR = STRINGCONSTOF("hello world"); LOAD(); }, {}},
      {"LOAD constant of lost type", [] { GATTR = CONSTOF(nullptr, 5); LOAD(); }, {}},
      {"STORE direct file", [] { STORE(DIRECTVAR(FILEPTR, LEVEL, 7)); }, {}},
      {"STORE direct lost type", [] { STORE(DIRECTVAR(nullptr, LEVEL, 7)); }, {}},
      {"STORE indirect file", [] { STORE(INDIRECTVAR(FILEPTR, 0)); }, {}},
      {"LOADADDRESS lost type", [] { GATTR = DIRECTVAR(nullptr, LEVEL, 7); LOADADDRESS(); }, {}},
      {"CONDGEN lost type", [] { CONDGEN(0x96, EXPROF(nullptr)); }, {}},
  };
  for (const GENCASE& C : CASES) {
    SCOPED_TRACE(C.NAME);
    OPENTEXT("x.\n");
    C.EMIT();
    EXPECT_EQ(BUFFERED(), C.BYTES);
    if (C.ERRNR == 0) {
      EXPECT_EQ(ERRTOT, 0);
    } else {
      EXPECT_EQ(ERRTOT, 1);
      ASSERT_GE(ERRINX, 1);
      EXPECT_EQ(ERRLIST[1].NMR, C.ERRNR);
    }
  }
}

// What LOAD and LOADADDRESS promise about the operand afterwards: a loaded
// operand is a value on the stack, an addressed one an address with nothing
// pending, errors included; type and level stay as they were.
TEST_F(GeneratorTest, OperandStateAfterLoadAndLoadAddress) {
  struct OPERAND {
    const char* NAME;
    std::function<ATTR()> MAKE;
  };
  const std::vector<OPERAND> OPERANDS = {
      {"direct", [] { return DIRECTVAR(INTPTR, LEVEL - 1, 12); }},
      {"indirect", [] { return INDIRECTVAR(INTPTR, 4); }},
      {"string", [] { return STRINGCONSTOF("hello world"); }},
      {"integer constant", [] { return CONSTOF(INTPTR, 5); }},
      {"expression", [] { return EXPROF(INTPTR); }},
  };
  for (const OPERAND& O : OPERANDS) {
    SCOPED_TRACE(O.NAME);
    OPENTEXT("x.\n");
    GATTR = O.MAKE();
    const ATTR BEFORE = GATTR;
    LOADADDRESS();
    EXPECT_EQ(GATTR.KIND, VARBL);
    EXPECT_EQ(GATTR.ACCESS, INDRCT);
    EXPECT_EQ(GATTR.DPLMT, 0);
    EXPECT_EQ(GATTR.TYPTR, BEFORE.TYPTR);

    GATTR = BEFORE;
    LOAD();
    EXPECT_EQ(GATTR.KIND, EXPR);
    EXPECT_EQ(GATTR.TYPTR, BEFORE.TYPTR);
  }

  // A lost type leaves the operand as it was.
  OPENTEXT("x.\n");
  GATTR = DIRECTVAR(nullptr, LEVEL, 7);
  LOADADDRESS();
  EXPECT_EQ(GATTR.KIND, VARBL);
  EXPECT_EQ(GATTR.ACCESS, DRCT);
  EXPECT_EQ(GATTR.DPLMT, 7);
  LOAD();
  EXPECT_EQ(GATTR.KIND, VARBL);
  EXPECT_EQ(ERRTOT, 0);
}

// The last address with an encoding is 32767: the byte at 32768 is the first
// beyond it and is reported, once, however much code follows.
TEST_F(GeneratorTest, CodePastLargestAddressReportedOnce) {
  IC = 32766;
  BYTEGEN(0xA1);  // at 32766
  BYTEGEN(0xA1);  // at 32767
  EXPECT_EQ(ERRTOT, 0);
  BYTEGEN(0xA1);  // at 32768
  EXPECT_EQ(ERRTOT, 1);
  ASSERT_GE(ERRINX, 1);
  EXPECT_EQ(ERRLIST[1].NMR, 184);
  // Through a buffer flush and a multi-byte instruction.
  for (int I = 0; I < 40; ++I) LDCIGEN(300);
  EXPECT_EQ(ERRTOT, 1);
}

}  // namespace
