/*
 * Carries one run of the command from its arguments to its exit status. The options are parsed
 * first, help and version are answered at once, the palette is settled, and then one task runs:
 * writing the palette, importing a picture or exporting a pattern. The identities of the files
 * read gather in a list on the way, the palette's first and then the pattern's or picture's. That
 * list goes to writeOutput, which has to be the last step, so that it can refuse to replace a file
 * that was read.
 */
#include "png_command.h"

#include "c_source.h"
#include "palette.h"
#include "pattern_file.h"
#include "pattern_import.h"
#include "png_decode.h"
#include "png_encode.h"
#include "png_export.h"
#include "png_options.h"

namespace patedit {

namespace {

// The numbers in this text are typed by hand and must follow the code: 256 for --cell and --tile
// is kMaxImageSide / 16 from png_options.cpp, and the exit statuses are those of png_command.h.
constexpr const char* kHelp =
    "Usage: patedit-png [OPTION]... PATTERN [OUT.png]\n"
    "  or:  patedit-png --format c PATTERN [OUT.c]\n"
    "  or:  patedit-png --import [--palette FILE] IMAGE.png [OUT.pat]\n"
    "  or:  patedit-png [--palette FILE] --write-palette OUT.gpl\n"
    "Write a patedit pattern file as an indexed-colour PNG whose palette is the\n"
    "editor's 16 colours, so that pixel values are the cells' colour numbers; or as\n"
    "C source; or read such a picture back into a pattern file.\n"
    "\n"
    "By default every cell is 8 x 8 pixels showing one period of its fill style,\n"
    "anchored to the image's corner, so the 128 x 128 image tiles without a seam.\n"
    "\n"
    "  --cell N          cells N pixels square (1 to 256); 1 gives each cell's colour\n"
    "                    alone, a multiple of 8 keeps the fill styles whole\n"
    "  --tile N          repeat the pattern N x N times (1 to 256)\n"
    "  --grid            the editor's view of the grid instead, 385 x 386 pixels\n"
    "  --format c        C source: the pattern's two int16_t [16][16] arrays and its\n"
    "                    128 x 128 picture (16 x 16 with --cell 1) as 4 bit planes,\n"
    "                    as PC-98 graphics memory takes them\n"
    "  --palette FILE    draw in these 16 colours: a GIMP palette (.gpl), or a\n"
    "                    \"PC-98 Palette\" file of red, green, blue 0-15 a line\n"
    "  --import          read IMAGE.png (sides 16 x n pixels) back into a pattern\n"
    "  --write-palette OUT.gpl\n"
    "                    write the palette (the editor's, or --palette's) as GIMP's\n"
    "  --help            show this help and exit\n"
    "  --version         show the version and exit\n"
    "\n"
    "Examples:\n"
    "  patedit-png tiles.pat                       tiles.png, 128 x 128\n"
    "  patedit-png --cell 1 --tile 4 tiles.pat     64 x 64, the colours alone, 4 x 4 times\n"
    "  patedit-png --palette mine.gpl tiles.pat    the same pixels in your colours\n"
    "  patedit-png --format c tiles.pat            tiles.c\n"
    "  patedit-png --import tiles.png              tiles.pat\n"
    "  patedit-png --write-palette bgi.gpl         the editor's colours for GIMP\n"
    "\n"
    "A file name - reads standard input or writes standard output. Without an output\n"
    "name the result is written beside the input with its extension replaced (.png,\n"
    ".c or .pat), or to standard output when the input is -. No output is written over\n"
    "an input file. No side of an image may exceed 4096 pixels.\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read, is not a pattern file,\n"
    "picture or palette, or cannot be written, 2 when the command line is wrong.\n";

// Stops the build when the limit changes, so that the texts that spell it out are changed with it.
static_assert(kMaxImageSide == 4096, "the help and the man page give this limit");

// Returns the status so that a caller can complain and leave in one statement.
int usageError(const ToolStreams& io, const std::string& message) {
  complain(io, message);
  complain(io, "try 'patedit-png --help' for more information");
  return kExitUsage;
}

// The text may still sit in the stream's buffer after fputs; flushing here lets a write error
// reach the exit status.
int printText(const ToolStreams& io, const std::string& text) {
  std::fputs(text.c_str(), io.out);
  return std::fflush(io.out) == 0 ? kExitOk : kExitFailure;
}

// The output named, or the input's name with `extension`, or standard output for "-".
std::string outputOf(const Options& options, const std::string& extension) {
  // operands[0] must exist. The option checks guarantee it for import and export, the two tasks
  // that come here.
  if (options.operands.size() > 1) return options.operands[1];
  const std::string& input = options.operands[0];
  return input == "-" ? "-" : defaultOutputName(input, extension);
}

// Reads the pattern with the editor's reader into an empty pattern, as an editor just
// started would load it.
bool readPatternFile(Input& input, const std::string& name, Pattern& pattern, const ToolStreams& io) {
  // The reader pulls its bytes through the lambda from a stream that the Input still owns, so the
  // Input must outlive the reading.
  std::FILE* f = input.stream();
  PatternReader reader([f](char* buffer, size_t size) { return std::fread(buffer, 1, size, f); });
  const ReadResult result = readPattern(reader, pattern);
  // Asked before the result is judged: a read error can cut the data short and make a good pattern
  // look refused, and the message should then name the error.
  if (input.failed(io)) return false;
  if (result == ReadResult::kRefused) {
    complain(io, inputName(name) + ": not a pattern file (it must begin with a number, and not 32)");
    return false;
  }
  return true;
}

// The list of inputs is taken by value, so this function adds the pattern's identity to its own
// copy.
int exportPattern(const Options& options, const Palette& palette, std::vector<FileId> inputs,
                  const ToolStreams& io) {
  const std::string& name = options.operands[0];
  const bool c = options.format == Format::kC;
  const std::string output = outputOf(options, c ? ".c" : ".png");
  const std::unique_ptr<Input> input = Input::open(name, io);
  if (!input) return kExitFailure;
  Pattern pattern;
  if (!readPatternFile(*input, name, pattern, io)) return kExitFailure;
  // Needed before either writeOutput below: with it, naming the pattern file itself as the output
  // is refused instead of replacing it.
  inputs.insert(inputs.end(), input->ids().begin(), input->ids().end());
  if (c) {
    // The name comes from the pattern file, or from the output when the pattern is read from
    // standard input; with - for both, cIdentifier gets an empty string.
    const std::string identifier = cIdentifier(name != "-" ? name : output != "-" ? output : "");
    return writeOutput(output, cSource(pattern, identifier, options.cell), false, inputs, io);
  }
  const IndexedImage image = options.grid ? renderGrid(pattern) : renderCells(pattern, options.cell);
  // The editor's view is encoded once, never repeated.
  const std::string png = encodeIndexedPng(image, palette, options.grid ? 1 : options.tile);
  // An empty string stands for failure, and it is caught before writeOutput so that an existing
  // output is not replaced by an empty file.
  if (png.empty()) {
    complain(io, inputName(name) + ": the image could not be made");
    return kExitFailure;
  }
  return writeOutput(output, png, true, inputs, io);
}

// Shares its name with the function of pattern_import.h; the call below that passes a DecodedPng
// goes to that one, by its parameters. This one adds the files and messages around it.
int importPicture(const Options& options, const Palette& palette, std::vector<FileId> inputs,
                  const ToolStreams& io) {
  const std::string& name = options.operands[0];
  const std::string output = outputOf(options, ".pat");
  const std::unique_ptr<Input> input = Input::open(name, io);
  if (!input) return kExitFailure;
  std::string bytes;
  // The whole file is held in memory for the decoder, so its size is bounded before anything is
  // decoded.
  if (!input->readAll(kMaxImageFile, bytes, io)) return kExitFailure;
  inputs.insert(inputs.end(), input->ids().begin(), input->ids().end());
  DecodedPng image;
  std::string error;
  Imported imported;
  // The import runs only on a picture that was decoded, and `error` holds the reason of whichever
  // step refused, so one message serves both.
  if (!decodePng(bytes, kMaxImageSide, image, error) || !importPicture(image, palette, imported, error)) {
    complain(io, inputName(name) + ": " + error);
    return kExitFailure;
  }
  const int status = writeOutput(output, writePattern(imported.pattern), false, inputs, io);
  // The notes wait until the pattern is written, so a failed write is not followed by remarks on
  // its contents. They do not change the status: an approximated import still exits with 0.
  if (status == kExitOk) {
    for (const std::string& note : importNotes(imported)) complain(io, inputName(name) + ": " + note);
  }
  return status;
}

}  // namespace

int pngCommand(const std::vector<std::string>& args, std::FILE* in, std::FILE* out, std::FILE* err) {
  const ToolStreams io{in, out, err};
  Options options;
  // An empty string means the options are good; anything else is the message, and the run ends
  // with status 2.
  if (const std::string error = parseOptions(args, options); !error.empty()) return usageError(io, error);
  if (options.task == Task::kHelp) return printText(io, kHelp);
  if (options.task == Task::kVersion) return printText(io, std::string("patedit-png ") + PATEDIT_VERSION + "\n");

  // Stays in force unless --palette names a file that loads.
  Palette palette = defaultPalette();
  std::vector<FileId> inputs;  // no output may be written over one
  if (!options.palette.empty()) {
    std::string error;
    std::string note;
    if (!loadPalette(options.palette, palette, error, note)) {
      complain(io, error);
      return kExitFailure;
    }
    // A note is a remark on a palette that did load, so the run goes on.
    if (!note.empty()) complain(io, note);
    // Recorded so that --palette a.gpl --write-palette a.gpl is refused rather than written over
    // its own source. A palette that is not a regular file has no identity to record.
    if (FileId id; fileIdOf(options.palette, id)) inputs.push_back(id);
  }
  switch (options.task) {
    case Task::kWritePalette:
      return writeOutput(options.paletteOut, gimpPalette(palette, "patedit"), false, inputs, io);
    case Task::kImport:
      return importPicture(options, palette, inputs, io);
    // Only exporting is left here, as help and version returned above.
    default:
      return exportPattern(options, palette, inputs, io);
  }
}

}  // namespace patedit
