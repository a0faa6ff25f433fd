// The shared state of the random program generator: its number source, the
// types, variables and routines of the program being made, and what every
// part of the generator needs to know about where it is.
//
// Values are kept inside 16 bits by interval reasoning: every ordinal
// expression carries the smallest and largest value it can take, every
// integer variable holds a value of its DOMAIN, and an operation whose
// result could leave SAFE reduces its operands first.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace GEN {

constexpr long SAFE = 32000;  // no intermediate value leaves -SAFE..SAFE
constexpr long LIM = 3000;    // integer variables hold -LIM..LIM

// splitmix64: the same sequence on every host.
struct RNG {
  std::uint64_t STATE = 0;
  std::uint64_t NEXT();
  long BELOW(long N);               // 0..N-1, N >= 1
  long BETWEEN(long LO, long HI);   // LO..HI
  bool CHANCE(int PERCENT);
};

enum FORMKIND { INTF, SUBRF, CHARF, BOOLF, ENUMF, ARRAYF, RECORDF, SETF, PTRF, STRF };

struct TYPE;

struct FIELD {
  std::string NAME;
  const TYPE* T = nullptr;
};

struct VARIANT {
  std::vector<long> LABELS;  // tag values selecting this variant
  std::vector<FIELD> FIELDS;
};

struct TYPE {
  FORMKIND FORM = INTF;
  std::string NAME;          // how the type is written where it is used
  long LO = 0, HI = 0;       // ordinals: the values it may hold; STRF: 1..length
  const TYPE* BASE = nullptr;   // SUBRF: integer or char; SETF: element; PTRF: target; ARRAYF: element
  const TYPE* INDEX = nullptr;  // ARRAYF
  bool TWODIM = false;          // ARRAYF whose element is an array, declared as [a, b]
  std::vector<std::string> CONSTS;  // ENUMF
  std::vector<FIELD> FIELDS;        // RECORDF fixed part
  std::string TAG;                  // RECORDF variant selector field, empty without one
  const TYPE* TAGTYPE = nullptr;
  std::vector<VARIANT> VARIANTS;
  bool NULLABLE = false;  // PTRF: a list link, nil at its end; never dereferenced blindly
  std::string DECL;       // the declaration text after "NAME = "
};

bool ISORD(const TYPE* T);
// The family of an ordinal type: subranges answer their base.
const TYPE* FAMILY(const TYPE* T);
long SIZEOF(const TYPE* T);  // bytes on the target, for cost estimates only

struct VAR {
  std::string NAME;
  const TYPE* T = nullptr;
  int OWNER = 0;  // scope depth that owns it: 0 the main program
  bool BYREF = false;
};

// Something readable by name only within a statement: a for-loop control
// variable, a loop counter, a field of the selected variant, a list cursor.
struct LOCALLEAF {
  std::string TEXT;
  const TYPE* T = nullptr;
  long LO = 0, HI = 0;
  bool WRITABLE = false;
  bool HEAP = false;  // writing it changes the heap
};

struct BUDGET {
  long STEPS = 0;
  long ALLOCS = 0;
};

struct PARAM {
  std::string NAME;
  const TYPE* T = nullptr;
  bool BYREF = false;
};

struct ROUTINE {
  std::string NAME;
  bool ISFUNC = false;
  const TYPE* RESULT = nullptr;
  std::vector<PARAM> PARAMS;
  int FLOOR = 0;       // lowest scope depth it may write; 0 also allows output and heap
  BUDGET COST;         // per call, everything it calls included
  long RECLIMIT = -1;  // recursive: its first parameter must be 0..RECLIMIT
};

struct CONSTDEF {
  std::string NAME;
  const TYPE* T = nullptr;  // nullptr for a string constant
  long VALUE = 0;
  std::string TEXT;         // as written
  long LEN = 0;             // string constants
};

struct SCOPE {
  int DEPTH = 0;
  std::vector<CONSTDEF> CONSTS;  // declared in this block
  std::vector<VAR> VARS;
  std::vector<const ROUTINE*> ROUTINES;  // completed routines declared here, in order
};


