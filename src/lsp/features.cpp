/*
 * Answers editor requests from one LSPVIEW: a document's text together with the index its
 * compilation left. A position request becomes a line from 1 and a display column, USEAT finds the
 * use there by binary search, and the use's number leads to the declaration from which hover text,
 * locations or edits are built; places turn back into UTF-16 units on the way out. Signature help
 * and completion after a dot first read the raw text, then look the name they find up in the same
 * index. A null result means there is nothing to say, while rename refuses by throwing LSPREFUSAL.
 * The view is not changed here; rename alone compiles, to test its own result.
 */
#include "lsp/features.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <unordered_map>

#include "driver/compiler.h"
#include "lsp/server.h"
#include "scanner/scanner.h"

using JSON = nlohmann::json;

namespace {

// Both go out through LSPREFUSAL: the first when a rename cannot be done, the second when the new
// name is not even a name.
constexpr int REQUESTFAILED = -32803, INVALIDPARAMS = -32602;

// The display column of the protocol position (LINE, CHARACTER).
int COLUMNOF(const std::string& TEXT, long long LINE, long long CHARACTER) {
  // The byte offset is the middle step, since units and columns have no direct relation: in a line
  // that starts with a tab, character 1 is byte 1 and column 9.
  return COLUMNAFTER(TEXT, LINEAT(TEXT, LINE).FROM, OFFSETOF(TEXT, LINE, CHARACTER));
}

// The UTF-16 code units before display column COLUMN of line LINE (from 1).
int UNITSBEFORE(const std::string& TEXT, int LINE, int COLUMN) {
  // LINEAT counts lines from 0. A LINE of 0 asks it for line -1, which gives the first line, the
  // same one POSITION reports after its clamp.
  const LINESPAN L = LINEAT(TEXT, LINE - 1);
  return UNITS(TEXT, L.FROM, BYTEATCOLUMN(TEXT, L, COLUMN));
}

JSON POSITION(const std::string& TEXT, int LINE, int COLUMN) {
  return {{"line", std::max(LINE, 1) - 1}, {"character", UNITSBEFORE(TEXT, LINE, COLUMN)}};
}

// LAST is the name's last column, while the protocol's end is exclusive, hence the + 1. For a
// three-letter name after one tab, columns 9 to 11 become characters 1 to 4.
JSON RANGE(const std::string& TEXT, const INDEXPLACE& P) {
  return {{"start", POSITION(TEXT, P.LINE, P.FIRST)}, {"end", POSITION(TEXT, P.LINE, P.LAST + 1)}};
}

JSON LOCATION(const LSPVIEW& V, const INDEXPLACE& P) { return {{"uri", V.URI}, {"range", RANGE(V.TEXT, P)}}; }

// Strict source order, line first: equal places are not before each other, which both std::sort
// and std::upper_bound need.
bool BEFORE(int L1, int C1, int L2, int C2) { return L1 != L2 ? L1 < L2 : C1 < C2; }

// The use at display column COLUMN of LINE (from 1), or just after it: a
// cursor at a name's end still names it.
const INDEXUSE* USEAT(const TOOLINDEX& INDEX, int LINE, int COLUMN) {
  // Finds the first use that starts after the position, so the one before it is the last to start
  // at or before it. This holds only while USES stands in source order.
  const auto AFTER = std::upper_bound(INDEX.USES.begin(), INDEX.USES.end(), std::make_pair(LINE, COLUMN),
                                      [](const std::pair<int, int>& P, const INDEXUSE& U) {
                                        return BEFORE(P.first, P.second, U.PLACE.LINE, U.PLACE.FIRST);
                                      });
  // No use starts at or before the position, and stepping back from begin() would be undefined.
  if (AFTER == INDEX.USES.begin()) return nullptr;
  const INDEXUSE& U = *(AFTER - 1);
  // A name in columns 5 to 7 answers for columns 5 to 8. Where another use starts right at column
  // 8, the search above has already picked that one.
  return U.PLACE.LINE == LINE && COLUMN <= U.PLACE.LAST + 1 ? &U : nullptr;
}

// The protocol's line counts from 0 and the index's from 1. The column has to be worked out from
// the text, because tabs and wide characters make it differ from CHARACTER.
const INDEXUSE* USEAT(const LSPVIEW& V, long long LINE, long long CHARACTER) {
  return USEAT(V.INDEX, static_cast<int>(LINE) + 1, COLUMNOF(V.TEXT, LINE, CHARACTER));
}

// A negative DECL marks a use that names nothing declared. The pointer goes into the view's own
// index and is good only as long as that is.
const INDEXDECL* DECLOF(const LSPVIEW& V, const INDEXUSE* U) {
  return U == nullptr || U->DECL < 0 ? nullptr : &V.INDEX.DECLS[static_cast<std::size_t>(U->DECL)];
}

// A name as the compiler holds it: its first 8 characters, lower case.
std::string KEYOF(const std::string& NAME) {
  // Names with equal keys are one name to the language: "COUNTER12" and "Counter1" both give
  // "counter1". The cast to unsigned char matters because tolower is undefined for negative
  // values.
  std::string KEY = NAME.substr(0, 8);
  for (char& C : KEY) C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
  return KEY;
}

// R must be a valid routine number. A routine without a declaration is taken for a program that
// has no name.
std::string ROUTINENAME(const LSPVIEW& V, int R) {
  const INDEXROUTINE& ROUTINE = V.INDEX.ROUTINES[static_cast<std::size_t>(R)];
  return ROUTINE.DECL < 0 ? std::string("the program") : "'" + V.INDEX.DECLS[static_cast<std::size_t>(ROUTINE.DECL)].NAME + "'";
}

// One line of help for each standard name.
const std::map<std::string, std::string>& STANDARDHELP() {
  // Built on the first call and kept, so the reference returned stays good. The keys are lower
  // case and are looked up with the declaration's name as it stands; callers must cope with a name
  // that is missing here.
  static const std::map<std::string, std::string> HELP = {
      {"integer", "type integer: whole numbers of 16 bits, -32768..32767 (constants up to 32767)"},
      {"char", "type char: one character, 1 byte"},
      {"boolean", "type boolean = (false, true), 1 byte"},
      {"text", "type text: a file of characters, read and written by lines"},
      {"false", "const false: boolean, ordinal 0"},
      {"true", "const true: boolean, ordinal 1"},
      {"nil", "const nil: the pointer that points to nothing"},
      {"input", "var input: text, the standard input"},
      {"output", "var output: text, the standard output"},
      {"keyboard", "var keyboard: text, read from the standard input as input is"},
      {"read", "procedure read([f,] v, ...): reads integers or characters into the variables"},
      {"readln", "procedure readln([f,] v, ...): reads as read does, then skips past the line's end"},
      {"write", "procedure write([f,] e[:width], ...): writes integers, characters and strings"},
      {"writeln", "procedure writeln([f,] e[:width], ...): writes as write does, then a line end"},
      {"reset", "procedure reset(f, 'name'): opens text file f for reading"},
      {"rewrite", "procedure rewrite(f, 'name'): creates text file f for writing"},
      {"close", "procedure close(f): closes text file f"},
      {"new", "procedure new(p): allocates a block for p^ on the heap"},
      {"release", "procedure release(p): frees every block new made after p's, keeping p's"},
      {"exit", "procedure exit: returns from the routine at once"},
      {"halt", "procedure halt: ends the program at once"},
      {"ord", "function ord(x): integer, the ordinal number of x"},
      {"chr", "function chr(i: integer): char, the character of code i"},
      {"odd", "function odd(i: integer): boolean, whether i is odd"},
      {"succ", "function succ(x): the next value of x's type"},
      {"pred", "function pred(x): the value before x in its type"},
      {"eof", "function eof[(f)]: boolean, whether file f (or input) is read to its end"},
      {"eoln", "function eoln[(f)]: boolean, whether file f (or input) stands at a line's end"},
      {"status", "function status(f): integer, the result of the last operation on f (0: success)"},
  };
  return HELP;
}

// What a declaration is, as the program would declare it.
std::string DECLARATIONTEXT(const LSPVIEW& V, const INDEXDECL& D) {
  switch (D.KIND) {
    case DECLKINDOF::TYPE: return "type " + D.NAME + " = " + D.STRUCTURE;
    case DECLKINDOF::CONSTANT:
      // An enumeration's constant is shown with its type, since its STRUCTURE holds the ordinal,
      // as PLACETEXT uses it; for another constant STRUCTURE is the text after the equals sign.
      return D.ENUMERATED ? D.NAME + ": " + D.TYPE : "const " + D.NAME + " = " + D.STRUCTURE;
    case DECLKINDOF::VARIABLE: return "var " + D.NAME + ": " + D.TYPE;
    case DECLKINDOF::VALUEPARAMETER: return D.NAME + ": " + D.TYPE;
    case DECLKINDOF::VARPARAMETER: return "var " + D.NAME + ": " + D.TYPE;
    case DECLKINDOF::FIELD: return D.NAME + ": " + D.TYPE;
    case DECLKINDOF::PROCEDURE:
    case DECLKINDOF::FUNCTION:
    case DECLKINDOF::PROGRAM:
      // The heading recorded for the routine carries its parameters. Without a routine record only
      // the bare name can be shown.
      if (D.ROUTINEOF >= 0) return V.INDEX.ROUTINES[static_cast<std::size_t>(D.ROUTINEOF)].HEADING;
      return (D.KIND == DECLKINDOF::FUNCTION ? "function " : "procedure ") + D.NAME;
  }
  // Reached only by a kind the switch does not list.
  return D.NAME;
}

// Where its value lives or what it is, in a line.
std::string PLACETEXT(const LSPVIEW& V, const INDEXDECL& D) {
  // SIZE and ADDRESS are read according to the kind below: ADDRESS is a displacement in a frame
  // for variables and parameters, but an offset in the record for a field.
  const std::string BYTES = std::to_string(D.SIZE) + (D.SIZE == 1 ? " byte" : " bytes");
  const std::string AT = " at displacement " + std::to_string(D.ADDRESS);
  switch (D.KIND) {
    case DECLKINDOF::VARIABLE:
      // Routine 0 is the program itself, so its variables are the global ones.
      if (D.ROUTINE == 0) return "A global variable: " + BYTES + AT + " of the program's frame.";
      return "A local variable of " + ROUTINENAME(V, D.ROUTINE) + ": " + BYTES + AT + " of its frame.";
    case DECLKINDOF::VALUEPARAMETER:
      return "A value parameter of " + ROUTINENAME(V, D.ROUTINE) + ": " + BYTES + AT + " of its frame.";
    case DECLKINDOF::VARPARAMETER:
      // SIZE is left out here because the frame holds only an address, not the variable.
      return "A var parameter of " + ROUTINENAME(V, D.ROUTINE) + ": its 2-byte slot" + AT +
             " holds the variable's address.";
    case DECLKINDOF::FIELD: return "A field: " + BYTES + " at offset " + std::to_string(D.ADDRESS) + " of its record.";
    case DECLKINDOF::TYPE: return "A type of " + BYTES + ".";
    case DECLKINDOF::CONSTANT:
      if (D.ENUMERATED) return "A constant of the enumeration " + D.TYPE + ", ordinal " + D.STRUCTURE + ".";
      return "A constant of type " + D.TYPE + ".";
    case DECLKINDOF::PROCEDURE:
    case DECLKINDOF::FUNCTION: return "Declared in " + ROUTINENAME(V, D.ROUTINE) + ".";
    case DECLKINDOF::PROGRAM: return "The program.";
  }
  return "";
}

}  // namespace

