/* The port for a POSIX host (the desktop, and MIPS Linux under qemu-user):
   standard input and output through 64 KiB buffers written out and refilled
   as the desktop machine does it (standard output is written out before
   standard input is read, and when its buffer is full), named files on host
   files. main() is the kvm command:
     kvm [--steps N] [--files=shut] FILE.obp
   exit status 0 ended, 1 refused, 2 wrong call, unreadable file or failed
   standard output, 3 run-time error. */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kvm.h"

#define BUFFERSIZE 65536

typedef struct {
  int FD;
  uint8_t WRITING, FAILED;
  int32_t POS, LEN;
  uint8_t DATA[BUFFERSIZE];
} HOSTFILE;

/* 0: standard input and output; 1..7: named files. */
static HOSTFILE STANDARDIN, STANDARDOUT;
static HOSTFILE NAMED[KVM_NRFILES];

static int WRITEOUT(HOSTFILE *F) {
  const uint8_t *P = F->DATA;
  int32_t N = F->LEN;
  F->LEN = 0;
  while (!F->FAILED && N > 0) {
    ssize_t W = write(F->FD, P, (size_t)N);
    if (W < 0 && errno == EINTR) continue;
    if (W <= 0) {
      F->FAILED = 1;
      break;
    }
    P += W;
    N -= (int32_t)W;
  }
  return F->FAILED;
}

static int READNEXT(HOSTFILE *F) {
  if (F->POS == F->LEN) {
    ssize_t R;
    /* A prompt must be out before the program waits for input. */
    if (F == &STANDARDIN) WRITEOUT(&STANDARDOUT);
    do R = read(F->FD, F->DATA, BUFFERSIZE);
    while (R < 0 && errno == EINTR);
    F->POS = 0;
    F->LEN = R < 0 ? 0 : (int32_t)R;
    if (R < 0) return KVM_BROKEN;
    if (R == 0) return KVM_END;
  }
  return F->DATA[F->POS++];
}

static HOSTFILE *WRITER(uint8_t FILE) { return FILE == 0 ? &STANDARDOUT : &NAMED[FILE]; }

int KVMGETC(uint8_t FILE) { return READNEXT(FILE == 0 ? &STANDARDIN : &NAMED[FILE]); }

int KVMPUTC(uint8_t FILE, uint8_t C) {
  HOSTFILE *F = WRITER(FILE);
  if (F->LEN == BUFFERSIZE) WRITEOUT(F);
  if (F->FAILED) return 1;
  F->DATA[F->LEN++] = C;
  return 0;
}

int KVMFLUSH(uint8_t FILE, uint8_t WRITE) {
  HOSTFILE *F = WRITER(FILE);
  if (WRITE) WRITEOUT(F);
  return F->FAILED;
}

static uint8_t ERRLINE[512];
static int ERRLEN;
void KVMERRC(uint8_t C) {
  ERRLINE[ERRLEN++] = C;
  if (C == '\n' || ERRLEN == (int)sizeof ERRLINE) {
    const uint8_t *P = ERRLINE;
    while (ERRLEN > 0) {
      ssize_t W = write(2, P, (size_t)ERRLEN);
      if (W < 0 && errno == EINTR) continue;
      if (W <= 0) break;
      P += W;
      ERRLEN -= (int)W;
    }
    ERRLEN = 0;
  }
}

int KVMOPEN(uint8_t FILE, const uint8_t *NAME, uint16_t LENGTH, uint8_t WRITING) {
  static char PATH[4096];
  HOSTFILE *F = &NAMED[FILE];
  struct stat S;
  int FD;
  if (LENGTH >= sizeof PATH) return 1; /* longer than any path the host opens */
  memcpy(PATH, NAME, LENGTH);
  PATH[LENGTH] = 0;
  FD = WRITING ? open(PATH, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666) : open(PATH, O_RDONLY | O_CLOEXEC);
  if (FD < 0) return 1;
  if (!WRITING && (fstat(FD, &S) != 0 || S_ISDIR(S.st_mode))) {
    close(FD);
    return 1;
  }
  F->FD = FD;
  F->WRITING = WRITING;
  F->FAILED = 0;
  F->POS = F->LEN = 0;
  return 0;
}

int KVMCLOSE(uint8_t FILE) {
  HOSTFILE *F = &NAMED[FILE];
  int FAILED = 0;
  if (F->WRITING) FAILED = WRITEOUT(F);
  if (close(F->FD) != 0 && F->WRITING) FAILED = 1;
  return FAILED;
}

#ifdef KVM_IMAGE
/* Firmware with its program linked in (kvm-embed): kvm [--steps N]. */
extern const KVMIMAGE KVM_IMAGE;
#else
static HOSTFILE OBJECT;
static int READOBJECT(void) { return READNEXT(&OBJECT); }
#endif

static int WRONGCALL(const char *WHY) {
  KVMSAY(WHY);
  {
    const char *U = "usage: kvm [--steps N] [--files=shut] FILE.obp\n";
    while (*U) KVMERRC((uint8_t)*U++);
  }
  return KVM_OUTPUTFAILED;
}

int main(int ARGC, char **ARGV) {
  const char *NAME = 0;
  int I;
#ifndef KVM_IMAGE
  int STATUS;
  struct stat S;
#endif
  signal(SIGPIPE, SIG_IGN);
  STANDARDIN.FD = 0;
  STANDARDOUT.FD = 1;
  for (I = 1; I < ARGC; ++I) {
    if (strcmp(ARGV[I], "--steps") == 0 && I + 1 < ARGC) {
      /* Up to 18 digits: the last nine are the low part. */
      const char *D = ARGV[++I];
      size_t N = strlen(D), K;
      uint32_t HIGH = 0, LOW = 0;
      if (N == 0 || N > 18 || strspn(D, "0123456789") != N) return WRONGCALL("--steps takes a number");
      for (K = 0; K < N; ++K) {
        if (N - K > 9)
          HIGH = HIGH * 10 + (uint32_t)(D[K] - '0');
        else
          LOW = LOW * 10 + (uint32_t)(D[K] - '0');
      }
      KVMSTEPS(HIGH, LOW);
    } else if (strcmp(ARGV[I], "--files=shut") == 0) {
      KVMHOSTFILES(0);
    } else if (strcmp(ARGV[I], "--") == 0 && I + 2 == ARGC) {
      NAME = ARGV[++I];
    } else if (ARGV[I][0] == '-' && ARGV[I][1] != 0) {
      return WRONGCALL("unknown option");
    } else if (NAME == 0 && I + 1 == ARGC) {
      NAME = ARGV[I];
    } else {
      return WRONGCALL("more than one object file");
    }
  }
#ifdef KVM_IMAGE
  if (NAME != 0) return WRONGCALL("the program is linked in");
  return KVMRUN(&KVM_IMAGE);
#else
  if (NAME == 0) return WRONGCALL("no object file");
  OBJECT.FD = open(NAME, O_RDONLY | O_CLOEXEC);
  if (OBJECT.FD < 0 || fstat(OBJECT.FD, &S) != 0 || S_ISDIR(S.st_mode)) {
    const char *T = "kvm: cannot read ";
    while (*T) KVMERRC((uint8_t)*T++);
    while (*NAME) KVMERRC((uint8_t)*NAME++);
    KVMERRC('\n');
    return KVM_OUTPUTFAILED;
  }
  STATUS = KVMLOAD(READOBJECT, NAME);
  close(OBJECT.FD);
  if (STATUS != KVM_ENDED) return STATUS;
  return KVMRUN(&KVMLOADED);
#endif
}
