// The checks of the palette and picture fuzz targets (declared in fuzz_checks.h).
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_checks.h"
#include "palette.h"
#include "pattern_file.h"
#include "pattern_import.h"
#include "png_decode.h"
#include "png_export.h"

namespace patedit::fuzz {

namespace {

// A palette unlike the standard one in every entry, so that a refused file that
// changed any entry shows.
Palette markedPalette() {
  Palette p;
  // Entry 0 is (1, 7, 200), entry 1 is (4, 7, 199), and so on: neighbouring entries differ as
  // well.
  for (size_t i = 0; i < p.size(); ++i) p[i] = {static_cast<uint8_t>(i * 3 + 1), 7, static_cast<uint8_t>(200 - i)};
  return p;
}

// Returns a description of the first cell that breaks the importer's rule, or an empty string when
// all 256 keep it.
std::string cellFault(const Pattern& pattern) {
  for (int c = 0; c < 16; ++c) {
    for (int cc = 0; cc < 16; ++cc) {
      const int colour = pattern.place[c][cc];
      const int style = pattern.placestyle[c][cc];
      // Colour 0 goes only with style 0, the empty cell. Colours 1-15 need a style from 1 to 11,
      // so a coloured cell in style 0 is a fault too.
      const bool fine = colour == 0 ? style == 0 : colour >= 1 && colour <= 15 && style >= 1 && style <= 11;
      if (!fine) {
        return "cell (" + std::to_string(c) + ", " + std::to_string(cc) + ") imported as colour " +
               std::to_string(colour) + " style " + std::to_string(style);
      }
    }
  }
  return "";
}

// The CRC-32 of PNG chunks.
uint32_t crc32(std::string_view bytes) {
  uint32_t crc = 0xFFFFFFFFU;
  for (const char ch : bytes) {
    crc ^= static_cast<uint8_t>(ch);
    // The subtraction makes a mask from the lowest bit: all ones when it is 1, so the polynomial
    // is mixed in, and zero when it is 0.
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320U & (0U - (crc & 1U)));
  }
  return ~crc;
}

// `bytes` with the CRC of every whole chunk after the signature made right, so that
// changed bytes reach the decoding instead of all ending at the CRC check.
std::string withChunkCrcs(std::string_view bytes) {
  std::string out(bytes);
  // The PNG signature takes 8 bytes. Each chunk after it has 12 bytes besides its data: length,
  // type and CRC, 4 each.
  size_t pos = 8;
  while (pos + 12 <= out.size()) {
    const auto byteAt = [&out](size_t i) { return static_cast<uint32_t>(static_cast<uint8_t>(out[i])); };
    const uint32_t length = byteAt(pos) << 24 | byteAt(pos + 1) << 16 | byteAt(pos + 2) << 8 | byteAt(pos + 3);
    // The loop's condition keeps this subtraction from going below zero. Adding `length` to `pos`
    // first could overflow where size_t has 32 bits.
    if (length > out.size() - pos - 12) break;
    // The CRC covers the type and the data but not the length field, hence the start at pos + 4
    // and the 4 extra bytes.
    const uint32_t crc = crc32(std::string_view(out).substr(pos + 4, length + 4));
    const size_t at = pos + 8 + length;
    for (int i = 0; i < 4; ++i) out[at + static_cast<size_t>(i)] = static_cast<char>(crc >> (24 - 8 * i));
    pos = at + 4;
  }
  return out;
}

// A refusal at either stage passes as long as it comes with a message, since arbitrary bytes are
// seldom a picture. What is accepted has to meet every later check.
std::string checkDecodeAndImport(std::string_view bytes) {
  DecodedPng image;
  std::string error;
  if (!decodePng(bytes, kMaxImageSide, image, error)) {
    if (error.empty()) return "the decoder refused the file without a message";
    return "";
  }
  if (image.width < 1 || image.height < 1 || image.width > kMaxImageSide || image.height > kMaxImageSide) {
    return "decoded a " + std::to_string(image.width) + " x " + std::to_string(image.height) + " image";
  }
  const size_t pixels = static_cast<size_t>(image.width) * static_cast<size_t>(image.height);
  // An indexed image needs one index a pixel and one alpha value a palette entry; any other needs
  // 4 bytes a pixel.
  if (image.indexed ? image.indices.size() != pixels || image.alpha.size() != image.palette.size()
                    : image.rgba.size() != pixels * 4) {
    return "the decoded pixels do not fill the image";
  }
  Imported imported;
  if (!importPicture(image, defaultPalette(), imported, error)) {
    if (error.empty()) return "the import refused the picture without a message";
    return "";
  }
  if (imported.approximated < 0 || imported.approximated > 256) {
    return std::to_string(imported.approximated) + " cells approximated";
  }
  if (std::string fault = cellFault(imported.pattern); !fault.empty()) return fault;
  // The imported cells go through the pattern file's writer and reader, which must give back the
  // same pattern.
  PatternReader reader(fromBytes(writePattern(imported.pattern)));
  Pattern back;
  if (readPattern(reader, back) != ReadResult::kRead || back != imported.pattern) {
    return "the imported pattern's file does not read back to it";
  }
  return "";
}

}  // namespace

// Accepted bytes yield a palette that is written out and parsed again; refused bytes must leave
// the marked palette as it was.
std::string checkPaletteBytes(std::string_view bytes) {
  const Palette before = markedPalette();
  Palette palette = before;
  std::string error;
  std::string note;
  if (!parsePalette(bytes, palette, error, note)) {
    if (palette != before) return "a refused palette file changed the palette";
    if (!error.starts_with("line ")) return "the refusal names no line: '" + error + "'";
    return "";
  }
  if (!error.empty()) return "an accepted palette file left a message: " + error;
  const std::string written = gimpPalette(palette, "fuzz");
  // Starts from the marked palette and not from the parsed one, so that entries the second parse
  // left unset do not match by themselves.
  Palette again = before;
  if (!parsePalette(written, again, error, note)) return "the written palette is refused: " + error;
  if (again != palette) return "the written palette reads back to another palette";
  return "";
}

std::string checkPngImport(std::string_view bytes) {
  // The bytes are tried as they came first, which also exercises the refusal of wrong CRCs.
  if (std::string fault = checkDecodeAndImport(bytes); !fault.empty()) return fault;
  const std::string fixed = withChunkCrcs(bytes);
  // With nothing to correct, a second run would only repeat the first.
  if (fixed == bytes) return "";
  if (std::string fault = checkDecodeAndImport(fixed); !fault.empty()) return "with chunk CRCs made right: " + fault;
  return "";
}

}  // namespace patedit::fuzz
