/*
 * Writes source maps, reads them back and answers questions about them. The writers emit one
 * record each or a group, with WRITEMAPHEAD first and WRITEMAPEND last; they check nothing, so the
 * caller must supply the order that READMAP demands. READMAP splits each line into a MAPRECORD,
 * checks it and appends it to a SOURCEMAP, leaving to the end the checks that need the whole map.
 * LINEOF relies on the ascending line ranges enforced there, MAPPARENT on the code order of the
 * routines. MAPFITS compares a map with a loaded image, using CODECHECKSUM for the code itself.
 */
#include "objfile/srcmap.h"

#include <algorithm>
#include <array>
#include <iomanip>
#include <sstream>

#include "objfile/instructions.h"

MAPFORMATERROR::MAPFORMATERROR(int FRECORDNO, const std::string& WHAT)
    : std::runtime_error("line " + std::to_string(FRECORDNO) + ": " + WHAT), RECORDNO(FRECORDNO) {}

namespace {

// Shared by WRITEMAPHEAD and READMAP; the version digit follows the final blank.
constexpr const char* MAPHEAD = "korvalen map ";

// Indexed by MAPTYPEKIND when writing, and the index found is cast back when reading, so the order
// must match the enumeration.
constexpr const char* TYPEWORDS[] = {"integer", "char", "boolean", "text", "enum",
                                     "subrange", "array", "record", "set", "pointer"};
// In the order of MAPVARKIND, for the same reason.
constexpr const char* VARWORDS[] = {"local", "value", "var", "result"};

template <std::size_t N>
int WORDINDEX(const char* const (&WORDS)[N], const std::string& W) {
  for (std::size_t I = 0; I < N; ++I)
    if (W == WORDS[I]) return static_cast<int>(I);
  return -1;
}

// The words of one record, read in order; every reader step names the
// record when the word is missing or malformed.
struct MAPRECORD {
  std::vector<std::string> WORDS;
  // Word 0 is the kind of record, which READMAP looks at itself.
  std::size_t NEXT = 1;
  int RECORDNO;

  // Returns a reference into WORDS, good while this record lives. The word may be empty, as the
  // name of a routine without one is.
  const std::string& WORD() {
    if (NEXT >= WORDS.size()) throw MAPFORMATERROR(RECORDNO, "record too short");
    return WORDS[NEXT++];
  }
  // Exactly four upper-case digits, so the value lies in 0 to 65535: "0040" gives 64.
  int ADDRESS() {
    const std::string& W = WORD();
    int VALUE = 0;
    if (W.size() != 4) throw MAPFORMATERROR(RECORDNO, "not a four-digit code address");
    for (char C : W) {
      const int D = C >= '0' && C <= '9' ? C - '0' : C >= 'A' && C <= 'F' ? C - 'A' + 10 : -1;
      if (D < 0) throw MAPFORMATERROR(RECORDNO, "not a four-digit code address");
      VALUE = VALUE * 16 + D;
    }
    return VALUE;
  }
  // A signed decimal number, for subrange bounds.
  int SIGNED() {
    const std::string& W = WORD();
    const std::size_t DIGITS = W.starts_with('-') ? 1 : 0;
    // Takes an optional minus and one to six digits, so stoi cannot overflow and the range is
    // -999999 to 999999. A lone "-" and a leading "+" are refused.
    if (W.size() == DIGITS || W.size() > DIGITS + 6 ||
        !std::all_of(W.begin() + static_cast<long>(DIGITS), W.end(), [](char C) { return C >= '0' && C <= '9'; }))
      throw MAPFORMATERROR(RECORDNO, "not a number");
    return std::stoi(W);
  }
  bool MORE() const { return NEXT < WORDS.size(); }
  int NUMBER(int MAX) {
    const std::string& W = WORD();
    // At most nine digits, which keeps the value within an int before it is compared with MAX.
    if (W.empty() || W.size() > 9 || !std::all_of(W.begin(), W.end(), [](char C) { return C >= '0' && C <= '9'; }))
      throw MAPFORMATERROR(RECORDNO, "not a number");
    const int VALUE = std::stoi(W);
    if (VALUE > MAX) throw MAPFORMATERROR(RECORDNO, "number out of range");
    return VALUE;
  }
  // Called after the last expected word. A trailing blank counts as one more, empty word and is
  // refused too.
  void END() {
    if (NEXT != WORDS.size()) throw MAPFORMATERROR(RECORDNO, "words after the end of the record");
  }
};

// One record, without a CR that ends it.
bool GETRECORD(std::istream& FROM, std::string& TEXT) {
  if (!std::getline(FROM, TEXT)) return false;
  if (!TEXT.empty() && TEXT.back() == '\r') TEXT.pop_back();
  return true;
}

// Each blank separates two words, so the result has at least one word and WORDS[0] exists even for
// an empty line. "routine 1 0 0000 " gives five words, the last one empty; merging or trimming
// blanks would lose the empty name.
std::vector<std::string> SPLIT(const std::string& TEXT) {
  std::vector<std::string> WORDS;
  std::size_t START = 0;
  for (;;) {
    const std::size_t BLANK = TEXT.find(' ', START);
    WORDS.push_back(TEXT.substr(START, BLANK == std::string::npos ? std::string::npos : BLANK - START));
    if (BLANK == std::string::npos) return WORDS;
    START = BLANK + 1;
  }
}

}  // namespace