// Tells two empty cases apart: no name at the position gives null, while a name without a
// declaration still gets a hover saying so.
JSON HOVERAT(const LSPVIEW& V, long long LINE, long long CHARACTER) {
  const INDEXUSE* U = USEAT(V, LINE, CHARACTER);
  if (U == nullptr) return nullptr;
  const INDEXDECL* D = DECLOF(V, U);
  std::string VALUE;
  if (D == nullptr) {
    VALUE = "Not declared.";
  } else if (D->STANDARD) {
    // A standard name has no declaration text of its own, so its help line stands in for it, or
    // the bare name where the table has none.
    const auto HELP = STANDARDHELP().find(D->NAME);
    VALUE = "```pascal\n" + (HELP != STANDARDHELP().end() ? HELP->second : D->NAME) + "\n```\nA standard name.";
  } else {
    VALUE = "```pascal\n" + DECLARATIONTEXT(V, *D) + "\n```\n" + PLACETEXT(V, *D);
  }
  // The range is that of the use under the cursor, not of the declaration, so the editor marks the
  // word being asked about.
  return {{"contents", {{"kind", "markdown"}, {"value", VALUE}}}, {"range", RANGE(V.TEXT, U->PLACE)}};
}

JSON DEFINITIONAT(const LSPVIEW& V, long long LINE, long long CHARACTER) {
  const INDEXDECL* D = DECLOF(V, USEAT(V, LINE, CHARACTER));
  // A standard name has no place in the document to jump to.
  if (D == nullptr || D->STANDARD) return nullptr;
  return LOCATION(V, D->PLACE);
}

