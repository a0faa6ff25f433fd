/*
 * Notes each declaration and name use while the compiler runs, then turns the notes into the texts
 * and numbers of INDEX. The noting calls store identifier records and source places only: DECLFOR
 * gives a record its number in DECLS, ADDUSE records an occurrence, and NOTES keeps the links
 * between them. The first INDEXOPENROUTINE makes routine 0, the program, so it must come before
 * INDEXPROGRAM. FINISHINDEX then reads types and values through the noted records, so it must run
 * while those still live, and RESETINDEX drops the notes before another run.
 */
#include "symbols/index.h"

#include <algorithm>
#include <functional>

#include "declarations/procedures.h"
#include "listing/listing.h"
#include "listing/warnings.h"
#include "scanner/scanner.h"
#include "symbols/stdenv.h"

TOOLINDEX* INDEX;
bool NOTEFOUND;

namespace {  // this compiler's own helpers

// The notes of the run: the record behind each declaration, the routines
// open, the uses that wait for a type declared later in their section.
struct INDEXNOTES {
  // Grows in step with INDEX->DECLS, so one number picks the same declaration in both.
  std::vector<IDENTPTR> RECORDOF;  // by DECLS index
  std::unordered_map<const IDENTIFIER*, int> DECLOF;
  std::unordered_map<const IDENTIFIER*, int> ROUTINEOF;
  // The bottom entry is 0, the program; it stays until FINISHINDEX.
  std::vector<int> OPEN;  // routine numbers, the innermost last
  // Holds a number into USES, not a pointer, because the vector may move as it grows. The numbers
  // hold only until FINISHINDEX sorts USES.
  std::unordered_map<const IDENTIFIER*, int> WAITING;  // a waiter to its use
  IDENTPTR PROGRAM = nullptr;
};
INDEXNOTES NOTES;

// The scanner's identifier as a place; LINE 0 when it is not one on this line.
INDEXPLACE SYMBOLPLACE() {
  if (SY != IDENT || SYMSTART < 1) return {};
  const int FIRST = PLACECOLUMN(SYMSTART);
  // LAST is inclusive: a name of 3 characters at column 5 covers 5 to 7. The max keeps LAST from
  // falling before FIRST.
  return {LINECOUNT, FIRST, FIRST + std::max(IDLENGTH, 1) - 1};
}

// Where the scanner stands, for an extent's end.
void HERE(int& LINE, int& COLUMN) {
  LINE = LINECOUNT;
  COLUMN = SYMSTART >= 1 ? PLACECOLUMN(SYMSTART) : 1;
}

// The DECLS entry of FCP, made on its first note (a standard name's on its
// first use).
int DECLFOR(IDENTPTR FCP) {
  // The key is the record's address, not its name, so namesakes in different scopes get entries of
  // their own.
  if (const auto AT = NOTES.DECLOF.find(FCP); AT != NOTES.DECLOF.end()) return AT->second;
  const int N = static_cast<int>(INDEX->DECLS.size());
  INDEXDECL& D = INDEX->DECLS.emplace_back();
  // A declaration line of 0 marks a standard name, which gets no place and belongs to routine 0.
  D.STANDARD = FCP->DECLLINE == 0;
  D.ROUTINE = D.STANDARD || NOTES.OPEN.empty() ? 0 : NOTES.OPEN.back();
  if (!D.STANDARD) {
    const int LENGTH = static_cast<int>(SPELLINGOF(FCP).size());
    D.PLACE = {FCP->DECLLINE, FCP->DECLCOL, FCP->DECLCOL + std::max(LENGTH, 1) - 1};
  }
  NOTES.RECORDOF.push_back(FCP);
  NOTES.DECLOF.emplace(FCP, N);
  return N;
}

// A use at PLACE; a second note at the same place (a quiet lookup, then the
// declaration or the real one) takes the first one's room.
void ADDUSE(const INDEXPLACE& PLACE, int DECL) {
  if (PLACE.LINE == 0) return;
  std::vector<INDEXUSE>& USES = INDEX->USES;
  // Only the last use is compared; repeats further apart are merged in FINISHINDEX. A DECL of -1
  // does not overwrite a declaration already found.
  if (!USES.empty() && USES.back().PLACE.LINE == PLACE.LINE && USES.back().PLACE.FIRST == PLACE.FIRST) {
    if (DECL >= 0) USES.back().DECL = DECL;
    return;
  }
  USES.push_back({PLACE, DECL});
}

// The texts of the finished run.

struct TEXTS {
  std::unordered_map<const STRUCTURE*, std::string> TYPENAMES;
  std::unordered_map<const STRUCTURE*, int> RECORDS;
};

std::string TYPETEXT(const TEXTS& T, STRUCTPTR LSP, int DEPTH, bool EXPAND = false);

// The fields of record LSP in declaration order.
std::vector<IDENTPTR> FIELDSOF(STRUCTPTR LSP) {
  // The fields hang in a search tree with namesakes chained on DUPLINK, so the walk yields tree
  // order. Sorting by DECLS number restores the order of declaration; a field without a note
  // counts as 0.
  std::vector<IDENTPTR> FIELDS;
  std::function<void(IDENTPTR)> WALK = [&](IDENTPTR P) {
    if (P == nullptr) return;
    WALK(P->LLINK);
    for (IDENTPTR LCP = P; LCP != nullptr; LCP = LCP->DUPLINK) FIELDS.push_back(LCP);
    WALK(P->RLINK);
  };
  WALK(LSP->FSTFLD);
  const auto ORDER = [](IDENTPTR F) {
    const auto AT = NOTES.DECLOF.find(F);
    return AT == NOTES.DECLOF.end() ? 0 : AT->second;
  };
  std::stable_sort(FIELDS.begin(), FIELDS.end(), [&](IDENTPTR A, IDENTPTR B) { return ORDER(A) < ORDER(B); });
  return FIELDS;
}

// EXPAND holds for the outermost type alone and is not passed on: parts that have a name are
// written by it, so a record that points to itself by name does not recurse.
std::string TYPETEXT(const TEXTS& T, STRUCTPTR LSP, int DEPTH, bool EXPAND) {
  if (LSP == nullptr) return "?";
  if (!EXPAND)
    if (const auto NAME = T.TYPENAMES.find(LSP); NAME != T.TYPENAMES.end()) return NAME->second;
  // Unnamed types nest to depth 3 and are cut off at depth 4, which bounds the text and the
  // recursion.
  if (DEPTH > 3) return "...";
  switch (LSP->FORM) {
    case SCALAR: {
      std::vector<std::string> NAMES;
      // The chain runs from the last constant to the first (GETBOUNDS takes the maximum from its
      // head), so the names are collected and then written backwards.
      for (IDENTPTR LCP = LSP->FSTFLD; LCP != nullptr; LCP = LCP->NEXT) NAMES.push_back(SPELLINGOF(LCP));
      std::string TEXT = "(";
      for (auto NAME = NAMES.rbegin(); NAME != NAMES.rend(); ++NAME)
        TEXT += (NAME == NAMES.rbegin() ? "" : ", ") + *NAME;
      return TEXT + ")";
    }
    case SUBRANGE:
      if (LSP->STYPE == nullptr) return std::to_string(LSP->MIN) + ".." + std::to_string(LSP->MAX);
      return VALUETEXT(LSP, LSP->MIN) + ".." + VALUETEXT(LSP, LSP->MAX);
    case POINTER:
      return LSP == NILPTR ? "nil" : "^" + TYPETEXT(T, LSP->STYPE, DEPTH + 1);
    case POWER:
      return "set of " + TYPETEXT(T, LSP->STYPE, DEPTH + 1);
    case ARRAYS:
      if (LSP->INDEXTYPE == nullptr) return "a string of " + std::to_string(LSP->SIZE) + " characters";
      return "array [" + TYPETEXT(T, LSP->INDEXTYPE, DEPTH + 1) + "] of " + TYPETEXT(T, LSP->STYPE, DEPTH + 1);
    case RECORDS: {
      std::string TEXT = "record";
      bool FIRST = true;
      for (IDENTPTR F : FIELDSOF(LSP)) {
        TEXT += (FIRST ? " " : "; ") + SPELLINGOF(F) + ": " + TYPETEXT(T, F->IDTYPE, DEPTH + 1);
        FIRST = false;
      }
      return TEXT + " end";
    }
    case FILES:
      return "text";
  }
  return "?";
}

// A constant's value as the program writes it.
std::string VALUEOF(IDENTPTR LCP) {
  const STRUCTPTR LSP = LCP->IDTYPE;
  if (LSP == nullptr) return "?";
  if (LSP == NILPTR) return "nil";
  if (LSP->FORM == ARRAYS) {
    std::string TEXT = "'";
    // A string is a chain of pieces; each gives at most STRGLGTH characters, even where its SLGTH
    // is larger.
    for (CONSTPTR P = LCP->VALUES.VALP; P != nullptr; P = P->SPTR)
      for (int I = 0; I < P->SLGTH && I < STRGLGTH; ++I) {
        const char C = static_cast<char>(P->SVAL[static_cast<std::size_t>(I)]);
        // A quote inside the string is doubled, as in 'don''t'.
        TEXT += C == '\'' ? std::string("''") : std::string(1, C);
      }
    return TEXT + "'";
  }
  if (LSP->FORM == POWER) {
    std::string TEXT = "[";
    const INTSET BITS = LCP->VALUES.VALP != nullptr ? LCP->VALUES.VALP->PVAL : 0;
    for (int I = 0; I <= SETMAX; ++I)
      if ((BITS >> I) & 1) TEXT += (TEXT.size() > 1 ? ", " : "") + std::to_string(I);
    return TEXT + "]";
  }
  if (LSP->FORM > SUBRANGE) return "?";
  return VALUETEXT(LSP, LCP->VALUES.IVAL);
}

DECLKINDOF KINDOF(IDENTPTR LCP) {
  switch (LCP->KLASS) {
    case TYPES: return DECLKINDOF::TYPE;
    case KONST: return DECLKINDOF::CONSTANT;
    case VARS:
      if ((LCP->USES & PARAMETER) == 0) return DECLKINDOF::VARIABLE;
      return LCP->VKIND == FORMAL ? DECLKINDOF::VARPARAMETER : DECLKINDOF::VALUEPARAMETER;
    case FIELD: return DECLKINDOF::FIELD;
    // The program's record is of class PROC too; only its address tells it apart.
    case PROC: return LCP == NOTES.PROGRAM ? DECLKINDOF::PROGRAM : DECLKINDOF::PROCEDURE;
    case FUNC: return DECLKINDOF::FUNCTION;
  }
  return DECLKINDOF::VARIABLE;
}

}  // namespace

