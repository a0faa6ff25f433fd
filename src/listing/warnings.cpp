/*
 * Turns what the compiler notices into warnings and notes, each written as a line of text when its
 * output has a stream and stored as a list entry when a list is set. State left by the scanner and
 * line reader (the current LINE, SYMSTART, LONGTAIL, COMMENTOPEN) gives the places and spellings.
 * Declarations record their place and long spelling, which later checks on use, unused names and
 * frames read back. RESETWARNINGS must come before a run's options are set, since it clears the
 * warning set and the list and points WARNOUT at its own text.
 */
#include "listing/warnings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "scanner/scanner.h"
#include "symbols/stdenv.h"

// In the order of WARNINGKIND: WARNING indexes the table by kind and WARNINGNAMED casts an index
// back, so index 2, "name-length", must be WNAMELENGTH.
const char* const WARNINGNAMES[WARNINGCOUNT] = {
    "long-line", "pointer-binding", "name-length", "unused", "unused-but-set", "return",
    "unreachable", "empty-body", "self-assign", "for-assign", "case-range", "uninitialized",
    "tautological", "limits",
};

WARNINGBITS WARNINGSET;
TEXTOUT WARNINGTEXT;
TEXTOUT* WARNOUT;
std::vector<DIAGNOSTIC>* WARNINGLIST;
std::int64_t WARNINGTOTAL;
std::vector<ERRORNOTE> ERRORNOTES;
std::string LONGTAIL;
bool LONGLINE;
char COMMENTOPEN;
int MISWORDLINE, MISWORDCOLUMN;
std::string MISWORD;
std::unordered_map<const IDENTIFIER*, std::string> LONGSPELLINGS;
int LARGESTFRAME;
const IDENTIFIER* LARGESTFRAMEOF;

namespace {  // this compiler's own helpers

// One line "NAME:LINE:COLUMN: KIND: TEXT" and, for a warning, " [-WNAME]".
void WARNINGLINE(TEXTOUT& OUT, int LINENO, int COLUMN, std::string_view KIND, std::string_view COLOUR,
                 std::string_view TEXT, const char* NAME) {
  // "long-line" gives the tag "-Wlong-line"; a note passes a null NAME and gets an empty tag, so
  // no brackets are written.
  DIAGNOSTICLINE(OUT, LINENO, COLUMN, KIND, COLOUR, TEXT, NAME != nullptr ? "-W" + std::string(NAME) : std::string());
}

// The spellings of each name -Wname-length has warned of.
std::set<std::pair<const IDENTIFIER*, std::string>> SPELLINGSWARNED;

// The line PLACECOLUMN last looked at, and whether its columns are its indices.
int PLAINLINE = -1;
// Holds only while PLAINLINE equals LINECOUNT.
bool PLAINCOLUMNS = false;

}  // namespace

WARNINGKIND WARNINGNAMED(std::string_view NAME) {
  for (int K = 0; K < WARNINGCOUNT; ++K)
    if (NAME == WARNINGNAMES[K]) return static_cast<WARNINGKIND>(K);
  return WARNINGCOUNT;
}

// Does not ask WARNS itself, so a caller has to. The total rises even when there is neither a list
// nor a stream; notes are not counted.
void WARNING(WARNINGKIND K, int LINENO, int COLUMN, std::string_view TEXT) {
  WARNINGTOTAL += 1;
  if (WARNINGLIST != nullptr)
    WARNINGLIST->push_back({0, LINENO, COLUMN, std::string(TEXT), SEVERITY::WARNING, WARNINGNAMES[K]});
  if (WARNOUT->STREAM != nullptr)
    WARNINGLINE(*WARNOUT, LINENO, COLUMN, "warning", COLOURMAGENTA, TEXT, WARNINGNAMES[K]);
}

void NOTE(int LINENO, int COLUMN, std::string_view TEXT) {
  if (WARNINGLIST != nullptr) WARNINGLIST->push_back({0, LINENO, COLUMN, std::string(TEXT), SEVERITY::NOTE, ""});
  if (WARNOUT->STREAM != nullptr) WARNINGLINE(*WARNOUT, LINENO, COLUMN, "note", COLOURCYAN, TEXT, nullptr);
}

