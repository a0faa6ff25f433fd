#include "driver/compiler.h"

#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>
#include <system_error>

#include "declarations/block.h"
#include "declarations/procedures.h"
#include "declarations/recovery.h"
#include "listing/diagnostics.h"
#include "listing/listing.h"
#include "objcode/objcode.h"
#include "scanner/scanner.h"
#include "symbols/index.h"

IDENTPTR PROGPTR;

void WRITEBANNER(std::ostream& FCONSOLE) {
  FCONSOLE << "Korvalen compiler V1.4 Tallowmere version August 2020\n\n";
}

std::string BASENAME(const std::string& SOURCENAME) {
  const std::size_t SLASH = SOURCENAME.rfind('/');
  const std::size_t START = SLASH == std::string::npos ? 0 : SLASH + 1;
  // A leading "." belongs to the file's name, not to its extension.
  const std::size_t DOT = SOURCENAME.find('.', START + 1);
  return DOT == std::string::npos ? SOURCENAME : SOURCENAME.substr(0, DOT);
}

std::string OBJECTNAME(const std::string& SOURCENAME) { return BASENAME(SOURCENAME) + ".obp"; }

std::string OUTPUTBASE(const std::string& NAME) {
  const std::string_view EXTENSION = ".obp";
  if (NAME.size() > EXTENSION.size() && NAME.ends_with(EXTENSION) && NAME[NAME.size() - EXTENSION.size() - 1] != '/')
    return NAME.substr(0, NAME.size() - EXTENSION.size());
  return NAME;
}

namespace {  // this compiler's own helpers

// programheading -> [ PROGRAM identifier { symbol } ";" ]
// Whatever stands between the name and the ";" is passed over unchecked.
void PROGRAMHEADING() {
  PROGPTR = NEWIDENTIFIER();
  PROGPTR->NAME = BLANKALPHA;
  PROGPTR->IDTYPE = nullptr;
  PROGPTR->NEXT = nullptr;
  SETCLASS(PROGPTR, PROC);
  PROGPTR->PFDECKIND = DECLARED;
  PROGPTR->PFNAME = 0;
  if (SY != PROGSY) return;
  INSYMBOL();
  if (SY == IDENT) {
    PROGPTR->NAME = ID;
    if (INDEX != nullptr) INDEXPROGRAM(PROGPTR);
  } else
    ERROR(2);
  while (SY != SEMICOLON) INSYMBOL();
  INSYMBOL();
}

// The summary; its console lines go to CON, held back by the caller until
// the files are known to be written.
void SUMMARY(std::string& CON, bool QUIET) {
  if (!QUIET || ERRFLAG) CON += '\n';
  ENDLINELIST();
  PUTCHAR(LISTFILE, '\n');
  if (ERRFLAG) {
    TEXTOUT COUNTLINE;  // the same in both
    PUTTEXT(COUNTLINE, " Korvalen Compilation : ");
    PUTNUMBER(COUNTLINE, ERRTOT, 4);
    PUTTEXT(COUNTLINE, " errors \n");
    CON += '\n';
    CON += PENDINGTEXT(COUNTLINE);
    ENDLINELIST();
    PUTTEXT(LISTFILE, PENDINGTEXT(COUNTLINE));
  } else {
    if (!QUIET) CON += "Korvalen Compilation successful\n";
    ENDLINELIST();
    PUTTEXT(LISTFILE, " Korvalen Compilation successful\n");
  }
}

// Flushes one output and reports whether everything written to it arrived;
// a full disk shows only here.
bool DELIVERED(std::ostream& OUT, const std::string& NAME, COMPILERESULT& RESULT) {
  OUT.flush();
  if (OUT) return true;
  if (RESULT.STATUS != EXITIOFAILURE) {
    const int CODE = errno;
    RESULT = {EXITIOFAILURE, NAME + ": " + (CODE != 0 ? std::strerror(CODE) : "write failed")};
  }
  return false;
}

}  // namespace

