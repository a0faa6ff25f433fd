/*
 * Buffers a program's text input and output between FILES, the table of its numbered files, and
 * host descriptors or C++ streams. An operation finds its file through CURRENTFILE, then works on
 * the INBUFFER or OUTBUFFER that the table entry points to. Full output buffers drain through
 * WRITEOUT and empty input buffers fill through REFILL, so host errors first appear there and stay
 * recorded in the buffer. INITFILES must come before other use, and CLOSEFILES must end the run,
 * or text still buffered is lost.
 */
#include "machine/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

std::array<TEXTFILE, NRFILES> FILES;
int CURRENTFILE;
int SELECTEDIN;
int RESUMEFILE;
bool HOSTFILES;

namespace {

// An OUTBUFFER in use needs DATA of exactly this size, because WRITETEXT and PUTBLANKS take LEN ==
// BUFFERSIZE to mean full.
constexpr int BUFFERSIZE = 1 << 16;

INBUFFER STANDARDIN;
OUTBUFFER STANDARDOUT;
// The buffers of files opened by name, by file number.
std::array<INBUFFER, NRFILES> NAMEDIN;
std::array<OUTBUFFER, NRFILES> NAMEDOUT;

// Bytes the program gave standard output, and the most it ever had: after
// a debugger took the run back, the bytes up to that are out already.
long long WRITTEN = 0, WRITTENMOST = 0;
bool NAMEDOPENED = false;

bool WRITEOUT(OUTBUFFER& OUT) {
  const char* P = OUT.DATA.data();
  int N = OUT.LEN;
  // Emptied before any check, so a failed buffer drops its text and the filling loops find room
  // again.
  OUT.LEN = 0;
  if (OUT.FAILED || N == 0) return !OUT.FAILED;
  if (&OUT == &STANDARDOUT) {
    // Skips the part of the text that went out before a rewind. With WRITTEN 100, WRITTENMOST 150
    // and N 80, AGAIN is 50: the first 50 bytes are dropped, 30 are written, and both counters
    // become 180.
    const long long AGAIN = std::min<long long>(N, std::max<long long>(0, WRITTENMOST - WRITTEN));
    WRITTEN += N;
    WRITTENMOST = std::max(WRITTENMOST, WRITTEN);
    P += AGAIN;
    N -= static_cast<int>(AGAIN);
    if (N == 0) return true;
  }
  OUT.LAST = P[N - 1];
  if (OUT.FD >= 0) {
    while (N > 0) {
      // The host may accept fewer bytes than asked, so the loop goes on from where it stopped; an
      // interrupted call is simply repeated.
      const ssize_t W = ::write(OUT.FD, P, static_cast<std::size_t>(N));
      if (W < 0 && errno == EINTR) continue;
      if (W <= 0) {
        OUT.FAILED = true;
        break;
      }
      P += W;
      N -= static_cast<int>(W);
    }
  } else if (OUT.STREAM == nullptr || !OUT.STREAM->write(P, N)) {
    OUT.FAILED = true;
  }
  return !OUT.FAILED;
}

void REFILL(INBUFFER& READER) {
  // The end is sticky: once a read gave nothing, the host is not asked again, even if a terminal
  // could supply more.
  if (READER.ENDED) return;
  // An interactive program's prompt must be out before it waits for input.
  if (READER.STANDARD) {
    WRITEOUT(STANDARDOUT);
    if (STANDARDOUT.STREAM != nullptr && !STANDARDOUT.FAILED && !STANDARDOUT.STREAM->flush()) STANDARDOUT.FAILED = true;
  }
  long N = 0;
  if (READER.FD >= 0) {
    ssize_t R;
    do R = ::read(READER.FD, READER.DATA.data(), READER.DATA.size());
    while (R < 0 && errno == EINTR);
    if (R < 0) READER.FAILED = true;
    N = R < 0 ? 0 : static_cast<long>(R);
  } else if (READER.STREAM != nullptr && READER.STREAM->rdbuf() != nullptr) {
    N = static_cast<long>(READER.STREAM->rdbuf()->sgetn(READER.DATA.data(), static_cast<std::streamsize>(READER.DATA.size())));
  }
  READER.POS = 0;
  READER.LEN = static_cast<int>(N);
  // A read error arrives here with N = 0 too, so it ends the input as well; FAILED tells the two
  // apart.
  if (N == 0) READER.ENDED = true;
}

// Takes the file off whatever it was open on; false when its buffered text
// could not be written out.
bool DETACH(TEXTFILE& F) {
  bool OK = true;
  if (F.OUT != nullptr) {
    OK = WRITEOUT(*F.OUT);
    if (F.OUT->STREAM != nullptr && OK && !F.OUT->STREAM->flush()) OK = false;
  }
  // Standard descriptors belong to the caller and stay open. A failing close counts as a write
  // failure, since a host may report a late write error only there.
  if (F.OWNFD) {
    if (F.READER != nullptr) ::close(F.READER->FD);
    if (F.OUT != nullptr && ::close(F.OUT->FD) != 0) OK = false;
  }
  F.READER = nullptr;
  F.OUT = nullptr;
  F.OWNFD = false;
  return OK;
}

// The start reset and rewrite share: F off whatever it was open on, named
// NAME, with FAILED as its status until it opens; false when NAME can open
// no host file at all.
bool STARTOPENING(TEXTFILE& F, const std::string& NAME, int FAILED) {
  DETACH(F);
  NAMEDOPENED = true;
  F.NAME = NAME;
  F.STATUS = FAILED;
  // A name with a NUL inside is refused because c_str() would end at it: "a", NUL, "b" would open
  // "a".
  return HOSTFILES && !NAME.empty() && NAME.find('\0') == std::string::npos;
}

}  // namespace

