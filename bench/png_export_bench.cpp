// patedit-png's own work for one pattern: read the file's bytes with the editor's
// reader, draw the image and encode the PNG; and back again. Process start and disk
// are left out.
#include <benchmark/benchmark.h>

#include <string>

#include "pattern_file.h"
#include "pattern_import.h"
#include "png_decode.h"
#include "png_encode.h"
#include "png_export.h"

namespace patedit {
namespace {

// A busy pattern, every cell painted: colours and all twelve styles in turn.
std::string busyPatternFile() {
  Pattern pattern;
  for (int c = 0; c < 16; ++c) {
    for (int cc = 0; cc < 16; ++cc) {
      pattern.place[c][cc] = static_cast<int16_t>((c * 3 + cc * 5) % 15 + 1);
      pattern.placestyle[c][cc] = static_cast<int16_t>((c + cc * 7) % 12);
    }
  }
  return writePattern(pattern);
}

Pattern readBytes(const std::string& bytes) {
  Pattern pattern;
  PatternReader reader(fromBytes(bytes));
  readPattern(reader, pattern);
  return pattern;
}

void BM_ExportDefault(benchmark::State& state) {
  const std::string file = busyPatternFile();
  for (auto _ : state) {
    const std::string png = encodeIndexedPng(renderCells(readBytes(file), 8), defaultPalette());
    benchmark::DoNotOptimize(png.data());
  }
}
BENCHMARK(BM_ExportDefault)->Unit(benchmark::kMicrosecond);

void BM_ExportGrid(benchmark::State& state) {
  const std::string file = busyPatternFile();
  for (auto _ : state) {
    const std::string png = encodeIndexedPng(renderGrid(readBytes(file)), defaultPalette());
    benchmark::DoNotOptimize(png.data());
  }
}
BENCHMARK(BM_ExportGrid)->Unit(benchmark::kMicrosecond);

// patedit-png --import's own work for a 128 x 128 picture of that pattern: decode the
// PNG, match every cell's block, and make the pattern file's bytes.
void BM_Import128(benchmark::State& state) {
  const std::string png = encodeIndexedPng(renderCells(readBytes(busyPatternFile()), 8), defaultPalette());
  const Palette palette = defaultPalette();
  for (auto _ : state) {
    DecodedPng image;
    std::string error;
    Imported imported;
    if (!decodePng(png, kMaxImageSide, image, error) || !importPicture(image, palette, imported, error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    const std::string file = writePattern(imported.pattern);
    benchmark::DoNotOptimize(file.data());
  }
}
BENCHMARK(BM_Import128)->Unit(benchmark::kMicrosecond);

// The same picture in RGB, whose every pixel is looked up by colour.
void BM_Import128Rgb(benchmark::State& state) {
  const IndexedImage picture = renderCells(readBytes(busyPatternFile()), 8);
  const Palette palette = defaultPalette();
  DecodedPng rgb;
  rgb.width = rgb.height = 128;
  for (const uint8_t v : picture.pixels) {
    rgb.rgba.insert(rgb.rgba.end(), {palette[v].r, palette[v].g, palette[v].b, 255});
  }
  for (auto _ : state) {
    Imported imported;
    std::string error;
    importPicture(rgb, palette, imported, error);
    benchmark::DoNotOptimize(imported.pattern.place);
  }
}
BENCHMARK(BM_Import128Rgb)->Unit(benchmark::kMicrosecond);

// The same picture in colours just off the palette's, as a picture drawn elsewhere has
// them: every colour change is matched by how it looks (OKLab).
void BM_Import128Tinted(benchmark::State& state) {
  const IndexedImage picture = renderCells(readBytes(busyPatternFile()), 8);
  const Palette palette = defaultPalette();
  DecodedPng rgb;
  rgb.width = rgb.height = 128;
  for (const uint8_t v : picture.pixels) {
    const Rgb c = palette[v];
    rgb.rgba.insert(rgb.rgba.end(), {static_cast<uint8_t>(c.r ^ 3), static_cast<uint8_t>(c.g ^ 5),
                                     static_cast<uint8_t>(c.b ^ 6), 255});
  }
  for (auto _ : state) {
    Imported imported;
    std::string error;
    importPicture(rgb, palette, imported, error);
    benchmark::DoNotOptimize(imported.pattern.place);
  }
}
BENCHMARK(BM_Import128Tinted)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace patedit
