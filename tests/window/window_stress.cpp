// The plan of the window stress test, and the pattern file it must end with.
//
//   window_stress plan SEED KEYS        prints the plan, one step a line
//   window_stress expect SEED KEYS OUT  writes to OUT the pattern file that saving after
//                                       the plan's keys gives, as the headless editor
//                                       replays them
//
// The plan is a seeded stream of KEYS editor keys, cut into runs that the test types
// as fast as xdotool goes, with F11 toggles among the keys and a window operation
// after each run:
//   keys NAME...        keys named as xdotool names them (F11 never reaches the editor)
//   minimise activate   minimise the window, bring it back with _NET_ACTIVE_WINDOW
//   minimise map        minimise the window, bring it back by mapping it
//   focus               focus another window, type keys there, focus the editor again
//   settle              windowed at the start-up size, where memory use is compared
// The keys leave out c, f, s, l and Esc, whose prompts and ends the stream must not
// stumble into.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "editor.h"
#include "headless.h"
#include "pattern_file.h"
#include "preserving_write.h"
#include "screen.h"
#include "xdotool_keys.h"

namespace {

struct Named {
  const char* name;  // xdotool's name of the key (xdotool_keys.h gives the editor's Key)
  int weight;        // how often it comes, relative to the others
};

// Moves and Enter come most, so that the cursor wanders and paints much of the grid.
const std::vector<Named> kAlphabet = {
    {"Up", 5},     {"Down", 5},   {"Left", 5},      {"Right", 5},     {"Return", 7},
    {"z", 3},      {"r", 1},      {"d", 2},         {"1", 1},         {"2", 1},
    {"3", 1},      {"4", 1},      {"5", 1},         {"6", 1},         {"7", 1},
    {"8", 1},      {"9", 1},      {"0", 1},         {"minus", 1},     {"equal", 1},
    {"backslash", 1}, {"q", 1},   {"w", 1},         {"e", 1},         {"H", 1},
    {"K", 1},      {"M", 1},      {"P", 1},         {"BackSpace", 1}, {"ctrl+h", 1},
    {"ctrl+j", 1}, {"ctrl+k", 1}, {"ctrl+l", 1},
};

const char* const kOperations[] = {"minimise activate", "focus", "minimise map"};

struct Step {
  std::vector<const Named*> keys;  // a run of keys, F11 as null; empty for an operation
  std::string operation;
};

// mt19937 gives the same numbers everywhere; the distributions of <random> need not.
std::vector<Step> planOf(uint32_t seed, int count) {
  std::mt19937 random(seed);
  int total = 0;
  for (const Named& n : kAlphabet) total += n.weight;
  const auto pick = [&] {
    int r = static_cast<int>(random() % static_cast<uint32_t>(total));
    for (const Named& n : kAlphabet) {
      if ((r -= n.weight) < 0) return &n;
    }
    return &kAlphabet.back();
  };
  std::vector<Step> plan;
  int made = 0;
  for (size_t run = 0; made < count; ++run) {
    Step step;
    const int length = std::min(count - made, 60 + static_cast<int>(random() % 81));
    for (int i = 0; i < length; ++i) {
      // F11 only between two keys, never twice in a row: X stamps both presses with
      // the same millisecond, and SDL takes the second for the key repeating.
      if (i > 0 && random() % 50 == 0) step.keys.push_back(nullptr);
      step.keys.push_back(pick());
    }
    made += length;
    plan.push_back(step);
    plan.push_back({{}, kOperations[run % std::size(kOperations)]});
    // Each time every operation has come once more, and at the end: memory to compare.
    if ((run + 1) % std::size(kOperations) == 0 || made >= count) plan.push_back({{}, "settle"});
  }
  return plan;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string mode = argc > 1 ? argv[1] : "";
  if (!((mode == "plan" && argc == 4) || (mode == "expect" && argc == 5))) {
    std::fprintf(stderr, "usage: window_stress plan SEED KEYS | expect SEED KEYS OUT\n");
    return 2;
  }
  const auto seed = static_cast<uint32_t>(std::strtoul(argv[2], nullptr, 10));
  const int count = std::atoi(argv[3]);
  const std::vector<Step> plan = planOf(seed, count);

  if (mode == "plan") {
    for (const Step& step : plan) {
      if (step.keys.empty()) {
        std::printf("%s\n", step.operation.c_str());
        continue;
      }
      std::printf("keys");
      for (const Named* n : step.keys) std::printf(" %s", n ? n->name : "F11");
      std::printf("\n");
    }
    return 0;
  }

  std::vector<patedit::Key> keys;
  for (const Step& step : plan) {
    for (const Named* n : step.keys) {
      if (!n) continue;  // F11 never reaches the editor
      const auto key = patedit::keyOfXdotoolName(n->name);
      if (!key) {
        std::fprintf(stderr, "window_stress: no key named %s\n", n->name);
        return 2;
      }
      keys.push_back(*key);
    }
  }
  patedit::Headless headless(keys);
  patedit::Screen screen(headless);
  patedit::Disk disk;
  patedit::Editor editor(screen, disk);
  editor.main();
  const std::string bytes = patedit::writePattern(editor.pattern);
  std::FILE* out = std::fopen(argv[4], "wb");
  if (!out || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size() ||
      std::fclose(out) != 0) {
    std::perror(argv[4]);
    return 1;
  }
  return 0;
}
