// random_program SEED: prints the random program of SEED, to reproduce a
// failing seed of the differential test by hand.
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <string>

#include "random/generator.h"

int main(int ARGC, char** ARGV) {
  if (ARGC != 2) {
    std::cerr << "usage: random_program SEED\n";
    return 2;
  }
  char* END = nullptr;
  const std::uint64_t SEED = std::strtoull(ARGV[1], &END, 10);
  if (END == ARGV[1] || *END != '\0') {
    std::cerr << "random_program: not a seed: " << ARGV[1] << "\n";
    return 2;
  }
  std::cout << RANDOMPROGRAM(SEED);
  return 0;
}
