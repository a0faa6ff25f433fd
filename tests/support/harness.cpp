/*
 * Points the compiler's global file variables at one set of in-memory streams, which OPENTEXT
 * empties and reuses, so text from an earlier call must be fetched before the next.
 */
#include "support/harness.h"

#include "listing/listing.h"
#include "objcode/objcode.h"

namespace {
std::istringstream OPENSOURCE;
std::ostringstream OPENOBJECT, OPENLISTING, OPENCONSOLE;
}

void OPENTEXT(const std::string& TEXT, const std::string& NAME) {
  INITIALIZE();
  // Replacing the text does not reset the end-of-file state left by an earlier run.
  OPENSOURCE.clear();
  OPENSOURCE.str(TEXT);
  OPENOBJECT.str("");
  OPENLISTING.str("");
  OPENCONSOLE.str("");
  INFILE = &OPENSOURCE;
  OUTFILE.STREAM = &OPENOBJECT;
  LISTFILE.STREAM = &OPENLISTING;
  CONSOLE.STREAM = &OPENCONSOLE;
  FILENAME.fill(' ');
  for (std::size_t I = 0; I < NAME.size() && I < FILENAME.size(); ++I) FILENAME[I] = NAME[I];
  BEGINLINE();
}

// What the compiler has written so far, its pending text handed on first.
std::string OPENEDOBJECT() {
  FLUSHTEXT(OUTFILE);
  return OPENOBJECT.str();
}
std::string OPENEDLISTING() {
  FLUSHTEXT(LISTFILE);
  return OPENLISTING.str();
}
std::string OPENEDCONSOLE() {
  FLUSHTEXT(CONSOLE);
  return OPENCONSOLE.str();
}