void WRITEMAPHEAD(std::ostream& OUT, const std::string& SOURCE, int VERSION) {
  OUT << MAPHEAD << VERSION << "\nsource " << SOURCE << '\n';
}

// A type's number is its index plus 1, and its fields come straight after it because READMAP
// refuses a field of an older type. Statements are written as they stand: their addresses must
// already be strictly ascending for the map to be read back.
void WRITEMAPDEBUG(std::ostream& OUT, const SOURCEMAP& MAP) {
  for (std::size_t I = 0; I < MAP.TYPES.size(); ++I) {
    const MAPTYPE& T = MAP.TYPES[I];
    OUT << "type " << I + 1 << ' ' << TYPEWORDS[T.KIND];
    switch (T.KIND) {
      case TENUM:
        for (const std::string& NAME : T.NAMES) OUT << ' ' << NAME;
        break;
      case TSUBRANGE: OUT << ' ' << T.BASE << ' ' << T.MIN << ' ' << T.MAX; break;
      case TARRAY: OUT << ' ' << T.BASE << ' ' << T.ELEMENT << ' ' << T.SIZE; break;
      case TRECORD: OUT << ' ' << T.SIZE; break;
      case TSET: case TPOINTER: OUT << ' ' << T.BASE; break;
      default: break;
    }
    OUT << '\n';
    for (const MAPFIELD& F : T.FIELDS) OUT << "field " << I + 1 << ' ' << F.OFFSET << ' ' << F.TYPE << ' ' << F.NAME << '\n';
  }
  for (const MAPVAR& V : MAP.VARS)
    OUT << "var " << V.ROUTINE << ' ' << VARWORDS[V.KIND] << ' ' << V.DISPLACEMENT << ' ' << V.TYPE << ' ' << V.NAME << '\n';
  for (const MAPSTATEMENT& S : MAP.STATEMENTS) OUT << "stmt " << HEX4(S.ADDRESS) << ' ' << S.LINE << '\n';
}

// The name comes last, after its blank even when empty, so that the reader still finds a fifth
// word.
void WRITEMAPROUTINE(std::ostream& OUT, int NUMBER, int LEVEL, int ADDRESS, const std::string& NAME) {
  OUT << "routine " << NUMBER << ' ' << LEVEL << ' ';
  OUT << HEX4(ADDRESS);
  OUT << ' ' << NAME << '\n';
}

void WRITEMAPLINES(std::ostream& OUT, int FROM, int TO, int LINE) {
  OUT << "line ";
  OUT << HEX4(FROM);
  OUT << ' ';
  OUT << HEX4(TO);
  OUT << ' ' << LINE << '\n';
}