// The list entry is the same as NOTE's; only the stream differs, so the note can follow an error
// written elsewhere than WARNOUT.
void NOTEON(TEXTOUT& OUT, int LINENO, int COLUMN, std::string_view TEXT) {
  if (WARNINGLIST != nullptr) WARNINGLIST->push_back({0, LINENO, COLUMN, std::string(TEXT), SEVERITY::NOTE, ""});
  if (OUT.STREAM != nullptr) WARNINGLINE(OUT, LINENO, COLUMN, "note", COLOURCYAN, TEXT, nullptr);
}

int PLACECOLUMN(int INDEX) {
  // The answer is kept by line number, so LINE must hold its full text before the first call for
  // that line.
  if (PLAINLINE != LINECOUNT) {
    PLAINLINE = LINECOUNT;
    // Eight bytes at a time: a byte of 128 or above sets its high bit, and
    // a tab is a byte of the word XOR 0x09... that is zero.
    constexpr std::uint64_t HIGH = 0x8080808080808080u, ONES = 0x0101010101010101u;
    bool PLAIN = true;
    int I = 1;
    for (; PLAIN && I + 8 <= LINELENGTH + 1; I += 8) {
      std::uint64_t W;
      std::memcpy(&W, LINE.data() + I, sizeof W);
      const std::uint64_t T = W ^ (ONES * ATAB);
      // A tab leaves a zero byte in T; subtracting 1 borrows and sets its high bit, which ~T lets
      // through. Without a zero byte the second test gives 0.
      PLAIN = (W & HIGH) == 0 && ((T - ONES) & ~T & HIGH) == 0;
    }
    for (; PLAIN && I <= LINELENGTH; ++I) PLAIN = LINE[static_cast<std::size_t>(I)] != ATAB && LINE[static_cast<std::size_t>(I)] < 0x80;
    PLAINCOLUMNS = PLAIN;
  }
  return PLAINCOLUMNS ? INDEX : DISPLAYCOLUMN(INDEX);
}

std::string SPELLINGAT(int FIRST, int LENGTH) {
  std::string TEXT;
  // Stops at LINELENGTH, so a name running past the kept text yields only its kept part.
  for (int I = FIRST; I < FIRST + LENGTH && I <= LINELENGTH; ++I) {
    const char C = static_cast<char>(LINE[I]);
    TEXT += C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
  }
  return TEXT;
}

std::string VALUETEXT(STRUCTPTR LSP, std::int32_t VALUE) {
  // A subrange is judged by the type it is taken from, so a subrange of an enumeration still finds
  // the constant names.
  const STRUCTPTR BASE = LSP->FORM == SUBRANGE && LSP->STYPE != nullptr ? LSP->STYPE : LSP;
  // Only printable ASCII is quoted: 65 gives 'A', while 10 falls through to the number.
  if (BASE == CHARPTR && VALUE >= 32 && VALUE < 127) return std::string("'") + static_cast<char>(VALUE) + "'";
  if (BASE->FORM == SCALAR && BASE != INTPTR && BASE != CHARPTR)
    for (IDENTPTR LCP = BASE->FSTFLD; LCP != nullptr; LCP = LCP->NEXT)
      if (LCP->VALUES.IVAL == VALUE) return SPELLINGOF(LCP);
  return std::to_string(VALUE);
}

// The view points into NAME, which must outlive it; a name of blanks only gives an empty view.
std::string_view NAMETEXT(const ALPHA& NAME) {
  std::string_view TEXT(NAME.data(), NAME.size());
  const std::size_t LAST = TEXT.find_last_not_of(' ');
  return LAST == std::string_view::npos ? std::string_view{} : TEXT.substr(0, LAST + 1);
}

void NOTETOERROR(ERRORNOTE NOTE) {
  // With no error recorded there is nothing to attach to, and the note is dropped.
  if (ERRINX == 0) return;
  ERRORNOTES.push_back(std::move(NOTE));
  // The size after the push is the index plus 1, so the first note is stored as 1. A second note
  // to the same error takes the place of the first.
  ERRLIST[ERRINX].NOTE = static_cast<int>(ERRORNOTES.size());
}

