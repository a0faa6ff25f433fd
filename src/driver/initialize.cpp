// Start values of every global of a run; nothing else gives them one, so a
// compilation starts the same however many came before it in the process.
#include <string_view>

#include "declarations/procedures.h"
#include "declarations/recovery.h"
#include "declarations/types.h"
#include "declarations/variables.h"
#include "expressions/variables.h"
#include "driver/compiler.h"
#include "listing/diagnostics.h"
#include "listing/listing.h"
#include "listing/warnings.h"
#include "objcode/objcode.h"
#include "scanner/scanner.h"
#include "statements/body.h"
#include "statements/casestat.h"
#include "statements/generators.h"
#include "symbols/index.h"
#include "symbols/stdenv.h"

namespace {  // this compiler's own helpers

// The word symbols, grouped by length; FRW marks where each length starts.
void RESERVEDWORDS() {
  // A word operator shares its SY with other operators, and OP tells them apart: "div", "mod" and
  // "and" all arrive as MULOP, and TERM picks the instruction by OP. "procedur" and "otherwis"
  // hold just the first eight letters of their words; the latter has the same symbol as "else".
  struct WORDSYMBOL {
    const char* TEXT;
    SYMBOL SY;
    OPERATOR OP;
  };
  const WORDSYMBOL WORDS[NRWORDS] = {
      {"if", IFSY, NOOP},         {"do", DOSY, NOOP},          {"of", OFSY, NOOP},
      {"in", RELOP, INOP},        {"or", ADDOP, OROP},         {"to", TOSY, NOOP},
      {"end", ENDSY, NOOP},       {"for", FORSY, NOOP},        {"var", VARSY, NOOP},
      {"div", MULOP, IDIV},       {"mod", MULOP, IMOD},        {"set", SETSY, NOOP},
      {"and", MULOP, ANDOP},      {"not", NOTSY, NOOP},        {"then", THENSY, NOOP},
      {"else", ELSESY, NOOP},     {"type", TYPESY, NOOP},      {"case", CASESY, NOOP},
      {"begin", BEGINSY, NOOP},   {"until", UNTILSY, NOOP},    {"while", WHILESY, NOOP},
      {"array", ARRAYSY, NOOP},   {"const", CONSTSY, NOOP},    {"repeat", REPEATSY, NOOP},
      {"record", RECORDSY, NOOP}, {"packed", PACKEDSY, NOOP},  {"extern", EXTERNSY, NOOP},
      {"downto", DOWNTOSY, NOOP}, {"forward", FORWARDSY, NOOP}, {"program", PROGSY, NOOP},
      {"function", FUNCSY, NOOP}, {"procedur", PROCSY, NOOP},  {"otherwis", ELSESY, NOOP},
  };
  // FRW[L]: the number of words of at most L characters.
  FRW.fill(0);
  for (int I = 0; I < NRWORDS; ++I) {
    // The key is taken from the padded RW entry, so this line must come before the next.
    RW[I] = PADDED(WORDS[I].TEXT);
    RWKEY[I] = NAMEKEY(RW[I]);
    RSY[I] = WORDS[I].SY;
    ROP[I] = WORDS[I].OP;
    // Each word counts for its own length and all greater ones. With six words of two letters and
    // eight of three, FRW[2] is 6 and FRW[3] is 14, so the three-letter words are RW[6] to RW[13].
    // This holds only while WORDS stays sorted by length.
    for (std::size_t L = std::string_view(WORDS[I].TEXT).size(); L < FRW.size(); ++L) FRW[L] += 1;
  }
}

// The symbols of the single characters that have no rule of their own.
void CHARACTERSYMBOLS() {
  // The defaults go in first, since the loop below overwrites only the listed characters.
  SSY.fill(OTHERSY);
  SOP.fill(NOOP);
  const struct {
    char C;
    SYMBOL SY;
    OPERATOR OP;
  } CHARS[] = {
      {'+', ADDOP, PLUS},     {'-', ADDOP, MINUS},    {'*', MULOP, MUL},      {'/', MULOP, IDIV},
      {'(', LPARENT, NOOP},   {')', RPARENT, NOOP},   {'=', RELOP, EQOP},     {'<', RELOP, LTOP},
      {'>', RELOP, GTOP},     {',', COMMA, NOOP},     {'.', PERIOD, NOOP},    {':', COLON, NOOP},
      {';', SEMICOLON, NOOP}, {'[', LBRACK, NOOP},    {']', RBRACK, NOOP},    {'^', ARROW, NOOP},
      {'$', OTHERSY, NOOP},   {' ', OTHERSY, NOOP},   {'"', OTHERSY, NOOP},
  };
  for (const auto& E : CHARS) {
    // A plain char may be signed; the cast keeps the index from being negative.
    SSY[static_cast<unsigned char>(E.C)] = E.SY;
    SOP[static_cast<unsigned char>(E.C)] = E.OP;
  }
}

// The begin-symbol sets of the parser's recovery.
void SYMBOLSETS() {
  // Built first, as the next two sets each extend the one before.
  CONSTBEGSYS = {IDENT, INTCONST, STRINGCONST, ADDOP};
  SIMPTYPEBEGSYS = CONSTBEGSYS + SETOFSYS{LPARENT};
  TYPEBEGSYS = SIMPTYPEBEGSYS + SETOFSYS{ARROW, SETSY, PACKEDSY, ARRAYSY, RECORDSY};
  TYPEDELS = {SETSY, ARRAYSY, RECORDSY};
  BLOCKBEGSYS = {CONSTSY, TYPESY, VARSY, FUNCSY, PROCSY, BEGINSY};
  SELECTSYS = {LBRACK, PERIOD, ARROW};
  // FACTOR loops while SY is in this set, so a symbol added here also needs a case in its switch;
  // the default only reads past it.
  FACBEGSYS = {IDENT, INTCONST, REALCONST, STRINGCONST, NOTSY, LPARENT, LBRACK};
  STATBEGSYS = {BEGINSY, IFSY, CASESY, REPEATSY, WHILESY, FORSY};
}

}  // namespace

