#pragma once
// The patedit-png command, apart from main so that tests can run it in-process.
#include <cstdio>
#include <string>
#include <vector>

#include "tool_io.h"

namespace patedit {

// Exit statuses.
constexpr int kExitOk = 0;
constexpr int kExitFailure = 1;  // a file could not be read, was refused or not written
constexpr int kExitUsage = 2;    // the command line is wrong

// Runs `patedit-png args...` (without the program name) with the given streams in
// place of standard input, output and error. Returns the exit status.
int pngCommand(const std::vector<std::string>& args, std::FILE* in, std::FILE* out,
               std::FILE* err);

}  // namespace patedit