// Goes through all uses and keeps those with the same declaration number, so a different name
// spelled alike in another routine is not listed.
JSON REFERENCESAT(const LSPVIEW& V, long long LINE, long long CHARACTER, bool WITHDECLARATION) {
  const INDEXUSE* U = USEAT(V, LINE, CHARACTER);
  // Undeclared names share a negative number, and comparing by it would lump unrelated names
  // together.
  if (U == nullptr || U->DECL < 0) return nullptr;
  const INDEXDECL& D = V.INDEX.DECLS[static_cast<std::size_t>(U->DECL)];
  JSON LIST = JSON::array();
  for (const INDEXUSE& W : V.INDEX.USES) {
    if (W.DECL != U->DECL) continue;
    // The declaring spelling is itself among the uses and is known by its starting place. A
    // standard name's place is not compared, so all its uses count as plain references.
    const bool DECLARING = !D.STANDARD && W.PLACE.LINE == D.PLACE.LINE && W.PLACE.FIRST == D.PLACE.FIRST;
    if (DECLARING && !WITHDECLARATION) continue;
    LIST.push_back(LOCATION(V, W.PLACE));
  }
  return LIST;
}

// An undeclared name is matched by the address of its use and so lights up alone; by number it
// would match the other undeclared names too. The address test works because the loop walks the
// same vector U points into, by reference. Kind 1 is the protocol's plain text highlight.
JSON HIGHLIGHTSAT(const LSPVIEW& V, long long LINE, long long CHARACTER) {
  const INDEXUSE* U = USEAT(V, LINE, CHARACTER);
  if (U == nullptr) return nullptr;
  JSON LIST = JSON::array();
  for (const INDEXUSE& W : V.INDEX.USES)
    if (W.DECL == U->DECL && (U->DECL >= 0 || &W == U)) LIST.push_back({{"range", RANGE(V.TEXT, W.PLACE)}, {"kind", 1}});
  return LIST;
}