void INDEXDECLARE(IDENTPTR FCP) {
  const int N = DECLFOR(FCP);
  const INDEXDECL& D = INDEX->DECLS[static_cast<std::size_t>(N)];
  if (!D.STANDARD) ADDUSE(D.PLACE, N);
}

void INDEXUSEOF(IDENTPTR FCP) {
  const INDEXPLACE PLACE = SYMBOLPLACE();
  if (PLACE.LINE == 0) return;
  // The place is the scanner's current symbol, so the call must come before INSYMBOL moves on. A
  // record with a blank name counts as undeclared.
  ADDUSE(PLACE, FCP == nullptr || FCP->NAME == BLANKALPHA ? -1 : DECLFOR(FCP));
}

void INDEXWAIT(IDENTPTR WAITER) {
  if (!INDEX->USES.empty()) NOTES.WAITING[WAITER] = static_cast<int>(INDEX->USES.size()) - 1;
}

void INDEXBIND(IDENTPTR WAITER, IDENTPTR FCP) {
  if (const auto AT = NOTES.WAITING.find(WAITER); AT != NOTES.WAITING.end())
    INDEX->USES[static_cast<std::size_t>(AT->second)].DECL = DECLFOR(FCP);
}

void INDEXPROGRAM(IDENTPTR FCP) {
  NOTES.PROGRAM = FCP;
  if (SY != IDENT || SYMSTART < 1) return;
  // The place must be set before DECLFOR, which would take a line of 0 for a standard name.
  FCP->DECLLINE = LINECOUNT;
  FCP->DECLCOL = static_cast<std::uint16_t>(PLACECOLUMN(SYMSTART));
  const int N = DECLFOR(FCP);
  INDEX->ROUTINES[0].DECL = N;
  INDEX->DECLS[static_cast<std::size_t>(N)].ROUTINEOF = 0;
  ADDUSE(INDEX->DECLS[static_cast<std::size_t>(N)].PLACE, N);
}

