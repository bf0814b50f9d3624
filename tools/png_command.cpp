/*
 * Turns a command line into one indexed PNG made from a pattern file, with an exit status for the
 * result. pngCommand gathers the options and checks them together before it opens a file, so a
 * usage error touches nothing on disk. It then runs readInput, a renderer, the encoder and
 * writeOutput in that order, and the first step that fails ends the run. The image is complete in
 * memory before the output is opened. The streams come from the caller and are never closed here.
 */
#include "png_command.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

#include "disk.h"
#include "pattern_file.h"
#include "png_encode.h"
#include "png_export.h"

namespace patedit {

namespace {

constexpr const char* kProgram = "patedit-png";

// The numbers are typed out: 256 is kMaxImageSide / 16, and 385 x 386 is kGridWidth x kGridHeight.
// A change to those constants must be made here as well.
constexpr const char* kHelp =
    "Usage: patedit-png [OPTION]... PATTERN [OUT.png]\n"
    "Write a patedit pattern file as an indexed-colour PNG whose palette is the\n"
    "editor's 16 colours, so that pixel values are the cells' colour numbers.\n"
    "\n"
    "By default every cell is 8 x 8 pixels showing one period of its fill style,\n"
    "anchored to the image's corner, so the 128 x 128 image tiles without a seam.\n"
    "\n"
    "  --cell N    cells N pixels square (1 to 256); 1 gives each cell's colour alone,\n"
    "              a multiple of 8 keeps the fill styles whole\n"
    "  --tile N    repeat the pattern N x N times (1 to 256)\n"
    "  --grid      the editor's view of the grid instead, 385 x 386 pixels\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "PATTERN - reads standard input. Without OUT.png the image is written beside\n"
    "PATTERN with its extension replaced by .png, or to standard output when\n"
    "PATTERN is -; OUT.png - writes standard output. No side of the image may\n"
    "exceed 4096 pixels.\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read, is not a pattern file\n"
    "or cannot be written, 2 when the command line is wrong.\n";

static_assert(kMaxImageSide == 4096, "the help and the man page give this limit");

struct Options {
  int cell = 8;
  int tile = 1;
  // Set even when the value equals the default, so that --grid with --cell 8 is still refused.
  bool cellGiven = false;
  bool tileGiven = false;
  bool grid = false;
  std::vector<std::string> operands;
};

// Writes "patedit-png: " and the message, then a newline.
template <typename... Parts>
void complain(std::FILE* err, const Parts&... parts) {
  // Each part must be something std::string can append, so callers pass numbers through
  // std::to_string. The line is built whole and written with one call.
  std::string line = std::string(kProgram) + ": ";
  (line.append(parts), ...);
  line += '\n';
  std::fputs(line.c_str(), err);
}

// Hands back the exit status, so a caller can report and leave in one return statement.
int usageError(std::FILE* err, const std::string& message) {
  complain(err, message);
  complain(err, "try 'patedit-png --help' for more information");
  return kExitUsage;
}

// Reads a whole number from 1 to `most`; false for anything else.
bool parseCount(const std::string& text, int most, int& value) {
  int v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // "12x" stops before the end, "" and "+5" do not parse, a number too big for int sets ec, and
  // "-3" parses but is below 1. `value` keeps its old content in all these cases.
  if (ec != std::errc() || ptr != end || v < 1 || v > most) return false;
  value = v;
  return true;
}

std::string nameOfInput(const std::string& name) { return name == "-" ? "standard input" : name; }

// Reads the pattern with the editor's reader into an empty pattern, as an editor just
// started would load it. Returns the exit status.
int readInput(const std::string& name, std::FILE* in, std::FILE* err, Pattern& pattern) {
  std::FILE* f = name == "-" ? in : std::fopen(name.c_str(), "rb");
  if (!f) {
    complain(err, name, ": ", std::strerror(errno));
    return kExitFailure;
  }
  PatternReader reader([f](char* buffer, size_t size) { return std::fread(buffer, 1, size, f); });
  const ReadResult result = readPattern(reader, pattern);
  // Saved at once, because the fclose below may change errno before the message is made.
  const int error = errno;
  const bool failed = std::ferror(f) != 0;
  if (f != in) std::fclose(f);
  // Tested before the reader's verdict: a read that broke off could otherwise be reported as a
  // file of the wrong kind.
  if (failed) {
    complain(err, nameOfInput(name), ": ", std::strerror(error));
    return kExitFailure;
  }
  if (result == ReadResult::kRefused) {
    complain(err, nameOfInput(name),
             ": not a pattern file (it must begin with a number, and not 32)");
    return kExitFailure;
  }
  return kExitOk;
}

int writeOutput(const std::string& name, const std::string& png, std::FILE* out, std::FILE* err) {
  if (name == "-") {
    if (::isatty(::fileno(out))) {
      complain(err, "standard output is a terminal; name an output file or redirect it");
      return kExitFailure;
    }
    // fwrite may only fill the stream's buffer, so a full disk can first show at the flush.
    if (std::fwrite(png.data(), 1, png.size(), out) != png.size() || std::fflush(out) != 0) {
      complain(err, "standard output: ", std::strerror(errno));
      return kExitFailure;
    }
    return kExitOk;
  }
  struct stat st {};
  // A name that does not exist yet passes, since stat fails. A link to a regular file passes too,
  // as stat follows it. A device or pipe is refused, because a rename would put a plain file in
  // its place.
  if (::stat(name.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    complain(err, name, ": not a regular file; use - for standard output");
    return kExitFailure;
  }
  // Written beside the target and renamed over it: a failure leaves no half image.
  Disk disk;
  // Cleared because the stat above leaves ENOENT for a new file; a failure that sets no errno then
  // reads "failed" and not that stale reason.
  errno = 0;
  if (!replaceFile(disk, name.c_str(), png)) {
    const int error = errno;
    complain(err, name, ": cannot write: ", error ? std::strerror(error) : "failed");
    return kExitFailure;
  }
  return kExitOk;
}

}  // namespace

// "a/b.pat" gives "a/b.png". In "dir.d/file" the last dot lies before the base name, so .png is
// added at the end. "x.png" becomes "x.png.png", which keeps the input from being overwritten.
std::string defaultOutputName(const std::string& pattern) {
  const size_t base = pattern.rfind('/') == std::string::npos ? 0 : pattern.rfind('/') + 1;
  const size_t dot = pattern.rfind('.');
  // A leading dot names a hidden file rather than starting an extension.
  if (dot == std::string::npos || dot <= base || pattern.compare(dot, std::string::npos, ".png") == 0) {
    return pattern + ".png";
  }
  return pattern.substr(0, dot) + ".png";
}

int pngCommand(const std::vector<std::string>& args, std::FILE* in, std::FILE* out,
               std::FILE* err) {
  Options options;
  constexpr int kMostPerSide = kMaxImageSide / 16;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--") {
      // Everything after "--" is a file name, even one that starts with a dash.
      options.operands.insert(options.operands.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                              args.end());
      break;
    }
    if (arg == "--help" || arg == "-h") {
      std::fputs(kHelp, out);
      return std::fflush(out) == 0 ? kExitOk : kExitFailure;
    }
    if (arg == "--version") {
      std::fprintf(out, "%s %s\n", kProgram, PATEDIT_VERSION);
      return std::fflush(out) == 0 ? kExitOk : kExitFailure;
    }
    if (arg == "--grid") {
      options.grid = true;
      continue;
    }
    bool isCell = arg == "--cell" || arg.starts_with("--cell=");
    bool isTile = arg == "--tile" || arg.starts_with("--tile=");
    if (isCell || isTile) {
      // Both option names are 6 characters long, so in "--cell=4" the "=" is at index 6 and the
      // value starts at 7. "--cell=" gives an empty value, which parseCount refuses.
      const std::string option = arg.substr(0, 6);
      std::string value;
      if (arg.size() > 6) {
        value = arg.substr(7);
      } else if (i + 1 < args.size()) {
        value = args[++i];
      } else {
        return usageError(err, option + " needs a number");
      }
      int& target = isCell ? options.cell : options.tile;
      if (!parseCount(value, kMostPerSide, target)) {
        return usageError(err, option + " '" + value + "' is not a whole number from 1 to " +
                                   std::to_string(kMostPerSide));
      }
      (isCell ? options.cellGiven : options.tileGiven) = true;
      continue;
    }
    // A lone "-" is let through as an operand, for a standard stream.
    if (arg.size() > 1 && arg[0] == '-') return usageError(err, "unknown option '" + arg + "'");
    options.operands.push_back(arg);
  }