void INITFILES(const RUNIO& IO) {
  STANDARDIN = INBUFFER{};
  STANDARDIN.FD = IO.INFD;
  STANDARDIN.STREAM = IO.INPUT;
  STANDARDIN.STANDARD = true;
  STANDARDIN.DATA.resize(BUFFERSIZE);
  STANDARDOUT = OUTBUFFER{};
  STANDARDOUT.FD = IO.OUTFD;
  STANDARDOUT.STREAM = IO.OUT;
  STANDARDOUT.DATA.resize(BUFFERSIZE);
  for (INBUFFER& B : NAMEDIN) B = INBUFFER{};
  for (OUTBUFFER& B : NAMEDOUT) B = OUTBUFFER{};
  for (TEXTFILE& F : FILES) F = TEXTFILE{};
  // Both numbers share one buffer, so a character taken through one is gone for the other.
  FILES[INPUTFILE].READER = &STANDARDIN;
  FILES[KEYBOARDFILE].READER = &STANDARDIN;
  FILES[OUTPUTFILE].OUT = &STANDARDOUT;
  CURRENTFILE = 0;
  SELECTEDIN = 0;
  RESUMEFILE = -1;
  HOSTFILES = IO.HOSTFILES;
  WRITTEN = WRITTENMOST = 0;
  NAMEDOPENED = false;
}

FILESTATE SAVEFILES() {
  FILESTATE STATE;
  STATE.TABLE = FILES;
  STATE.CURRENT = CURRENTFILE;
  STATE.SELECTEDIN = SELECTEDIN;
  STATE.RESUME = RESUMEFILE;
  STATE.IN = STANDARDIN;
  STATE.OUT = STANDARDOUT;
  std::streambuf* const BUFFER = STANDARDIN.STREAM != nullptr ? STANDARDIN.STREAM->rdbuf() : nullptr;
  // Seeking by 0 only asks for the position. It lies after the text already read ahead, which is
  // why the buffer is saved with it.
  if (STANDARDIN.FD < 0 && BUFFER != nullptr) STATE.INPOSITION = BUFFER->pubseekoff(0, std::ios::cur, std::ios::in);
  STATE.WRITTEN = WRITTEN;
  return STATE;
}

