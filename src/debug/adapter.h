// The Debug Adapter Protocol over a DEBUGSESSION: requests in, responses
// and events out, as JSON texts. The adapter (korvalen-dap) frames them
// with Content-Length headers on standard input and output; this part
// knows nothing of the framing, so that it can be driven in process too.
#pragma once

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "debug/debugger.h"

struct ADAPTER {
  DEBUGSESSION S;
  bool LAUNCHED = false;       // the program is loaded
  bool CONFIGURED = false;     // configurationDone came
  bool STOPONENTRY = false;
  bool RUNNING = false;        // resumed, not yet stopped
  RESUMEMODE MODE = RESUMECONTINUE;
  bool PAUSEWANTED = false;
  bool ERRORSTOPS = true;      // the exception filter "runtime"
  bool TERMINATED = false;     // the program is over: terminated was sent
  bool FINISHED = false;       // disconnect or terminate came: the adapter ends
  int SEQ = 1;                 // of the next message sent
  std::ifstream INPUTFILE;
  std::istringstream NOINPUT;
  std::ostringstream PROGRAMOUTPUT;
  bool FAULTSEEN = false;      // the run-time error was shown stopped; next comes the end
  // Handles of scopes and structured values, valid until the next resumption.
  struct HANDLE {
    int FRAME;     // scopes: the frame, and which (0 locals, 1 parameters, 2.. enclosing, -1 globals)
    int WHICH;
    bool ISPLACE;  // a record or array at PLACE instead
    PLACE WHERE;
  };
  std::vector<HANDLE> HANDLES;
  std::string SOURCEPATH;      // the source as the client should open it
};

// Handles one message; what goes out (responses and events), in order.
std::vector<std::string> ADAPTERHANDLE(ADAPTER& A, const std::string& MESSAGE);
// While the program runs: one slice of instructions and what came of it.
std::vector<std::string> ADAPTERRUN(ADAPTER& A);