void INDEXOPENROUTINE(IDENTPTR FCP) {
  if (NOTES.OPEN.empty()) {
    INDEX->ROUTINES.assign(1, {});
    INDEX->ROUTINES[0].EXTENTS.push_back({1, 1, 0, 0});
    NOTES.OPEN.push_back(0);
    if (FCP == nullptr) return;
  }
  // The number is the index the new entry will get. A routine opened again after a forward
  // declaration keeps its number and parent and gains only another extent.
  auto [AT, NEW] = NOTES.ROUTINEOF.try_emplace(FCP, static_cast<int>(INDEX->ROUTINES.size()));
  if (NEW) {
    INDEXROUTINE& R = INDEX->ROUTINES.emplace_back();
    R.DECL = DECLFOR(FCP);
    R.PARENT = NOTES.OPEN.back();
    INDEX->DECLS[static_cast<std::size_t>(R.DECL)].ROUTINEOF = AT->second;
  }
  // From the name in the heading, the use noted last.
  INDEXEXTENT E;
  if (!INDEX->USES.empty()) {
    E.FROMLINE = INDEX->USES.back().PLACE.LINE;
    E.FROMCOLUMN = INDEX->USES.back().PLACE.FIRST;
  } else {
    HERE(E.FROMLINE, E.FROMCOLUMN);
  }
  INDEX->ROUTINES[static_cast<std::size_t>(AT->second)].EXTENTS.push_back(E);
  NOTES.OPEN.push_back(AT->second);
}

