#include "objcode/debuginfo.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "listing/listing.h"
#include "objcode/objcode.h"
#include "objfile/srcmap.h"
#include "symbols/stdenv.h"

namespace {

SOURCEMAP GATHERED;  // only its TYPES, VARS and STATEMENTS
std::unordered_map<const STRUCTURE*, int> TYPENUMBERS;

std::string NAMETEXT(const ALPHA& NAME) {
  std::string TEXT(NAME.begin(), NAME.end());
  TEXT.erase(TEXT.find_last_not_of(' ') + 1);
  return TEXT;
}

// The records of a scope tree of class KLASS, the first of each chain of
// namesakes only (a later one is an error of the program).
void COLLECT(IDENTPTR NODE, IDCLASS KLASS, std::vector<IDENTPTR>& INTO) {
  while (NODE != nullptr) {
    COLLECT(NODE->LLINK, KLASS, INTO);
    if (NODE->KLASS == KLASS) INTO.push_back(NODE);
    NODE = NODE->RLINK;
  }
}

int TYPENUMBER(STRUCTPTR T);

// A new type record; its number is given before its parts are, so that a
// pointer met among them can name it.
int NEWTYPE(STRUCTPTR T, MAPTYPEKIND KIND) {
  MAPTYPE M;
  M.KIND = KIND;
  GATHERED.TYPES.push_back(M);
  const int NUMBER = static_cast<int>(GATHERED.TYPES.size());
  if (T != nullptr) TYPENUMBERS[T] = NUMBER;
  return NUMBER;
}

// Types of lost declarations count as integers: their values are words.
int TYPENUMBER(STRUCTPTR T) {
  if (T == nullptr) T = INTPTR;
  if (const auto IT = TYPENUMBERS.find(T); IT != TYPENUMBERS.end()) return IT->second;
  if (T == INTPTR) return NEWTYPE(T, TINTEGER);
  if (T == CHARPTR) return NEWTYPE(T, TCHAR);
  if (T == BOOLPTR) return NEWTYPE(T, TBOOLEAN);
  MAPTYPE M;
  switch (T->FORM) {
    case SCALAR: {
      if (T->FSTFLD == nullptr) return TYPENUMBER(INTPTR);
      M.KIND = TENUM;
      // The constants are chained from the last one back.
      for (IDENTPTR C = T->FSTFLD; C != nullptr; C = C->NEXT) M.NAMES.push_back(NAMETEXT(C->NAME));
      std::reverse(M.NAMES.begin(), M.NAMES.end());
      break;
    }
    case SUBRANGE:
      M.KIND = TSUBRANGE;
      M.BASE = TYPENUMBER(T->STYPE);
      M.MIN = T->MIN;
      M.MAX = T->MAX;
      break;
    case POINTER: {
      const int NUMBER = NEWTYPE(T, TPOINTER);
      const int TARGET = T->STYPE != nullptr ? TYPENUMBER(T->STYPE) : 0;
      GATHERED.TYPES[static_cast<std::size_t>(NUMBER - 1)].BASE = TARGET;
      return NUMBER;
    }
    case POWER:
      M.KIND = TSET;
      M.BASE = TYPENUMBER(T->STYPE);
      break;
    case ARRAYS:
      M.KIND = TARRAY;
      M.BASE = TYPENUMBER(T->INDEXTYPE);
      M.ELEMENT = TYPENUMBER(T->STYPE);
      M.SIZE = std::min(T->SIZE, 65535);
      break;
    case RECORDS: {
      M.KIND = TRECORD;
      M.SIZE = std::min(T->SIZE, 65535);
      // The number first: a field may point back at its record.
      const int NUMBER = NEWTYPE(T, TRECORD);
      std::vector<IDENTPTR> FIELDS;
      COLLECT(T->FSTFLD, FIELD, FIELDS);
      std::stable_sort(FIELDS.begin(), FIELDS.end(), [](IDENTPTR A, IDENTPTR B) { return A->VADDR < B->VADDR; });
      std::vector<MAPFIELD> LIST;
      for (IDENTPTR F : FIELDS) LIST.push_back({F->VADDR, TYPENUMBER(F->IDTYPE), NAMETEXT(F->NAME)});
      GATHERED.TYPES[static_cast<std::size_t>(NUMBER - 1)].SIZE = M.SIZE;
      GATHERED.TYPES[static_cast<std::size_t>(NUMBER - 1)].FIELDS = std::move(LIST);
      return NUMBER;
    }
    default:
      M.KIND = TTEXT;
      break;
  }
  const int NUMBER = NEWTYPE(T, M.KIND);
  GATHERED.TYPES[static_cast<std::size_t>(NUMBER - 1)] = M;
  return NUMBER;
}

}  // namespace

void DEBUGINFOBEGIN() {
  GATHERED = SOURCEMAP();
  TYPENUMBERS.clear();
}

void MAPFRAME(IDENTPTR FPROCP) {
  if (MAPFILE == nullptr) return;
  const int ROUTINE = FPROCP->PFNAME;
  std::vector<IDENTPTR> LOCALS;
  COLLECT(DISPLAY[TOP], VARS, LOCALS);
  for (IDENTPTR P = FPROCP->NEXT; P != nullptr; P = P->NEXT)
    if (P->KLASS == VARS)
      GATHERED.VARS.push_back({ROUTINE, P->VKIND == FORMAL ? VVAR : VVALUE, P->VADDR, TYPENUMBER(P->IDTYPE), NAMETEXT(P->NAME)});
  if (FPROCP->KLASS == FUNC) GATHERED.VARS.push_back({ROUTINE, VRESULT, 0, TYPENUMBER(FPROCP->IDTYPE), NAMETEXT(FPROCP->NAME)});
  std::stable_sort(LOCALS.begin(), LOCALS.end(), [](IDENTPTR A, IDENTPTR B) { return A->VADDR < B->VADDR; });
  for (IDENTPTR V : LOCALS)
    if ((V->USES & PARAMETER) == 0) GATHERED.VARS.push_back({ROUTINE, VLOCAL, V->VADDR, TYPENUMBER(V->IDTYPE), NAMETEXT(V->NAME)});
}

void NOTESTATEMENTSTART() {
  const int ADDRESS = IC + ICN;
  auto& LIST = GATHERED.STATEMENTS;
  // A statement whose code starts where the one around it starts (the
  // first of a compound statement) stands for both.
  if (!LIST.empty() && LIST.back().ADDRESS == ADDRESS)
    LIST.back().LINE = LINECOUNT;
  else
    LIST.push_back({ADDRESS, LINECOUNT});
}

void WRITEDEBUGINFO(std::ostream& OUT) {
  // A statement that starts where the code ends generates nothing.
  while (!GATHERED.STATEMENTS.empty() && GATHERED.STATEMENTS.back().ADDRESS >= IC + ICN) GATHERED.STATEMENTS.pop_back();
  WRITEMAPDEBUG(OUT, GATHERED);
}
