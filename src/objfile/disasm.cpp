// Listing layout (all addresses four hexadecimal digits):
//
//   routine   1  square    entry 0000  length 21      one line per entry record
//   routine   0  p         entry 0015  length 39
//   end P9                                            or "end P1010000 (compilation failed)",
//                                                     "end missing" for a partly read file
//   code of routine 1 square at 0000                  one section per piece, address order
//     0000  B5 00 02                    ENT   2
//     0003  62 08                       LODW  ld=2 d=8
//     0005  B6 FF FF 00 01 00 14        XJP   min=-1 max=1 else -> 0014
//     000C  00 12                             case -1 -> 0012
//     000E  00 00                             case 0 none
//
// Columns: address, the instruction's bytes (at most 9 to a line; longer
// LDCM strings continue on lines of their own, each XJP table entry gets one
// line with its value), mnemonic, operands. Operands: "ld=L d=D" for frame
// addressing, "ld=L" (MST), "ld=L size=S" (MSTF), the constant of LDCS,
// "-> AAAA" for code addresses ("none" for an XJP 0), the standard procedure's
// name for CSP, number and name for CUP/CUPS, "N 'text'" for LDCM (characters
// outside blank..tilde as #code), "[members]" for LDCP with runs as a..b,
// "n=N m=M" for MOVF, decimal for every other word or byte. Bytes that do not
// decode are listed raw from there to the piece's end, marked "??".
#include "objfile/disasm.h"

#include <cstdint>
#include <iomanip>
#include <sstream>

#include "objfile/instructions.h"

