#pragma once
// patedit-png run in-process with its standard streams in temporary files and a
// scratch directory for its files; shared by the export and import tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "png_command.h"
#include "test_files.h"

namespace patedit::test {

namespace fs = std::filesystem;

// The whole of a temporary file the command wrote to.
inline std::string slurp(std::FILE* f) {
  std::rewind(f);
  std::string s;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;) s.append(buffer, n);
  return s;
}

class PngCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string name = (fs::temp_directory_path() / "patedit-png-XXXXXX").string();
    ASSERT_NE(::mkdtemp(name.data()), nullptr);
    dir = name;
  }
  void TearDown() override {
    for (std::FILE* f : {in, out, err}) std::fclose(f);
    fs::remove_all(dir);
  }

  // Runs the command with fresh standard output and error, kept afterwards in
  // `stdoutText` and `stderrText`.
  int run(const std::vector<std::string>& args) {
    std::fclose(out);
    std::fclose(err);
    out = std::tmpfile();
    err = std::tmpfile();
    const int status = pngCommand(args, in, out, err);
    stdoutText = slurp(out);
    stderrText = slurp(err);
    return status;
  }
  // Standard input holding `bytes`.
  void feed(const std::string& bytes) {
    std::fclose(in);
    in = std::tmpfile();
    std::fwrite(bytes.data(), 1, bytes.size(), in);
    std::rewind(in);
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }

  fs::path dir;
  std::FILE* in = std::tmpfile();
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  std::string stdoutText;
  std::string stderrText;
};

}  // namespace patedit::test
