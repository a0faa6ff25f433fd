// The language server: the compiler's diagnostics for documents an editor
// holds open, over the Language Server Protocol. One message body in, the
// bodies to send out; the framing of messages on a byte stream beside it.
// Every change is compiled whole, in process, as the compiler compiles a
// file.
#pragma once

#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "symbols/index.h"

struct LSPDOCUMENT {
  std::string TEXT;  // UTF-8, as the editor holds it
  long long VERSION = 0;
  TOOLINDEX INDEX;   // of TEXT's compilation: what the requests about names read
};

struct LSPSERVER {
  std::map<std::string, LSPDOCUMENT> DOCUMENTS;  // by URI
  bool INITIALIZED = false;  // initialize answered
  bool SHUTDOWN = false;     // shutdown answered: only exit is taken now
  bool EXITED = false;
  int EXITSTATUS = 0;        // 0 after shutdown, 1 for an exit without it
};

// Handles one message, the JSON text of its body; returns the bodies of the
// messages to send, answers and notifications in order. Never throws: a
// malformed message gets an error answer (or, for a notification, nothing).
std::vector<std::string> LSPHANDLE(LSPSERVER& SERVER, const std::string& BODY);

// Reads the next message from FROM: its headers ("Content-Length: N", any
// others passed over) and its body. False at the end of the stream, or when
// the headers are malformed (PROBLEM then says why, and the message cannot be
// answered, since its id is unknown).
bool READMESSAGE(std::istream& FROM, std::string& BODY, std::string& PROBLEM);
void WRITEMESSAGE(std::ostream& TO, const std::string& BODY);

// The lines of TEXT as the compiler numbers them, ended by LF, a CR before
// the LF not part of the line: the bytes [FROM, TO) of line LINE (from 0);
// past the last line, an empty span at the text's end.
struct LINESPAN {
  std::size_t FROM, TO;
};
LINESPAN LINEAT(const std::string& TEXT, long long LINE);
// UTF-16 code units of the bytes [FROM, TO): one a character, two for one
// of four bytes; a stray byte counts one, as an editor shows it.
int UNITS(const std::string& TEXT, std::size_t FROM, std::size_t TO);
// Display columns as the compiler counts them (from 1; a tab to the next
// multiple of 8 plus one, a character of several bytes one column): the
// first byte of column COLUMN on line L (or its end), and the column after
// the bytes [FROM, AT) of a line starting at FROM.
std::size_t BYTEATCOLUMN(const std::string& TEXT, const LINESPAN& L, int COLUMN);
int COLUMNAFTER(const std::string& TEXT, std::size_t FROM, std::size_t AT);

// Where a compiler diagnostic at LINE (from 1) and display COLUMN (from 1,
// tab stops of 8, as the compiler counts) stands in TEXT, in the protocol's
// terms: line from 0 and UTF-16 code units from 0, the range covering the
// symbol that starts there.
struct LSPRANGE {
  int LINE = 0;
  int START = 0, END = 0;
  bool operator==(const LSPRANGE&) const = default;
};
LSPRANGE RANGEOF(const std::string& TEXT, int LINE, int COLUMN);
// The byte offset in TEXT of a protocol position (UTF-16 code units on a
// line from 0); past a line's end, its end; past the last line, the text's end.
std::size_t OFFSETOF(const std::string& TEXT, long long LINE, long long CHARACTER);