namespace {

// The protocol's symbol kinds.
int SYMBOLKIND(const INDEXDECL& D) {
  switch (D.KIND) {
    case DECLKINDOF::TYPE:
      // A record is known by its record number, an enumeration by a structure that opens with a
      // bracket: "(red, green)" gives 10. The rfind with position 0 tests the first character
      // only.
      return D.RECORD >= 0 ? 23 : D.STRUCTURE.rfind('(', 0) == 0 ? 10 : 26;  // struct, enum, type
    // 22 is an enumeration member, 14 a constant.
    case DECLKINDOF::CONSTANT: return D.ENUMERATED ? 22 : 14;
    case DECLKINDOF::VARIABLE:
    case DECLKINDOF::VALUEPARAMETER:
    case DECLKINDOF::VARPARAMETER: return 13;
    case DECLKINDOF::FIELD: return 8;
    case DECLKINDOF::PROCEDURE:
    case DECLKINDOF::FUNCTION: return 12;
    case DECLKINDOF::PROGRAM: return 2;
  }
  return 13;
}

// A routine's whole extent: from its first heading to the end of its block.
JSON ROUTINERANGE(const LSPVIEW& V, const INDEXROUTINE& R) {
  // The routine must have at least one extent, since front() and back() of an empty vector are
  // undefined. With several extents the range also spans what lies between them.
  const INDEXEXTENT& FIRST = R.EXTENTS.front();
  const INDEXEXTENT& LAST = R.EXTENTS.back();
  JSON END;
  if (LAST.TOCOLUMN <= 1 && LAST.TOLINE > 1) {
    // The block ends with its line: the range ends there, not on the next.
    const LINESPAN L = LINEAT(V.TEXT, LAST.TOLINE - 2);
    END = {{"line", LAST.TOLINE - 2}, {"character", UNITS(V.TEXT, L.FROM, L.TO)}};
  } else {
    END = POSITION(V.TEXT, LAST.TOLINE, LAST.TOCOLUMN);
  }
  return {{"start", POSITION(V.TEXT, FIRST.FROMLINE, FIRST.FROMCOLUMN)}, {"end", END}};
}

// Builds one outline node and, by recursion, those under it. CHILDREN is indexed like DECLS and
// must already be sorted, since the order is taken over as it is.
JSON SYMBOLOF(const LSPVIEW& V, std::size_t N, const std::vector<std::vector<std::size_t>>& CHILDREN) {
  const INDEXDECL& D = V.INDEX.DECLS[N];
  JSON S = {{"name", D.NAME}, {"kind", SYMBOLKIND(D)}, {"selectionRange", RANGE(V.TEXT, D.PLACE)}};
  S["detail"] = D.KIND == DECLKINDOF::PROCEDURE || D.KIND == DECLKINDOF::FUNCTION ? DECLARATIONTEXT(V, D) : D.TYPE;
  // A routine's range covers its block, so the editor can tell which routine the cursor is in;
  // other declarations cover just their name. This reads selectionRange back and so must come
  // after it is set.
  S["range"] = D.ROUTINEOF >= 0 ? ROUTINERANGE(V, V.INDEX.ROUTINES[static_cast<std::size_t>(D.ROUTINEOF)]) : S["selectionRange"];
  JSON KIDS = JSON::array();
  for (std::size_t K : CHILDREN[N]) KIDS.push_back(SYMBOLOF(V, K, CHILDREN));
  if (!KIDS.empty()) S["children"] = KIDS;
  return S;
}

}  // namespace

