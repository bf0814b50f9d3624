// Replays through the fuzz targets' checks their seed inputs and every input that once
// made one of them fail (tests/fuzz_regressions), so that the ordinary tests keep them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "editor.h"
#include "fuzz_checks.h"
#include "headless.h"
#include "preserving_write.h"
#include "screen.h"
#include "test_files.h"

namespace patedit::fuzz {
namespace {

namespace fs = std::filesystem;

// Runs `check` on every file of the target's seed corpus and of its regression cases.
template <typename Check>
void replay(const std::string& target, Check check) {
  const fs::path root = PATEDIT_SOURCE_DIR;
  const fs::path seeds = root / "fuzz/corpus" / target;
  ASSERT_TRUE(fs::is_directory(seeds)) << seeds;
  for (const fs::path& dir : {seeds, root / "tests/fuzz_regressions" / target}) {
    if (!fs::is_directory(dir)) continue;  // no input of this target has failed yet
    for (const std::string& name : test::listDirectory(dir)) {
      const fs::path input = dir / name;
      if (!fs::is_regular_file(input) || name.front() == '.') continue;
      EXPECT_EQ(check(test::readFile(input)), "") << input;
    }
  }
}

TEST(FuzzReplay, PatternReader) { replay("pattern_reader", checkPatternBytes); }

TEST(FuzzReplay, KeyStream) { replay("key_stream", checkKeyStream); }

TEST(FuzzReplay, Palette) { replay("palette", checkPaletteBytes); }

TEST(FuzzReplay, PngImport) { replay("png_import", checkPngImport); }

// The check must tell a true screen from a false one, or replaying inputs proves
// nothing: the editor's state is changed behind the screen's back at its last wait.
TEST(FuzzReplay, StateFaultSeesAStateTheScreenDoesNotShow) {
  const struct {
    const char* change;
    void (*apply)(Editor&);
    bool fault;
  } cases[] = {
      {"nothing", [](Editor&) {}, false},
      {"painted cell in another colour", [](Editor& e) { e.pattern.place[0][0] = 5; }, true},
      {"painted cell in another style", [](Editor& e) { e.pattern.placestyle[0][0] = 7; }, true},
      {"empty cell claimed solid", [](Editor& e) { e.pattern.place[4][9] = 3, e.pattern.placestyle[4][9] = 1; }, true},
      {"colour beyond 15, same low bits", [](Editor& e) { e.pattern.place[0][0] = 18; }, false},
      {"style 12 is not checked", [](Editor& e) { e.pattern.placestyle[0][0] = 12; }, false},
      {"empty cell given a colour", [](Editor& e) { e.pattern.place[4][9] = 9; }, false},
      {"cursor under the arrow painted", [](Editor& e) { e.pattern.place[1][0] = 2, e.pattern.placestyle[1][0] = 1; }, true},
      {"cursor outside the grid", [](Editor& e) { e.sx = 16; }, true},
      {"left cell outside the grid", [](Editor& e) { e.syy = -1; }, true},
      {"repaint mode left on", [](Editor& e) { e.allfill = 1; }, true},
  };
  for (const auto& c : cases) {
    // Colour 2, solid, paint cell (0, 0), then one to the right: the arrow stands on
    // an empty cell beside a painted one.
    Headless display(Headless::keysOf("3z\rM"));
    Screen screen(display);
    Disk disk;
    Editor editor(screen, disk);
    std::string fault = "not reached";
    display.onWait = [&](const Graphics& g, const TextLayer&) {
      if (display.waits() < 5) return;
      c.apply(editor);
      fault = stateFault(editor, g);
    };
    editor.main();
    EXPECT_EQ(fault.empty(), !c.fault) << c.change << ": " << fault;
  }
}

}  // namespace
}  // namespace patedit::fuzz
