// A PNG file's structure, checked before any decoder reads it (the page's import and
// patedit-png's): whole chunks with good CRCs, IHDR first, image data, an end chunk.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "png_decode.h"
#include "png_encode.h"
#include "png_header.h"

namespace patedit {
namespace {

std::string be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16 & 0xFF),
          static_cast<char>(v >> 8 & 0xFF), static_cast<char>(v & 0xFF)};
}

// A chunk as a PNG file holds it, its CRC good.
std::string chunk(const std::string& type, const std::string& data) {
  return be32(static_cast<uint32_t>(data.size())) + type + data + be32(pngCrc32(type + data));
}

// The chunks of `png` after its signature, as (type, whole chunk).
std::vector<std::pair<std::string, std::string>> chunksOf(const std::string& png) {
  std::vector<std::pair<std::string, std::string>> out;
  for (size_t at = 8; at + 12 <= png.size();) {
    const size_t length = static_cast<uint8_t>(png[at]) << 24 | static_cast<uint8_t>(png[at + 1]) << 16 |
                          static_cast<uint8_t>(png[at + 2]) << 8 | static_cast<uint8_t>(png[at + 3]);
    out.emplace_back(png.substr(at + 4, 4), png.substr(at, 12 + length));
    at += 12 + length;
  }
  return out;
}

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

TEST(PngStructure, CrcIsPngs) {
  // The CRC of the empty IEND chunk, as every PNG file ends.
  EXPECT_EQ(pngCrc32("IEND"), 0xAE426082U);
  EXPECT_EQ(pngCrc32("123456789"), 0xCBF43926U);  // the CRC-32 check value
}

TEST(PngStructure, SignatureIsTheFirstEightBytes) {
  const struct {
    std::string bytes;
    bool png;
  } cases[] = {
      {kSignature, true},
      {kSignature + "\0\0\0\rIHDR", true},
      {kSignature.substr(0, 7), false},        // cut short
      {"\x89PNG\n\r\x1a\n", false},          // line ends swapped, as a text transfer makes them
      {"GIMP Palette\n", false},
      {"", false},
  };
  for (const auto& k : cases) EXPECT_EQ(hasPngSignature(k.bytes), k.png) << testing::PrintToString(k.bytes);
  EXPECT_TRUE(hasPngSignature(encodeIndexedPng({16, 16, std::vector<uint8_t>(256, 3)}, defaultPalette())));
}

TEST(PngStructure, RefusesAPngThatIsNotWhole) {
  const std::string png = encodeIndexedPng({16, 16, std::vector<uint8_t>(256, 3)}, defaultPalette());
  const auto chunks = chunksOf(png);
  ASSERT_EQ(chunks.size(), 4U);  // IHDR PLTE IDAT IEND
  const std::string& ihdr = chunks[0].second;
  const std::string& plte = chunks[1].second;
  const std::string& idat = chunks[2].second;
  const std::string& iend = chunks[3].second;
  std::string badIdatCrc = png;
  badIdatCrc[8 + ihdr.size() + plte.size() + idat.size() - 1] ^= 1;
  std::string badIdatData = png;
  badIdatData[8 + ihdr.size() + plte.size() + 20] ^= 0x40;
  std::string badType = png;
  badType[8 + ihdr.size() + 4] = '1';
  std::string hugeLength = kSignature + ihdr + "\xff\xff\xff\xf0" "IDAT";
  const struct {
    const char* name;
    std::string bytes;
    std::string error;  // empty: accepted
  } cases[] = {
      {"Whole", png, ""},
      {"WithTextAfterTheEnd", png + "trailing bytes", ""},
      {"AnAncillaryChunk", kSignature + ihdr + plte + chunk("tEXt", std::string("a\0b", 3)) + idat + iend, ""},
      {"TwoIdatChunks", kSignature + ihdr + plte + idat + chunk("IDAT", "") + iend, ""},
      {"Text", "16 0 0 ", "not a PNG file"},
      {"SignatureOnly", kSignature, "not a readable PNG file (it has nothing after its signature)"},
      {"CutInsideIdat", png.substr(0, 8 + ihdr.size() + plte.size() + idat.size() / 2), "not a readable PNG file (it ends inside its IDAT chunk)"},
      {"CutInsideIhdr", png.substr(0, 20), "not a readable PNG file (it ends inside its IHDR chunk)"},
      {"CutInsideAHeader", png.substr(0, png.size() - 9), "not a readable PNG file (it ends inside a chunk's header)"},
      {"CutInsideIend", png.substr(0, png.size() - 1), "not a readable PNG file (it ends inside its IEND chunk)"},
      {"NoIend", png.substr(0, png.size() - iend.size()), "not a readable PNG file (it ends before its IEND chunk)"},
      {"NoIdat", kSignature + ihdr + plte + iend, "not a readable PNG file (it has no image data (IDAT chunk))"},
      {"IdatCrc", badIdatCrc, "not a readable PNG file (its IDAT chunk is damaged: its CRC is wrong)"},
      {"IdatData", badIdatData, "not a readable PNG file (its IDAT chunk is damaged: its CRC is wrong)"},
      {"PlteFirst", kSignature + plte + ihdr + idat + iend, "not a readable PNG file (it does not begin with its IHDR chunk)"},
      {"ChunkType", badType, "not a readable PNG file (a chunk's type is not four letters)"},
      {"HugeLength", hugeLength, "not a readable PNG file (its IDAT chunk is longer than a chunk may be)"},
  };
  for (const auto& k : cases) {
    std::string error;
    EXPECT_EQ(checkPngFile(k.bytes, 4096, error), k.error.empty()) << k.name << ": " << error;
    if (!k.error.empty()) {
      EXPECT_EQ(error, k.error) << k.name;
    }
    // patedit-png's reader refuses each in the same words, before libpng reads it.
    DecodedPng image;
    std::string decoded;
    EXPECT_EQ(decodePng(k.bytes, 4096, image, decoded), k.error.empty()) << k.name << ": " << decoded;
    if (!k.error.empty()) {
      EXPECT_EQ(decoded, k.error) << k.name;
    }
  }
  // Every shorter piece of the file is refused.
  for (size_t n = 0; n < png.size(); ++n) {
    std::string error;
    EXPECT_FALSE(checkPngFile(png.substr(0, n), 4096, error)) << "the first " << n << " bytes";
  }
}

}  // namespace
}  // namespace patedit
