#include <numeric>

#include "machine/execute.h"
#include "machine/files.h"
#include "machine/loader.h"
#include "machine/machine.h"
#include "machine/observe.h"
#include "machine/state.h"

RUNREPORT RUNIMAGE(const OBJIMAGE& IMAGE, const SOURCEMAP* MAP, const RUNIO& IO, const RUNOPTIONS& OPTIONS) {
  INITMACHINE(IMAGE, MAP != nullptr && MAPFITS(*MAP, IMAGE) ? MAP : nullptr, IO, OPTIONS);
  RUNREPORT REPORT;
  std::string LOCUS, WHAT;  // with a source line: "SOURCE:LINE:" and the error's words
  try {
    EXECUTEPROGRAM(OPTIONS.TRACE || OPTIONS.PROFILE);
  } catch (const MACHINEFAULT& F) {
    REPORT.STATUS = RUNFAILED;
    std::string SOURCE;
    const int LINE = OPTIONS.GNUFORM ? SOURCELINEAT(F.ADDRESS, SOURCE) : 0;
    if (LINE > 0) {
      LOCUS = SOURCE + ":" + std::to_string(LINE) + ":";
      WHAT = F.WHAT;
      REPORT.MESSAGE = LOCUS + " error: run-time error: " + WHAT;
    } else {
      REPORT.MESSAGE = "korvalen-run: run-time error: " + F.WHAT + PLACE(F.ADDRESS);
    }
  }
  // What the program wrote comes out before anything the machine says.
  REPORT.OUTPUTFAILED = !CLOSEFILES();
  ENDTRACE();
  if (!REPORT.MESSAGE.empty() && IO.ERR != nullptr) {
    if (IO.SHAREDTERMINAL && !OUTPUTATLINESTART()) *IO.ERR << '\n';
    if (!LOCUS.empty() && OPTIONS.COLOR)
      // The place bold and "error" bold red, as compilers colour them.
      *IO.ERR << "\33[01m\33[K" << LOCUS << "\33[m\33[K \33[01;31m\33[Kerror:\33[m\33[K run-time error: " << WHAT
              << '\n';
    else
      *IO.ERR << REPORT.MESSAGE << '\n';
  }
  WRITEPROFILE();
  if (IO.ERR != nullptr) IO.ERR->flush();
  REPORT.OPCODES = OPCOUNTS;
  REPORT.STDPROCS = STDCOUNTS;
  REPORT.STEPS = std::accumulate(OPCOUNTS.begin(), OPCOUNTS.end(), 0LL);
  return REPORT;
}
