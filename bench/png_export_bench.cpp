// patedit-png's own work for one pattern: read the file's bytes with the editor's
// reader, draw the image and encode the PNG. Process start and disk are left out.
#include <benchmark/benchmark.h>

#include <string>

#include "pattern_file.h"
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

}  // namespace
}  // namespace patedit
