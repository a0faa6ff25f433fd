// The installed system: make install's layout, the installed compiler at
// work on an example, and manual pages that render without a warning.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/files.h"

namespace fs = std::filesystem;

namespace {

int SHELL(const std::string& COMMAND) {
  const int STATUS = std::system(COMMAND.c_str());
  return WIFEXITED(STATUS) ? WEXITSTATUS(STATUS) : -1;
}

TEST(Install, IntoAPrefixAndCompileAnExample) {
  const fs::path PREFIX = fs::temp_directory_path() / ("korvalen-install-" + std::to_string(::getpid()));
  fs::remove_all(PREFIX);
  // Installed by component, so the manifest of a user's own make install
  // (install_manifest.txt, which make uninstall reads) is left alone.
  ASSERT_EQ(SHELL("cmake --install '" + std::string(KORVALEN_BUILD_DIR) + "' --component Unspecified --prefix '" +
                  PREFIX.string() + "' >/dev/null"),
            0);
  for (const char* PROGRAM : {"korvalen", "korvalen-dump", "korvalen-run"}) {
    EXPECT_TRUE(fs::exists(PREFIX / "bin" / PROGRAM)) << PROGRAM;
    EXPECT_TRUE(fs::exists(PREFIX / "share/man/man1" / (std::string(PROGRAM) + ".1"))) << PROGRAM;
  }
  const fs::path WORK = PREFIX / "work";
  fs::create_directories(WORK);
  fs::copy_file(fs::path(KORVALEN_EXAMPLES) / "hello.pas", WORK / "hello.pas");
  const std::string BIN = (PREFIX / "bin").string();
  EXPECT_EQ(SHELL("cd '" + WORK.string() + "' && '" + BIN + "/korvalen' hello.pas >console.txt"), 0);
  EXPECT_TRUE(READFILE(WORK / "hello.obp").ends_with("\nP9\n"));
  EXPECT_EQ(SHELL("cd '" + WORK.string() + "' && '" + BIN + "/korvalen-run' hello.obp >out.txt"), 0);
  EXPECT_FALSE(READFILE(WORK / "out.txt").empty());
  fs::remove_all(PREFIX);
}

TEST(ManualPages, RenderWithoutWarnings) {
  if (SHELL("command -v mandoc >/dev/null 2>&1") != 0) GTEST_SKIP() << "mandoc is not installed";
  for (const char* PAGE : {"korvalen.1", "korvalen-dump.1", "korvalen-run.1"}) {
    const fs::path FILE = fs::path(KORVALEN_SOURCE_DIR) / "man" / PAGE;
    ASSERT_TRUE(fs::exists(FILE)) << FILE;
    // mandoc's lint fails (status above 0) on a warning or worse.
    EXPECT_EQ(SHELL("mandoc -T lint -W warning '" + FILE.string() + "' >/dev/null 2>&1"), 0) << PAGE;
  }
}

}  // namespace