struct PROGRAM {
  RNG R;
  std::vector<std::unique_ptr<TYPE>> ALLTYPES;
  std::vector<std::unique_ptr<ROUTINE>> ALLROUTINES;
  std::vector<std::unique_ptr<SCOPE>> ALLSCOPES;
  const TYPE* INTT = nullptr;
  const TYPE* CHART = nullptr;
  const TYPE* BOOLT = nullptr;
  std::vector<const TYPE*> DECLARED;  // named types, in declaration order
  std::vector<CONSTDEF> CONSTS;
  const TYPE* LINK = nullptr;  // the list link type, if the program has a list
  std::string HEAD;            // the global list head
  long MAXLIST = 0;            // the list never holds more nodes
  std::string VALF, NEXTF;     // the node's value and link fields
  int COUNTER = 0;
  std::string NEWNAME(const std::string& PREFIX);
  TYPE* NEWTYPE();
};

// Locals no generated statement names except the one that made them: loop
// control variables, loop counters, list cursors; counters and cursors are
// reused by later loops at the same nesting. Declared in the routine's
// variable section.
struct HIDDEN {
  std::vector<std::pair<std::string, const TYPE*>> DECLS;
  std::map<std::string, std::size_t> USE;
  std::map<std::string, std::vector<std::string>> NAMES;
};

// Where a statement or expression is being generated.
struct CTX {
  PROGRAM* P = nullptr;
  std::vector<SCOPE*> CHAIN;  // visible scopes, outermost first
  int FLOOR = 0;
  const ROUTINE* SELF = nullptr;  // nullptr in the main program
  std::vector<LOCALLEAF> LEAVES;
  HIDDEN* H = nullptr;     // the routine's hidden locals
  bool FIXEDINDEX = false;  // indices of constants and unchanging leaves only
  bool INIT = false;       // initialising: literals and local leaves only
  bool INARM = false;      // inside a variant's arm: no calls of procedures, no tag changes
  int INDENT = 1;
  RNG& R() const { return P->R; }
  std::string PAD() const { return std::string(2 * INDENT, ' '); }
  bool OUTPUTOK() const { return FLOOR == 0; }
};

// An expression and what is known about it.
struct EXPR {
  std::string TEXT;
  const TYPE* T = nullptr;  // the type this compiler gives it
  long LO = 0, HI = 0;      // ordinals: value bounds
  int PREC = 3;             // 0 relation, 1 adding, 2 multiplying, 3 factor
  bool SIGNED = false;      // starts with a sign
  bool CONST = false;       // Free Pascal folds it while compiling, to VALUE
  long VALUE = 0;
  bool UNKNOWN = false;     // folded, but to a value not worked out here
  // Free Pascal gives it an unsigned type (ord of a character or truth
  // value, a subrange from 0, a constant of 128 to 255); an operation on two
  // of them is done unsigned and wraps below 0, so one is made signed first.
  bool USGN = false;
  // Free Pascal holds it to be of this subrange (a variable of it, ord or
  // succ of one) and takes its value to lie inside, so that pred(x) < 1 for
  // x of 1..20 is false to it: no succ or pred leaves such a range.
  const TYPE* FPCSUB = nullptr;
};

bool UNSIGNEDTYPE(const TYPE* T);

