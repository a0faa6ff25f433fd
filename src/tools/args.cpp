/*
 * Turns argv into a COMMANDLINE and answers questions about it. READCOMMANDLINE stops at the first
 * error and leaves the reason in WRONG, so callers must test that before they use the rest;
 * HASOPTION, OPTIONVALUE and COLORWANTED then search the collected options. SERVERCOMMANDLINE
 * combines reading and answering for programs without options of their own.
 */
#include "tools/args.h"

#include <unistd.h>

#include <cstdlib>
#include <iostream>

COMMANDLINE READCOMMANDLINE(int ARGC, char** ARGV, const std::vector<KNOWNOPTION>& KNOWN) {
  COMMANDLINE LINE;
  bool OPTIONSENDED = false;
  for (int I = 1; I < ARGC; ++I) {
    const std::string ARG = ARGV[I];
    if (OPTIONSENDED || ARG.empty() || ARG[0] != '-' || ARG == "-") {
      LINE.OPERANDS.push_back(ARG);
      continue;
    }
    if (ARG == "--") {
      OPTIONSENDED = true;
      continue;
    }
    if (ARG == "--help") {
      LINE.HELP = true;
      continue;
    }
    if (ARG == "--version") {
      LINE.VERSION = true;
      continue;
    }
    const std::size_t EQUALS = ARG.find('=');
    // The argument --color=never gives the name --color; without an equals sign EQUALS is npos and
    // the whole argument is the name.
    const std::string NAME = ARG.substr(0, EQUALS);
    const KNOWNOPTION* OPTION = nullptr;
    for (const KNOWNOPTION& K : KNOWN)
      if (NAME == K.NAME) OPTION = &K;
    if (OPTION == nullptr) {
      LINE.WRONG = "unknown option " + ARG;
      return LINE;
    }
    if (!OPTION->TAKESVALUE) {
      if (EQUALS != std::string::npos) {
        LINE.WRONG = "option " + NAME + " takes no value";
        return LINE;
      }
      LINE.OPTIONS.push_back({NAME, ""});
    } else if (EQUALS != std::string::npos) {
      LINE.OPTIONS.push_back({NAME, ARG.substr(EQUALS + 1)});
    } else if (I + 1 < ARGC) {
      LINE.OPTIONS.push_back({NAME, ARGV[++I]});
    } else {
      LINE.WRONG = "option " + NAME + " needs a value";
      return LINE;
    }
  }
  return LINE;
}

bool HASOPTION(const COMMANDLINE& LINE, const std::string& NAME) {
  for (const auto& [OPTION, VALUE] : LINE.OPTIONS)
    if (OPTION == NAME) return true;
  return false;
}

// Gives an empty string both for an absent option and for an empty value; HASOPTION tells the two
// apart.
std::string OPTIONVALUE(const COMMANDLINE& LINE, const std::string& NAME) {
  std::string LAST;
  for (const auto& [OPTION, VALUE] : LINE.OPTIONS)
    if (OPTION == NAME) LAST = VALUE;
  return LAST;
}

bool COLORWANTED(const COMMANDLINE& LINE, bool& VALID) {
  const std::string WHEN = HASOPTION(LINE, "--color") ? OPTIONVALUE(LINE, "--color") : "auto";
  VALID = WHEN == "auto" || WHEN == "always" || WHEN == "never";
  // An invalid WHEN also ends here, with false.
  if (WHEN != "auto") return WHEN == "always";
  const char* NOCOLOR = std::getenv("NO_COLOR");
  return ::isatty(STDERR_FILENO) == 1 && (NOCOLOR == nullptr || *NOCOLOR == '\0');
}

std::string VERSIONLINE(const std::string& PROGRAM) { return PROGRAM + " (Korvalen) 1.4\n"; }

int SERVERCOMMANDLINE(int ARGC, char** ARGV, const std::string& PROGRAM, const char* ABOUT) {
  const COMMANDLINE LINE = READCOMMANDLINE(ARGC, ARGV, {});
  const std::string USAGE = "usage: " + PROGRAM + " [--help] [--version]\n";
  // Errors win over --help: with an extra operand the usage goes to standard error and the status
  // is 2.
  if (!LINE.WRONG.empty() || !LINE.OPERANDS.empty()) {
    std::cerr << PROGRAM << ": " << (LINE.WRONG.empty() ? "no operands are taken" : LINE.WRONG) << "\n" << USAGE;
    return 2;
  }
  if (LINE.HELP) {
    std::cout << USAGE << ABOUT;
    return 0;
  }
  if (LINE.VERSION) {
    std::cout << VERSIONLINE(PROGRAM);
    return 0;
  }
  return -1;
}
