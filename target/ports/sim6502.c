/* The port for the 6502 as sim65 runs it (cc65's sim6502 target): standard
   input, output and error through the simulator's read and write calls, no
   named files (reset and rewrite report 1 and 2, as for a missing file).
   main() is the kvm command, run as sim65 kvm.prg [--steps N] FILE.obp; the
   exit status is the machine's. */
#include <fcntl.h>
#include <string.h>
#include <unistd.h>

#include "kvm.h"

#define INSIZE 128
#define OUTSIZE 128

static uint8_t INDATA[INSIZE], OUTDATA[OUTSIZE];
static uint8_t INPOS, INLEN, OUTLEN, OUTFAILED;

static void WRITEOUT(void) {
  if (!OUTFAILED && OUTLEN > 0 && write(1, OUTDATA, OUTLEN) != OUTLEN) OUTFAILED = 1;
  OUTLEN = 0;
}

static int READFROM(int FD) {
  if (INPOS == INLEN) {
    int R = read(FD, INDATA, INSIZE);
    INPOS = 0;
    INLEN = R < 0 ? 0 : (uint8_t)R;
    if (R < 0) return KVM_BROKEN;
    if (R == 0) return KVM_END;
  }
  return INDATA[INPOS++];
}

int KVMGETC(uint8_t FILE) {
  (void)FILE;
  /* A prompt must be out before the program waits for input. */
  if (INPOS == INLEN) WRITEOUT();
  return READFROM(0);
}

int KVMPUTC(uint8_t FILE, uint8_t C) {
  (void)FILE;
  if (OUTLEN == OUTSIZE) WRITEOUT();
  if (OUTFAILED) return 1;
  OUTDATA[OUTLEN++] = C;
  return 0;
}

int KVMFLUSH(uint8_t FILE, uint8_t WRITE) {
  (void)FILE;
  if (WRITE) WRITEOUT();
  return OUTFAILED;
}

void KVMERRC(uint8_t C) { write(2, &C, 1); }

static int OBJECTFD;
static int READOBJECT(void) { return READFROM(OBJECTFD); }

static int WRONGCALL(const char *WHY) {
  KVMSAY(WHY);
  KVMSAY("usage: kvm [--steps N] FILE.obp");
  return KVM_OUTPUTFAILED;
}

int main(int ARGC, char **ARGV) {
  const char *NAME = 0;
  int I, STATUS;
  for (I = 1; I < ARGC; ++I) {
    if (strcmp(ARGV[I], "--steps") == 0 && I + 1 < ARGC) {
      /* Up to 18 digits: the last nine are the low part. */
      const char *D = ARGV[++I];
      uint8_t N = (uint8_t)strlen(D), K;
      uint32_t HIGH = 0, LOW = 0;
      if (N == 0 || N > 18 || strspn(D, "0123456789") != N) return WRONGCALL("--steps takes a number");
      for (K = 0; K < N; ++K) {
        if (N - K > 9)
          HIGH = HIGH * 10 + (uint8_t)(D[K] - '0');
        else
          LOW = LOW * 10 + (uint8_t)(D[K] - '0');
      }
      KVMSTEPS(HIGH, LOW);
    } else if (NAME == 0 && I + 1 == ARGC) {
      NAME = ARGV[I];
    } else {
      return WRONGCALL("unknown option");
    }
  }
  if (NAME == 0) return WRONGCALL("no object file");
  OBJECTFD = open(NAME, O_RDONLY);
  if (OBJECTFD < 0) {
    const char *T = "kvm: cannot read ";
    while (*T) KVMERRC((uint8_t)*T++);
    while (*NAME) KVMERRC((uint8_t)*NAME++);
    KVMERRC('\n');
    return KVM_OUTPUTFAILED;
  }
  STATUS = KVMLOAD(READOBJECT, NAME);
  close(OBJECTFD);
  /* The loader's buffer becomes standard input's. */
  INPOS = INLEN = 0;
  if (STATUS != KVM_ENDED) return STATUS;
  return KVMRUN(&KVMLOADED);
}
