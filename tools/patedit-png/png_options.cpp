/*
 * Turns the argument list into Options in two steps. A loop reads the arguments in order and stops
 * at the first bad one, a repeated option keeping its last value; then the finished set is checked
 * for options that do not go together, for file names and for size. Given records which options
 * were written, because a value equal to the default cannot be told from an absent one. Errors
 * come back as text, the empty string meaning success, and the caller's options are left alone on
 * an error.
 */
#include "png_options.h"

#include <charconv>

#include "c_source.h"
#include "png_export.h"

namespace patedit {

namespace {

// Reads a whole number from 1 to `most`; false for anything else.
bool parseCount(const std::string& text, int most, int& value) {
  // from_chars takes no leading space or plus sign and reports an overflow. Comparing ptr with the
  // end refuses "8x", where it stops at the x; "0" parses but falls below 1. `value` changes only
  // on success.
  int v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || ptr != end || v < 1 || v > most) return false;
  value = v;
  return true;
}

// What the command line said beyond the values themselves, for the checks across options.
struct Given {
  bool cell = false;
  bool tile = false;
  bool format = false;
  // Kept beside the task because a later --write-palette replaces the task, and the clash must
  // still be seen.
  bool import = false;
};

// The option's value: after '=' in the same argument, or the next argument.
bool valueOf(const std::vector<std::string>& args, size_t& i, const std::string& option,
             std::string& value) {
  const std::string& arg = args[i];
  // Relies on isValueOption having matched, so a longer argument has '=' right after the option:
  // "--cell=8" is cut at position 7 and gives "8", and "--cell=" gives an empty value.
  if (arg.size() > option.size()) {
    value = arg.substr(option.size() + 1);
    return true;
  }
  if (i + 1 >= args.size()) return false;
  // The next argument is taken whatever it looks like, so --palette --grid names a file "--grid".
  // Moving i on keeps the caller's loop from reading it again.
  value = args[++i];
  return true;
}

bool isValueOption(const std::string& arg, const std::string& option) {
  // The '=' is part of the match, so "--cells" is not mistaken for --cell and ends as an unknown
  // option.
  return arg == option || arg.starts_with(option + "=");
}

// Returns the first complaint found, or an empty string. Clashing options are reported before
// missing or surplus file names, and the size comes last.
std::string checkTogether(const Options& o, const Given& given) {
  const bool sized = given.cell || given.tile;
  // An input and an output at most, and none for --write-palette, whose output is the option's own
  // value.
  const size_t most = o.task == Task::kWritePalette ? 0 : 2;
  if (o.task == Task::kWritePalette) {
    if (given.import || sized || o.grid || given.format) {
      return "--write-palette writes the palette alone: no other option but --palette";
    }
    if (!o.operands.empty()) return "--write-palette takes no other file name, found '" + o.operands[0] + "'";
  } else if (o.task == Task::kImport) {
    if (sized || o.grid || given.format) return "--import reads the picture as it is: no --cell, --tile, --grid or --format";
  } else if (o.format == Format::kC) {
    if (given.tile || o.grid || !o.palette.empty() || (given.cell && o.cell != 1 && o.cell != kCSourceCell)) {
      return "--format c writes the colour numbers at 8 x 8 pixels a cell, or with --cell 1 at one pixel:"
             " no other --cell, no --tile, --grid or --palette";
    }
  } else if (o.grid && sized) {
    return "--grid draws the editor's view at its own size: no --cell or --tile";
  }
  if (o.task != Task::kWritePalette && o.operands.empty()) {
    return o.task == Task::kImport ? "no image file named" : "no pattern file named";
  }
  if (o.operands.size() > most) return "too many file names, from '" + o.operands[most] + "' on";
  // Sixteen cells a side. --cell 8 with --tile 32 makes 4096 and passes, with --tile 33 it makes
  // 4224 and is refused. Each factor was held to 256 while parsing, so the product is at most
  // 1048576 and fits an int.
  const int side = 16 * o.cell * o.tile;
  if (side > kMaxImageSide) {
    return "--cell " + std::to_string(o.cell) + " with --tile " + std::to_string(o.tile) +
           " makes an image " + std::to_string(side) + " pixels wide, more than " +
           std::to_string(kMaxImageSide);
  }
  return "";
}

}  // namespace

std::string parseOptions(const std::vector<std::string>& args, Options& options) {
  Options o;
  Given given;
  // 4096 / 16 = 256: a larger cell or repeat could not fit even with the other at 1.
  constexpr int kMostPerSide = kMaxImageSide / 16;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      // Everything after "--" is a file name, even with a leading dash.
      o.operands.insert(o.operands.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
      break;
    }
    if (arg == "--help" || arg == "-h" || arg == "--version") {
      // Answers at once, dropping the options read so far and not looking at the rest: --help
      // --bogus shows the help, while --bogus --help has already failed on its first argument.
      options = Options{};
      options.task = arg == "--version" ? Task::kVersion : Task::kHelp;
      return "";
    }
    if (arg == "--grid") {
      o.grid = true;
    } else if (arg == "--import") {
      given.import = true;
      o.task = Task::kImport;
    } else if (isValueOption(arg, "--cell") || isValueOption(arg, "--tile")) {
      const bool isCell = arg.starts_with("--cell");
      const std::string option = isCell ? "--cell" : "--tile";
      std::string value;
      if (!valueOf(args, i, option, value)) return option + " needs a number";
      // The number goes straight into the field the option stands for, and the same limit serves
      // both.
      if (!parseCount(value, kMostPerSide, isCell ? o.cell : o.tile)) {
        std::string message = option;
        message.append(" '").append(value).append("' is not a whole number from 1 to ");
        return message + std::to_string(kMostPerSide);
      }
      (isCell ? given.cell : given.tile) = true;
    } else if (isValueOption(arg, "--format")) {
      std::string value;
      if (!valueOf(args, i, "--format", value)) return "--format needs png or c";
      if (value != "png" && value != "c") return "--format '" + value + "' is neither png nor c";
      o.format = value == "c" ? Format::kC : Format::kPng;
      given.format = true;
    } else if (isValueOption(arg, "--palette")) {
      // An empty name is refused because an empty palette field means that no palette was chosen.
      if (!valueOf(args, i, "--palette", o.palette) || o.palette.empty()) return "--palette needs a file name";
    } else if (isValueOption(arg, "--write-palette")) {
      if (!valueOf(args, i, "--write-palette", o.paletteOut) || o.paletteOut.empty()) {
        return "--write-palette needs a file name";
      }
      o.task = Task::kWritePalette;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return "unknown option '" + arg + "'";
    } else {
      // A lone "-" arrives here too, since the test above wants more than one character; it stands
      // for a standard stream.
      o.operands.push_back(arg);
    }
  }
  if (given.import && o.task == Task::kWritePalette) {
    return "--write-palette writes the palette alone: no other option but --palette";
  }
  if (std::string error = checkTogether(o, given); !error.empty()) return error;
  // Reached only when every check has passed.
  options = o;
  return "";
}

}  // namespace patedit
