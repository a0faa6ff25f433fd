// korvalen-lsp: the language server on standard input and output. Messages
// that cannot be read are named on standard error and passed over; the
// server ends at exit, or at the end of its input.
#include <iostream>
#include <string>

#include "lsp/server.h"
#include "tools/args.h"

int main(int ARGC, char** ARGV) {
  const int STATUS = SERVERCOMMANDLINE(ARGC, ARGV, "korvalen-lsp",
                                      "Speaks the Language Server Protocol on standard input and output: an editor\n"
                                      "starts it and is given the compiler's errors and warnings as the text changes.\n");
  if (STATUS >= 0) return STATUS;
  std::ios::sync_with_stdio(false);
  LSPSERVER SERVER;
  std::string BODY, PROBLEM;
  while (!SERVER.EXITED) {
    if (!READMESSAGE(std::cin, BODY, PROBLEM)) {
      if (PROBLEM.empty() || !std::cin) break;  // the editor went away
      std::cerr << "korvalen-lsp: " << PROBLEM << "; passed over\n";
      continue;
    }
    for (const std::string& OUT : LSPHANDLE(SERVER, BODY)) WRITEMESSAGE(std::cout, OUT);
  }
  return SERVER.EXITED ? SERVER.EXITSTATUS : 1;
}