JSON OUTLINE(const LSPVIEW& V) {
  // Each declaration under its routine's, a field under its record's type;
  // parameters belong in a routine's heading, not its outline.
  const std::size_t N = V.INDEX.DECLS.size();
  // The tree is first held as declaration numbers, so siblings can be sorted cheaply before any
  // JSON is made from them.
  std::vector<std::vector<std::size_t>> CHILDREN(N);
  std::vector<std::size_t> TOP;
  std::unordered_map<int, std::size_t> RECORDTYPE;  // record number to the type naming it
  for (std::size_t I = 0; I < N; ++I) {
    const INDEXDECL& D = V.INDEX.DECLS[I];
    // Done in a pass of its own so that a field finds its type wherever that stands in DECLS.
    // try_emplace keeps the first type for a record number: a second type with the same record
    // does not take the fields from it.
    if (D.KIND == DECLKINDOF::TYPE && D.RECORD >= 0 && !D.STANDARD) RECORDTYPE.try_emplace(D.RECORD, I);
  }
  for (std::size_t I = 0; I < N; ++I) {
    const INDEXDECL& D = V.INDEX.DECLS[I];
    if (D.STANDARD || D.PLACE.LINE == 0 || D.KIND == DECLKINDOF::PROGRAM) continue;
    if (D.KIND == DECLKINDOF::VALUEPARAMETER || D.KIND == DECLKINDOF::VARPARAMETER) continue;
    if (D.KIND == DECLKINDOF::FIELD) {
      // The fields of a record that no type names have no parent and are dropped from the outline.
      if (const auto OWNER = RECORDTYPE.find(D.OWNER); OWNER != RECORDTYPE.end()) CHILDREN[OWNER->second].push_back(I);
      continue;
    }
    const int OWNERDECL = V.INDEX.ROUTINES[static_cast<std::size_t>(D.ROUTINE)].DECL;
    // What the program itself declares goes to the top level, whether or not the program has a
    // name; the rest goes under its routine.
    if (OWNERDECL >= 0 && V.INDEX.DECLS[static_cast<std::size_t>(OWNERDECL)].KIND != DECLKINDOF::PROGRAM)
      CHILDREN[static_cast<std::size_t>(OWNERDECL)].push_back(I);
    else
      TOP.push_back(I);
  }
  // Sorting by place means the outline does not depend on the order in which the index lists
  // declarations.
  const auto SOURCEORDER = [&](std::size_t A, std::size_t B) {
    const INDEXPLACE &P = V.INDEX.DECLS[A].PLACE, &Q = V.INDEX.DECLS[B].PLACE;
    return BEFORE(P.LINE, P.FIRST, Q.LINE, Q.FIRST);
  };
  std::sort(TOP.begin(), TOP.end(), SOURCEORDER);
  for (auto& K : CHILDREN) std::sort(K.begin(), K.end(), SOURCEORDER);
  JSON LIST = JSON::array();
  for (std::size_t I : TOP) LIST.push_back(SYMBOLOF(V, I, CHILDREN));
  // The program holds them all when it has a name.
  const int PROGRAM = V.INDEX.ROUTINES.empty() ? -1 : V.INDEX.ROUTINES[0].DECL;
  // Without a program name there is nothing to label an outer node with, so the declarations are
  // returned side by side.
  if (PROGRAM < 0) return LIST;
  const INDEXDECL& P = V.INDEX.DECLS[static_cast<std::size_t>(PROGRAM)];
  JSON S = {{"name", P.NAME}, {"kind", 2}, {"selectionRange", RANGE(V.TEXT, P.PLACE)},
            {"range", ROUTINERANGE(V, V.INDEX.ROUTINES[0])}, {"children", LIST}};
  // The range is made to start on the line of the program's name, since the protocol wants
  // selectionRange to lie inside range.
  S["range"]["start"] = POSITION(V.TEXT, P.PLACE.LINE, 1);
  return JSON::array({S});
}

namespace {

// The protocol's completion item kinds.
int COMPLETIONKIND(const INDEXDECL& D) {
  // The protocol numbers symbols and completion items differently, so the values must not be
  // mixed: 22 is an enumeration member as a symbol but a struct as an item.
  switch (SYMBOLKIND(D)) {
    case 23: return 22;  // struct
    case 10: return 13;  // enum
    case 26: return 25;  // type parameter, the nearest to a named type
    case 22: return 20;  // enum member
    case 14: return 21;  // constant
    case 8: return 5;    // field
    case 12: return 3;   // function
    case 2: return 9;    // module
  }
  return 6;  // variable
}

// Letters and digits only; an underscore ends a name. The cast keeps bytes above 127 from reaching
// isalnum as negative values.
bool ISNAMECHAR(char C) { return std::isalnum(static_cast<unsigned char>(C)) != 0; }

// Whether routine R's names are visible at (LINE, COLUMN): inside one of its
// extents.
bool INSIDE(const INDEXROUTINE& R, int LINE, int COLUMN) {
  // An extent takes in its start but not its end: one from 5:1 to 9:1 holds 8:80 and not 9:1. A
  // routine may have several, and one match is enough.
  for (const INDEXEXTENT& E : R.EXTENTS)
    if (!BEFORE(LINE, COLUMN, E.FROMLINE, E.FROMCOLUMN) && BEFORE(LINE, COLUMN, E.TOLINE, E.TOCOLUMN)) return true;
  return false;
}

// The detail is the help line for a standard name, or is left out if there is none; for other
// names it is the declaration as hover shows it.
JSON ITEM(const LSPVIEW& V, const INDEXDECL& D) {
  JSON I = {{"label", D.NAME}, {"kind", COMPLETIONKIND(D)}};
  if (D.STANDARD) {
    const auto HELP = STANDARDHELP().find(D.NAME);
    if (HELP != STANDARDHELP().end()) I["detail"] = HELP->second;
  } else {
    I["detail"] = DECLARATIONTEXT(V, D);
  }
  return I;
}

// The word symbols, whole.
std::vector<std::string> WORDSYMBOLS() {
  std::vector<std::string> WORDS;
  for (const ALPHA& W : RW) {
    std::string WORD(W.data(), W.size());
    // Table entries are padded with blanks to a fixed width. For an entry of blanks alone npos + 1
    // wraps to 0 and the whole string is erased.
    WORD.erase(WORD.find_last_not_of(' ') + 1);
    // The table holds just the first 8 characters of these words, while completion has to offer
    // them in full.
    if (WORD == "procedur") WORD = "procedure";
    if (WORD == "otherwis") WORD = "otherwise";
    WORDS.push_back(WORD);
  }
  return WORDS;
}

}  // namespace

