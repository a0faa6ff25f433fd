/*
 * Runs a loaded image to its end and turns the result into a report and messages, starting either
 * from an image in memory or from the text of an object file. The second path parses and checks
 * the object, tries the optional map, then hands over to the first. A run-time error arrives as a
 * MACHINEFAULT exception and becomes report text while the machine's state still shows where it
 * stopped. Closing files, trace, error lines and profile then follow in that order, whether or not
 * the run failed.
 */
#include <numeric>

#include "machine/execute.h"
#include "machine/files.h"
#include "machine/loader.h"
#include "machine/machine.h"
#include "machine/observe.h"
#include "machine/state.h"

RUNREPORT RUNIMAGE(const OBJIMAGE& IMAGE, const SOURCEMAP* MAP, const RUNIO& IO, const RUNOPTIONS& OPTIONS) {
  // A map that does not fit the image is dropped here too, for callers that come without
  // LOADANDRUN's check.
  INITMACHINE(IMAGE, MAP != nullptr && MAPFITS(*MAP, IMAGE) ? MAP : nullptr, IO, OPTIONS);
  RUNREPORT REPORT;
  std::string LOCUS, WHAT;  // with a source line: "SOURCE:LINE:" and the error's words
  try {
    const bool WATCH = OPTIONS.TRACE || OPTIONS.PROFILE;
    if (WATCH || OPTIONS.PLAIN)
      EXECUTEPROGRAM(WATCH);
    else
      EXECUTEFAST(OPTIONS.COUNTS);
  } catch (const MACHINEFAULT& F) {
    REPORT.STATUS = RUNFAILED;
    std::string SOURCE;
    // LINE stays 0 without GNUFORM or without a source line, and that one value picks the form of
    // both the message and the caller lines.
    const int LINE = OPTIONS.GNUFORM ? SOURCELINEAT(F.ADDRESS, SOURCE) : 0;
    if (LINE > 0) {
      LOCUS = SOURCE + ":" + std::to_string(LINE) + ":";
      WHAT = F.WHAT;
      REPORT.MESSAGE = LOCUS + " error: run-time error: " + WHAT;
    } else {
      REPORT.MESSAGE = "korvalen-run: run-time error: " + F.WHAT + PLACE(F.ADDRESS);
    }
    // The call records are still those of the moment of the error.
    REPORT.CALLERS = CALLCHAIN(LINE > 0);
  }
  // What the program wrote comes out before anything the machine says.
  REPORT.OUTPUTFAILED = !CLOSEFILES();
  ENDTRACE();
  if (!REPORT.MESSAGE.empty() && IO.ERR != nullptr) {
    // On a shared terminal the program may have stopped in mid-line; the error then starts on a
    // fresh one.
    if (IO.SHAREDTERMINAL && !OUTPUTATLINESTART()) *IO.ERR << '\n';
    // LOCUS is set only in the GNU form, so the other form is never coloured; REPORT.MESSAGE
    // itself stays free of escape codes.
    if (!LOCUS.empty() && OPTIONS.COLOR)
      // The place bold and "error" bold red, as compilers colour them.
      *IO.ERR << "\33[01m\33[K" << LOCUS << "\33[m\33[K \33[01;31m\33[Kerror:\33[m\33[K run-time error: " << WHAT
              << '\n';
    else
      *IO.ERR << REPORT.MESSAGE << '\n';
    for (const std::string& CALLER : REPORT.CALLERS) *IO.ERR << CALLER << '\n';
  }
  WRITEPROFILE();
  if (IO.ERR != nullptr) IO.ERR->flush();
  REPORT.OPCODES = OPCOUNTS;
  REPORT.STDPROCS = STDCOUNTS;
  // The 0LL makes the sum long long; a plain 0 would add up in int.
  REPORT.STEPS = std::accumulate(OPCOUNTS.begin(), OPCOUNTS.end(), 0LL);
  return REPORT;
}

// IO points at this object's own streams, so it is usable only while the object lives.
STRINGIO::STRINGIO(const std::string& TEXT) : INPUT(TEXT) {
  IO.INPUT = &INPUT;
  IO.OUT = &OUTPUT;
  IO.ERR = &ERRORS;
}

std::string MAPBESIDE(const std::string& OBJECTNAME) {
  const std::string EXTENSION = ".obp";
  // "a.obp" gives "a.map", but a bare ".obp" has no stem and gives ".obp.map".
  if (OBJECTNAME.size() > EXTENSION.size() && OBJECTNAME.ends_with(EXTENSION))
    return OBJECTNAME.substr(0, OBJECTNAME.size() - EXTENSION.size()) + ".map";
  return OBJECTNAME + ".map";
}

RUNOUTCOME LOADANDRUN(const std::string& OBJECT, const std::string* MAPTEXT, const std::string& NAME, const RUNIO& IO,
                      const RUNOPTIONS& OPTIONS) {
  RUNOUTCOME OUTCOME;
  const auto SAY = [&](const std::string& LINE) {
    if (IO.ERR != nullptr) *IO.ERR << LINE << '\n';
  };
  const auto REFUSE = [&](const std::string& WHY) {
    OUTCOME.STATUS = RUNREFUSED;
    OUTCOME.ERRORLINE = "korvalen-run: " + NAME + ": " + WHY;
    SAY(OUTCOME.ERRORLINE);
    return OUTCOME;
  };
  OBJIMAGE IMAGE;
  try {
    IMAGE = READOBJECT(OBJECT);
  } catch (const OBJFORMATERROR& E) {
    return REFUSE(E.what());
  }
  const std::string PROBLEM = LOADPROBLEM(IMAGE, OPTIONS.MEMORY);
  if (!PROBLEM.empty()) return REFUSE(PROBLEM);

  // The map only adds source lines; one that is unusable is passed over.
  SOURCEMAP MAP;
  bool WITHMAP = false;
  if (MAPTEXT != nullptr) {
    try {
      MAP = READMAP(*MAPTEXT);
      WITHMAP = MAPFITS(MAP, IMAGE);
      if (!WITHMAP) OUTCOME.NOTES.push_back("korvalen-run: " + MAPBESIDE(NAME) + " was not written with " + NAME + "; not used");
    } catch (const MAPFORMATERROR& E) {
      OUTCOME.NOTES.push_back("korvalen-run: " + MAPBESIDE(NAME) + ": " + E.what() + "; not used");
    }
  }
  for (const std::string& NOTE : OUTCOME.NOTES) SAY(NOTE);

  OUTCOME.REPORT = RUNIMAGE(IMAGE, WITHMAP ? &MAP : nullptr, IO, OPTIONS);
  OUTCOME.STATUS = OUTCOME.REPORT.STATUS;
  OUTCOME.ERRORLINE = OUTCOME.REPORT.MESSAGE;
  // A failed write changes the status only of a run that ended normally; a run-time error keeps
  // its own status and message.
  if (OUTCOME.STATUS == RUNENDED && OUTCOME.REPORT.OUTPUTFAILED) {
    OUTCOME.STATUS = RUNUNREADABLE;
    OUTCOME.ERRORLINE = "korvalen-run: standard output: write failed";
    SAY(OUTCOME.ERRORLINE);
  }
  return OUTCOME;
}