void RESTOREFILES(const FILESTATE& STATE) {
  // The table's pointers stay valid because the buffers are static objects whose contents are
  // replaced in place.
  FILES = STATE.TABLE;
  CURRENTFILE = STATE.CURRENT;
  SELECTEDIN = STATE.SELECTEDIN;
  RESUMEFILE = STATE.RESUME;
  STANDARDIN = STATE.IN;
  STANDARDOUT = STATE.OUT;
  if (STATE.INPOSITION >= 0) STANDARDIN.STREAM->rdbuf()->pubseekpos(STATE.INPOSITION, std::ios::in);
  // WRITTENMOST is left as it is; the gap between the two is what WRITEOUT leaves out when the run
  // repeats its output.
  WRITTEN = STATE.WRITTEN;
}

bool FILESREWINDABLE() {
  if (NAMEDOPENED) return false;
  if (STANDARDIN.FD >= 0) return false;
  std::streambuf* const BUFFER = STANDARDIN.STREAM != nullptr ? STANDARDIN.STREAM->rdbuf() : nullptr;
  // With no stream buffer there is no input position to restore, so that case counts as
  // rewindable.
  return BUFFER == nullptr || BUFFER->pubseekoff(0, std::ios::cur, std::ios::in) >= 0;
}

bool CLOSEFILES() {
  // Starts at 1 because number 0 stands for no selection. Failures on named files do not affect
  // the result, which covers standard output alone.
  for (std::size_t I = 1; I < FILES.size(); ++I) DETACH(FILES[I]);
  WRITEOUT(STANDARDOUT);
  if (STANDARDOUT.STREAM != nullptr && !STANDARDOUT.FAILED && !STANDARDOUT.STREAM->flush()) STANDARDOUT.FAILED = true;
  return !STANDARDOUT.FAILED;
}

void SELECTFILE(int NUMBER) {
  // True only for the first selection in the current call, so the caller's choice is saved once
  // and later selections leave it alone. If file 4 was selected at depth 0 and a routine at depth
  // 2 selects 5, CALLS[1] keeps 4 with depth 0 and SELECTEDIN becomes 2.
  if (SELECTEDIN < CALLDEPTH) {
    CALLS[static_cast<std::size_t>(CALLDEPTH - 1)].SELECTION = SELECTIONOF(CURRENTFILE, SELECTEDIN);
    SELECTEDIN = CALLDEPTH;
  }
  CURRENTFILE = NUMBER;
}

void FLUSHSTANDARDOUTPUT() {
  WRITEOUT(STANDARDOUT);
  if (STANDARDOUT.STREAM != nullptr && !STANDARDOUT.FAILED) STANDARDOUT.STREAM->flush();
}

// LAST changes when text is written out, so text still in the buffer is not considered here.
bool OUTPUTATLINESTART() { return STANDARDOUT.LAST == '\n'; }

std::string FILETEXT(int NUMBER) {
  static_assert(INPUTFILE == 1 && OUTPUTFILE == 2 && KEYBOARDFILE == 3);
  const char* const NAMES[] = {"", "input", "output", "keyboard"};
  std::string TEXT = "file " + (NUMBER >= 1 && NUMBER <= 3 ? std::string(NAMES[NUMBER]) : std::to_string(NUMBER));
  if (NUMBER >= 1 && NUMBER < NRFILES && !FILES[static_cast<std::size_t>(NUMBER)].NAME.empty())
    TEXT += " (" + FILES[static_cast<std::size_t>(NUMBER)].NAME + ")";
  return TEXT;
}

TEXTFILE& SELECTEDFILE(int AT) {
  if (CURRENTFILE == 0) FAULT(AT, "no file selected");
  return FILES[static_cast<std::size_t>(CURRENTFILE)];
}

TEXTFILE& READFILE(int AT) {
  TEXTFILE& F = SELECTEDFILE(AT);
  if (F.READER == nullptr) FAULT(AT, FILETEXT(CURRENTFILE) + " is not open for reading");
  return F;
}

TEXTFILE& WRITEFILE(int AT) {
  TEXTFILE& F = SELECTEDFILE(AT);
  if (F.OUT == nullptr) FAULT(AT, FILETEXT(CURRENTFILE) + " is not open for writing");
  return F;
}

int PEEKCHAR(INBUFFER& READER) {
  if (READER.POS == READER.LEN) REFILL(READER);
  // The cast keeps byte 0xFF as 255, distinct from the -1 that marks the end.
  return READER.POS < READER.LEN ? static_cast<unsigned char>(READER.DATA[static_cast<std::size_t>(READER.POS)]) : -1;
}