// Works in one of two ways: right after a dot it offers only the fields of the record before it,
// elsewhere the names in scope and the word symbols. No filtering by the letters already typed is
// done here.
JSON COMPLETIONAT(const LSPVIEW& V, long long LINE, long long CHARACTER) {
  const int L = static_cast<int>(LINE) + 1;
  const int COLUMN = COLUMNOF(V.TEXT, LINE, CHARACTER);
  JSON ITEMS = JSON::array();
  // After "name." or "name^.": the fields of its record.
  const auto [FROM, TO] = LINEAT(V.TEXT, LINE);
  // Steps back over the letters typed so far to reach what precedes them. In "p^.na" with the
  // cursor at the end, WORD stops at byte 3, just after the dot.
  std::size_t WORD = std::clamp(OFFSETOF(V.TEXT, LINE, CHARACTER), FROM, TO);
  while (WORD > FROM && ISNAMECHAR(V.TEXT[WORD - 1])) --WORD;
  // Two dots in a row are a subrange, as in "1..", and do not select a field.
  if (WORD > FROM && V.TEXT[WORD - 1] == '.' && !(WORD > FROM + 1 && V.TEXT[WORD - 2] == '.')) {
    std::size_t BEFOREDOT = WORD - 1;
    const bool DEREF = BEFOREDOT > FROM && V.TEXT[BEFOREDOT - 1] == '^';
    if (DEREF) --BEFOREDOT;
    int RECORD = -1;
    if (BEFOREDOT > FROM && ISNAMECHAR(V.TEXT[BEFOREDOT - 1])) {
      // Looks up the name by its last character. In "p^.na" BEFOREDOT has gone from 2 to 1, so
      // byte 0, column 1, finds p.
      const INDEXDECL* D = DECLOF(V, USEAT(V.INDEX, L, COLUMNAFTER(V.TEXT, FROM, BEFOREDOT - 1)));
      // After "^." the record the pointer leads to counts, otherwise the record of the name
      // itself. Both are negative when there is none.
      if (D != nullptr) RECORD = DEREF ? D->POINTED : D->RECORD;
    }
    for (const INDEXDECL& D : V.INDEX.DECLS)
      if (RECORD >= 0 && D.KIND == DECLKINDOF::FIELD && D.OWNER == RECORD) ITEMS.push_back(ITEM(V, D));
    // Returned even when empty: after a dot, names in scope would be wrong suggestions.
    return {{"isIncomplete", false}, {"items", ITEMS}};
  }
  // The names visible here: the innermost declaration of each, declared
  // before the cursor in a routine whose block holds it.
  std::vector<int> DEPTH(V.INDEX.ROUTINES.size(), -1);
  for (std::size_t R = 0; R < V.INDEX.ROUTINES.size(); ++R) {
    if (!INSIDE(V.INDEX.ROUTINES[R], L, COLUMN)) continue;
    // Depth is the number of enclosing routines: 0 for the program, 1 for a routine in it, 2 for
    // one inside that. Routines that do not hold the cursor keep -1.
    int D = 0;
    for (int P = V.INDEX.ROUTINES[R].PARENT; P >= 0; P = V.INDEX.ROUTINES[static_cast<std::size_t>(P)].PARENT) ++D;
    DEPTH[R] = D;
  }
  std::map<std::string, std::pair<int, const INDEXDECL*>> VISIBLE;  // by key: depth, declaration
  for (const INDEXDECL& D : V.INDEX.DECLS) {
    // A field can be named without its record only by mistake of context here, so fields are left
    // to the dot case above.
    if (D.KIND == DECLKINDOF::FIELD || D.KIND == DECLKINDOF::PROGRAM) continue;
    int DEPTHOF = -1;
    // Standard names lie outside every routine, so depth -1 lets any visible declaration of the
    // same key replace them.
    if (D.STANDARD) DEPTHOF = -1;
    else if (DEPTH[static_cast<std::size_t>(D.ROUTINE)] < 0 || !BEFORE(D.PLACE.LINE, D.PLACE.FIRST, L, COLUMN)) continue;
    else DEPTHOF = DEPTH[static_cast<std::size_t>(D.ROUTINE)];
    // Keyed by KEYOF, so spellings the compiler takes for one name yield one item.
    auto [SEEN, NEW] = VISIBLE.try_emplace(KEYOF(D.NAME), DEPTHOF, &D);
    // With x declared in the program (0) and again in the routine around the cursor (1), the
    // second is kept. At equal depth the first one stays.
    if (!NEW && DEPTHOF > SEEN->second.first) SEEN->second = {DEPTHOF, &D};
  }
  for (const auto& [KEY, SEEN] : VISIBLE) ITEMS.push_back(ITEM(V, *SEEN.second));
  // Kind 14 is the protocol's keyword.
  for (const std::string& W : WORDSYMBOLS()) ITEMS.push_back({{"label", W}, {"kind", 14}});
  return {{"isIncomplete", false}, {"items", ITEMS}};
}

