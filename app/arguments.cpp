// patedit's options, one table: the parser and the help text both read it.
#include "arguments.h"

#include <algorithm>
#include <climits>
#include <string>
#include <string_view>
#include <utility>

namespace patedit {

namespace {

// The longest path the system takes (PATH_MAX less the final NUL), which the editor
// holds whole; only its name line is shorter.
constexpr size_t kMaxName = PATH_MAX - 1;

struct Option {
  const char* name;   // as typed, "--help"
  const char* value;  // the name of the value it takes, or nullptr for none
  const char* help;
  void (*apply)(Arguments& args, const char* value);
};

// A new option is a row here: one taking a value (say `--palette FILE`) names it in
// `value` and gets it in apply, written `--palette FILE` or `--palette=FILE`.
constexpr Option kOptions[] = {
    {"--help", nullptr, "show this help and exit",
     [](Arguments& args, const char*) { args.action = Arguments::Action::kHelp; }},
    {"--version", nullptr, "show the version and the licence, and exit",
     [](Arguments& args, const char*) { args.action = Arguments::Action::kVersion; }},
    {"--palette", "FILE", "show the colours of a GIMP or PC-98 palette file; the\n"
     "                  colour numbers saved stay the same",
     [](Arguments& args, const char* value) { args.palette = std::string(value); }},
};

Arguments usageError(std::string error) {
  Arguments args;
  args.action = Arguments::Action::kUsageError;
  args.error = std::move(error);
  return args;
}

// The row of `arg` (`--name` or `--name=value`), or nullptr.
const Option* optionOf(std::string_view arg) {
  const std::string_view name = arg.substr(0, arg.find('='));
  for (const Option& option : kOptions) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

}  // namespace

Arguments parseArguments(int argc, const char* const* argv) {
  Arguments args;
  bool options = true;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options && arg == "--") {
      options = false;
      continue;
    }
    if (options && arg.size() > 1 && arg.front() == '-') {
      const Option* option = optionOf(arg);
      if (!option) return usageError("unknown option '" + std::string(arg) + "'");
      const size_t equals = arg.find('=');
      const char* value = nullptr;
      if (option->value) {
        if (equals != std::string_view::npos) {
          value = argv[i] + equals + 1;
        } else if (i + 1 < argc) {
          value = argv[++i];
        } else {
          return usageError("option '" + std::string(arg) + "' needs " + option->value);
        }
      } else if (equals != std::string_view::npos) {
        return usageError("option '" + std::string(option->name) + "' takes no value");
      }
      option->apply(args, value);
      if (args.action != Arguments::Action::kRun) return args;
      continue;
    }
    if (args.file) return usageError("more than one file name, from '" + std::string(arg) + "' on");
    if (arg.size() > kMaxName) {
      return usageError("file name longer than " + std::to_string(kMaxName) + " bytes");
    }
    args.file = std::string(arg);
  }
  return args;
}

std::string usageText() {
  std::string text =
      "Usage: patedit [OPTION]... [FILE]\n"
      "Edit a 16 x 16 colour pattern with the keyboard, in a window of the PC-98's\n"
      "640 x 400 screen. With FILE, that pattern file is loaded at start-up as the\n"
      "load command (l) loads it, and the save command (s) saves back to it when\n"
      "Ctrl+Z or Ctrl+D is typed at the empty file-name line.\n"
      "\n";
  for (const Option& option : kOptions) {
    std::string left = std::string("  ") + option.name;
    if (option.value) left += std::string(" ") + option.value;
    left.resize(std::max<size_t>(left.size() + 2, 18), ' ');
    text += left + option.help + "\n";
  }
  text +=
      "  --              end the options: a FILE after it may start with -\n"
      "\n"
      "Needs a display (X11 or Wayland): without one it prints the BGI start-up error\n"
      "and ends with status 255. The keys are in `man patedit`.\n";
  return text;
}

std::string versionText() {
  return "patedit " PATEDIT_VERSION
         "\n"
         "License GPL-2.0-or-later: GNU GPL version 2 or later.\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n"
         "\n"
         "The text font is made from GNU Unifont's glyphs (unifont_jp), by Roman Czyborra,\n"
         "Paul Hardy and the other Unifont contributors, GPL-2.0-or-later.\n";
}

}  // namespace patedit