void INDEXCLOSEROUTINE() {
  // The program's entry is not popped here, so a close without a matching open does nothing.
  if (NOTES.OPEN.size() <= 1) return;
  INDEXEXTENT& E = INDEX->ROUTINES[static_cast<std::size_t>(NOTES.OPEN.back())].EXTENTS.back();
  HERE(E.TOLINE, E.TOCOLUMN);
  NOTES.OPEN.pop_back();
}

// The steps depend on each other: all declarations are entered before types are named, names are
// known before any text is made, and headings use the finished NAME, KIND and TYPE.
void FINISHINDEX() {
  // What the source's end left open ends past its last line.
  for (int R : NOTES.OPEN) {
    INDEXEXTENT& E = INDEX->ROUTINES[static_cast<std::size_t>(R)].EXTENTS.back();
    E.TOLINE = LINECOUNT + 1;
    E.TOCOLUMN = 1;
  }
  NOTES.OPEN.clear();
  // A declaration is noted once its type or value is read, after the uses
  // inside it: the uses go in source order, one to a place.
  std::vector<INDEXUSE>& USES = INDEX->USES;
  // The sort must be stable, so that of several notes at one place the later known declaration
  // wins below.
  std::stable_sort(USES.begin(), USES.end(), [](const INDEXUSE& A, const INDEXUSE& B) {
    return A.PLACE.LINE != B.PLACE.LINE ? A.PLACE.LINE < B.PLACE.LINE : A.PLACE.FIRST < B.PLACE.FIRST;
  });
  // Compacts in place: places 3:5 with DECL -1, 3:5 with 7 and 4:1 with 2 become 3:5 with 7 and
  // 4:1 with 2.
  std::size_t KEPT = 0;
  for (std::size_t I = 0; I < USES.size(); ++I) {
    if (KEPT > 0 && USES[KEPT - 1].PLACE.LINE == USES[I].PLACE.LINE && USES[KEPT - 1].PLACE.FIRST == USES[I].PLACE.FIRST) {
      if (USES[I].DECL >= 0) USES[KEPT - 1].DECL = USES[I].DECL;
      continue;
    }
    USES[KEPT++] = USES[I];
  }
  USES.resize(KEPT);
  // Every standard name, for completion.
  std::function<void(IDENTPTR)> STANDARDS = [&](IDENTPTR P) {
    if (P == nullptr) return;
    STANDARDS(P->LLINK);
    for (IDENTPTR LCP = P; LCP != nullptr; LCP = LCP->DUPLINK) DECLFOR(LCP);
    STANDARDS(P->RLINK);
  };
  STANDARDS(DISPLAY[0]);

  TEXTS T;
  T.TYPENAMES = {{INTPTR, "integer"}, {CHARPTR, "char"}, {BOOLPTR, "boolean"}, {FILEPTR, "text"}};
  // The first name given to a type stays: another name for the structure of integer still reads
  // "integer".
  for (IDENTPTR LCP : NOTES.RECORDOF)
    if (LCP->KLASS == TYPES && LCP->IDTYPE != nullptr) T.TYPENAMES.try_emplace(LCP->IDTYPE, SPELLINGOF(LCP));
  const auto RECORDNUMBER = [&](STRUCTPTR LSP) {
    if (LSP == nullptr || LSP->FORM != RECORDS) return -1;
    // Records are numbered from 0 in the order met; the size is taken before the new entry goes
    // in.
    return T.RECORDS.try_emplace(LSP, static_cast<int>(T.RECORDS.size())).first->second;
  };
  for (std::size_t N = 0; N < NOTES.RECORDOF.size(); ++N) {
    const IDENTPTR LCP = NOTES.RECORDOF[N];
    INDEXDECL& D = INDEX->DECLS[N];
    D.NAME = SPELLINGOF(LCP);
    D.KIND = KINDOF(LCP);
    const STRUCTPTR LSP = LCP->IDTYPE;
    if (LCP->KLASS == TYPES) {
      D.TYPE = D.NAME;
      // Without EXPAND the lookup would return the type's own name again.
      D.STRUCTURE = TYPETEXT(T, LSP, 0, true);
    } else if (LCP->KLASS != PROC) {
      // A function without a result type gets an empty text instead of "?".
      D.TYPE = LCP->KLASS == FUNC && LSP == nullptr ? "" : TYPETEXT(T, LSP, 0);
    }
    if (LCP->KLASS == KONST) {
      D.ENUMERATED = (LCP->USES & ENUMCONST) != 0;
      D.STRUCTURE = D.ENUMERATED ? std::to_string(LCP->VALUES.IVAL) : VALUEOF(LCP);
    }
    D.SIZE = LSP != nullptr ? LSP->SIZE : 0;
    if (LCP->KLASS == VARS || LCP->KLASS == FIELD) D.ADDRESS = LCP->VADDR;
    if (LCP->KLASS == VARS) {
      D.LEVEL = LCP->VLEV;
      // A parameter's size is that of its slot, which depends on how it is passed as well as on
      // its type.
      if ((LCP->USES & PARAMETER) != 0) D.SIZE = SLOTSIZE(LCP->VKIND, LSP);
    }
    D.RECORD = RECORDNUMBER(LSP);
    if (LSP != nullptr && LSP->FORM == POINTER) D.POINTED = RECORDNUMBER(LSP->STYPE);
  }
  // Each record's fields know it; a record met only here is numbered too.
  std::vector<STRUCTPTR> RECORDS(T.RECORDS.size());
  // The map has no useful order, so its entries are placed by number first.
  for (const auto& [LSP, N] : T.RECORDS) RECORDS[static_cast<std::size_t>(N)] = const_cast<STRUCTPTR>(LSP);
  for (std::size_t R = 0; R < RECORDS.size(); ++R)
    for (IDENTPTR F : FIELDSOF(RECORDS[R]))
      if (const auto AT = NOTES.DECLOF.find(F); AT != NOTES.DECLOF.end())
        INDEX->DECLS[static_cast<std::size_t>(AT->second)].OWNER = static_cast<int>(R);
  INDEX->RECORDS = static_cast<int>(RECORDS.size());

  // The headings.
  for (INDEXROUTINE& R : INDEX->ROUTINES) {
    // The program has no declaration when its name was not noted; its heading then stays empty.
    if (R.DECL < 0) continue;
    const IDENTPTR LCP = NOTES.RECORDOF[static_cast<std::size_t>(R.DECL)];
    const INDEXDECL& D = INDEX->DECLS[static_cast<std::size_t>(R.DECL)];
    if (D.KIND == DECLKINDOF::PROGRAM) {
      R.HEADING = "program " + D.NAME;
      continue;
    }
    // Parameters follow the routine's NEXT chain. A var parameter a and a value parameter b give
    // "function f(var a: integer; b: char): boolean".
    for (IDENTPTR P = LCP->NEXT; P != nullptr; P = P->NEXT)
      R.PARAMETERS.push_back((P->VKIND == FORMAL ? "var " : "") + SPELLINGOF(P) + ": " + TYPETEXT(T, P->IDTYPE, 1));
    R.HEADING = (LCP->KLASS == FUNC ? "function " : "procedure ") + D.NAME;
    if (!R.PARAMETERS.empty()) {
      R.HEADING += "(";
      for (std::size_t I = 0; I < R.PARAMETERS.size(); ++I) R.HEADING += (I > 0 ? "; " : "") + R.PARAMETERS[I];
      R.HEADING += ")";
    }
    if (LCP->KLASS == FUNC) R.HEADING += ": " + D.TYPE;
  }
}

// The maps are keyed by record addresses, which an arena hands out again after it is cleared;
// notes kept over would match the wrong names. The index itself is not freed, only let go.
void RESETINDEX() {
  INDEX = nullptr;
  NOTEFOUND = false;
  NOTES = INDEXNOTES{};
}