int TAKECHAR(INBUFFER& READER) {
  const int C = PEEKCHAR(READER);
  if (C >= 0) READER.POS += 1;
  return C;
}

void WRITETEXT(TEXTFILE& F, const char* TEXT, int N) {
  OUTBUFFER& OUT = *F.OUT;
  // Text may straddle a full buffer: with LEN 65530 and N 10, 6 bytes are copied, the buffer is
  // written out, and the other 4 follow.
  while (N > 0 && !OUT.FAILED) {
    if (OUT.LEN == BUFFERSIZE) WRITEOUT(OUT);
    const int PART = std::min(N, BUFFERSIZE - OUT.LEN);
    std::memcpy(OUT.DATA.data() + OUT.LEN, TEXT, static_cast<std::size_t>(PART));
    OUT.LEN += PART;
    TEXT += PART;
    N -= PART;
  }
  // STATUSOK may mean only that the text is buffered; a host error can surface at a later write or
  // at close.
  F.STATUS = OUT.FAILED ? STATUSWRITEFAILED : STATUSOK;
}

void PUTBLANKS(TEXTFILE& F, int N) {
  OUTBUFFER& OUT = *F.OUT;
  while (N > 0 && !OUT.FAILED) {
    if (OUT.LEN == BUFFERSIZE) WRITEOUT(OUT);
    const int PART = std::min(N, BUFFERSIZE - OUT.LEN);
    std::memset(OUT.DATA.data() + OUT.LEN, ' ', static_cast<std::size_t>(PART));
    OUT.LEN += PART;
    N -= PART;
  }
  F.STATUS = OUT.FAILED ? STATUSWRITEFAILED : STATUSOK;
}

void RESETFILE(int AT, const std::string& NAME) {
  TEXTFILE& F = SELECTEDFILE(AT);
  // STARTOPENING has already set the failure status, so the early returns need only leave it. It
  // also writes out the file's old text first, so a reset after a rewrite of the same name reads
  // that text.
  if (!STARTOPENING(F, NAME, STATUSNOFILE)) return;
  const int FD = ::open(NAME.c_str(), O_RDONLY | O_CLOEXEC);
  if (FD < 0) return;
  struct stat S;
  // A directory can be opened read-only, though reading it as text would fail, so it is refused
  // here.
  if (::fstat(FD, &S) != 0 || S_ISDIR(S.st_mode)) {
    ::close(FD);
    return;
  }
  INBUFFER& READER = NAMEDIN[static_cast<std::size_t>(CURRENTFILE)];
  READER = INBUFFER{};
  READER.FD = FD;
  READER.DATA.resize(BUFFERSIZE);
  F.READER = &READER;
  F.OWNFD = true;
  F.STATUS = STATUSOK;
}

void REWRITEFILE(int AT, const std::string& NAME) {
  TEXTFILE& F = SELECTEDFILE(AT);
  if (!STARTOPENING(F, NAME, STATUSNOCREATE)) return;
  // O_TRUNC empties an existing file at once, before any text is written.
  const int FD = ::open(NAME.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (FD < 0) return;
  OUTBUFFER& OUT = NAMEDOUT[static_cast<std::size_t>(CURRENTFILE)];
  OUT = OUTBUFFER{};
  OUT.FD = FD;
  OUT.DATA.resize(BUFFERSIZE);
  F.OUT = &OUT;
  F.OWNFD = true;
  F.STATUS = STATUSOK;
}

void CLOSEFILE(int AT) {
  TEXTFILE& F = SELECTEDFILE(AT);
  if (F.READER == nullptr && F.OUT == nullptr) FAULT(AT, FILETEXT(CURRENTFILE) + " is not open");
  // Noted before DETACH clears the pointer; only a file open for writing can end with
  // STATUSWRITEFAILED.
  const bool WRITING = F.OUT != nullptr;
  const bool OK = DETACH(F);
  F.STATUS = WRITING && !OK ? STATUSWRITEFAILED : STATUSOK;
}
