// The editor's own work, without a window: keys through the headless screen, and
// the pattern file written, read and saved.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "editor.h"
#include "headless.h"
#include "pattern_file.h"
#include "preserving_write.h"
#include "screen.h"

namespace patedit {
namespace {

// A walk over the grid: right along a row, Enter on each cell, down, back left.
std::string walk(int keys) {
  std::string s;
  while (static_cast<int>(s.size()) < keys) {
    for (int i = 0; i < 15; ++i) s += "\x0c\r";
    s += "\x0a";
    for (int i = 0; i < 15; ++i) s += "\x08\r";
    s += "\x0a";
  }
  s.resize(static_cast<size_t>(keys));
  return s;
}

// The editor from its start to the end of `keys`, again and again.
void runKeys(benchmark::State& state, const std::string& keys) {
  for (auto _ : state) {
    Headless display(Headless::keysOf(keys));
    Screen screen(display);
    Disk disk;
    Editor editor(screen, disk);
    benchmark::DoNotOptimize(editor.main());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetLabel("per item: one key, start-up shared");
}

void BM_EditorKeys(benchmark::State& state) { runKeys(state, walk(static_cast<int>(state.range(0)))); }
BENCHMARK(BM_EditorKeys)->Arg(1)->Arg(1000);

// The same walk in colour 4, so that every Enter changes its cell: a step for the undo
// history each time.
void BM_EditorPaintingKeys(benchmark::State& state) {
  runKeys(state, "5" + walk(static_cast<int>(state.range(0)) - 1));
}
BENCHMARK(BM_EditorPaintingKeys)->Arg(1000);

Pattern sample() {
  Pattern p;
  for (int c = 0; c < 16; ++c)
    for (int cc = 0; cc < 16; ++cc) {
      p.place[c][cc] = static_cast<int16_t>((c * 7 + cc) % 16);
      p.placestyle[c][cc] = static_cast<int16_t>((c + cc * 3) % 13);
    }
  return p;
}

void BM_WritePattern(benchmark::State& state) {
  Pattern p = sample();
  for (auto _ : state) benchmark::DoNotOptimize(writePattern(p));
}
BENCHMARK(BM_WritePattern);

void BM_ReadPattern(benchmark::State& state) {
  Pattern p = sample();
  const std::string bytes = writePattern(p);
  for (auto _ : state) {
    PatternReader reader(fromBytes(bytes));
    benchmark::DoNotOptimize(readPattern(reader, p));
  }
}
BENCHMARK(BM_ReadPattern);

// Saving as the editor does, through the temporary file and the rename, without the
// disk's sync, which measures the disk rather than the editor.
class NoSyncDisk : public Disk {
 public:
  int fsync(int) override { return 0; }
};

// A pattern file in a directory of its own, removed afterwards.
struct ScratchFile {
  ScratchFile() {
    if (::mkdtemp(dir)) name = std::string(dir) + "/bench.pat";
  }
  ~ScratchFile() {
    ::unlink(name.c_str());
    ::rmdir(dir);
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  char dir[32] = "/tmp/patedit-bench-XXXXXX";
  std::string name;
};

void BM_SaveFile(benchmark::State& state) {
  Pattern p = sample();
  NoSyncDisk disk;
  ScratchFile file;
  for (auto _ : state) {
    if (!replaceFile(disk, file.name.c_str(), writePattern(p))) {
      state.SkipWithError("save failed");
      break;
    }
  }
}
BENCHMARK(BM_SaveFile)->Unit(benchmark::kMicrosecond);

void BM_LoadFile(benchmark::State& state) {
  Pattern p = sample();
  NoSyncDisk disk;
  ScratchFile file;
  if (!replaceFile(disk, file.name.c_str(), writePattern(p))) {
    state.SkipWithError("save failed");
    return;
  }
  for (auto _ : state) {
    std::FILE* f = openRegular(file.name.c_str());
    PatternReader reader([f](char* b, size_t n) { return std::fread(b, 1, n, f); });
    benchmark::DoNotOptimize(readPattern(reader, p));
    std::fclose(f);
  }
}
BENCHMARK(BM_LoadFile)->Unit(benchmark::kMicrosecond);

// Whitespace before the header, streamed: time grows with the size, memory does not.
void BM_ReadWhitespace(benchmark::State& state) {
  const size_t size = static_cast<size_t>(state.range(0)) << 20;
  Pattern p = sample();
  for (auto _ : state) {
    size_t served = 0;
    bool tail = false;
    PatternReader reader([&](char* b, size_t n) -> size_t {
      if (served < size) {
        n = std::min(n, size - served);
        std::memset(b, ' ', n);
        served += n;
        return n;
      }
      if (tail) return 0;
      tail = true;
      std::memcpy(b, "16 1 2 ", 7);
      return 7;
    });
    benchmark::DoNotOptimize(readPattern(reader, p));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * size));
}
BENCHMARK(BM_ReadWhitespace)->Arg(1)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace patedit

BENCHMARK_MAIN();
