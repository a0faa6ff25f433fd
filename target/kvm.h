/* The machine for a small target: loads an object file (NAME.obp) from a
   stream of characters, or takes an image linked into the firmware, and runs
   it as the desktop machine korvalen-run does: the same memory layout, the
   same checks, the same output and run-time errors, byte for byte.

   Plain C99 for a 16-bit int and either byte order: no floating point, no
   dynamic memory, no recursion. The firmware provides the port functions
   declared at the end (see ports/ and README.md). */
#ifndef KVM_H
#define KVM_H

#include <stdint.h>

/* ---- Settings (define them before this header, or with -D) ---- */

/* The machine's memory in bytes: 65536 on a desktop-sized host; the layout
   scales with it (MAINBASE = KVM_MEMSIZE - 2, code at most
   KVM_MEMSIZE - 8464 bytes). */
#ifndef KVM_MEMSIZE
#define KVM_MEMSIZE 65536L
#endif
/* Calls nested at once and marks pending at once. Every call and every mark
   takes at least 6 bytes of stack, so KVM_MEMSIZE / 6 + 1 of each can never
   run out before the stack does; a target short of RAM may hold fewer, and a
   program nested deeper then ends with "calls nested too deep" or "too many
   calls pending". */
#ifndef KVM_CALLS
#define KVM_CALLS (KVM_MEMSIZE / 6 + 1)
#endif
#ifndef KVM_MARKS
#define KVM_MARKS KVM_CALLS
#endif
/* Entry records an object file may hold at distinct code addresses (a
   compiled program has at most 256). */
#ifndef KVM_PIECES
#define KVM_PIECES 256
#endif
/* Characters of a file name kept for messages when the name does not lie in
   the code (names the program gives as literals are quoted from the code). */
#ifndef KVM_NAMELEN
#define KVM_NAMELEN 64
#endif
/* KVM_FILES: defined when the port opens named files (KVMOPEN, KVMCLOSE).
   KVM_NOLOADER: defined to leave the text loader out (an embedded image only). */

#define KVM_CODEBASE 256u
#define KVM_CODEPAD 16u
#define KVM_STACKRESERVE 256u
#define KVM_MINDATA 8192u
#define KVM_MAINBASE ((uint16_t)(KVM_MEMSIZE - 2))
#define KVM_MAXCODE ((uint16_t)(KVM_MEMSIZE - KVM_CODEBASE - KVM_CODEPAD - KVM_MINDATA))
#define KVM_NRFILES 8
#define KVM_NOENTRY 0xFFFFu

/* Exit statuses, as korvalen-run gives them. */
#define KVM_ENDED 0
#define KVM_REFUSED 1
#define KVM_OUTPUTFAILED 2
#define KVM_FAILED 3

/* What the port's reading functions return besides a byte. */
#define KVM_END (-1)
#define KVM_BROKEN (-2)

/* One piece of the code: where an entry record put routine NUMBER. A fault
   names the piece its address lies in. */
typedef struct {
  uint16_t START; /* code address */
  uint8_t NUMBER;
  char NAME[8];
} KVMPIECE;

/* A loaded program: the code with its fix-ups applied, each routine
   number's entry (code address, KVM_NOENTRY for none: the first entry record
   of the number) and the pieces in code order, one per distinct start. */
typedef struct {
  const uint8_t *CODE;
  uint16_t SIZE;
  const uint16_t *ENTRIES; /* 256 */
  const KVMPIECE *PIECES;
  uint16_t NPIECES;
} KVMIMAGE;

/* The memory, for a port or a test that looks at it. */
extern uint8_t KVMMEM[];

/* Steps allowed: HIGH * 1000000000 + LOW instructions; KVMSTEPS(0, 0) for no
   limit (the default). */
void KVMSTEPS(uint32_t HIGH, uint32_t LOW);
/* Whether reset and rewrite may open files through the port (default: yes
   where KVM_FILES is defined). */
void KVMHOSTFILES(uint8_t ON);

#ifndef KVM_NOLOADER
/* Loads an object file whose characters KVMGETC(0)-like READ delivers (a
   byte, KVM_END at the end, KVM_BROKEN on a read error). NAME names the file
   in refusals: "kvm: NAME: line 3: check byte does not match". Returns
   KVM_ENDED when the program can run, else KVM_REFUSED after writing the
   refusal line through KVMERRC. The image loaded is KVMLOADED. */
int KVMLOAD(int (*READ)(void), const char *NAME);
extern KVMIMAGE KVMLOADED;
#endif

/* Runs IMAGE (KVMLOADED, or an image kvm-embed made): the code is copied to
   the memory unless it is there already. Returns KVM_ENDED, KVM_FAILED after
   a run-time error (its line written through KVMERRC) or KVM_OUTPUTFAILED
   when the program ended but standard output failed. */
int KVMRUN(const KVMIMAGE *IMAGE);

/* Writes "kvm: " and TEXT and a line end through KVMERRC. */
void KVMSAY(const char *TEXT);

/* ---- The port: functions the firmware provides ----
   FILE 0 is the standard stream (standard input for reading, standard
   output for writing); 1..7 are the files the program opened by name. */

/* The next byte of FILE, KVM_END when it has ended or KVM_BROKEN when the
   host failed to read it. After either the runtime asks no more. Reading
   standard input first writes out what standard output holds. */
int KVMGETC(uint8_t FILE);
/* Takes one byte for FILE; nonzero once writing FILE has failed (the byte
   and all later ones are then dropped). */
int KVMPUTC(uint8_t FILE, uint8_t C);
/* With WRITE, writes out what FILE holds; either way nonzero once writing
   FILE has failed. */
int KVMFLUSH(uint8_t FILE, uint8_t WRITE);
/* One character of the machine's own lines (standard error). */
void KVMERRC(uint8_t C);
#ifdef KVM_FILES
/* Opens slot FILE on the host file NAME (LENGTH bytes, trailing blanks
   dropped, no NUL inside) for reading, or with WRITING created or cut to
   empty for writing; 0 when it opened. */
int KVMOPEN(uint8_t FILE, const uint8_t *NAME, uint16_t LENGTH, uint8_t WRITING);
/* Writes out and closes slot FILE; nonzero when writing it out failed. */
int KVMCLOSE(uint8_t FILE);
#endif

#endif