  if (options.operands.empty()) return usageError(err, "no pattern file named");
  if (options.operands.size() > 2) {
    return usageError(err, "too many file names, from '" + options.operands[2] + "' on");
  }
  if (options.grid && (options.cellGiven || options.tileGiven)) {
    return usageError(err, "--grid draws the editor's view at its own size: no --cell or --tile");
  }
  // Each factor is at most 256, so the product is at most 1,048,576 and fits an int. Cell 64 with
  // tile 4 gives 4096 and is allowed; tile 5 gives 5120 and is refused.
  const int side = 16 * options.cell * options.tile;
  if (side > kMaxImageSide) {
    return usageError(err, "--cell " + std::to_string(options.cell) + " with --tile " +
                               std::to_string(options.tile) + " makes an image " +
                               std::to_string(side) + " pixels wide, more than " +
                               std::to_string(kMaxImageSide));
  }

  const std::string& input = options.operands[0];
  const std::string output = options.operands.size() > 1 ? options.operands[1]
                             : input == "-"                ? "-"
                                                           : defaultOutputName(input);
  Pattern pattern;
  if (const int status = readInput(input, in, err, pattern); status != kExitOk) return status;
  const IndexedImage image = options.grid ? renderGrid(pattern) : renderCells(pattern, options.cell);
  // The pattern is rendered once, and the tile count goes to the encoder.
  const std::string png = encodeIndexedPng(image, defaultPalette(), options.grid ? 1 : options.tile);
  if (png.empty()) {
    complain(err, nameOfInput(input), ": the image could not be made");
    return kExitFailure;
  }
  return writeOutput(output, png, out, err);
}

}  // namespace patedit
