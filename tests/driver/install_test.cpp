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

// The make targets' scripts: stripped executables, and an uninstall that
// takes away the folders the installation made, but not one that was there
// and holds something else.
void STRIPANDUNINSTALL() {
  const fs::path ROOT = fs::temp_directory_path() / ("korvalen-uninstall-" + std::to_string(::getpid()));
  fs::remove_all(ROOT);
  fs::create_directories(ROOT / "share");
  WRITEFILE(ROOT / "share" / "keep.txt", "the user's\n");
  const std::string SCRIPTS = std::string(KORVALEN_SOURCE_DIR) + "/scripts/";
  const std::string PREFIX = (ROOT / "share" / "opt" / "korvalen").string();
  ASSERT_EQ(SHELL(SCRIPTS + "install '" + KORVALEN_BUILD_DIR + "' '" + PREFIX +
                  "' --strip --component Unspecified >/dev/null"),
            0);
  EXPECT_TRUE(fs::exists(fs::path(PREFIX) / "bin" / "korvalen"));
  // A stripped executable has no symbol table section left.
  if (SHELL("command -v readelf >/dev/null 2>&1") == 0) {
    EXPECT_NE(SHELL("readelf -S '" + PREFIX + "/bin/korvalen' | grep -q '[.]symtab'"), 0);
  }
  ASSERT_EQ(SHELL(SCRIPTS + "uninstall '" + KORVALEN_BUILD_DIR + "' Unspecified"), 0);
  EXPECT_FALSE(fs::exists(ROOT / "share" / "opt"));
  EXPECT_TRUE(fs::exists(ROOT / "share" / "keep.txt"));
  fs::remove_all(ROOT);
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
  // In the same test: both write the component's one manifest.
  STRIPANDUNINSTALL();
}

// make demo and make install need only the compiler's toolchain: without
// GoogleTest the tree is configured all the same, with the executables and
// without the suite.
TEST(Install, BuildsWithoutTheTestTools) {
  const fs::path TREE = fs::temp_directory_path() / ("korvalen-notests-" + std::to_string(::getpid()));
  fs::remove_all(TREE);
  ASSERT_EQ(SHELL("cmake -S '" + std::string(KORVALEN_SOURCE_DIR) + "' -B '" + TREE.string() +
                  "' -G Ninja -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >'" + TREE.string() + ".log' 2>&1"),
            0)
      << READFILE(TREE.string() + ".log");
  EXPECT_NE(READFILE(TREE.string() + ".log").find("the test suite is not built"), std::string::npos);
  const std::string TARGETS = TREE.string() + ".targets";
  ASSERT_EQ(SHELL("ninja -C '" + TREE.string() + "' -t targets all >'" + TARGETS + "'"), 0);
  const std::string LIST = READFILE(TARGETS);
  for (const char* NEEDED : {"korvalen:", "korvalen-dump:", "korvalen-run:", "install:"})
    EXPECT_NE(LIST.find(std::string("\n") + NEEDED), std::string::npos) << NEEDED;
  EXPECT_EQ(LIST.find("test_driver"), std::string::npos);
  fs::remove_all(TREE);
  fs::remove(TREE.string() + ".log");
  fs::remove(TARGETS);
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
