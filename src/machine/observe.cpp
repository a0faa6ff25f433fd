// Trace line, one per instruction before it runs:
//   0012  fib       LODW  ld=0 d=8                    top 7
// code address, routine, the instruction as korvalen-dump shows it, and the
// top item of the current frame's evaluation stack as a signed 16-bit value
// ("-" when the frame has none; for a set, its elements 0..15).
//
// Profile, after the run, largest counts first:
//   profile: 57 instructions
//   by routine:
//           40  1 fib
//           17  0 recur
//   by line of recur.pas:
//           30  4
#include "machine/observe.h"

#include <algorithm>
#include <map>
#include <vector>

#include "objfile/disasm.h"
#include "machine/state.h"

namespace {

const OBJIMAGE* IMAGEWATCHED;
const SOURCEMAP* MAPWATCHED;
std::ostream* WATCHOUT;
bool TRACING;
bool PROFILING;
std::vector<OBJPIECE> PIECES;
std::vector<long long> ADDRESSCOUNTS;  // by code address, the pad included
std::vector<std::string> TRACETEXTS;   // disassembled on first use, by code address
std::string TRACEBUFFER;

constexpr std::size_t TRACECHUNK = 1 << 16;

// The piece holding a code address; past the end of the code, the last one.
const OBJPIECE* PIECEAT(int CODEADDRESS) {
  const auto IT = std::upper_bound(PIECES.begin(), PIECES.end(), CODEADDRESS,
                                   [](int A, const OBJPIECE& P) { return A < P.START; });
  return IT == PIECES.begin() ? nullptr : &*(IT - 1);
}

std::string ROUTINETEXT(const OBJPIECE* PIECE) {
  if (PIECE == nullptr) return "?";
  std::string NAME = PIECE->NAME;
  NAME.erase(NAME.find_last_not_of(' ') + 1);
  return NAME.empty() ? std::to_string(PIECE->NUMBER) : NAME;
}

void PADTO(std::string& TEXT, std::size_t WIDTH) {
  if (TEXT.size() < WIDTH) TEXT.append(WIDTH - TEXT.size(), ' ');
}

void FLUSHTRACE() {
  if (WATCHOUT != nullptr && !TRACEBUFFER.empty()) WATCHOUT->write(TRACEBUFFER.data(), static_cast<std::streamsize>(TRACEBUFFER.size()));
  TRACEBUFFER.clear();
}

void TRACESTEP(int AT) {
  const int CODEADDRESS = AT - CODEBASE;
  const OBJPIECE* PIECE = PIECEAT(CODEADDRESS);
  std::string& TEXT = TRACETEXTS[static_cast<std::size_t>(CODEADDRESS)];
  if (TEXT.empty())
    TEXT = PIECE != nullptr && CODEADDRESS < CODESIZE ? INSTRUCTIONTEXT(*IMAGEWATCHED, *PIECE, CODEADDRESS)
                                                       : "?? past the end of the code";
  std::string LINE = HEX4(CODEADDRESS) + "  " + ROUTINETEXT(PIECE);
  PADTO(LINE, 16);
  LINE += "  " + TEXT;
  PADTO(LINE, 48);
  LINE += "  top " + (REG.SP < REG.FLOOR ? std::to_string(WORDAT(MEM.data(), REG.SP)) : std::string("-")) + "\n";
  TRACEBUFFER += LINE;
  if (TRACEBUFFER.size() >= TRACECHUNK) FLUSHTRACE();
}

// Counts largest first, ties in ascending order of what they count.
std::vector<std::pair<int, long long>> RANKED(const std::map<int, long long>& COUNTS) {
  std::vector<std::pair<int, long long>> LIST(COUNTS.begin(), COUNTS.end());
  std::stable_sort(LIST.begin(), LIST.end(), [](const auto& A, const auto& B) { return A.second > B.second; });
  return LIST;
}

std::string COUNTTEXT(long long COUNT) {
  std::string TEXT = std::to_string(COUNT);
  return TEXT.size() < 12 ? std::string(12 - TEXT.size(), ' ') + TEXT : TEXT;
}

}  // namespace

void INITWATCH(const OBJIMAGE& IMAGE, const SOURCEMAP* MAP, const RUNIO& IO, const RUNOPTIONS& OPTIONS) {
  IMAGEWATCHED = &IMAGE;
  MAPWATCHED = MAP;
  WATCHOUT = IO.ERR;
  TRACING = OPTIONS.TRACE;
  PROFILING = OPTIONS.PROFILE;
  PIECES = ROUTINEPIECES(IMAGE);
  const std::size_t SPAN = IMAGE.CODE.size() + CODEPAD;
  ADDRESSCOUNTS.assign(PROFILING ? SPAN : 0, 0);
  TRACETEXTS.assign(TRACING ? SPAN : 0, std::string());
  TRACEBUFFER.clear();
}