// Scans the text itself so that a call not yet closed can be answered, and uses the index only to
// learn what the called name is. The innermost open bracket decides: in "f(a, g(b, c" it is g with
// one comma, so parameter 1, counted from 0, is active.
JSON SIGNATUREAT(const LSPVIEW& V, long long LINE, long long CHARACTER) {
  // The calls open at the cursor, read from some lines before it: each "("
  // with the name before it and the commas since.
  struct OPENCALL {
    int LINE, COLUMN;  // of the name before the "(", column 0 for none
    int COMMAS;
  };
  std::vector<OPENCALL> OPEN;
  // Bounds the work for each request: a call opened more than 30 lines above the cursor is not
  // found.
  const long long START = std::max(0LL, LINE - 30);
  const std::size_t FROM = LINEAT(V.TEXT, START).FROM, END = OFFSETOF(V.TEXT, LINE, CHARACTER);
  long long L = START;
  std::size_t LINESTART = FROM;
  int NAMELINE = 0, NAMECOLUMN = 0;  // the name read last, if nothing came after it
  // Holds the character that opened the comment being read, or 0 outside one, because each kind
  // has its own end.
  char COMMENT = 0;
  for (std::size_t I = FROM; I < END; ++I) {
    const char C = V.TEXT[I];
    // Tested before the comment states so that lines inside comments are counted too; otherwise
    // NAMELINE would be wrong after them. A name and its "(" must stand on one line.
    if (C == '\n') {
      ++L;
      LINESTART = I + 1;
      NAMECOLUMN = 0;
      continue;
    }
    if (COMMENT == '{') { if (C == '}') COMMENT = 0; continue; }
    // Also steps over the closing bracket, which would otherwise pop a call.
    if (COMMENT == '(') { if (C == '*' && I + 1 < END && V.TEXT[I + 1] == ')') { COMMENT = 0; ++I; } continue; }
    if (C == '{') { COMMENT = '{'; continue; }
    // Stepping over the star keeps "(*)" from being read as a comment that is already closed.
    if (C == '(' && I + 1 < END && V.TEXT[I + 1] == '*') { COMMENT = '('; ++I; continue; }
    if (C == '\'' || C == '"') {
      std::size_t J = I + 1;
      while (J < END && V.TEXT[J] != C && V.TEXT[J] != '\n') ++J;
      I = J < END && V.TEXT[J] == '\n' ? J - 1 : J;
      NAMECOLUMN = 0;
      continue;
    }
    if (std::isalpha(static_cast<unsigned char>(C)) != 0) {
      NAMELINE = static_cast<int>(L) + 1;
      NAMECOLUMN = COLUMNAFTER(V.TEXT, LINESTART, I);
      while (I + 1 < END && ISNAMECHAR(V.TEXT[I + 1])) ++I;
      continue;
    }
    // A bracket without a name before it is pushed as well, with column 0, so that its own ")" and
    // commas are not charged to the call around it.
    if (C == '(') OPEN.push_back({NAMELINE, NAMECOLUMN, 0});
    else if (C == ')' && !OPEN.empty()) OPEN.pop_back();
    else if (C == ',' && !OPEN.empty()) OPEN.back().COMMAS += 1;
    else if (C == ';') OPEN.clear();
    // Blanks keep the name, so "f (" still counts as a call; after other characters a bracket no
    // longer belongs to it.
    if (C != ' ' && C != '\t' && C != '\r') NAMECOLUMN = 0;
  }
  // The innermost bracket groups an expression, as in "f((a", so no signature is shown there.
  if (OPEN.empty() || OPEN.back().COLUMN == 0) return nullptr;
  const INDEXDECL* D = DECLOF(V, USEAT(V.INDEX, OPEN.back().LINE, OPEN.back().COLUMN));
  // Only a routine with a record in the index has a heading to show.
  if (D == nullptr || D->ROUTINEOF < 0 || D->STANDARD) return nullptr;
  const INDEXROUTINE& R = V.INDEX.ROUTINES[static_cast<std::size_t>(D->ROUTINEOF)];
  JSON PARAMETERS = JSON::array();
  std::size_t SEARCH = 0;
  for (const std::string& P : R.PARAMETERS) {
    // Each label is a pair of offsets into the heading. The search goes on from the end of the
    // last match, so a text that also occurs earlier is not found twice; PARAMETERS must therefore
    // be in heading order, each of them present.
    const std::size_t AT = R.HEADING.find(P, SEARCH);
    PARAMETERS.push_back({{"label", JSON::array({AT, AT + P.size()})}});
    SEARCH = AT + P.size();
  }
  return {{"signatures", JSON::array({{{"label", R.HEADING}, {"parameters", PARAMETERS}}})},
          {"activeSignature", 0},
          {"activeParameter", OPEN.back().COMMAS}};
}

namespace {

// The declaration rename would change at the position, with the use there.
const INDEXDECL* RENAMEABLE(const LSPVIEW& V, long long LINE, long long CHARACTER, const INDEXUSE*& U) {
  // U is set even when null is returned, and may then be null itself; when a declaration is
  // returned, U is not null.
  U = USEAT(V, LINE, CHARACTER);
  const INDEXDECL* D = DECLOF(V, U);
  return D == nullptr || D->STANDARD ? nullptr : D;
}

}  // namespace

