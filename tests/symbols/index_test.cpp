// The index a compilation keeps for tools: every identifier occurrence at
// its place with the declaration it names, the declarations with their
// kinds, types and places, the routines with their headings and extents;
// and nothing else a run writes changes with it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "driver/compiler.h"
#include "support/files.h"
#include "support/sources.h"

namespace fs = std::filesystem;

namespace {

TOOLINDEX INDEXOF(const std::string& SOURCE) {
  TEXTOPTIONS OPTIONS;
  OPTIONS.INDEX = true;
  return COMPILESTRING(SOURCE, "t.pas", OPTIONS).INDEX;
}

// The declaration the use at LINE:FIRST names, or nullptr; the use's last
// column in LAST.
const INDEXDECL* NAMED(const TOOLINDEX& I, int LINE, int FIRST, int* LAST = nullptr) {
  for (const INDEXUSE& U : I.USES)
    if (U.PLACE.LINE == LINE && U.PLACE.FIRST == FIRST) {
      if (LAST != nullptr) *LAST = U.PLACE.LAST;
      return U.DECL < 0 ? nullptr : &I.DECLS[static_cast<std::size_t>(U.DECL)];
    }
  ADD_FAILURE() << "no use at " << LINE << ":" << FIRST;
  return nullptr;
}

const INDEXDECL& DECLARED(const TOOLINDEX& I, const std::string& NAME) {
  for (const INDEXDECL& D : I.DECLS)
    if (D.NAME == NAME && !D.STANDARD) return D;
  ADD_FAILURE() << "no declaration of " << NAME;
  return I.DECLS.front();
}

const std::string SMALL =
    "program t;\n"                                   // t at 9
    "const k = 3;\n"                                 // k at 7
    "type r = record a: integer; b: char end;\n"     // r 6, a 17, integer 20, b 29, char 32
    "var x: r; n: integer;\n"                        // x 5, r 8, n 11, integer 14
    "procedure p(var v: integer);\n"                 // p 11, v 17, integer 20
    "begin v := k end;\n"                            // v 7, k 12
    "begin p(n); x.a := n end.\n";                   // p 7, n 9, x 13, a 15, n 20

TEST(Index, EveryUseNamesItsDeclarationAtItsPlace) {
  const TOOLINDEX I = INDEXOF(SMALL);
  struct {
    int LINE, FIRST, LAST;
    const char* NAME;
  } const CASES[] = {
      {1, 9, 9, "t"},   {2, 7, 7, "k"},   {3, 6, 6, "r"},   {3, 17, 17, "a"}, {3, 20, 26, "integer"},
      {3, 29, 29, "b"}, {3, 32, 35, "char"}, {4, 5, 5, "x"}, {4, 8, 8, "r"},  {4, 11, 11, "n"},
      {4, 14, 20, "integer"}, {5, 11, 11, "p"}, {5, 17, 17, "v"}, {5, 20, 26, "integer"}, {6, 7, 7, "v"},
      {6, 12, 12, "k"}, {7, 7, 7, "p"}, {7, 9, 9, "n"}, {7, 13, 13, "x"}, {7, 15, 15, "a"}, {7, 20, 20, "n"},
  };
  ASSERT_EQ(I.USES.size(), std::size(CASES));
  for (const auto& C : CASES) {
    int LAST = 0;
    const INDEXDECL* D = NAMED(I, C.LINE, C.FIRST, &LAST);
    ASSERT_NE(D, nullptr) << C.LINE << ":" << C.FIRST;
    EXPECT_EQ(D->NAME, C.NAME) << C.LINE << ":" << C.FIRST;
    EXPECT_EQ(LAST, C.LAST) << C.LINE << ":" << C.FIRST;
  }
  EXPECT_TRUE(NAMED(I, 3, 20)->STANDARD);
  // The uses come in source order.
  for (std::size_t K = 1; K < I.USES.size(); ++K)
    EXPECT_TRUE(I.USES[K - 1].PLACE.LINE < I.USES[K].PLACE.LINE ||
                (I.USES[K - 1].PLACE.LINE == I.USES[K].PLACE.LINE && I.USES[K - 1].PLACE.FIRST < I.USES[K].PLACE.FIRST));
}

TEST(Index, DeclarationsKnowTheirKindTypePlaceAndRoutine) {
  const TOOLINDEX I = INDEXOF(SMALL);
  const INDEXDECL& K = DECLARED(I, "k");
  EXPECT_EQ(K.KIND, DECLKINDOF::CONSTANT);
  EXPECT_EQ(K.TYPE, "integer");
  EXPECT_EQ(K.STRUCTURE, "3");
  const INDEXDECL& R = DECLARED(I, "r");
  EXPECT_EQ(R.KIND, DECLKINDOF::TYPE);
  EXPECT_EQ(R.STRUCTURE, "record a: integer; b: char end");
  EXPECT_EQ(R.SIZE, 3);
  // Fields from offset 0 without gaps; the record's variables count its size.
  const INDEXDECL &A = DECLARED(I, "a"), &B = DECLARED(I, "b");
  EXPECT_EQ(A.KIND, DECLKINDOF::FIELD);
  EXPECT_EQ(A.ADDRESS, 0);
  EXPECT_EQ(B.ADDRESS, 2);
  EXPECT_EQ(A.OWNER, R.RECORD);
  EXPECT_GE(R.RECORD, 0);
  // Globals from displacement 6 on: each ends where the one before it grew
  // the data area to.
  const INDEXDECL &X = DECLARED(I, "x"), &N = DECLARED(I, "n");
  EXPECT_EQ(X.KIND, DECLKINDOF::VARIABLE);
  EXPECT_EQ(X.TYPE, "r");
  EXPECT_EQ(X.RECORD, R.RECORD);
  EXPECT_EQ(X.SIZE, 3);
  EXPECT_EQ(X.ADDRESS, 9);
  EXPECT_EQ(N.ADDRESS, 11);
  EXPECT_EQ(N.LEVEL, 1);
  EXPECT_EQ(X.ROUTINE, 0);
  // The var parameter: a 2-byte slot ending at 8 in p's frame, level 2.
  const INDEXDECL &P = DECLARED(I, "p"), &V = DECLARED(I, "v");
  EXPECT_EQ(P.KIND, DECLKINDOF::PROCEDURE);
  EXPECT_EQ(P.ROUTINE, 0);
  EXPECT_EQ(V.KIND, DECLKINDOF::VARPARAMETER);
  EXPECT_EQ(V.ROUTINE, P.ROUTINEOF);
  EXPECT_EQ(V.SIZE, 2);
  EXPECT_EQ(V.ADDRESS, 8);
  EXPECT_EQ(V.LEVEL, 2);
  EXPECT_EQ(DECLARED(I, "t").KIND, DECLKINDOF::PROGRAM);
}

TEST(Index, RoutinesHaveHeadingsAndExtents) {
  const TOOLINDEX I = INDEXOF(
      "program h;\n"
      "function f(a, b: integer; var c: char): integer; forward;\n"
      "procedure q;\n"
      "  procedure inner; begin end;\n"
      "begin inner end;\n"
      "function f;\n"
      "begin f := a end;\n"
      "begin end.\n");
  ASSERT_EQ(I.ROUTINES.size(), 4u);  // the program, f, q, inner
  const INDEXDECL& F = DECLARED(I, "f");
  const INDEXROUTINE& RF = I.ROUTINES[static_cast<std::size_t>(F.ROUTINEOF)];
  EXPECT_EQ(RF.HEADING, "function f(a: integer; b: integer; var c: char): integer");
  ASSERT_EQ(RF.PARAMETERS.size(), 3u);
  EXPECT_EQ(RF.PARAMETERS[2], "var c: char");
  // The forward heading and the body: two extents, the second heading's
  // name and the parameter used in the body naming the first's.
  ASSERT_EQ(RF.EXTENTS.size(), 2u);
  EXPECT_EQ(RF.EXTENTS[0].FROMLINE, 2);
  EXPECT_EQ(RF.EXTENTS[1].FROMLINE, 6);
  EXPECT_EQ(RF.EXTENTS[1].TOLINE, 8);
  EXPECT_EQ(NAMED(I, 6, 10), &F);
  EXPECT_EQ(NAMED(I, 7, 12), &DECLARED(I, "a"));
  const INDEXROUTINE& RQ = I.ROUTINES[static_cast<std::size_t>(DECLARED(I, "q").ROUTINEOF)];
  const INDEXROUTINE& RI = I.ROUTINES[static_cast<std::size_t>(DECLARED(I, "inner").ROUTINEOF)];
  EXPECT_EQ(RQ.HEADING, "procedure q");
  EXPECT_EQ(I.ROUTINES[static_cast<std::size_t>(RI.PARENT)].DECL, RQ.DECL);
  EXPECT_EQ(RI.EXTENTS[0].FROMLINE, 4);
  EXPECT_EQ(RI.EXTENTS[0].TOLINE, 5);  // up to the begin of q's body
  EXPECT_EQ(RI.EXTENTS[0].TOCOLUMN, 1);
}

TEST(Index, NamesCountEightCharactersAndPointersWaitForTheirType) {
  const TOOLINDEX I = INDEXOF(
      "program n;\n"
      "type link = ^node;\n"                   // node at 14, waiting for line 3
      "  node = record next: link end;\n"
      "var counter10: integer; l: link;\n"
      "begin counter11 := 1; l^.next := nil; undeclared := 2 end.\n");
  // The other spelling names the declared one, its own length kept.
  int LAST = 0;
  EXPECT_EQ(NAMED(I, 5, 7, &LAST), &DECLARED(I, "counter10"));
  EXPECT_EQ(LAST, 15);
  EXPECT_EQ(DECLARED(I, "counter10").PLACE.LAST, 13);
  // "^node" before node is declared names it once it is.
  EXPECT_EQ(NAMED(I, 2, 14), &DECLARED(I, "node"));
  EXPECT_EQ(DECLARED(I, "link").STRUCTURE, "^node");
  EXPECT_EQ(DECLARED(I, "l").POINTED, DECLARED(I, "node").RECORD);
  EXPECT_EQ(NAMED(I, 5, 26), &DECLARED(I, "next"));
  EXPECT_EQ(NAMED(I, 5, 39), nullptr);  // undeclared
}

TEST(Index, EnumerationsSetsAndStringsReadAsTheProgramWritesThem) {
  const TOOLINDEX I = INDEXOF(
      "program e;\n"
      "const greeting = 'it''s'; top = 'z';\n"
      "type colour = (red, green, blue); small = 1..9; letters = set of 'a'..'z';\n"
      "  grid = array [1..3, colour] of boolean;\n"
      "var c: colour; s: small;\n"
      "begin end.\n");
  EXPECT_EQ(DECLARED(I, "greeting").STRUCTURE, "'it''s'");
  EXPECT_EQ(DECLARED(I, "top").STRUCTURE, "'z'");
  EXPECT_EQ(DECLARED(I, "top").TYPE, "char");
  EXPECT_EQ(DECLARED(I, "colour").STRUCTURE, "(red, green, blue)");
  EXPECT_TRUE(DECLARED(I, "green").ENUMERATED);
  EXPECT_EQ(DECLARED(I, "green").STRUCTURE, "1");
  EXPECT_EQ(DECLARED(I, "green").TYPE, "colour");
  EXPECT_EQ(DECLARED(I, "small").STRUCTURE, "1..9");
  EXPECT_EQ(DECLARED(I, "letters").STRUCTURE, "set of 'a'..'z'");
  EXPECT_EQ(DECLARED(I, "grid").STRUCTURE, "array [1..3] of array [colour] of boolean");
  EXPECT_EQ(DECLARED(I, "c").SIZE, 1);
}

// Every source under tests/ and the examples, as it stands and made to have
// errors: the outputs do not change with the index, and the index holds
// together (uses in order, on real lines, naming real declarations).
TEST(Index, ChangesNoOutputAndHoldsTogetherOnEverySource) {
  std::vector<fs::path> SOURCES;
  for (const char* DIR : {KORVALEN_PROGRAMS, KORVALEN_EXAMPLES, KORVALEN_SOURCE_DIR "/tests/fuzz/compile"})
    for (const auto& E : fs::directory_iterator(DIR))
      if (E.path().extension() == ".pas" || std::string(DIR).find("fuzz") != std::string::npos) SOURCES.push_back(E.path());
  ASSERT_GT(SOURCES.size(), 20u);
  for (const fs::path& PATH : SOURCES) {
    const std::string TEXT = READFILE(PATH);
    for (const std::string& SOURCE : {TEXT, WITHERRORS(TEXT)}) {
      TEXTOPTIONS WITH;
      WITH.INDEX = true;
      const COMPILATION A = COMPILESTRING(SOURCE, "p.pas"), B = COMPILESTRING(SOURCE, "p.pas", WITH);
      EXPECT_EQ(A.OBJECT, B.OBJECT) << PATH;
      EXPECT_EQ(A.LISTING, B.LISTING) << PATH;
      EXPECT_EQ(A.CONSOLE, B.CONSOLE) << PATH;
      EXPECT_EQ(A.DIAGNOSTICS.size(), B.DIAGNOSTICS.size()) << PATH;
      EXPECT_EQ(A.WARNINGS.size(), B.WARNINGS.size()) << PATH;
      EXPECT_TRUE(A.INDEX.USES.empty());
      const TOOLINDEX& I = B.INDEX;
      ASSERT_FALSE(I.ROUTINES.empty()) << PATH;
      for (std::size_t K = 0; K < I.USES.size(); ++K) {
        const INDEXUSE& U = I.USES[K];
        EXPECT_GE(U.PLACE.LINE, 1) << PATH;
        EXPECT_LE(U.PLACE.FIRST, U.PLACE.LAST) << PATH;
        EXPECT_LT(U.DECL, static_cast<int>(I.DECLS.size())) << PATH;
        if (K > 0) {
          EXPECT_FALSE(U.PLACE.LINE == I.USES[K - 1].PLACE.LINE && U.PLACE.FIRST <= I.USES[K - 1].PLACE.FIRST) << PATH;
        }
      }
      for (const INDEXROUTINE& R : I.ROUTINES) EXPECT_FALSE(R.EXTENTS.empty()) << PATH;
    }
  }
}

}  // namespace