void CHECKLONGLINE() {
  LONGLINE = false;
  // The dropped text read from the state the scanner ends the kept text in:
  // anything but blanks and comments, or a comment opened or closed in it
  // (the next line is then read otherwise than it looks), is not compiled.
  char STATE = COMMENTOPEN;
  // Set at the first character outside a comment that is not blank; the scan then stops, as that
  // warning outranks the two about comments. After an open '{', the tail "x } y" skips x, closes
  // at the brace and stops at y.
  bool TEXT = false;
  for (std::size_t I = 0; I < LONGTAIL.size() && !TEXT; ++I) {
    const char C = LONGTAIL[I];
    if (STATE == '{') {
      if (C == '}') STATE = 0;
    } else if (STATE == '(') {
      if (C == '*' && I + 1 < LONGTAIL.size() && LONGTAIL[I + 1] == ')') {
        STATE = 0;
        // Steps over the ')', which would otherwise count as text outside the comment.
        I += 1;
      }
    } else if (C == '{') {
      STATE = '{';
    } else if (C == '(' && I + 1 < LONGTAIL.size() && LONGTAIL[I + 1] == '*') {
      STATE = '(';
      // Steps over the '*', so that "(*)" opens a comment and does not close it at once.
      I += 1;
    } else if (C != ' ' && C != ATAB && C != '\r' && C != AFORM) {
      TEXT = true;
    }
  }
  LONGTAIL.clear();
  const int COLUMN = DISPLAYCOLUMN(MAXCHCNT + 1);
  // Only the state at the end counts for comments: a tail "{ a }" after plain text ends in state 0
  // as it began and gives no warning, while "{ a" ends in '{' and gives the last one.
  if (TEXT)
    WARNING(WLONGLINE, LINECOUNT, COLUMN, "text past column 120 is not compiled");
  else if (STATE != COMMENTOPEN && COMMENTOPEN != 0)
    WARNING(WLONGLINE, LINECOUNT, COLUMN, "the end of the comment past column 120 is not read: the comment goes on");
  else if (STATE != COMMENTOPEN)
    WARNING(WLONGLINE, LINECOUNT, COLUMN, "the comment opened past column 120 is not read: the next line is compiled");
}

void READASWORD() {
  const int FIRST = SYMSTART;
  const std::string WRITTEN = SPELLINGAT(FIRST, IDLENGTH);
  // The words of 8 characters and more, as they are written whole.
  std::string WORD = WRITTEN.substr(0, 8);
  // These two words are longer than the 8 characters that count, so their full spelling must not
  // be noted: "procedure" returns below, "procedures" leaves a message.
  if (WORD == "procedur") WORD = "procedure";
  else if (WORD == "otherwis") WORD = "otherwise";
  if (WRITTEN == WORD) return;
  // Nothing is written here; the place and text are only held, and a later misread word replaces
  // them.
  MISWORDLINE = LINECOUNT;
  MISWORDCOLUMN = PLACECOLUMN(FIRST);
  MISWORD = "'" + WRITTEN + "' is read as the word '" + WORD + "': names and words count 8 characters";
}

std::string SPELLINGOF(const IDENTIFIER* FCP) {
  // DECLAREDHERE sets LONGNAME and the map entry together; at() throws if the bit is set without
  // an entry.
  if ((FCP->USES & LONGNAME) != 0) return LONGSPELLINGS.at(FCP);
  return std::string(NAMETEXT(FCP->NAME));
}

void DECLAREDHERE(IDENTPTR FCP) {
  // A symbol that began on an earlier line has no characters in LINE to take a place or spelling
  // from, so FCP stays as it was.
  if (SYMSTART < 1) return;
  FCP->DECLLINE = LINECOUNT;
  FCP->DECLCOL = static_cast<std::uint16_t>(PLACECOLUMN(SYMSTART));
  if (IDLENGTH > 8) {
    FCP->USES |= LONGNAME;
    LONGSPELLINGS[FCP] = SPELLINGAT(SYMSTART, IDLENGTH);
  }
}

