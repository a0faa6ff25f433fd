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
     "korvalen map 1\nsource p.pas\nroutine 0 1 0000 p\n"
     "line 0000 0003 3\nline 0003 0006 4\nline 0006 000C 5\nline 000C 000D 6\ncode 000D\n"},
    // inner (level 2): ENT; LODW, LDCS 1, ADI, STOW (6 bytes); RET. Then the
    // main program at 000A: ENT; MST, LDCS 3, CUP 1 (4 bytes); RET.
    {"a routine before the main program",
     "program q;\nprocedure inner(k: integer);\nbegin\n  k := k + 1\nend;\nbegin\n  inner(3)\nend.\n",
     "korvalen map 1\nsource p.pas\nroutine 1 2 0000 inner\n"
     "line 0000 0003 3\nline 0003 0009 4\nline 0009 000A 5\nroutine 0 1 000A q\n"
     "line 000A 000D 6\nline 000D 0011 7\nline 0011 0012 8\ncode 0012\n"},
    // No heading: the main program's name is empty. ENT and RET only.
    {"a main program without a name", "begin\nend.\n",
     "korvalen map 1\nsource p.pas\nroutine 0 1 0000 \nline 0000 0003 1\nline 0003 0004 2\ncode 0004\n"},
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

TEST(SourceMap, ReaderRefusesMalformedMaps) {
  const std::string HEAD = "korvalen map 1\nsource p.pas\n";
  const struct {
    const char* WHAT;
    std::string TEXT;
    const char* REASON;
  } CASES[] = {
      {"another format", "korvalen map 2\nsource p.pas\ncode 0000\n", "line 1: not a korvalen map"},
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
