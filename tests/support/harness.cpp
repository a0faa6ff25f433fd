#include "support/harness.h"

#include "listing/listing.h"
#include "objcode/objcode.h"

namespace {
std::istringstream OPENSOURCE;
std::ostringstream OPENOBJECT, OPENLISTING, OPENCONSOLE;
}

RUN COMPILETEXT(const std::string& TEXT, const std::string& NAME) {
  std::istringstream SOURCE(TEXT);
  std::ostringstream OBJECT, LISTING, CONSOLE;
  RUN R;
  R.RESULT = COMPILE(SOURCE, NAME, OBJECT, LISTING, CONSOLE);
  R.OBJECT = OBJECT.str();
  R.LISTING = LISTING.str();
  R.CONSOLE = CONSOLE.str();
  return R;
}

void OPENTEXT(const std::string& TEXT, const std::string& NAME) {
  INITIALIZE();
  OPENSOURCE.clear();
  OPENSOURCE.str(TEXT);
  OPENOBJECT.str("");
  OPENLISTING.str("");
  OPENCONSOLE.str("");
  INFILE = &OPENSOURCE;
  OUTFILE = &OPENOBJECT;
  LISTFILE = &OPENLISTING;
  CONSOLE = &OPENCONSOLE;
  FILENAME.fill(' ');
  for (std::size_t I = 0; I < NAME.size() && I < FILENAME.size(); ++I) FILENAME[I] = NAME[I];
  BEGINLINE();
}

std::string OPENEDOBJECT() { return OPENOBJECT.str(); }
std::string OPENEDLISTING() { return OPENLISTING.str(); }
std::string OPENEDCONSOLE() { return OPENCONSOLE.str(); }
