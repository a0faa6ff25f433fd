// Every input a fuzz target ever failed on, and a small distilled corpus,
// replayed through the targets' own checks on every run of the suite.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fuzz/checks.h"
#include "support/files.h"

namespace {

std::vector<std::filesystem::path> INPUTS(const char* FOLDER) {
  std::vector<std::filesystem::path> FILES;
  for (const auto& ENTRY : std::filesystem::directory_iterator(std::filesystem::path(KORVALEN_FUZZ_INPUTS) / FOLDER))
    if (ENTRY.is_regular_file()) FILES.push_back(ENTRY.path());
  return FILES;
}

// The kept inputs, and every example and end-to-end program, which seed the
// fuzzer too.
TEST(FuzzReplay, CompilerInputs) {
  auto FILES = INPUTS("compile");
  ASSERT_FALSE(FILES.empty());
  for (const char* FOLDER : {KORVALEN_EXAMPLES, KORVALEN_PROGRAMS})
    for (const auto& ENTRY : std::filesystem::directory_iterator(FOLDER))
      if (ENTRY.path().extension() == ".pas") FILES.push_back(ENTRY.path());
  for (const auto& FILE : FILES) EXPECT_EQ(CHECKCOMPILE(READFILE(FILE)), "") << FILE;
}

TEST(FuzzReplay, TokenInputs) {
  const auto FILES = INPUTS("tokens");
  ASSERT_FALSE(FILES.empty());
  for (const auto& FILE : FILES) {
    const std::string BYTES = READFILE(FILE);
    EXPECT_EQ(CHECKCOMPILE(TOKENSOURCE(reinterpret_cast<const std::uint8_t*>(BYTES.data()), BYTES.size())), "")
        << FILE;
  }
}

// Machine inputs: a first byte, even for object-file text, odd for a source.
TEST(FuzzReplay, MachineInputs) {
  const auto FILES = INPUTS("machine");
  ASSERT_FALSE(FILES.empty());
  for (const auto& FILE : FILES) {
    const std::string BYTES = READFILE(FILE);
    if (BYTES.empty()) continue;
    const std::string TEXT = BYTES.substr(1);
    EXPECT_EQ(static_cast<unsigned char>(BYTES[0]) % 2 == 0 ? CHECKMACHINE(TEXT) : CHECKCOMPILEDRUN(TEXT), "") << FILE;
  }
}

}  // namespace