namespace {

std::string HEX(int VALUE, int DIGITS) {
  std::ostringstream S;
  S << std::uppercase << std::hex << std::setw(DIGITS) << std::setfill('0') << VALUE;
  return S.str();
}
// An operand word of the code, high byte first, as the object file holds it.
int OPERANDWORD(const OBJIMAGE& IMAGE, int A) { return IMAGE.CODE[A] * 256 + IMAGE.CODE[A + 1]; }
// Case bounds are 16-bit two's complement, so FFFF is -1.
int SIGNEDOPERAND(const OBJIMAGE& IMAGE, int A) { return static_cast<std::int16_t>(OPERANDWORD(IMAGE, A)); }

std::string TRIMMED(const std::string& TEXT) {
  const std::size_t LAST = TEXT.find_last_not_of(' ');
  return LAST == std::string::npos ? "" : TEXT.substr(0, LAST + 1);
}

// What starts at an address of a piece: an instruction of LENGTH bytes, or
// the FAULT that makes the bytes there no instruction.
struct DECODED {
  const INSTRUCTION* INS = nullptr;
  int LENGTH = 0;
  std::string FAULT;
};

// The table part of XJP: bounds, otherwise slot, entries from offset 7.
constexpr int XJPHEAD = 7;

DECODED DECODEAT(const OBJIMAGE& IMAGE, const OBJPIECE& PIECE, int A) {
  DECODED D;
  D.INS = DECODE(IMAGE.CODE[A]);
  if (D.INS == nullptr) {
    D.FAULT = "unknown opcode " + HEX(IMAGE.CODE[A], 2);
    return D;
  }
  const std::string PAST =
      std::string(D.INS->MNEMONIC) + " runs past the end of routine " + std::to_string(PIECE.NUMBER);
  // The variable-length instructions need their counts in range before the
  // length can be known.
  if (D.INS->KIND == INLINESTR) {
    if (A + 2 > PIECE.END) D.FAULT = PAST;
    else D.LENGTH = 2 + IMAGE.CODE[A + 1];
  } else if (D.INS->KIND == CASETABLE) {
    if (A + XJPHEAD > PIECE.END) {
      D.FAULT = PAST;
    } else {
      const int MIN = SIGNEDOPERAND(IMAGE, A + 1), MAX = SIGNEDOPERAND(IMAGE, A + 3);
      if (MAX < MIN) D.FAULT = "XJP max " + std::to_string(MAX) + " below min " + std::to_string(MIN);
      else D.LENGTH = XJPHEAD + 2 * (MAX - MIN + 1);
    }
  } else {
    D.LENGTH = D.INS->LENGTH;
  }
  if (D.FAULT.empty() && A + D.LENGTH > PIECE.END) D.FAULT = PAST;
  return D;
}

std::string TARGET(int ADDRESS) { return ADDRESS == 0 ? "none" : "-> " + HEX4(ADDRESS); }

std::string ROUTINEREF(const OBJIMAGE& IMAGE, int NUMBER) {
  const OBJROUTINE* R = FINDROUTINE(IMAGE, NUMBER);
  if (R == nullptr) return std::to_string(NUMBER) + " (no entry)";
  const std::string NAME = TRIMMED(R->NAME);
  return std::to_string(NUMBER) + (NAME.empty() ? "" : " " + NAME);
}

std::string SETTEXT(const OBJIMAGE& IMAGE, int A) {
  std::vector<int> MEMBERS;
  for (int E = 0; E < 64; ++E)
    if (IMAGE.CODE[A + 1 + E / 8] & (0x80 >> (E % 8))) MEMBERS.push_back(E);
  std::string TEXT = "[";
  for (std::size_t I = 0; I < MEMBERS.size();) {
    std::size_t J = I;
    while (J + 1 < MEMBERS.size() && MEMBERS[J + 1] == MEMBERS[J] + 1) ++J;
    if (I > 0) TEXT += ",";
    TEXT += std::to_string(MEMBERS[I]);
    if (J == I + 1) TEXT += "," + std::to_string(MEMBERS[J]);
    if (J > I + 1) TEXT += ".." + std::to_string(MEMBERS[J]);
    I = J + 1;
  }
  return TEXT + "]";
}

// Written the way a source would spell it, so blanks and quotes stay visible.
std::string QUOTED(const OBJIMAGE& IMAGE, int FROM, int COUNT) {
  std::string TEXT;
  bool INSIDE = false;
  for (int I = FROM; I < FROM + COUNT; ++I) {
    const int C = IMAGE.CODE[I];
    const bool PRINTABLE = C >= ' ' && C <= '~';
    if (PRINTABLE != INSIDE) TEXT += '\'';
    INSIDE = PRINTABLE;
    if (!PRINTABLE) TEXT += "#" + std::to_string(C);
    else TEXT += C == '\'' ? std::string("''") : std::string(1, static_cast<char>(C));
  }
  if (INSIDE) TEXT += '\'';
  return TEXT.empty() ? "''" : TEXT;
}

std::string OPERANDTEXT(const OBJIMAGE& IMAGE, int A, const INSTRUCTION& INS) {
  const int LOW = IMAGE.CODE[A] & 0x0F;
  if (INS.PACKED) {
    if (INS.OP == LDCS) return std::to_string(LOW);
    const std::string LD = "ld=" + std::to_string(LOW);
    if (INS.OP == MST) return LD;
    if (INS.OP == MSTF) return LD + " size=" + std::to_string(IMAGE.CODE[A + 1]);
    if (INS.OP == LDAW) return LD + " d=" + std::to_string(OPERANDWORD(IMAGE, A + 1));
    return LD + " d=" + std::to_string(IMAGE.CODE[A + 1]);
  }
  switch (INS.KIND) {
    case NOOPERAND:
      return "";
    case BYTEOP: {
      const int B = IMAGE.CODE[A + 1];
      if (INS.OP == CSP) return B < NRSTDPROCS ? STDPROCNAMES[B] : std::to_string(B) + " (unknown)";
      if (INS.OP == CUP || INS.OP == CUPS) return ROUTINEREF(IMAGE, B);
      return std::to_string(B);
    }
    case WORDOP:
      return std::to_string(OPERANDWORD(IMAGE, A + 1));
    case ADDROP:
      return TARGET(OPERANDWORD(IMAGE, A + 1));
    case TWOWORDS:
      return "n=" + std::to_string(OPERANDWORD(IMAGE, A + 1)) + " m=" + std::to_string(OPERANDWORD(IMAGE, A + 3));
    case SETBYTES:
      return SETTEXT(IMAGE, A);
    case INLINESTR:
      return std::to_string(IMAGE.CODE[A + 1]) + " " + QUOTED(IMAGE, A + 2, IMAGE.CODE[A + 1]);
    case CASETABLE:
      return "min=" + std::to_string(SIGNEDOPERAND(IMAGE, A + 1)) + " max=" + std::to_string(SIGNEDOPERAND(IMAGE, A + 3)) +
             " else " + TARGET(OPERANDWORD(IMAGE, A + 5));
  }
  return "";
}

constexpr int ROWBYTES = 9;  // LDCP, the longest fixed-length instruction, fits one line

void ROW(std::ostringstream& OUT, const OBJIMAGE& IMAGE, int A, int COUNT, const std::string& MNEMONIC,
          const std::string& OPERANDS) {
  std::string BYTES;
  for (int I = A; I < A + COUNT; ++I) BYTES += (I > A ? " " : "") + HEX(IMAGE.CODE[I], 2);
  std::ostringstream L;
  L << "  " << HEX4(A) << "  " << std::left << std::setw(3 * ROWBYTES - 1) << BYTES << "  " << std::setw(5)
    << MNEMONIC << " " << OPERANDS;
  const std::string TEXT = L.str();
  OUT << TEXT.substr(0, TEXT.find_last_not_of(' ') + 1) << '\n';
}

// Bytes FROM..TO-1 in rows, the first row marked with MARK.
void RAWROWS(std::ostringstream& OUT, const OBJIMAGE& IMAGE, int FROM, int TO, const std::string& MARK) {
  for (int A = FROM; A < TO; A += ROWBYTES) ROW(OUT, IMAGE, A, std::min(ROWBYTES, TO - A), A == FROM ? MARK : "", "");
}

void INSTRUCTIONLINES(std::ostringstream& OUT, const OBJIMAGE& IMAGE, int A, const DECODED& D) {
  const INSTRUCTION& INS = *D.INS;
  if (INS.KIND == CASETABLE) {
    ROW(OUT, IMAGE, A, XJPHEAD, INS.MNEMONIC, OPERANDTEXT(IMAGE, A, INS));
    const int MIN = SIGNEDOPERAND(IMAGE, A + 1);
    for (int E = A + XJPHEAD, VALUE = MIN; E < A + D.LENGTH; E += 2, ++VALUE)
      ROW(OUT, IMAGE, E, 2, "", "case " + std::to_string(VALUE) + " " + TARGET(OPERANDWORD(IMAGE, E)));
    return;
  }
  ROW(OUT, IMAGE, A, std::min(D.LENGTH, ROWBYTES), INS.MNEMONIC, OPERANDTEXT(IMAGE, A, INS));
  if (D.LENGTH > ROWBYTES) RAWROWS(OUT, IMAGE, A + ROWBYTES, A + D.LENGTH, "");
}

}  // namespace

