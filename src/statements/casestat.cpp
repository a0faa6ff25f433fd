#include "statements/casestat.h"

#include <algorithm>
#include <unordered_set>

#include "declarations/constants.h"
#include "declarations/recovery.h"
#include "declarations/types.h"
#include "expressions/expressions.h"
#include "listing/diagnostics.h"
#include "listing/listing.h"
#include "listing/warnings.h"
#include "symbols/stdenv.h"
#include "objfile/instructions.h"
#include "objcode/objcode.h"
#include "statements/assigned.h"
#include "statements/generators.h"
#include "statements/statement.h"

std::deque<CASEINFO> CASEARENA;

namespace {  // this compiler's own helpers

// Takes a label; a value already taken by this statement is reported at once
// and still takes an entry of its own.
void ADDLABEL(std::unordered_set<long long>& SEEN, long long LVAL, int ELEMENT, int& DUPLICATES) {
  if (!SEEN.insert(LVAL).second) {
    ERROR(156);
    DUPLICATES += 1;
  }
  CASEINFO& LABEL = CASEARENA.emplace_back();
  LABEL.CSLAB = LVAL;
  LABEL.CSSTART = ELEMENT;
}

// The jump table of XJP for the labels from FIRST on, smallest first (equal
// ones in the order taken). Without one (no label accepted, or a table the
// code space cannot hold), 157; but once the code has passed the code space
// (184), only a span too wide for any code space is.
bool CASETABLEGEN(std::size_t FIRST, int DUPLICATES, int& OTHERWISE) {
  if (CASEARENA.size() == FIRST) {
    ERROR(157);
    return false;
  }
  const auto LABELS = CASEARENA.begin() + static_cast<std::ptrdiff_t>(FIRST);
  std::stable_sort(LABELS, CASEARENA.end(),
                   [](const CASEINFO& A, const CASEINFO& B) { return A.CSLAB < B.CSLAB; });
  long long LMIN = LABELS->CSLAB;
  const long long LMAX = CASEARENA.back().CSLAB;
  // Opcode, bounds, otherwise slot, then an entry per value and duplicate.
  const long long BYTES = 7 + 2 * (LMAX - LMIN + 1 + DUPLICATES);
  if (HERE() + BYTES > MAXADDR + 1LL) {
    if (!CODEOVERFLOW || BYTES > MAXADDR + 1LL) ERROR(157);
    return false;
  }
  BYTEGEN(XJP);
  ADDRGEN(static_cast<int>(LMIN & 0xFFFF));  // negative bounds in two's complement
  ADDRGEN(static_cast<int>(LMAX & 0xFFFF));
  OTHERWISE = HERE();
  ADDRGEN(0);
  for (auto LABEL = LABELS; LABEL != CASEARENA.end(); ++LABEL) {
    for (; LABEL->CSLAB > LMIN; ++LMIN) ADDRGEN(0);
    ADDRGEN(LABEL->CSSTART);
    LMIN += 1;
  }
  return true;
}

// A label outside the values the selector's type LSP holds: its element is
// never chosen.
void CHECKLABEL(STRUCTPTR LSP, std::int32_t VALUE, int LINENO, int COLUMN) {
  if (LSP == nullptr || LSP == INTPTR || LSP->FORM > SUBRANGE) return;
  std::int32_t LMIN, LMAX;
  GETBOUNDS(LSP, LMIN, LMAX);
  if (VALUE >= LMIN && VALUE <= LMAX) return;
  WARNING(WCASERANGE, LINENO, COLUMN,
          "case label " + VALUETEXT(LSP, VALUE) + " is outside the selector's range " + VALUETEXT(LSP, LMIN) +
              ".." + VALUETEXT(LSP, LMAX));
}

}  // namespace

// case -> CASE expression OF element { ";" element } [ ";" ] [ ELSE statement ] END
// element -> constant { "," constant } ":" statement
// The selector jumps over the elements to the table after them; each element
// leaves by a jump to the jump to the end.
void CASESTATEMENT(SETOFSYS FSYS) {
  EXPRESSION(FSYS + SETOFSYS{COMMA, COLON, OFSY});
  LOAD();
  const int TABLEJUMP = FORWARDGEN(UJP);
  const int ENDJUMPADDR = HERE();
  const int ENDJUMP = FORWARDGEN(UJP);
  STRUCTPTR LSP = GATTR.TYPTR;
  if (LSP != nullptr && LSP->FORM > SUBRANGE) {
    ERROR(144);
    LSP = nullptr;
  }
  INTEST(OFSY, 8);
  // -Wuninitialized: a path for each element and the else part, or for the
  // selector no label names, which does nothing.
  const bool FLOW = WARNS(WUNINITIALIZED);
  FLOWJOIN PATHS;
  if (FLOW) FORKFLOW(PATHS);
  const std::size_t LABELMARK = CASEARENA.size();  // this statement's labels follow
  std::unordered_set<long long> SEEN;
  int DUPLICATES = 0;
  bool MORE;
  do {
    bool LABELLED = false;  // some label of this element was accepted
    const int ELEMENT = HERE();
    bool MORELABELS;
    do {
      STRUCTPTR LSP1;
      VALU LVAL;
      const bool CHECKED = WARNS(WCASERANGE) && SYMSTART >= 1;
      const int LABELLINE = LINECOUNT, LABELCOL = CHECKED ? PLACECOLUMN(SYMSTART) : 0;
      CONSTANT(FSYS + SETOFSYS{COMMA, COLON}, LSP1, LVAL);
      if (LSP1 != nullptr) {
        if (!COMPTYPES(LSP, LSP1)) {
          ERROR(147);
        } else if (LSP1->FORM <= SUBRANGE) {
          if (CHECKED) CHECKLABEL(LSP, LVAL.IVAL, LABELLINE, LABELCOL);
          // Only an ordinal label has a value to put in the table.
          ADDLABEL(SEEN, LVAL.IVAL, ELEMENT, DUPLICATES);
          LABELLED = true;
        }
      }
      MORELABELS = SY == COMMA;
      if (MORELABELS) INSYMBOL();
    } while (MORELABELS);
    INTEST(COLON, 5);
    do STATEMENT(FSYS + SETOFSYS{SEMICOLON, ELSESY});
    while (IN(SY, STATBEGSYS));
    if (FLOW) ENDPATH(PATHS);
    if (LABELLED) GENUJPENT(UJP, ENDJUMPADDR);
    MORE = SY == SEMICOLON;
    if (MORE) {
      INSYMBOL();
      MORE = SY != ENDSY && SY != ELSESY;
    }
  } while (MORE);
  PATCHHERE(TABLEJUMP);
  int OTHERWISE = 0;
  const bool TABLE = CASETABLEGEN(LABELMARK, DUPLICATES, OTHERWISE);
  if (SY == ELSESY) {
    INSYMBOL();
    if (TABLE) PATCHHERE(OTHERWISE);
    do STATEMENT(FSYS + SETOFSYS{SEMICOLON});
    while (IN(SY, STATBEGSYS));
    GENUJPENT(UJP, ENDJUMPADDR);
  }
  if (FLOW) {
    ENDPATH(PATHS);
    JOINFLOW(PATHS);
  }
  PATCHHERE(ENDJUMP);
  CASEARENA.resize(LABELMARK);
  INTEST(ENDSY, 13);
}
