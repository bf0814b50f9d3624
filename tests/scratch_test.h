#pragma once
// A test with a scratch directory of its own, made before each test and removed, with
// all it holds, after it: the one place the file tests write.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace patedit::test {

class ScratchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char made[] = "/tmp/patedit-test-XXXXXX";
    ASSERT_NE(::mkdtemp(made), nullptr);
    dir = made;
  }
  void TearDown() override {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
  // `name` inside the scratch directory.
  std::string path(const std::string& name) const { return dir + "/" + name; }

  std::string dir;
};

}  // namespace patedit::test
