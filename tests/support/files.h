// Whole files written and read back byte for byte, for the tests that run
// the executables in a scratch folder.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

// Writes TEXT as the whole content of PATH.
inline void WRITEFILE(const std::filesystem::path& PATH, const std::string& TEXT) {
  std::ofstream(PATH, std::ios::binary) << TEXT;
}

// The whole content of PATH; empty when it cannot be read.
inline std::string READFILE(const std::filesystem::path& PATH) {
  std::ifstream FROM(PATH, std::ios::binary);
  std::stringstream S;
  S << FROM.rdbuf();
  return S.str();
}