// Whatever a caller chooses for a run, such as INFILE, MAPFILE or DIAGNOSTICCOLOR, has to be set
// after this returns, because it is wiped here.
void INITIALIZE() {
  RESETINDEX();  // first: the standard names entered below are noted in none
  CONSTARENA.clear();
  STRUCTARENA.clear();
  IDENTARENA.clear();
  DUPARENA.clear();
  COMPVERDICTS.clear();
  COMPPATH.clear();
  CASEARENA.clear();
  PROGPTR = nullptr;

  ERRFLAG = false;
  ERRTOT = 0;
  LINECOUNT = 0;
  FWPTR = nullptr;
  FWINDEX.clear();
  FWCOUNT = 0;
  INTYPESECTION = false;
  OUTERBOUND.clear();
  PRTERR = true;
  ERRINX = 0;
  LC = LCAFTERMARKSTACK;
  LCOVERFLOW = false;
  NESTING = 0;
  PROCNESTING = 0;
  // A high-water mark, so it starts equal to LC; TEMPORARYARGUMENT raises it when a temporary
  // takes LC higher.
  LCMAX = LCAFTERMARKSTACK;
  IC = 0;
  ICN = 0;
  SUMCHECK = 0;
  CODEOVERFLOW = false;
  CODEBUF.fill(0);
  MAPFILE = nullptr;
  SOURCELINE = 0;
  MAPSTART = 0;
  MAPLINE = 0;
  CODEIMAGE.clear();
  CH = ' ';
  ICH = ' ';
  LISTPAGES = 1;
  LISTLINES = MAXPAGE + 1;  // the first counted line opens page 1
  MXINTIO = MAXINT;
  SYMBOLSETS();
  RESERVEDWORDS();
  CHARACTERSYMBOLS();
  // The standard names are entered at level 0, and the display must be empty before that. TOP and
  // LEVEL move to 1 only afterwards, which keeps the program's own names apart from them.
  LEVEL = 0;
  TOP = 0;
  DISPLAY.fill(nullptr);
  ENTERSTDTYPES();
  STDNAMES();
  ENTERSTNAMES();
  ENTERUNDECL();
  TOP = 1;
  LEVEL = 1;
  SAVETOP = 1;
  DISX = 0;
  FILENUMBER = 4;
  NPROC = 1;
  ROUTINEOVERFLOW = false;
  // Expressions pass their operand's type, kind and value along in GATTR; a fresh one keeps no
  // type pointer from an earlier run.
  GATTR = ATTR{};
  // CALLNONSTANDARD leaves this true after a call, so it would otherwise carry over into the next
  // compilation.
  PFCTTEST = false;

  SY = OTHERSY;
  OP = NOOP;
  VAL = VALU{};
  LGTH = 0;
  ID = BLANKALPHA;
  KK = 0;
  LINELENGTH = 0;
  CHCNT = 0;
  LINPOS = 0;
  // 0 stands for no usable place: EXPRESSION prepares its tautology check only when SYMSTART is at
  // least 1.
  SYMSTART = 0;
  LINE.fill(0);
  FILENAME.fill(' ');
  ERRLIST.fill(ERRENTRY{0, 0, 0});
  INFILE = nullptr;
  SOURCEPOS = 0;
  SOURCEEND = 0;
  RESETTEXT(OUTFILE);
  RESETTEXT(LISTFILE);
  RESETTEXT(CONSOLE);
  CONSOLEWATCHED = false;
  RESETTEXT(DIAGNOSTICS);
  DIAGNOSTICNAME.clear();
  DIAGNOSTICCOLOR = false;
  DIAGNOSTICLIST = nullptr;
  RESETWARNINGS();
  FORLOOPS.clear();
  // CALLNONSTANDARD may hand this to SETLOCAL after a var argument, so it must not keep an entry
  // of an earlier run.
  LASTVARIABLE = nullptr;
  LASTUSES = 0;
  SUGGESTIONS = 0;
  IDLENGTH = 0;

  FILLERRORMESSAGES();
}
