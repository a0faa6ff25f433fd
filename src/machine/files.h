// The text files of a run, by file number: input (1) and keyboard (3) read
// standard input through one shared buffer, output (2) writes standard
// output, and reset/rewrite open any number on a host file by name. All
// reading and writing goes through large buffers; standard output is written
// out before standard input is read, so prompts show.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "machine/machine.h"
#include "machine/state.h"

// Results of file operations, as status(f) reports them.
constexpr int STATUSOK = 0;
constexpr int STATUSNOFILE = 1;       // reset: no such file, or it cannot be read
constexpr int STATUSNOCREATE = 2;     // rewrite: the file cannot be created or written
constexpr int STATUSWRITEFAILED = 3;  // writing out buffered text failed
constexpr int STATUSATEND = 4;        // readln with nothing left to read
constexpr int STATUSREADFAILED = 5;   // the host reported a read error

struct INBUFFER {
  int FD = -1;
  std::istream* STREAM = nullptr;
  bool STANDARD = false;  // standard input: write output out before reading
  std::vector<char> DATA;
  int POS = 0, LEN = 0;
  bool ENDED = false;
  bool FAILED = false;
};

struct OUTBUFFER {
  int FD = -1;
  std::ostream* STREAM = nullptr;
  std::vector<char> DATA;
  int LEN = 0;
  bool FAILED = false;  // sticky: later text is dropped
  char LAST = '\n';     // the last character written out; a line end before any
};

struct TEXTFILE {
  INBUFFER* READER = nullptr;    // open for reading
  OUTBUFFER* OUT = nullptr;  // open for writing
  bool OWNFD = false;        // opened by reset/rewrite: the descriptor is closed with it
  int STATUS = STATUSOK;
  std::string NAME;          // for messages: "input", or the name it was opened by
};

extern std::array<TEXTFILE, NRFILES> FILES;
extern int CURRENTFILE;  // selected by SFIL; 0 before the first
// The calls active when CURRENTFILE was selected. A routine that selects a
// file keeps the one selected before in its call record, and its return
// puts it back: a call that selects nothing costs nothing.
extern int SELECTEDIN;
void SELECTFILE(int NUMBER);
constexpr int SELECTIONOF(int FILE, int DEPTH) { return FILE | DEPTH << 8; }
static_assert(NRFILES <= 256);
// The file an enclosing read or write had selected, while eof, eoln or status
// of another file in its items runs; -1 when none.
extern int RESUMEFILE;
extern bool HOSTFILES;  // declared files may open host files

void INITFILES(const RUNIO& IO);
// Writes out and closes everything still open, at the end of a run; true
// when standard output took everything written to it.
bool CLOSEFILES();
// Writes out what the program gave standard output so far, so that a
// debugger's own lines come after it.
void FLUSHSTANDARDOUTPUT();

// The files' state between two instructions, for a debugger that goes
// back: the standard buffers and where standard input's stream stands.
// Standard output counts what the program gave it; once a run has been
// taken back, what it writes again up to the most it had written is not
// written twice.
struct FILESTATE {
  std::array<TEXTFILE, NRFILES> TABLE;
  int CURRENT = 0, SELECTEDIN = 0, RESUME = -1;
  INBUFFER IN;
  OUTBUFFER OUT;
  long long INPOSITION = -1;  // of standard input's stream; -1 when it cannot be taken back
  long long WRITTEN = 0;
};
FILESTATE SAVEFILES();
void RESTOREFILES(const FILESTATE& STATE);
// Whether the files can be taken back: standard input from a stream that
// can seek, and no file opened by name (its host file is written already).
bool FILESREWINDABLE();
// Whether what standard output was given ends a line (or there was none).
bool OUTPUTATLINESTART();

// The file selected for an operation of the instruction at AT; a run-time
// error when the program has selected none.
TEXTFILE& SELECTEDFILE(int AT);
// The same, which must also be open for reading (or writing).
TEXTFILE& READFILE(int AT);
TEXTFILE& WRITEFILE(int AT);
std::string FILETEXT(int NUMBER);  // "file input", "file 4 (data.txt)"

// The next character, or -1 at the end; TAKECHAR also reads past it.
int PEEKCHAR(INBUFFER& READER);
int TAKECHAR(INBUFFER& READER);
void WRITETEXT(TEXTFILE& F, const char* TEXT, int N);
void PUTBLANKS(TEXTFILE& F, int N);

// reset/rewrite of the selected file by NAME, close of it, for the
// instruction at AT.
void RESETFILE(int AT, const std::string& NAME);
void REWRITEFILE(int AT, const std::string& NAME);
void CLOSEFILE(int AT);