void CHECKSPELLING(const IDENTIFIER* FOUND) {
  if (SY != IDENT || SYMSTART < 1) return;
  std::string USED = SPELLINGAT(SYMSTART, IDLENGTH);
  const std::string DECLARED = SPELLINGOF(FOUND);
  // With "counter1a" declared, a use of "counter1b" shares the first 8 characters and goes on to
  // the warning; the identical spelling ends here.
  if (USED == DECLARED || DECLARED.empty()) return;
  // The insertion fails for a pair already present, so each differing spelling of a name is warned
  // of once in a run.
  if (!SPELLINGSWARNED.insert({FOUND, USED}).second) return;
  std::string TEXT = "'" + USED + "' is the same name as ";
  if (FOUND->DECLLINE == 0)
    TEXT += "the standard '" + DECLARED + "'";
  else
    TEXT += "'" + DECLARED + "' declared at " + std::to_string(FOUND->DECLLINE) + ":" + std::to_string(FOUND->DECLCOL);
  TEXT += ": names count 8 characters";
  WARNING(WNAMELENGTH, LINECOUNT, PLACECOLUMN(SYMSTART), TEXT);
}

namespace {  // this compiler's own helpers

// Walks the tree left, node, right, which need not be the order of declaration; names without a
// recorded line are left out.
void COLLECT(IDENTPTR P, std::vector<IDENTPTR>& NAMES) {
  if (P == nullptr) return;
  COLLECT(P->LLINK, NAMES);
  // A namesake declared again (101) is left out with its first.
  if (P->DECLLINE > 0 && P->DUPS == nullptr) NAMES.push_back(P);
  COLLECT(P->RLINK, NAMES);
}

}  // namespace

void REPORTUNUSED(IDENTPTR ROOT) {
  if (!WARNS(WUNUSED) && !WARNS(WUNUSEDBUTSET)) return;
  std::vector<IDENTPTR> NAMES;
  COLLECT(ROOT, NAMES);
  // Restores source order, by line and then column, so the warnings follow the text.
  std::sort(NAMES.begin(), NAMES.end(), [](IDENTPTR A, IDENTPTR B) {
    return A->DECLLINE != B->DECLLINE ? A->DECLLINE < B->DECLLINE : A->DECLCOL < B->DECLCOL;
  });
  for (IDENTPTR P : NAMES) {
    const std::string NAME = "'" + SPELLINGOF(P) + "'";
    const bool FOUND = (P->USES & REFERENCED) != 0;
    switch (P->KLASS) {
      case VARS:
        // Only parameters of kind ACTUAL are reported, and parameters are never reported as
        // assigned but unused.
        if ((P->USES & PARAMETER) != 0) {
          if (!FOUND && P->VKIND == ACTUAL && WARNS(WUNUSED))
            WARNING(WUNUSED, P->DECLLINE, P->DECLCOL, "parameter " + NAME + " is not used");
        } else if (!FOUND) {
          if (WARNS(WUNUSED)) WARNING(WUNUSED, P->DECLLINE, P->DECLCOL, "variable " + NAME + " is not used");
        } else if ((P->USES & (USEDSET | USEDREAD)) == USEDSET && WARNS(WUNUSEDBUTSET)) {
          WARNING(WUNUSEDBUTSET, P->DECLLINE, P->DECLCOL, "variable " + NAME + " is assigned but never used");
        }
        break;
      case KONST:
        // An enumeration's constants are exempt, as a program may use the type without naming each
        // of them.
        if (!FOUND && (P->USES & ENUMCONST) == 0 && WARNS(WUNUSED))
          WARNING(WUNUSED, P->DECLLINE, P->DECLCOL, "constant " + NAME + " is not used");
        break;
      case TYPES:
        if (!FOUND && WARNS(WUNUSED)) WARNING(WUNUSED, P->DECLLINE, P->DECLCOL, "type " + NAME + " is not used");
        break;
      case PROC:
      case FUNC:
        if (!FOUND && WARNS(WUNUSED))
          WARNING(WUNUSED, P->DECLLINE, P->DECLCOL,
                  std::string(P->KLASS == PROC ? "procedure " : "function ") + NAME + " is not used");
        break;
      case FIELD:
        break;
    }
  }
}

