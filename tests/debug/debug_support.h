// Debugging sessions on sources compiled in process, with their map.
#pragma once

#include <string>

#include "debug/debugger.h"
#include "machine/machine.h"

// A session on SOURCE (compiled as NAME with a map), the program reading
// INPUT; its output goes to OUTPUT, as korvalen-run --debug writes it to
// standard output between the debugger's answers.
struct DEBUGGED {
  STRINGIO IO;
  DEBUGSESSION S;
  std::string OBJECT, MAP;
  bool OPENED = false;
  std::string WHY;
  DEBUGGED(const std::string& SOURCE, const std::string& INPUT = "", const std::string& NAME = "t.pas");
  ~DEBUGGED();
};

// The transcript of the commands SCRIPT on SOURCE: the debugger's answers
// and the program's output, in the order they came; STATUS the loop's.
std::string TRANSCRIPT(const std::string& SOURCE, const std::string& SCRIPT, int* STATUS = nullptr,
                       const std::string& INPUT = "");