COMPILERESULT COMPILE(std::istream& FSOURCE, const std::string& SOURCENAME, std::ostream& FOBJECT,
                  std::ostream& FLISTING, std::ostream& FCONSOLE, const COMPILEOPTIONS& OPTIONS) {
  INITIALIZE();
  INFILE = &FSOURCE;
  OUTFILE.STREAM = &FOBJECT;
  LISTFILE.STREAM = &FLISTING;
  CONSOLE.STREAM = &FCONSOLE;
  MAPFILE = OPTIONS.MAP;
  CONSOLEWATCHED = OPTIONS.WATCHED;
  DIAGNOSTICS.STREAM = OPTIONS.DIAGNOSTICS;
  DIAGNOSTICNAME = SOURCENAME;
  DIAGNOSTICCOLOR = OPTIONS.COLOR;
  DIAGNOSTICLIST = OPTIONS.DIAGNOSTICLIST;
  WARNINGSET = OPTIONS.WARNINGSET;
  WARNINGLIST = OPTIONS.WARNINGLIST;
  if (OPTIONS.WARNINGS != nullptr && OPTIONS.WARNINGS == OPTIONS.DIAGNOSTICS)
    WARNOUT = &DIAGNOSTICS;
  else
    WARNINGTEXT.STREAM = OPTIONS.WARNINGS;
  for (std::size_t I = 0; I < SOURCENAME.size() && I < FILENAME.size(); ++I) FILENAME[I] = SOURCENAME[I];
  MAPBEGIN(SOURCENAME);
  if (OPTIONS.INDEX != nullptr) {
    INDEX = OPTIONS.INDEX;
    *INDEX = TOOLINDEX{};
    INDEXOPENROUTINE(nullptr);
  }
  NOTEFOUND = WARNINGSET != 0 || INDEX != nullptr;

  COMPILERESULT RESULT{EXITCOMPILED, ""};
  bool FINISHED = false;
  try {
    BEGINLINE();
    INSYMBOL();
    PROGRAMHEADING();
    BLOCK(BLOCKBEGSYS + STATBEGSYS, PERIOD, PROGPTR);
    if (LONGLINE) CHECKLONGLINE();
    // The routines are numbered from 1, the program's body being 0.
    if (WARNS(WLIMITS)) PROGRAMLIMITS(IC + ICN, NPROC - 1, MAXADDR, 255, MAXADDR);
    REPORTUNUSED(DISPLAY[TOP]);
    ENDLINE();
    WRITEOUT();
    MAPEND();
    FINISHED = true;
  } catch (const PREMATUREEND&) {
    // BEGINLINE has written its messages; the code so far stays unwritten.
    PUTTEXT(OUTFILE, "P1010000\n");
    RESULT.PREMATURE = true;
  } catch (const std::system_error& FAILURE) {
    RESULT = {EXITIOFAILURE, SOURCENAME + ": " + FAILURE.code().message()};
  }
  if (INDEX != nullptr) FINISHINDEX();
  if (FSOURCE.bad() && RESULT.STATUS == EXITCOMPILED) RESULT = {EXITIOFAILURE, SOURCENAME + ": read failed"};
  FLUSHTEXT(CONSOLE);
  FLUSHTEXT(LISTFILE);
  FLUSHTEXT(OUTFILE);
  FLUSHTEXT(DIAGNOSTICS);
  FLUSHTEXT(WARNINGTEXT);

  // A run whose files failed gets no summary, and the end record goes out
  // only once the listing is safe, so a failed run never leaves an object
  // file that claims success.
  const std::string BASE = OPTIONS.OUTPUTBASE.empty() ? BASENAME(SOURCENAME) : OPTIONS.OUTPUTBASE;
  const std::string LISTNAME = BASE + ".lst", OBJNAME = BASE + ".obp";
  if (FINISHED && RESULT.STATUS == EXITCOMPILED && DELIVERED(FLISTING, LISTNAME, RESULT) &&
      DELIVERED(FOBJECT, OBJNAME, RESULT)) {
    std::string CONSOLELINES;
    SUMMARY(CONSOLELINES, OPTIONS.QUIET);
    FLUSHTEXT(LISTFILE);
    if (DELIVERED(FLISTING, LISTNAME, RESULT)) {
      FOBJECT << (ERRFLAG ? "P1010000\n" : "P9\n");
      if (DELIVERED(FOBJECT, OBJNAME, RESULT)) FCONSOLE << CONSOLELINES;
    }
  }
  DELIVERED(FLISTING, LISTNAME, RESULT);
  DELIVERED(FOBJECT, OBJNAME, RESULT);
  DELIVERED(FCONSOLE, "console", RESULT);
  if (OPTIONS.MAP != nullptr) DELIVERED(*OPTIONS.MAP, BASE + ".map", RESULT);
  RESULT.ERRORS = ERRTOT;
  RESULT.WARNINGS = WARNINGTOTAL;
  return RESULT;
}

COMPILATION COMPILESTRING(const std::string& SOURCE, const std::string& NAME, const TEXTOPTIONS& OPTIONS) {
  std::istringstream FROM(SOURCE);
  std::ostringstream OBJECT, LISTING, CONSOLE, MAP;
  COMPILATION C;
  COMPILEOPTIONS WITH;
  WITH.MAP = OPTIONS.MAP ? &MAP : nullptr;
  WITH.QUIET = OPTIONS.QUIET;
  WITH.DIAGNOSTICLIST = &C.DIAGNOSTICS;
  WITH.WARNINGSET = OPTIONS.WARNINGSET;
  WITH.WARNINGLIST = &C.WARNINGS;
  WITH.INDEX = OPTIONS.INDEX ? &C.INDEX : nullptr;
  C.RESULT = COMPILE(FROM, NAME, OBJECT, LISTING, CONSOLE, WITH);
  C.OBJECT = std::move(OBJECT).str();
  C.LISTING = std::move(LISTING).str();
  C.CONSOLE = std::move(CONSOLE).str();
  C.MAP = std::move(MAP).str();
  C.OBJECTNAME = OBJECTNAME(NAME);
  return C;
}
