#pragma once
// patedit's command line: `patedit [OPTION]... [FILE]`. Apart from main, so that the
// tests can run it.
#include <optional>
#include <string>

namespace patedit {

// What the command line asks for.
struct Arguments {
  enum class Action { kRun, kHelp, kVersion, kUsageError };
  Action action = Action::kRun;
  std::optional<std::string> file;  // the pattern file to load at start-up
  std::optional<std::string> palette;  // --palette: the palette file the window shows
  std::string error;                // kUsageError: what is wrong, one line
};

// Reads argv[1..argc-1]. Options come before or after the file name; `--` ends them,
// so that a file name may start with `-`. --help and --version act at once.
Arguments parseArguments(int argc, const char* const* argv);

// The help text (--help on standard output; after a usage error on standard error).
std::string usageText();

// The version and the credits (--version).
std::string versionText();

// Exit status of a usage error.
inline constexpr int kExitUsage = 2;

}  // namespace patedit
