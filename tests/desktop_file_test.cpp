// The installed menu entry must pass desktop-file-validate, when that tool is there.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

// The tool's path from PATH, or empty.
std::string findOnPath(const std::string& tool) {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  for (std::string dir; std::getline(dirs, dir, ':');) {
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + tool;
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

TEST(DesktopFile, PassesDesktopFileValidate) {
  const std::string validate = findOnPath("desktop-file-validate");
  if (validate.empty()) GTEST_SKIP() << "desktop-file-validate is not installed";
  const std::string file = std::string(PATEDIT_FIXTURES) + "/../../data/patedit.desktop";
  std::FILE* p = ::popen(("'" + validate + "' '" + file + "' 2>&1").c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string report;
  char buffer[512];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, p)) > 0;) report.append(buffer, n);
  const int status = ::pclose(p);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << report;
  // Warnings do not change the exit status, but an entry with any is not clean.
  EXPECT_EQ(report.find("error:"), std::string::npos) << report;
  EXPECT_EQ(report.find("warning:"), std::string::npos) << report;
}

}  // namespace
