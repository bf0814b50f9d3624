#pragma once
// What the fuzz targets check, as plain functions: the fuzzers abort on a failure,
// and the ordinary tests replay the seed inputs and every input that once failed.
#include <string>
#include <string_view>
#include <vector>

#include "display.h"
#include "editor.h"
#include "graphics.h"

namespace patedit::fuzz {

// Reads `bytes` as a pattern file twice, handed to the reader whole and one byte at a
// time. Both reads must give the same pattern; a refused file must change nothing; the
// reader must not ask for more once the data has ended (at its end or at a Ctrl-Z);
// and what the writer writes of the result must read back to the same pattern.
// Returns "" when all of that holds, else what failed.
std::string checkPatternBytes(std::string_view bytes);

// The keys a fuzz input stands for, one a byte: the byte is the key code, printable
// ASCII types itself and bytes from 0x80 type a few characters beyond ASCII. No key
// types '/', so a typed file name is a single entry of the current directory.
std::vector<Key> fuzzKeysOf(std::string_view bytes);

// What must hold whenever the editor waits for a key: the cursor and the cell the
// arrow left lie in the grid, repaint mode is off, no pattern file is open, and every
// cell whose style is 0-11 shows, inside its grid lines, its style's bitmap in its
// colour's low 4 bits (an empty cell shows colour 0), except for the arrow's box on
// the cursor cell. Cells of other styles are not checked: the graphics refuse those
// styles and paint such a cell with the last fill accepted. "" when all of that
// holds, else what does not.
std::string stateFault(const Editor& editor, const Graphics& graphics);

// Runs the editor on the headless screen with fuzzKeysOf(bytes), in a fresh scratch
// directory that is the current one for the run, and checks stateFault at every wait
// for a key. Returns "" when it always held, else what failed and at which wait.
std::string checkKeyStream(std::string_view bytes);

// Reads `bytes` as a palette file. An accepted palette, written back as a GIMP palette,
// reads back to itself; a refused one leaves the palette as it was, with a message
// that names a line. "" when that holds, else what does not.
std::string checkPaletteBytes(std::string_view bytes);

// Decodes `bytes` as a PNG of at most the import's largest side and, when it decodes,
// imports it with the standard colours; then the same again with every chunk's CRC
// made right, so that changed bytes get past the CRC checks to the decoding. Every refusal has a message; the decoded
// pixels fill the image; an imported pattern has colours 0-15 in styles 0-11, empty
// cells as (0, 0), and the writer's file of it reads back to it. "" when that holds,
// else what does not.
std::string checkPngImport(std::string_view bytes);

}  // namespace patedit::fuzz
