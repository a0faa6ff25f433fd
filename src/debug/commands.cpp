/*
 * Turns typed command lines into calls on a debug session and writes the answers as plain text.
 * COMMANDLOOP splits each line into a command word and the rest, then picks the branch for that
 * word. Commands that move the program go through RESUME, and the stop it returns goes to
 * REPORTSTOP; those that inspect it start from FRAMES(S).front(), the innermost frame. What lasts
 * from one command to the next lives in the session or the machine.
 */
#include "debug/commands.h"

#include <algorithm>
#include <sstream>
#include <string>

#include "machine/state.h"

namespace {

// Carriage return counts as a blank, so command files with CRLF line ends read like others. Text
// made only of blanks is caught first, because substr throws when its start is npos.
std::string TRIMMED(const std::string& TEXT) {
  const std::size_t FROM = TEXT.find_first_not_of(" \t\r");
  if (FROM == std::string::npos) return "";
  return TEXT.substr(FROM, TEXT.find_last_not_of(" \t\r") - FROM + 1);
}

// Nine digits at most keep std::stoi within a 32-bit int: 999999999 fits. A sign is not accepted,
// so break takes "-3" for a routine's name.
bool ISNUMBER(const std::string& TEXT) {
  return !TEXT.empty() && TEXT.size() <= 9 && TEXT.find_first_not_of("0123456789") == std::string::npos;
}

// "f at line 5", or "f at code address 0012" where the map has no line.
std::string WHERETEXT(const DEBUGSESSION& S, const FRAMEVIEW& F) {
  std::string TEXT = ROUTINENAME(S, F.ROUTINE);
  return F.LINE > 0 ? TEXT + " at line " + std::to_string(F.LINE) : TEXT + " at code address " + HEX4(CODEADDRESSOF(F.PC));
}

void SOURCELINE(const DEBUGSESSION& S, int LINE, bool CURRENT, std::ostream& OUT) {
  if (LINE < 1 || LINE > static_cast<int>(S.SOURCE.size())) return;
  std::string NUMBER = std::to_string(LINE);
  NUMBER.insert(0, NUMBER.size() < 4 ? 4 - NUMBER.size() : 0, ' ');
  OUT << (CURRENT ? "=>" : "  ") << NUMBER << "  " << S.SOURCE[static_cast<std::size_t>(LINE - 1)] << '\n';
}

// What a stop says: why, then where, with the source line.
void REPORTSTOP(const DEBUGSESSION& S, const STOPINFO& STOP, std::ostream& OUT) {
  switch (STOP.REASON) {
    // Only the end returns here; the other reasons go on to the place below.
    case STOPPEDEND: OUT << "the program ended (status " << STOP.STATUS << ")\n"; return;
    case STOPPEDERROR: OUT << "run-time error: " << STOP.ERROR << '\n'; break;
    case STOPPEDBREAKPOINT: OUT << "breakpoint " << STOP.BREAKNUMBER << ", "; break;
    case STOPPEDWATCH:
      // The stop carries just the watch's number, so its name is looked up in the session.
      for (const WATCHPOINT& W : S.WATCHES)
        if (W.NUMBER == STOP.WATCHNUMBER) OUT << "watch " << W.NUMBER << ": " << W.NAME << " changed from " << STOP.OLDVALUE << " to " << STOP.NEWVALUE << '\n';
      break;
    default: break;
  }
  // front() is valid even with no call active, since FRAMES lists the main program's frame too.
  const FRAMEVIEW F = FRAMES(S).front();
  OUT << WHERETEXT(S, F) << '\n';
  SOURCELINE(S, F.LINE, true, OUT);
}

void PRINTVAR(const DEBUGSESSION& S, const FRAMEVIEW& F, const std::string& TEXT, std::ostream& OUT) {
  PLACE WHERE;
  std::string WHY;
  if (LOCATE(S, F, TEXT, WHERE, WHY))
    OUT << TEXT << " = " << VALUETEXT(S, WHERE) << '\n';
  else
    OUT << "print: " << WHY << '\n';
}

constexpr const char* HELPTEXT =
    "commands:\n"
    "  break LINE, break ROUTINE  stop at the first statement there\n"
    "  delete [N]                 delete breakpoint N, or every breakpoint\n"
    "  run, continue              run on to the next stop\n"
    "  step, next                 one statement, into calls or over them\n"
    "  finish                     run out of the current routine\n"
    "  print DESIGNATOR           a variable's value: x, a[i].f, p^.next^.v\n"
    "  info locals                the current routine's variables\n"
    "  info breakpoints           the breakpoints\n"
    "  backtrace                  the chain of calls\n"
    "  list                       the source around the current line\n"
    "  watch DESIGNATOR           stop when its value changes\n"
    "  quit                       end the session\n";

}  // namespace