// Expressions (genexpr.cpp).
EXPR LITERAL(PROGRAM& P, long V);
EXPR TOSIGNED(const EXPR& E);  // of the whole integer type for Free Pascal too
EXPR INTEXPR(CTX& C, int DEPTH, BUDGET& LEFT);
EXPR INTIN(CTX& C, long LO, long HI, int DEPTH, BUDGET& LEFT);   // plain integer in LO..HI
EXPR PLAININT(PROGRAM& P, const EXPR& E);                        // typed as integer itself
EXPR ORDINAL(CTX& C, const TYPE* T, int DEPTH, BUDGET& LEFT);    // a value T may hold
EXPR BOOLEXPR(CTX& C, int DEPTH, BUDGET& LEFT);
EXPR SETEXPR(CTX& C, const TYPE* T, int DEPTH, BUDGET& LEFT);
EXPR CHARLIT(PROGRAM& P, long CODE);
std::string WRAP(const EXPR& E, int PREC);  // parenthesised unless it binds at least PREC
std::string PLAINTEXT(const EXPR& E);       // text usable where a sign may not start
// A variable access of exactly type T (or, for ordinals with FAMILYONLY, of
// its family); false when none is visible.
bool ACCESS(CTX& C, const TYPE* T, bool FAMILYONLY, bool FORWRITE, int DEPTH, BUDGET& LEFT, EXPR& OUT);
bool HASACCESS(const CTX& C, const TYPE* T, bool FAMILYONLY, bool FORWRITE);
// An actual parameter list for R, in parentheses (empty without parameters).
// FIRST, when not empty, is the text of the first argument.
std::string ARGUMENTS(CTX& C, const ROUTINE& R, int DEPTH, BUDGET& LEFT, const std::string& FIRST);
bool CALLABLE(const CTX& C, const ROUTINE& R, const BUDGET& LEFT);
std::vector<const ROUTINE*> VISIBLEROUTINES(const CTX& C);
std::vector<const CONSTDEF*> VISIBLECONSTS(const CTX& C);
// A call of a visible function whose result is of pointer type T.
bool CALLPOINTER(CTX& C, const TYPE* T, int DEPTH, BUDGET& LEFT, EXPR& OUT);

// Statements (genstmt.cpp).
std::string STATEMENTS(CTX& C, BUDGET& LEFT, int DEPTH, int COUNT);
std::string STATEMENT(CTX& C, BUDGET& LEFT, int DEPTH);
// One call of each of ROUTINES that can be called here, so that every
// routine runs; a function's result is printed or stored.
std::vector<std::string> CALLEVERY(CTX& C, BUDGET& LEFT, const std::vector<const ROUTINE*>& ROUTINES);
std::string POOLVAR(CTX& C, const std::string& KEY, const TYPE* T, const std::string& PREFIX);
void RELEASEPOOL(CTX& C, const std::string& KEY);
// A control variable of its own for every for statement: Free Pascal 3.2.2
// miscompiles two loops on one variable in the two branches of an if or a
// case when the second loop's body is a case statement (the first loop then
// never ends).
std::string FRESHVAR(CTX& C, const TYPE* T, const std::string& PREFIX);
std::string JOIN(const std::vector<std::string>& STATEMENTS, const std::string& PAD);  // one statement
bool HASVARIANT(const TYPE* T);
std::string ORDTEXT(const TYPE* T, long V);  // the constant of value V of ordinal type T

// Control flow (genflow.cpp).
std::string IFSTATEMENT(CTX& C, BUDGET& LEFT, int DEPTH);
std::string CASESTATEMENT(CTX& C, BUDGET& LEFT, int DEPTH);
std::string FORSTATEMENT(CTX& C, BUDGET& LEFT, int DEPTH);
std::string WHILESTATEMENT(CTX& C, BUDGET& LEFT, int DEPTH);
std::string REPEATSTATEMENT(CTX& C, BUDGET& LEFT, int DEPTH);

// Initial values, variants, pointers and the list (geninit.cpp).
std::string INITIALIZE(CTX& C, const std::string& PATH, const TYPE* T, BUDGET& LEFT);
std::string SWITCHVARIANT(CTX& C, BUDGET& LEFT);
std::string CASEVARIANT(CTX& C, BUDGET& LEFT, int DEPTH);
std::string NEWPOINTER(CTX& C, BUDGET& LEFT);
std::string PUSHLIST(CTX& C, BUDGET& LEFT);
std::string WALKLIST(CTX& C, BUDGET& LEFT, int DEPTH);
std::string SHOWSET(CTX& C, BUDGET& LEFT);

// Budget helpers.
inline bool AFFORD(const BUDGET& LEFT, long STEPS, long ALLOCS = 0) {
  return LEFT.STEPS >= STEPS && LEFT.ALLOCS >= ALLOCS;
}
inline void SPEND(BUDGET& LEFT, long STEPS, long ALLOCS = 0) {
  LEFT.STEPS -= STEPS;
  LEFT.ALLOCS -= ALLOCS;
}

}  // namespace GEN