// The checksum has 32 bits, more than HEX4 shows, so its eight digits are written here from the
// top four bits down. The code record must stay last, since READMAP accepts nothing after it.
void WRITEMAPEND(std::ostream& OUT, int CODESIZE, std::uint32_t CHECKSUM) {
  const char* const DIGITS = "0123456789ABCDEF";
  OUT << "checksum ";
  for (int SHIFT = 28; SHIFT >= 0; SHIFT -= 4) OUT.put(DIGITS[(CHECKSUM >> SHIFT) & 15]);
  OUT << "\ncode ";
  OUT << HEX4(CODESIZE);
  OUT << '\n';
}

SOURCEMAP READMAP(std::istream& FROM) {
  SOURCEMAP MAP;
  std::string TEXT;
  int RECORDNO = 0;
  bool ENDED = false;
  // The whole line must match, so another version or a trailing blank is refused.
  if (!GETRECORD(FROM, TEXT) || (TEXT != std::string(MAPHEAD) + "1" && TEXT != std::string(MAPHEAD) + "2"))
    throw MAPFORMATERROR(1, "not a korvalen map");
  // The test above left only "1" or "2" as the last character.
  MAP.VERSION = TEXT.back() - '0';
  RECORDNO = 1;
  if (!GETRECORD(FROM, TEXT) || TEXT.rfind("source ", 0) != 0) throw MAPFORMATERROR(2, "no source record");
  RECORDNO = 2;
  // Cuts off the seven characters of "source " and keeps the rest unsplit, so a source name may
  // contain blanks.
  MAP.SOURCE = TEXT.substr(7);
  while (GETRECORD(FROM, TEXT)) {
    RECORDNO += 1;
    if (ENDED) throw MAPFORMATERROR(RECORDNO, "record after the code record");
    MAPRECORD R{SPLIT(TEXT), 1, RECORDNO};
    const std::string& KIND = R.WORDS[0];
    if (KIND == "routine") {
      MAPROUTINE ROUTINE;
      ROUTINE.NUMBER = R.NUMBER(255);
      ROUTINE.LEVEL = R.NUMBER(255);
      ROUTINE.ADDRESS = R.ADDRESS();
      ROUTINE.NAME = R.WORD();
      R.END();
      MAP.ROUTINES.push_back(ROUTINE);
    } else if (KIND == "line") {
      MAPLINES L;
      L.FROM = R.ADDRESS();
      L.TO = R.ADDRESS();
      L.LINE = R.NUMBER(1'000'000'000);
      R.END();
      // Ranges may touch but not overlap: after 0000 0007 a range may start at 0007, not at 0006.
      // An empty range is refused as well. LINEOF's binary search depends on this order.
      if (L.TO <= L.FROM || (!MAP.LINES.empty() && L.FROM < MAP.LINES.back().TO))
        throw MAPFORMATERROR(RECORDNO, "line ranges out of order");
      MAP.LINES.push_back(L);
    } else if (MAP.VERSION >= 2 && KIND == "type") {
      // Each type must carry the next number, the first being 1; this keeps type N at TYPES[N -
      // 1].
      if (R.NUMBER(1'000'000) != static_cast<int>(MAP.TYPES.size()) + 1)
        throw MAPFORMATERROR(RECORDNO, "types out of order");
      MAPTYPE T;
      const int K = WORDINDEX(TYPEWORDS, R.WORD());
      if (K < 0) throw MAPFORMATERROR(RECORDNO, "unknown kind of type");
      T.KIND = static_cast<MAPTYPEKIND>(K);
      switch (T.KIND) {
        case TENUM:
          while (R.MORE()) T.NAMES.push_back(R.WORD());
          break;
        case TSUBRANGE:
          T.BASE = R.NUMBER(1'000'000);
          T.MIN = R.SIGNED();
          T.MAX = R.SIGNED();
          break;
        case TARRAY:
          T.BASE = R.NUMBER(1'000'000);
          T.ELEMENT = R.NUMBER(1'000'000);
          T.SIZE = R.NUMBER(65535);
          break;
        case TRECORD: T.SIZE = R.NUMBER(65535); break;
        case TSET: T.BASE = R.NUMBER(1'000'000); break;
        case TPOINTER: T.BASE = R.NUMBER(1'000'000); break;
        default: break;
      }
      R.END();
      MAP.TYPES.push_back(T);
    } else if (MAP.VERSION >= 2 && KIND == "field") {
      const int OF = R.NUMBER(1'000'000);
      if (OF != static_cast<int>(MAP.TYPES.size()) || MAP.TYPES.back().KIND != TRECORD)
        throw MAPFORMATERROR(RECORDNO, "field not after its record");
      MAPFIELD F;
      F.OFFSET = R.NUMBER(65535);
      F.TYPE = R.NUMBER(1'000'000);
      F.NAME = R.WORD();
      R.END();
      MAP.TYPES.back().FIELDS.push_back(F);
    } else if (MAP.VERSION >= 2 && KIND == "var") {
      MAPVAR V;
      V.ROUTINE = R.NUMBER(255);
      const int K = WORDINDEX(VARWORDS, R.WORD());
      if (K < 0) throw MAPFORMATERROR(RECORDNO, "unknown kind of variable");
      V.KIND = static_cast<MAPVARKIND>(K);
      V.DISPLACEMENT = R.NUMBER(65535);
      V.TYPE = R.NUMBER(1'000'000);
      V.NAME = R.WORD();
      R.END();
      MAP.VARS.push_back(V);
    } else if (MAP.VERSION >= 2 && KIND == "stmt") {
      MAPSTATEMENT S;
      S.ADDRESS = R.ADDRESS();
      S.LINE = R.NUMBER(1'000'000'000);
      R.END();
      // Stricter than for lines: two statements may not start at the same address.
      if (!MAP.STATEMENTS.empty() && S.ADDRESS <= MAP.STATEMENTS.back().ADDRESS)
        throw MAPFORMATERROR(RECORDNO, "statements out of order");
      MAP.STATEMENTS.push_back(S);
    } else if (KIND == "checksum") {
      const std::string& W = R.WORD();
      R.END();
      // Also refuses a second checksum record. Eight hexadecimal digits fit 32 bits, so the stoul
      // below can neither fail nor lose bits.
      if (MAP.HASCHECKSUM || W.size() != 8 || W.find_first_not_of("0123456789ABCDEF") != std::string::npos)
        throw MAPFORMATERROR(RECORDNO, "not one checksum of eight hexadecimal digits");
      MAP.CHECKSUM = static_cast<std::uint32_t>(std::stoul(W, nullptr, 16));
      MAP.HASCHECKSUM = true;
    } else if (KIND == "code") {
      MAP.CODESIZE = R.ADDRESS();
      R.END();
      // TO is exclusive and may equal the code size. Only the last range needs testing, because
      // the ranges ascend.
      if (!MAP.LINES.empty() && MAP.LINES.back().TO > MAP.CODESIZE)
        throw MAPFORMATERROR(RECORDNO, "line range beyond the code");
      ENDED = true;
    } else {
      throw MAPFORMATERROR(RECORDNO, "unknown record");
    }
  }
  if (FROM.bad()) throw MAPFORMATERROR(RECORDNO + 1, "read failure");
  // Tells a map that was cut short from a complete one.
  if (!ENDED) throw MAPFORMATERROR(RECORDNO + 1, "no code record");
  // Types may name later types; each must exist (a pointer's 0: none).
  const int NTYPES = static_cast<int>(MAP.TYPES.size());
  // With 5 types, numbers 1 to 5 are known and 6 is not; 0 passes only where NONE is set, for a
  // pointer's target. This has to wait until the records are read, when NTYPES is final.
  const auto KNOWN = [&](int N, bool NONE) { return (N >= 1 && N <= NTYPES) || (NONE && N == 0); };
  bool GOOD = true;
  for (const MAPTYPE& T : MAP.TYPES) {
    if (T.KIND == TSUBRANGE || T.KIND == TSET || T.KIND == TARRAY || T.KIND == TPOINTER)
      GOOD = GOOD && KNOWN(T.BASE, T.KIND == TPOINTER);
    if (T.KIND == TARRAY) GOOD = GOOD && KNOWN(T.ELEMENT, false);
    for (const MAPFIELD& F : T.FIELDS) GOOD = GOOD && KNOWN(F.TYPE, false);
  }
  for (const MAPVAR& V : MAP.VARS) GOOD = GOOD && KNOWN(V.TYPE, false);
  if (!GOOD) throw MAPFORMATERROR(RECORDNO, "a type number that no type record has");
  // A statement needs a code byte at its start, so an address equal to the code size is refused.
  // The last one has the highest address and stands for the rest.
  if (!MAP.STATEMENTS.empty() && MAP.STATEMENTS.back().ADDRESS >= MAP.CODESIZE)
    throw MAPFORMATERROR(RECORDNO, "statement beyond the code");
  return MAP;
}

SOURCEMAP READMAP(const std::string& TEXT) {
  std::istringstream FROM(TEXT);
  return READMAP(FROM);
}

int LINEOF(const SOURCEMAP& MAP, int ADDRESS) {
  // The first range ending past the address is the only one that can hold it.
  const auto IT = std::upper_bound(MAP.LINES.begin(), MAP.LINES.end(), ADDRESS,
                                   [](int A, const MAPLINES& L) { return A < L.TO; });
  // The range found may start after the address, when the address lies in a gap. With ranges 0 to
  // 7 and 10 to 15, address 8 finds the second, whose FROM is 10, and the answer is 0.
  return IT != MAP.LINES.end() && IT->FROM <= ADDRESS ? IT->LINE : 0;
}

// Works through a table that gives the effect of one byte at once instead of bit by bit. With N of
// 0 it returns BEFORE unchanged.
std::uint32_t CODECHECKSUM(const std::uint8_t* CODE, std::size_t N, std::uint32_t BEFORE) {
  // Built once, on the first call.
  static const std::array<std::uint32_t, 256> TABLE = [] {
    std::array<std::uint32_t, 256> T{};
    for (std::uint32_t B = 0; B < 256; ++B) {
      std::uint32_t C = B;
      // Eight steps, one for each bit, lowest first; the polynomial is in reflected form to match.
      for (int K = 0; K < 8; ++K) C = (C & 1) != 0 ? 0xEDB88320u ^ (C >> 1) : C >> 1;
      T[B] = C;
    }
    return T;
  }();
  // Undoes the complement of the previous call's result, so the checksum of A passed as BEFORE for
  // B equals the checksum of A and B together. For the first call, 0 becomes all ones, the usual
  // CRC-32 start.
  std::uint32_t C = ~BEFORE;
  for (std::size_t I = 0; I < N; ++I) C = TABLE[(C ^ CODE[I]) & 0xFF] ^ (C >> 8);
  return ~C;
}

// Siblings and deeper routines in between are passed over: with levels 2, 2, 1 in code order, the
// parent of index 0 is index 2.
int MAPPARENT(const SOURCEMAP& MAP, std::size_t I) {
  for (std::size_t J = I + 1; J < MAP.ROUTINES.size(); ++J)
    if (MAP.ROUTINES[J].LEVEL == MAP.ROUTINES[I].LEVEL - 1) return static_cast<int>(J);
  return -1;
}

// Compares sizes and routines first and computes the checksum only if they agree. Routines are
// compared index by index, so they must stand in the same order in both.
bool MAPFITS(const SOURCEMAP& MAP, const OBJIMAGE& IMAGE) {
  if (MAP.CODESIZE != static_cast<int>(IMAGE.CODE.size()) || MAP.ROUTINES.size() != IMAGE.ROUTINES.size())
    return false;
  for (std::size_t I = 0; I < MAP.ROUTINES.size(); ++I) {
    std::string NAME = IMAGE.ROUTINES[I].NAME;
    // Entry records hold eight characters, padded with blanks, while the map holds the bare name:
    // "fib     " is cut after index 2. For an all-blank name the search gives npos, npos + 1 wraps
    // to 0 and the whole name goes, which matches an unnamed routine.
    NAME.erase(NAME.find_last_not_of(' ') + 1);
    if (MAP.ROUTINES[I].NUMBER != IMAGE.ROUTINES[I].NUMBER || MAP.ROUTINES[I].ADDRESS != IMAGE.ROUTINES[I].ADDRESS ||
        MAP.ROUTINES[I].NAME != NAME)
      return false;
  }
  // Without a checksum record the comparisons above decide alone.
  return !MAP.HASCHECKSUM || MAP.CHECKSUM == CODECHECKSUM(IMAGE.CODE.data(), IMAGE.CODE.size());
}