int COMMANDLOOP(DEBUGSESSION& S, std::istream& COMMANDS, std::ostream& OUT, bool PROMPT) {
  std::string LINE;
  for (;;) {
    if (PROMPT) OUT << "(kdb) " << std::flush;
    if (!std::getline(COMMANDS, LINE)) break;
    // The first word is the command; getline then takes the rest with the blanks before it, hence
    // the second trim. "print  a[1, 2]" gives "print" and "a[1, 2]".
    std::istringstream WORDS(TRIMMED(LINE));
    std::string COMMAND;
    WORDS >> COMMAND;
    std::string REST;
    std::getline(WORDS, REST);
    REST = TRIMMED(REST);
    // Skipping lines that begin with # lets a command script carry remarks.
    if (COMMAND.empty() || COMMAND[0] == '#') continue;
    if (COMMAND == "quit" || COMMAND == "q") break;
    if (COMMAND == "help") {
      OUT << HELPTEXT;
    } else if (COMMAND == "break" || COMMAND == "b") {
      const BREAKPOINT* B = nullptr;
      if (REST.empty()) {
        OUT << "break: a line number or a routine's name is needed\n";
        continue;
      }
      // The breakpoint may land on a later line than the one asked for, so the answer below prints
      // B->LINE and not REST.
      B = ISNUMBER(REST) ? BREAKLINE(S, std::stoi(REST)) : BREAKROUTINE(S, REST);
      if (B == nullptr)
        OUT << "break: " << (ISNUMBER(REST) ? "no statement starts on line " + REST + " or after it" : "no routine named " + REST) << '\n';
      else
        OUT << "breakpoint " << B->NUMBER << " at line " << B->LINE << '\n';
    } else if (COMMAND == "delete" || COMMAND == "d") {
      if (REST.empty()) {
        DELETEBREAKS(S);
        OUT << "deleted every breakpoint\n";
      } else if (ISNUMBER(REST) && DELETEBREAK(S, std::stoi(REST))) {
        OUT << "deleted breakpoint " << REST << '\n';
      } else {
        OUT << "delete: no breakpoint " << REST << '\n';
      }
    } else if (COMMAND == "run" || COMMAND == "r" || COMMAND == "continue" || COMMAND == "c" || COMMAND == "step" ||
               COMMAND == "s" || COMMAND == "next" || COMMAND == "n" || COMMAND == "finish") {
      // RESUME on an ended session hands back the last stop again, which would be reported as if
      // it were new.
      if (S.ENDED) {
        OUT << COMMAND << ": the program has ended\n";
        continue;
      }
      // STARTED is set by whichever command resumes first, so run is refused after a step as well.
      if ((COMMAND == "run" || COMMAND == "r") && S.STARTED) {
        OUT << "run: the program is running already; continue goes on\n";
        continue;
      }
      RESUMEMODE MODE = RESUMECONTINUE;
      if (COMMAND == "step" || COMMAND == "s") MODE = RESUMESTEP;
      if (COMMAND == "next" || COMMAND == "n") MODE = RESUMENEXT;
      if (COMMAND == "finish") {
        // Finish waits for a call depth below the present one. From depth 0 that cannot come, and
        // the program would run on to its end.
        if (CALLDEPTH == 0) {
          OUT << "finish: the main program has no caller\n";
          continue;
        }
        MODE = RESUMEFINISH;
      }
      // Answers still in the buffer must go out before the program writes its own output, or the
      // two would appear out of order.
      OUT << std::flush;
      REPORTSTOP(S, RESUME(S, MODE), OUT);
    } else if (COMMAND == "print" || COMMAND == "p") {
      if (REST.empty())
        OUT << "print: a variable is needed\n";
      else
        PRINTVAR(S, FRAMES(S).front(), REST, OUT);
    } else if (COMMAND == "info" && REST == "locals") {
      const FRAMEVIEW F = FRAMES(S).front();
      const std::vector<VISIBLE> VARS = FRAMEVARIABLES(S, F);
      if (VARS.empty()) OUT << "no variables in " << ROUTINENAME(S, F.ROUTINE) << '\n';
      for (const VISIBLE& V : VARS) OUT << V.NAME << " = " << VALUETEXT(S, V.WHERE) << '\n';
    } else if (COMMAND == "info" && REST == "breakpoints") {
      if (S.BREAKS.empty()) OUT << "no breakpoints\n";
      for (const BREAKPOINT& B : S.BREAKS)
        OUT << "breakpoint " << B.NUMBER << " at line " << B.LINE << '\n';
    } else if (COMMAND == "backtrace" || COMMAND == "bt") {
      const std::vector<FRAMEVIEW> LIST = FRAMES(S);
      for (std::size_t I = 0; I < LIST.size(); ++I) OUT << '#' << I << "  " << WHERETEXT(S, LIST[I]) << '\n';
    } else if (COMMAND == "list" || COMMAND == "l") {
      const int CURRENT = FRAMES(S).front().LINE;
      if (S.SOURCE.empty()) {
        OUT << "list: the source " << S.MAP.SOURCE << " was not found\n";
        continue;
      }
      const int FROM = std::max(1, CURRENT - 5);
      for (int L = FROM; L <= std::min(static_cast<int>(S.SOURCE.size()), FROM + 10); ++L) SOURCELINE(S, L, L == CURRENT, OUT);
    } else if (COMMAND == "watch") {
      std::string WHY;
      // ADDWATCH fills WHY when it refuses; with no designator it is not called, and the message
      // is supplied below.
      const WATCHPOINT* W = REST.empty() ? nullptr : ADDWATCH(S, FRAMES(S).front(), REST, WHY);
      if (W == nullptr)
        OUT << "watch: " << (REST.empty() ? "a variable is needed" : WHY) << '\n';
      else
        OUT << "watch " << W->NUMBER << ": " << W->NAME << " = " << VALUETEXT(S, W->WHERE) << '\n';
    } else {
      OUT << "unknown command '" << TRIMMED(LINE) << "'; help lists the commands\n";
    }
  }
  OUT << std::flush;
  // Quitting before the program has ended gives the same status as a normal end.
  return S.ENDED ? S.LAST.STATUS : RUNENDED;
}
