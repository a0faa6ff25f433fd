/* kvm-embed FILE.obp SYMBOL: loads and checks the object file as the
   runtime's loader does (the same refusals, exit status 1) and writes to
   standard output a C source defining the loaded image as
     const KVMIMAGE SYMBOL;
   which firmware built without the loader (-DKVM_NOLOADER) runs with
   KVMRUN(&SYMBOL). */
#include <stdio.h>
#include <string.h>

#include "kvm.h"

static FILE *OBJECT;
static int READOBJECT(void) {
  int C = getc(OBJECT);
  if (C == EOF) return ferror(OBJECT) ? KVM_BROKEN : KVM_END;
  return C;
}

int KVMGETC(uint8_t FILE) { (void)FILE; return KVM_END; }
int KVMPUTC(uint8_t FILE, uint8_t C) { (void)FILE; (void)C; return 1; }
int KVMFLUSH(uint8_t FILE, uint8_t WRITE) { (void)FILE; (void)WRITE; return 0; }
void KVMERRC(uint8_t C) { putc(C, stderr); }

int main(int ARGC, char **ARGV) {
  const KVMIMAGE *I = &KVMLOADED;
  unsigned K;
  if (ARGC != 3) {
    fputs("usage: kvm-embed FILE.obp SYMBOL\n", stderr);
    return 2;
  }
  OBJECT = fopen(ARGV[1], "rb");
  if (OBJECT == NULL) {
    fprintf(stderr, "kvm: cannot read %s\n", ARGV[1]);
    return 2;
  }
  if (KVMLOAD(READOBJECT, ARGV[1]) != KVM_ENDED) return 1;
  printf("/* %s, loaded and checked by kvm-embed: %u bytes of code. */\n#include \"kvm.h\"\n\n", ARGV[1], I->SIZE);
  printf("static const uint8_t CODE[%u] = {", I->SIZE > 0 ? I->SIZE : 1u);
  for (K = 0; K < I->SIZE; ++K) printf("%s0x%02X,", K % 16 == 0 ? "\n  " : " ", I->CODE[K]);
  printf("%s\n};\nstatic const uint16_t ENTRIES[256] = {", I->SIZE > 0 ? "" : "0");
  for (K = 0; K < 256; ++K) printf("%s0x%04X,", K % 8 == 0 ? "\n  " : " ", I->ENTRIES[K]);
  printf("\n};\nstatic const KVMPIECE PIECES[%u] = {\n", I->NPIECES);
  for (K = 0; K < I->NPIECES; ++K) {
    unsigned C;
    printf("  {0x%04X, %u, {", I->PIECES[K].START, I->PIECES[K].NUMBER);
    for (C = 0; C < 8; ++C) printf("%s%d", C > 0 ? ", " : "", I->PIECES[K].NAME[C]);
    printf("}},\n");
  }
  printf("};\nconst KVMIMAGE %s = {CODE, %u, ENTRIES, PIECES, %u};\n", ARGV[2], I->SIZE, I->NPIECES);
  return ferror(stdout) ? 2 : 0;
}
