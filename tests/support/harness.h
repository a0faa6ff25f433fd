// In-process runs of the compiler for tests.
#pragma once

#include <sstream>
#include <string>

#include "driver/compiler.h"

// One whole compilation of TEXT, with everything it wrote.
inline COMPILATION COMPILETEXT(const std::string& TEXT, const std::string& NAME = "test.pas") {
  return COMPILESTRING(TEXT, NAME);
}

// Sets the compiler up on TEXT the way a run starts (INITIALIZE, streams,
// line 1 read) without compiling, so a test can drive the scanner, the
// listing or the code buffer directly. Streams stay valid until the next call.
void OPENTEXT(const std::string& TEXT, const std::string& NAME = "test.pas");
std::string OPENEDOBJECT();
std::string OPENEDLISTING();
std::string OPENEDCONSOLE();