void FRAMELIMIT(const IDENTIFIER* FPROCP, int FRAME) {
  if (FRAME > LARGESTFRAME) {
    LARGESTFRAME = FRAME;
    // At level 1 the frame is the program's globals, which have no routine to name. Of equal
    // frames the first is kept.
    LARGESTFRAMEOF = LEVEL > 1 ? FPROCP : nullptr;
  }
  // A frame of exactly 4096 bytes passes; a routine without a recorded line has no place to report
  // and is skipped.
  if (LEVEL > 1 && FRAME > FRAMEWARNING && FPROCP->DECLLINE > 0)
    WARNING(WLIMITS, FPROCP->DECLLINE, FPROCP->DECLCOL,
            "the frame of '" + SPELLINGOF(FPROCP) + "' takes " + std::to_string(FRAME) + " bytes, more than " +
                std::to_string(FRAMEWARNING) + ": a quarter of a small target's 16 KiB memory");
}

namespace {  // this compiler's own helpers

// "USED of MOST WHAT (P %)", and whether USED passes 90 % of MOST.
std::string FIGURE(long long USED, long long MOST, const std::string& WHAT, bool& NEAR) {
  // NEAR is only ever raised, so one flag gathers several figures. Of 100, 91 passes (910 > 900)
  // and 90 does not.
  NEAR = NEAR || USED * 10 > MOST * 9;
  // The percentage is cut, not rounded: 1999 of 2000 shows 99 %. MOST must not be 0.
  return std::to_string(USED) + " of " + std::to_string(MOST) + " " + WHAT + " (" + std::to_string(USED * 100 / MOST) +
         " %)";
}

}  // namespace

void PROGRAMLIMITS(int CODEBYTES, int ROUTINES, int MAXCODEBYTES, int MAXROUTINES, int MAXDATABYTES) {
  bool NEAR = false;
  std::string TEXT = "the program is near the target's limits: code " +
                     FIGURE(CODEBYTES, MAXCODEBYTES, "bytes", NEAR) + ", " +
                     FIGURE(ROUTINES, MAXROUTINES, "routines", NEAR) + ", largest data area " +
                     FIGURE(LARGESTFRAME, MAXDATABYTES, "bytes", NEAR);
  // Tested only after all three figures are made, as each may raise NEAR; the text then shows all
  // of them, whichever is near its limit.
  if (!NEAR) return;
  TEXT += LARGESTFRAMEOF != nullptr ? ", the frame of '" + SPELLINGOF(LARGESTFRAMEOF) + "'" : ", the program's globals";
  // Without a symbol start on this line the warning is placed at column 1.
  const bool HERE = SYMSTART >= 1;
  WARNING(WLIMITS, LINECOUNT, HERE ? PLACECOLUMN(SYMSTART) : 1, TEXT);
}

int TARGETLINE, TARGETINDEX, TARGETCOL;

int TARGETCOLUMN() {
  // Columns count from 1, so 0 means not yet worked out. PLACECOLUMN reads the current LINE, so
  // the first call must come while the target's line is still there; KEEPTARGET sees to that as
  // the line is left.
  if (TARGETCOL == 0) TARGETCOL = PLACECOLUMN(TARGETINDEX);
  return TARGETCOL;
}

void RESETWARNINGS() {
  TARGETLINE = TARGETINDEX = TARGETCOL = 0;
  LARGESTFRAME = 0;
  LARGESTFRAMEOF = nullptr;
  WARNINGSET = 0;
  RESETTEXT(WARNINGTEXT);
  WARNOUT = &WARNINGTEXT;
  WARNINGLIST = nullptr;
  WARNINGTOTAL = 0;
  ERRORNOTES.clear();
  LONGTAIL.clear();
  LONGLINE = false;
  COMMENTOPEN = 0;
  MISWORDLINE = 0;
  MISWORDCOLUMN = 0;
  MISWORD.clear();
  // No line has this number, so a new run does not take over the column answer of a line with the
  // same number in the last one.
  PLAINLINE = -1;
  // Both this map and the set below are keyed by identifier addresses, which a later run may use
  // again for other names.
  LONGSPELLINGS.clear();
  SPELLINGSWARNED.clear();
}
