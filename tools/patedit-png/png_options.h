#pragma once
// patedit-png's command line, read apart from running it.
#include <string>
#include <vector>

#include "png_export.h"

namespace patedit {

enum class Task { kExport, kImport, kWritePalette, kHelp, kVersion };
enum class Format { kPng, kC };

struct Options {
  Task task = Task::kExport;
  Format format = Format::kPng;
  int cell = kDefaultCell;
  int tile = 1;
  bool grid = false;
  std::string palette;       // the --palette file; empty for the editor's own colours
  std::string paletteOut;    // the --write-palette file
  std::vector<std::string> operands;
};

// Reads the arguments (without the program name) into `options`. Returns "" when they
// make sense together, else the message for a usage error.
std::string parseOptions(const std::vector<std::string>& args, Options& options);

}  // namespace patedit
