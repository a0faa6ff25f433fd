// The command line of the three executables, read one way: an argument that
// starts with "-" is an option, "--" ends the options, the rest are operands.
// Every executable answers --help and --version; an unknown option or a
// missing value is a wrong call.
#pragma once

#include <string>
#include <vector>

struct KNOWNOPTION {
  const char* NAME;    // "-g", "--trace", "--steps"
  bool TAKESVALUE;     // the value follows as the next argument or after "="
};

struct COMMANDLINE {
  std::vector<std::pair<std::string, std::string>> OPTIONS;  // name and value, in order
  std::vector<std::string> OPERANDS;
  bool HELP = false, VERSION = false;
  std::string WRONG;  // why the call is wrong, empty when it is not
};

COMMANDLINE READCOMMANDLINE(int ARGC, char** ARGV, const std::vector<KNOWNOPTION>& KNOWN);
// Whether the option NAME was given, and its last value.
bool HASOPTION(const COMMANDLINE& LINE, const std::string& NAME);
std::string OPTIONVALUE(const COMMANDLINE& LINE, const std::string& NAME);

// Whether --color=WHEN asks for colour on standard error: always, never, or
// auto (the default), when standard error is a terminal and NO_COLOR is
// unset or empty. Any other WHEN makes VALID false.
bool COLORWANTED(const COMMANDLINE& LINE, bool& VALID);

// The version line every executable prints for --version.
std::string VERSIONLINE(const std::string& PROGRAM);

// The command line of a protocol server (korvalen-lsp, korvalen-dap): no
// operands, --help (its usage and ABOUT) and --version. -1 when the server
// is to start; otherwise the exit status, what it asked written.
int SERVERCOMMANDLINE(int ARGC, char** ARGV, const std::string& PROGRAM, const char* ABOUT);
