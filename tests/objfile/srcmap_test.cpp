// Source maps: what the compiler writes with a map stream, and how the
// reader takes maps apart. Every expected map is worked out by hand from
// the code the statements compile to: a byte belongs to the line of the last
// symbol read past when it is generated.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "objfile/srcmap.h"
#include "support/harness.h"

namespace {

struct MAPPED {
  COMPILATION PLAIN;        // compiled without a map
  COMPILATION WITH;         // compiled with one
  std::string MAP;
};

MAPPED COMPILEMAPPED(const std::string& TEXT, const std::string& NAME) {
  MAPPED R;
  R.PLAIN = COMPILETEXT(TEXT, NAME);
  TEXTOPTIONS OPTIONS;
  OPTIONS.MAP = true;
  R.WITH = COMPILESTRING(TEXT, NAME, OPTIONS);
  R.MAP = R.WITH.MAP;
  return R;
}

struct MAPCASE {
  const char* WHAT;
  const char* SOURCE;
  const char* MAP;
};

const MAPCASE MAPCASES[] = {
    // ENT (3 bytes) comes once begin is read past; LDCS 1, STOW (3 bytes) of
    // line 4; LODW, LDCS 2, DVI, STOW (6 bytes) of line 5, the constant 2 being
    // loaded when end is already the current symbol; RET after end.
    {"statements of a main program",
     "program p;\nvar i: integer;\nbegin\n  i := 1;\n  i := i div 2\nend.\n",
     "korvalen map 2\nsource p.pas\nroutine 0 1 0000 p\n"
     "line 0000 0003 3\nline 0003 0006 4\nline 0006 000C 5\nline 000C 000D 6\n"
     // i lies below the 6 bytes of the mark; the statements start after ENT
     // and after the first STOW.
     "type 1 integer\nvar 0 local 8 1 i\nstmt 0003 4\nstmt 0006 5\ncode 000D\n"},
    // inner (level 2): ENT; LODW, LDCS 1, ADI, STOW (6 bytes); RET. Then the
    // main program at 000A: ENT; MST, LDCS 3, CUP 1 (4 bytes); RET.
    {"a routine before the main program",
     "program q;\nprocedure inner(k: integer);\nbegin\n  k := k + 1\nend;\nbegin\n  inner(3)\nend.\n",
     "korvalen map 2\nsource p.pas\nroutine 1 2 0000 inner\n"
     "line 0000 0003 3\nline 0003 0009 4\nline 0009 000A 5\nroutine 0 1 000A q\n"
     "line 000A 000D 6\nline 000D 0011 7\nline 0011 0012 8\n"
     // k is the value parameter in the first slot; the call starts at MST.
     "type 1 integer\nvar 1 value 8 1 k\nstmt 0003 4\nstmt 000D 7\ncode 0012\n"},
    // Types are numbered where they are first met, a type's parts after it
    // (the record's pointer field is a second ^node); the variables follow
    // in the order of their displacements: after the mark the set (8
    // bytes) ends at 14, the array of three 1-byte colours at 17, the
    // pointer at 19, the boolean at 20, the subrange of integer (2 bytes) at
    // 22. The empty body has no statement.
    {"the types of the variables",
     "program t;\ntype color = (red, green, blue);\n  node = record v: integer; c: char; next: ^node end;\n"
     "var s: set of color; a: array [1..3] of color; p: ^node; b: boolean; r: 2..5;\nbegin\nend.\n",
     "korvalen map 2\nsource p.pas\nroutine 0 1 0000 t\nline 0000 0003 5\nline 0003 0004 6\n"
     "type 1 enum red green blue\ntype 2 set 1\ntype 3 integer\ntype 4 subrange 3 1 3\ntype 5 array 4 1 3\n"
     "type 6 pointer 7\ntype 7 record 5\nfield 7 0 3 v\nfield 7 2 8 c\nfield 7 3 9 next\ntype 8 char\n"
     "type 9 pointer 7\ntype 10 boolean\ntype 11 subrange 3 2 5\n"
     "var 0 local 14 2 s\nvar 0 local 17 5 a\nvar 0 local 19 6 p\nvar 0 local 20 10 b\nvar 0 local 22 11 r\n"
     "code 0004\n"},
    // A function's result is at displacement 0, before its locals; the
    // var parameter's slot holds an address. Statements: the if after ENT,
    // its assignment after LODW, INDW (x through its slot), LDCS, EQU, FJP
    // (8 bytes); LDCS, STOB (3 bytes) and RET end line 6 at 000F.
    {"parameters, a result and locals",
     "program q;\nfunction f(var x: integer; c: char): boolean;\nvar k: integer;\nbegin\n"
     "  if x = 0 then f := true\nend;\nbegin\nend.\n",
     "korvalen map 2\nsource p.pas\nroutine 1 2 0000 f\n"
     "line 0000 0003 4\nline 0003 000E 5\nline 000E 000F 6\nroutine 0 1 000F q\nline 000F 0012 7\n"
     "line 0012 0013 8\ntype 1 integer\ntype 2 char\ntype 3 boolean\n"
     "var 1 var 8 1 x\nvar 1 value 10 2 c\nvar 1 result 0 3 f\nvar 1 local 12 1 k\n"
     "stmt 0003 5\nstmt 000B 5\ncode 0013\n"},
    // No heading: the main program's name is empty. ENT and RET only.
    {"a main program without a name", "begin\nend.\n",
     "korvalen map 2\nsource p.pas\nroutine 0 1 0000 \nline 0000 0003 1\nline 0003 0004 2\ncode 0004\n"},
};

// The map without its checksum record, which the cases leave out; the
// checksum must be that of the code the object file loads.
std::string WITHOUTCHECKSUM(const std::string& MAP, const std::string& OBJECT) {
  const std::size_t AT = MAP.find("\nchecksum ");
  if (AT == std::string::npos) {
    ADD_FAILURE() << "no checksum record";
    return MAP;
  }
  const OBJIMAGE IMAGE = READOBJECT(OBJECT);
  EXPECT_EQ(READMAP(MAP).CHECKSUM, CODECHECKSUM(IMAGE.CODE.data(), IMAGE.CODE.size()));
  return MAP.substr(0, AT + 1) + MAP.substr(AT + 19);
}

TEST(SourceMap, CompilerWritesLinesAndRoutinesInCodeOrder) {
  for (const MAPCASE& C : MAPCASES) {
    const MAPPED R = COMPILEMAPPED(C.SOURCE, "p.pas");
    EXPECT_EQ(WITHOUTCHECKSUM(R.MAP, R.WITH.OBJECT), C.MAP) << C.WHAT;
  }
}

// CRC-32's published check value, and a map that matches its object in
// size and entries but not in code or names.
TEST(SourceMap, ChecksumAndNamesTieAMapToItsObject) {
  const std::string DIGITS = "123456789";
  EXPECT_EQ(CODECHECKSUM(reinterpret_cast<const std::uint8_t*>(DIGITS.data()), DIGITS.size()), 0xCBF43926u);
  EXPECT_EQ(CODECHECKSUM(reinterpret_cast<const std::uint8_t*>(DIGITS.data() + 4), 5,
                         CODECHECKSUM(reinterpret_cast<const std::uint8_t*>(DIGITS.data()), 4)),
            0xCBF43926u);
  // The same shape of code: i := 1 against i := 2, and another name.
  const MAPPED ONE = COMPILEMAPPED("program p;\nvar i: integer;\nbegin\n  i := 1\nend.\n", "p.pas");
  const MAPPED TWO = COMPILEMAPPED("program p;\nvar i: integer;\nbegin\n  i := 2\nend.\n", "p.pas");
  const MAPPED NAMED = COMPILEMAPPED("program q;\nvar i: integer;\nbegin\n  i := 1\nend.\n", "p.pas");
  const OBJIMAGE IMAGE = READOBJECT(ONE.WITH.OBJECT);
  EXPECT_TRUE(MAPFITS(READMAP(ONE.MAP), IMAGE));
  EXPECT_FALSE(MAPFITS(READMAP(TWO.MAP), IMAGE));
  EXPECT_FALSE(MAPFITS(READMAP(NAMED.MAP), IMAGE));
  // A map from before the checksum record is matched by the rest alone.
  EXPECT_TRUE(MAPFITS(READMAP(WITHOUTCHECKSUM(TWO.MAP, TWO.WITH.OBJECT)), IMAGE));
  // Fix-ups count as the loader applies them: a forward jump patched in a
  // later record (the routine's code is written out before the jump's
  // target is known).
  std::string LONG = "program r;\nvar i: integer;\nbegin\n  if i = 0 then begin\n";
  for (int K = 0; K < 40; ++K) LONG += "    i := i + 1;\n";
  LONG += "  end\nend.\n";
  const MAPPED R = COMPILEMAPPED(LONG, "r.pas");
  ASSERT_NE(R.WITH.OBJECT.find("\nP2"), std::string::npos);
  EXPECT_TRUE(MAPFITS(READMAP(R.MAP), READOBJECT(R.WITH.OBJECT)));
  // CR LF line ends read as LF.
  std::string CRLF;
  for (char C : ONE.MAP) CRLF += C == '\n' ? std::string("\r\n") : std::string(1, C);
  EXPECT_TRUE(MAPFITS(READMAP(CRLF), IMAGE));
}

TEST(SourceMap, ObjectAndListingAreTheSameWithAndWithoutAMap) {
  const std::string SOURCE = "program r(output);\nvar i: integer;\nfunction f(n: integer): integer;\n"
                             "begin f := n * 2 end;\nbegin\n  for i := 1 to 40 do\n    writeln(f(i):4, 'xy')\nend.\n";
  const MAPPED R = COMPILEMAPPED(SOURCE, "r.pas");
  EXPECT_EQ(R.WITH.RESULT.STATUS, R.PLAIN.RESULT.STATUS);
  EXPECT_EQ(R.WITH.OBJECT, R.PLAIN.OBJECT);
  EXPECT_EQ(R.WITH.LISTING, R.PLAIN.LISTING);
  EXPECT_EQ(R.WITH.CONSOLE, R.PLAIN.CONSOLE);
  // The map read back belongs to that object file, and covers all of its code.
  const SOURCEMAP MAP = READMAP(R.MAP);
  const OBJIMAGE IMAGE = READOBJECT(R.PLAIN.OBJECT);
  EXPECT_TRUE(MAPFITS(MAP, IMAGE));
  ASSERT_FALSE(MAP.LINES.empty());
  EXPECT_EQ(MAP.LINES.front().FROM, 0);
  EXPECT_EQ(MAP.LINES.back().TO, static_cast<int>(IMAGE.CODE.size()));
  for (std::size_t I = 1; I < MAP.LINES.size(); ++I) EXPECT_EQ(MAP.LINES[I].FROM, MAP.LINES[I - 1].TO);
}

TEST(SourceMap, ReaderFindsLinesAndMatchesItsObject) {
  const SOURCEMAP MAP = READMAP(std::string(MAPCASES[1].MAP));
  EXPECT_EQ(MAP.SOURCE, "p.pas");
  ASSERT_EQ(MAP.ROUTINES.size(), 2u);
  EXPECT_EQ(MAP.ROUTINES[0].NAME, "inner");
  EXPECT_EQ(MAP.ROUTINES[0].LEVEL, 2);
  EXPECT_EQ(MAP.ROUTINES[1].ADDRESS, 0x0A);
  EXPECT_EQ(MAP.CODESIZE, 0x12);
  const struct {
    int ADDRESS, LINE;
  } LOOKUPS[] = {{0x0000, 3}, {0x0002, 3}, {0x0003, 4}, {0x0008, 4}, {0x0009, 5}, {0x0011, 8}, {0x0012, 0}, {0x4000, 0}};
  for (const auto& L : LOOKUPS) EXPECT_EQ(LINEOF(MAP, L.ADDRESS), L.LINE) << L.ADDRESS;

  EXPECT_TRUE(MAPFITS(MAP, READOBJECT(COMPILETEXT(MAPCASES[1].SOURCE).OBJECT)));
  // The first program has other routines and another code size.
  EXPECT_FALSE(MAPFITS(MAP, READOBJECT(COMPILETEXT(MAPCASES[0].SOURCE).OBJECT)));
}

// Version 2 read back: every kind of type, the variables, the statements,
// a pointer to a type written after it, and a negative bound.
TEST(SourceMap, ReaderTakesVersionTwoApart) {
  const SOURCEMAP MAP = READMAP(
      "korvalen map 2\nsource p.pas\nroutine 1 2 0000 f\nroutine 0 1 0004 p\nline 0000 0008 1\n"
      "type 1 pointer 4\ntype 2 integer\ntype 3 subrange 2 -5 5\ntype 4 record 3\nfield 4 0 2 v\nfield 4 2 5 c\n"
      "type 5 char\ntype 6 enum a b\ntype 7 array 3 6 11\ntype 8 set 6\ntype 9 text\ntype 10 boolean\n"
      "var 1 var 8 1 x\nvar 0 local 20 7 g\nstmt 0000 1\nstmt 0005 1\ncode 0008\n");
  EXPECT_EQ(MAP.VERSION, 2);
  ASSERT_EQ(MAP.TYPES.size(), 10u);
  EXPECT_EQ(MAP.TYPES[0].KIND, TPOINTER);
  EXPECT_EQ(MAP.TYPES[0].BASE, 4);
  EXPECT_EQ(MAP.TYPES[2].MIN, -5);
  EXPECT_EQ(MAP.TYPES[2].MAX, 5);
  ASSERT_EQ(MAP.TYPES[3].FIELDS.size(), 2u);
  EXPECT_EQ(MAP.TYPES[3].FIELDS[1].NAME, "c");
  EXPECT_EQ(MAP.TYPES[3].FIELDS[1].OFFSET, 2);
  EXPECT_EQ(MAP.TYPES[5].NAMES, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(MAP.TYPES[6].ELEMENT, 6);
  EXPECT_EQ(MAP.TYPES[6].SIZE, 11);
  EXPECT_EQ(MAP.TYPES[8].KIND, TTEXT);
  ASSERT_EQ(MAP.VARS.size(), 2u);
  EXPECT_EQ(MAP.VARS[0].KIND, VVAR);
  EXPECT_EQ(MAP.VARS[1].NAME, "g");
  EXPECT_EQ(MAP.VARS[1].DISPLACEMENT, 20);
  ASSERT_EQ(MAP.STATEMENTS.size(), 2u);
  EXPECT_EQ(MAP.STATEMENTS[1].ADDRESS, 5);
  // f's body comes before the main program's, one level inside it.
  EXPECT_EQ(MAPPARENT(MAP, 0), 1);
  EXPECT_EQ(MAPPARENT(MAP, 1), -1);
  // What the reader took is what the writer writes back.
  std::ostringstream AGAIN;
  WRITEMAPDEBUG(AGAIN, MAP);
  EXPECT_EQ(AGAIN.str(),
            "type 1 pointer 4\ntype 2 integer\ntype 3 subrange 2 -5 5\ntype 4 record 3\nfield 4 0 2 v\nfield 4 2 5 c\n"
            "type 5 char\ntype 6 enum a b\ntype 7 array 3 6 11\ntype 8 set 6\ntype 9 text\ntype 10 boolean\n"
            "var 1 var 8 1 x\nvar 0 local 20 7 g\nstmt 0000 1\nstmt 0005 1\n");
}

TEST(SourceMap, ReaderRefusesMalformedMaps) {
  const std::string HEAD = "korvalen map 1\nsource p.pas\n";
  const std::string HEAD2 = "korvalen map 2\nsource p.pas\n";
  const struct {
    const char* WHAT;
    std::string TEXT;
    const char* REASON;
  } CASES[] = {
      {"another format", "korvalen map 3\nsource p.pas\ncode 0000\n", "line 1: not a korvalen map"},
      {"no source record", "korvalen map 1\nroutine 0 1 0000 p\n", "line 2: no source record"},
      {"no code record", HEAD + "line 0000 0003 1\n", "line 4: no code record"},
      {"record after the code record", HEAD + "code 0003\nline 0000 0003 1\n", "line 4: record after"},
      {"lower-case address", HEAD + "line 000a 000b 1\ncode 000B\n", "line 3: not a four-digit"},
      {"empty range", HEAD + "line 0003 0003 1\ncode 0004\n", "line 3: line ranges out of order"},
      {"overlapping ranges", HEAD + "line 0000 0004 1\nline 0003 0006 2\ncode 0006\n", "line 4: line ranges out of order"},
      {"range beyond the code", HEAD + "line 0000 0008 1\ncode 0004\n", "line 4: line range beyond"},
      {"routine number too large", HEAD + "routine 256 1 0000 p\ncode 0000\n", "line 3: number out of range"},
      {"missing name field", HEAD + "routine 0 1 0000\ncode 0000\n", "line 3: record too short"},
      {"extra word", HEAD + "code 0000 0001\n", "line 3: words after"},
      {"short checksum", HEAD + "checksum 1234\ncode 0000\n", "line 3: not one checksum"},
      {"two checksums", HEAD + "checksum 00000000\nchecksum 00000000\ncode 0000\n", "line 4: not one checksum"},
      {"unknown record", HEAD + "label 0000\ncode 0000\n", "line 3: unknown record"},
      // Version 2's records are not version 1's; their references must hold.
      {"a type record in version 1", HEAD + "type 1 integer\ncode 0000\n", "line 3: unknown record"},
      {"types out of order", HEAD2 + "type 2 integer\ncode 0000\n", "line 3: types out of order"},
      {"unknown kind of type", HEAD2 + "type 1 real\ncode 0000\n", "line 3: unknown kind of type"},
      {"field without its record", HEAD2 + "type 1 integer\nfield 1 0 1 v\ncode 0000\n", "line 4: field not after"},
      {"a type no record has", HEAD2 + "type 1 set 2\ncode 0000\n", "line 4: a type number that no"},
      {"a variable of no type", HEAD2 + "var 0 local 8 1 i\ncode 0000\n", "line 4: a type number that no"},
      {"unknown kind of variable", HEAD2 + "type 1 integer\nvar 0 global 8 1 i\ncode 0000\n",
       "line 4: unknown kind of variable"},
      {"statements out of order", HEAD2 + "stmt 0003 1\nstmt 0003 2\ncode 0004\n", "line 4: statements out of order"},
      {"statement beyond the code", HEAD2 + "stmt 0004 1\ncode 0004\n", "line 4: statement beyond"},
      {"a bound that is no number", HEAD2 + "type 1 integer\ntype 2 subrange 1 - 3\ncode 0000\n", "line 4: not a number"},
  };
  for (const auto& C : CASES) {
    try {
      READMAP(C.TEXT);
      ADD_FAILURE() << C.WHAT << ": accepted";
    } catch (const MAPFORMATERROR& E) {
      EXPECT_EQ(std::string(E.what()).rfind(C.REASON, 0), 0u) << C.WHAT << ": " << E.what();
    }
  }
}

}  // namespace