OBJCODEERROR::OBJCODEERROR(int FADDRESS, const std::string& WHAT)
    : std::runtime_error("address " + HEX4(FADDRESS) + ": " + WHAT), ADDRESS(FADDRESS) {}

std::vector<OBJPIECE> ROUTINEPIECES(const OBJIMAGE& IMAGE) {
  std::vector<OBJPIECE> PIECES;
  for (std::size_t I = 0; I < IMAGE.ROUTINES.size(); ++I) {
    const OBJROUTINE& R = IMAGE.ROUTINES[I];
    const int END = I + 1 < IMAGE.ROUTINES.size() ? IMAGE.ROUTINES[I + 1].ADDRESS : static_cast<int>(IMAGE.CODE.size());
    PIECES.push_back({R.NUMBER, R.NAME, R.ADDRESS, END});
  }
  return PIECES;
}

std::vector<std::uint8_t> ROUTINECODE(const OBJIMAGE& IMAGE, int NUMBER) {
  for (const OBJPIECE& PIECE : ROUTINEPIECES(IMAGE))
    if (PIECE.NUMBER == NUMBER) return {IMAGE.CODE.begin() + PIECE.START, IMAGE.CODE.begin() + PIECE.END};
  return {};
}

std::string DISASSEMBLE(const OBJIMAGE& IMAGE) {
  std::ostringstream OUT;
  const std::vector<OBJPIECE> PIECES = ROUTINEPIECES(IMAGE);
  for (const OBJPIECE& P : PIECES)
    OUT << "routine " << std::setw(3) << P.NUMBER << "  " << P.NAME << "  entry " << HEX4(P.START) << "  length "
        << P.END - P.START << '\n';
  OUT << (IMAGE.END == ENDSUCCESS   ? "end P9\n"
          : IMAGE.END == ENDFAILURE ? "end P1010000 (compilation failed)\n"
                                    : "end missing\n");

  const int FIRST = PIECES.empty() ? static_cast<int>(IMAGE.CODE.size()) : PIECES.front().START;
  if (FIRST > 0) {
    OUT << "\ncode outside any routine at 0000\n";
    RAWROWS(OUT, IMAGE, 0, FIRST, "??");
  }
  for (const OBJPIECE& P : PIECES) {
    const std::string NAME = TRIMMED(P.NAME);
    OUT << "\ncode of routine " << P.NUMBER << (NAME.empty() ? "" : " " + NAME) << " at " << HEX4(P.START) << '\n';
    for (int A = P.START; A < P.END;) {
      const DECODED D = DECODEAT(IMAGE, P, A);
      if (!D.FAULT.empty()) {
        RAWROWS(OUT, IMAGE, A, P.END, "??");
        break;
      }
      INSTRUCTIONLINES(OUT, IMAGE, A, D);
      A += D.LENGTH;
    }
  }
  return OUT.str();
}