// The placeholder is the declaration's spelling, which may differ in case from the use whose range
// is given.
JSON PREPARERENAMEAT(const LSPVIEW& V, long long LINE, long long CHARACTER) {
  const INDEXUSE* U;
  const INDEXDECL* D = RENAMEABLE(V, LINE, CHARACTER, U);
  if (D == nullptr) return nullptr;
  return {{"range", RANGE(V.TEXT, U->PLACE)}, {"placeholder", D->NAME}};
}

// Goes from cheap checks to dear ones: the name's form, the word symbols, then two compilations
// that compare meaning. The edits are returned only if all pass.
JSON RENAMEAT(const LSPVIEW& V, long long LINE, long long CHARACTER, const std::string& NEWNAME) {
  const INDEXUSE* U;
  const INDEXDECL* D = RENAMEABLE(V, LINE, CHARACTER, U);
  if (D == nullptr) throw LSPREFUSAL{REQUESTFAILED, "no declared name stands here"};
  const bool WELLFORMED = !NEWNAME.empty() && std::isalpha(static_cast<unsigned char>(NEWNAME[0])) != 0 &&
                          std::all_of(NEWNAME.begin(), NEWNAME.end(), [](char C) { return ISNAMECHAR(C); });
  if (!WELLFORMED) throw LSPREFUSAL{INVALIDPARAMS, "'" + NEWNAME + "' is not a name: a letter, then letters and digits"};
  // Compared by key, as the compiler would read it: "procedures" is refused because it shares
  // "procedur" with "procedure".
  for (const std::string& W : WORDSYMBOLS())
    if (KEYOF(W) == KEYOF(NEWNAME))
      throw LSPREFUSAL{REQUESTFAILED, "'" + NEWNAME + "' is read as the word '" + W + "': names and words count 8 characters"};
  // Every spelling of the name, the edits from the last so that the places
  // before each stay true.
  const int DECL = U->DECL;
  std::vector<const INDEXUSE*> PLACES;
  for (const INDEXUSE& W : V.INDEX.USES)
    if (W.DECL == DECL) PLACES.push_back(&W);
  JSON EDITS = JSON::array();
  std::string RENAMED = V.TEXT;
  for (auto P = PLACES.rbegin(); P != PLACES.rend(); ++P) {
    // Ranges refer to the text before the rename, as the protocol wants for the edits of one
    // answer.
    EDITS.push_back({{"range", RANGE(V.TEXT, (*P)->PLACE)}, {"newText", NEWNAME}});
    // A reference into the array's last element, good only until the next push_back.
    const JSON& START = EDITS.back()["range"]["start"];
    // A name is ASCII: as many bytes as columns.
    RENAMED.replace(OFFSETOF(V.TEXT, START["line"].get<long long>(), START["character"].get<long long>()),
                    static_cast<std::size_t>((*P)->PLACE.LAST - (*P)->PLACE.FIRST + 1), NEWNAME);
  }
  // They were gathered from last to first; the answer lists them in source order.
  std::reverse(EDITS.begin(), EDITS.end());
  // The renamed program must mean what it meant: every use naming what it
  // named, with no error more.
  TEXTOPTIONS OPTIONS;
  OPTIONS.INDEX = true;
  OPTIONS.WARNINGSET = 0;
  const COMPILATION AFTER = COMPILESTRING(RENAMED, "rename.pas", OPTIONS);
  // The old text is compiled anew with the same options, as the view carries no error count and
  // the two results should differ only by the rename.
  const COMPILATION BEFORENOW = COMPILESTRING(V.TEXT, "rename.pas", OPTIONS);
  // Errors already there do not block a rename; only additional ones do. The sizes must agree
  // before the loop can pair uses by number.
  bool SAME = AFTER.INDEX.USES.size() == BEFORENOW.INDEX.USES.size() && AFTER.RESULT.ERRORS <= BEFORENOW.RESULT.ERRORS;
  // Uses pair up by their order in the text. If a local a is renamed to b where the routine also
  // uses a global b, that use would now have the local's number, and the rename is refused.
  for (std::size_t I = 0; SAME && I < AFTER.INDEX.USES.size(); ++I) SAME = AFTER.INDEX.USES[I].DECL == BEFORENOW.INDEX.USES[I].DECL;
  if (!SAME) {
    std::string WHY = "renaming '" + D->NAME + "' to '" + NEWNAME + "' would change what the program's names mean";
    // Only looks for an explanation: the first other declaration with the new name's key. If there
    // is none, the message stays general, but the refusal stands.
    for (const INDEXDECL& OTHER : V.INDEX.DECLS)
      if (&OTHER != D && KEYOF(OTHER.NAME) == KEYOF(NEWNAME)) {
        WHY += OTHER.STANDARD ? ": it is the standard '" + OTHER.NAME + "'"
                              : ": '" + NEWNAME + "' is the same name as '" + OTHER.NAME + "' declared at " +
                                    std::to_string(OTHER.PLACE.LINE) + ":" + std::to_string(OTHER.PLACE.FIRST);
        break;
      }
    throw LSPREFUSAL{REQUESTFAILED, WHY + " (names count 8 characters)"};
  }
  // The protocol's workspace edit: a map from document URI to its edits, here with one entry.
  return {{"changes", {{V.URI, EDITS}}}};
}