void WATCHSTEP(int AT) {
  if (TRACING) TRACESTEP(AT);
  if (PROFILING) ADDRESSCOUNTS[static_cast<std::size_t>(AT - CODEBASE)] += 1;
}

int SOURCELINEAT(int AT, std::string& SOURCE) {
  if (MAPWATCHED == nullptr) return 0;
  SOURCE = MAPWATCHED->SOURCE;
  return LINEOF(*MAPWATCHED, AT - CODEBASE);
}

std::string PLACE(int AT) {
  const int CODEADDRESS = AT - CODEBASE;
  const int LINE = MAPWATCHED != nullptr ? LINEOF(*MAPWATCHED, CODEADDRESS) : 0;
  const std::string WHERE = "(routine " + ROUTINETEXT(PIECEAT(CODEADDRESS)) + ", code address " + HEX4(CODEADDRESS) + ")";
  return LINE > 0 ? " at line " + std::to_string(LINE) + " of " + MAPWATCHED->SOURCE + " " + WHERE : " " + WHERE;
}

std::vector<std::string> CALLCHAIN(bool GNUFORM) {
  std::vector<std::string> LINES;
  for (int K = CALLDEPTH - 1; K >= 0; --K) {
    // Callers SKIPTO..SKIPFROM, between the two ends kept, are only counted.
    const int SKIPFROM = CALLDEPTH - 1 - CHAINENDS, SKIPTO = CHAINENDS;
    if (K <= SKIPFROM && K >= SKIPTO) {
      LINES.push_back("  ... " + std::to_string(SKIPFROM - SKIPTO + 1) + " more calls ...");
      K = SKIPTO;
      continue;
    }
    // The call instruction (CUP or CUPS, 2 bytes) ends at the return address.
    const int CODEADDRESS = RETURNADDRESS(CALLS[static_cast<std::size_t>(K)]) - 2 - CODEBASE;
    const OBJPIECE* PIECE = PIECEAT(CODEADDRESS);
    const int LINE = MAPWATCHED != nullptr ? LINEOF(*MAPWATCHED, CODEADDRESS) : 0;
    if (LINE > 0 && GNUFORM)
      LINES.push_back(MAPWATCHED->SOURCE + ":" + std::to_string(LINE) + ": note: called from " + ROUTINETEXT(PIECE));
    else if (LINE > 0)
      LINES.push_back("  called from " + ROUTINETEXT(PIECE) + " at line " + std::to_string(LINE));
    else
      LINES.push_back("  called from routine " + (PIECE != nullptr ? std::to_string(PIECE->NUMBER) : std::string("?")) +
                      " (" + ROUTINETEXT(PIECE) + ") at code address " + HEX4(CODEADDRESS));
  }
  return LINES;
}

void ENDTRACE() { FLUSHTRACE(); }

void WRITEPROFILE() {
  if (!PROFILING || WATCHOUT == nullptr) return;
  std::map<int, long long> BYROUTINE, BYLINE;
  std::map<int, std::string> NAMES;
  long long TOTAL = 0;
  for (std::size_t A = 0; A < ADDRESSCOUNTS.size(); ++A) {
    const long long COUNT = ADDRESSCOUNTS[A];
    if (COUNT == 0) continue;
    TOTAL += COUNT;
    const OBJPIECE* PIECE = PIECEAT(static_cast<int>(A));
    const int NUMBER = PIECE != nullptr ? PIECE->NUMBER : -1;
    BYROUTINE[NUMBER] += COUNT;
    NAMES[NUMBER] = ROUTINETEXT(PIECE);
    if (MAPWATCHED != nullptr) {
      const int LINE = LINEOF(*MAPWATCHED, static_cast<int>(A));
      if (LINE > 0) BYLINE[LINE] += COUNT;
    }
  }
  std::string TEXT = "profile: " + std::to_string(TOTAL) + " instructions\nby routine:\n";
  for (const auto& [NUMBER, COUNT] : RANKED(BYROUTINE)) {
    TEXT += COUNTTEXT(COUNT) + "  " + std::to_string(NUMBER);
    if (NAMES[NUMBER] != std::to_string(NUMBER)) TEXT += " " + NAMES[NUMBER];
    TEXT += "\n";
  }
  if (MAPWATCHED != nullptr) {
    TEXT += "by line of " + MAPWATCHED->SOURCE + ":\n";
    for (const auto& [LINE, COUNT] : RANKED(BYLINE)) TEXT += COUNTTEXT(COUNT) + "  " + std::to_string(LINE) + "\n";
  }
  WATCHOUT->write(TEXT.data(), static_cast<std::streamsize>(TEXT.size()));
}