std::string INSTRUCTIONTEXT(const OBJIMAGE& IMAGE, const OBJPIECE& PIECE, int ADDRESS) {
  if (ADDRESS < PIECE.START || ADDRESS >= PIECE.END) return "?? outside routine " + std::to_string(PIECE.NUMBER);
  const DECODED D = DECODEAT(IMAGE, PIECE, ADDRESS);
  if (!D.FAULT.empty()) return "?? " + D.FAULT;
  std::ostringstream TEXT;
  TEXT << std::left << std::setw(5) << D.INS->MNEMONIC << " " << OPERANDTEXT(IMAGE, ADDRESS, *D.INS);
  const std::string ROWTEXT = TEXT.str();
  return ROWTEXT.substr(0, ROWTEXT.find_last_not_of(' ') + 1);
}

void VERIFYOBJECT(const OBJIMAGE& IMAGE) {
  const int SIZE = static_cast<int>(IMAGE.CODE.size());
  if (IMAGE.END == ENDMISSING) throw OBJCODEERROR(SIZE, "no end record after the code");
  const std::vector<OBJPIECE> PIECES = ROUTINEPIECES(IMAGE);
  if (SIZE > 0 && (PIECES.empty() || PIECES.front().START > 0))
    throw OBJCODEERROR(0, "code before the first entry record");

  for (const OBJPIECE& P : PIECES) {
    // First the whole piece must decode; only then are its instruction starts
    // known for the jump targets.
    std::vector<bool> STARTS(P.END - P.START, false);
    std::vector<std::pair<int, DECODED>> CODE;
    for (int A = P.START; A < P.END;) {
      DECODED D = DECODEAT(IMAGE, P, A);
      if (!D.FAULT.empty()) throw OBJCODEERROR(A, D.FAULT);
      STARTS[A - P.START] = true;
      const int LENGTH = D.LENGTH;
      CODE.emplace_back(A, std::move(D));
      A += LENGTH;
    }
    const auto CHECKTARGET = [&](int A, const INSTRUCTION& INS, int TARGET, const char* WHAT) {
      if (TARGET < P.START || TARGET >= P.END || !STARTS[TARGET - P.START])
        throw OBJCODEERROR(A, std::string(INS.MNEMONIC) + WHAT + " target " + HEX4(TARGET) +
                                  " is not the start of an instruction of routine " + std::to_string(P.NUMBER));
    };
    for (const auto& [A, D] : CODE) {
      const INSTRUCTION& INS = *D.INS;
      if (INS.KIND == ADDROP) CHECKTARGET(A, INS, OPERANDWORD(IMAGE, A + 1), "");
      if (INS.KIND == CASETABLE) {
        // 0 is "none" both as the otherwise address and as a table entry.
        if (OPERANDWORD(IMAGE, A + 5) != 0) CHECKTARGET(A, INS, OPERANDWORD(IMAGE, A + 5), " otherwise");
        for (int E = A + XJPHEAD; E < A + D.LENGTH; E += 2)
          if (OPERANDWORD(IMAGE, E) != 0) CHECKTARGET(A, INS, OPERANDWORD(IMAGE, E), " table");
      }
      if ((INS.OP == CUP || INS.OP == CUPS) && FINDROUTINE(IMAGE, IMAGE.CODE[A + 1]) == nullptr)
        throw OBJCODEERROR(A, std::string(INS.MNEMONIC) + " calls routine " + std::to_string(IMAGE.CODE[A + 1]) +
                                  ", which has no entry record");
    }
  }
}

DUMPRESULT DUMPOBJECT(const std::string& FILETEXT) {
  DUMPRESULT RESULT;
  try {
    const OBJIMAGE IMAGE = READOBJECT(FILETEXT);
    RESULT.LISTING = DISASSEMBLE(IMAGE);
    VERIFYOBJECT(IMAGE);
  } catch (const OBJCODEERROR& E) {
    RESULT.REASON = E.what();
  } catch (const OBJFORMATERROR& E) {
    RESULT.REASON = E.what();
    // List what the records before the bad one hold: they are read again
    // with an end record supplied when they lack one.
    std::istringstream FROM(FILETEXT);
    std::string PREFIX, TEXT;
    bool ENDED = false;
    for (int RECORDNO = 1; RECORDNO < E.RECORDNO && std::getline(FROM, TEXT); ++RECORDNO) {
      PREFIX += TEXT + "\n";
      ENDED = ENDED || TEXT == "P9" || TEXT == "P1010000";
    }
    try {
      OBJIMAGE IMAGE = READOBJECT(ENDED ? PREFIX : PREFIX + "P9\n");
      if (!ENDED) IMAGE.END = ENDMISSING;
      RESULT.LISTING = DISASSEMBLE(IMAGE);
    } catch (const OBJFORMATERROR&) {
      RESULT.LISTING.clear();
    }
  }
  return RESULT;
}
