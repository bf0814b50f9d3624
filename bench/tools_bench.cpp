// The drawing tools' changes beside a load, and keys with mirror or wrap on beside the
// same keys with them off, on the headless screen: the editor's own work from the wait
// before a key to the wait after it (status panel and swatch included; no window).
// Every measure is taken in each round, in turns, the order reversed every other
// round; a figure is the median over the rounds of each round's median per key, with
// the least and the greatest of the rounds in brackets, and a ratio that of one round,
// then their median.
//
//   tools_bench [ROUNDS]   (default 15)
//   tools_bench --count N  one run of measure N (0 ...), collecting callgrind's counts
//                          only while its timed keys are acted on; it prints the
//                          measure's name and how many keys were timed
//                          (bench/count_tools.sh runs it under callgrind)
#include <unistd.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "editor.h"
#include "headless.h"
#include "pattern_file.h"
#include "preserving_write.h"
#include "screen.h"

namespace patedit {
namespace {

using Clock = std::chrono::steady_clock;

// A script of keys and which of them are timed.
struct Measure {
  const char* name;
  std::vector<Key> keys;
  std::vector<bool> timed;  // one for each key
};

struct Builder {
  Measure m;
  Builder& untimed(const std::string& typed) { return add(typed, false); }
  Builder& timed(const std::string& typed) { return add(typed, true); }
  Builder& untimed(Addition a) { return add(a, false); }
  Builder& timed(Addition a, int code = 0) { return add(a, true, code); }
  Builder& add(const std::string& typed, bool t) {
    for (const Key& k : Headless::keysOf(typed)) {
      m.keys.push_back(k);
      m.timed.push_back(t);
    }
    return *this;
  }
  Builder& add(Addition a, bool t, int code = 0) {
    m.keys.push_back({code, 0, a});
    m.timed.push_back(t);
    return *this;
  }
};

// Every cell painted, in many colours and styles: what a load and the tools draw.
Pattern busy() {
  Pattern p;
  for (int c = 0; c < 16; ++c)
    for (int cc = 0; cc < 16; ++cc) {
      p.place[c][cc] = static_cast<int16_t>(1 + (c * 7 + cc) % 15);
      p.placestyle[c][cc] = static_cast<int16_t>(1 + (c + cc * 3) % 11);
    }
  return p;
}

// The median per timed key of one run of the editor over `m`, in microseconds. With
// `count`, callgrind collects while each timed key is acted on, and only then.
double run(const Measure& m, bool count = false) {
  Headless display(m.keys);
  Screen screen(display);
  Disk disk;
  Editor editor(screen, disk);
  std::vector<Clock::time_point> waits;
  waits.reserve(m.keys.size() + 2);
  bool collecting = false;
  display.onWait = [&](const Graphics&, const TextLayer&) {
    waits.push_back(Clock::now());
    if (!count) return;
    const size_t key = waits.size() - 1;  // the key this wait reads
    const bool timed = key < m.timed.size() && m.timed[key];
    if (timed != collecting) {
      CALLGRIND_TOGGLE_COLLECT;
      collecting = timed;
    }
  };
  editor.main();
  if (collecting) CALLGRIND_TOGGLE_COLLECT;
  // Key i is read at wait i and acted on until wait i + 1; a prompt's keys are read
  // by waits of their own too, so the script's keys and the waits stay in step.
  std::vector<double> times;
  for (size_t i = 0; i < m.keys.size() && i + 1 < waits.size(); ++i) {
    if (!m.timed[i]) continue;
    times.push_back(std::chrono::duration<double, std::micro>(waits[i + 1] - waits[i]).count());
  }
  if (times.empty()) return 0;
  std::nth_element(times.begin(), times.begin() + times.size() / 2, times.end());
  return times[times.size() / 2];
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The keys that type a name at the file-name line and load it: l, y, the name, Enter.
std::string loadKeys(const std::string& name) { return "ly" + name + "\r"; }

}  // namespace
}  // namespace patedit

int main(int argc, char** argv) {
  using namespace patedit;
  const bool count = argc > 2 && std::string(argv[1]) == "--count";
  const int rounds = count ? 1 : argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
  char dir[] = "/tmp/patedit-tools-bench-XXXXXX";
  if (!::mkdtemp(dir)) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string file = std::string(dir) + "/b.pat";
  Disk disk;
  if (!replaceFile(disk, file.c_str(), writePattern(busy()))) {
    std::perror(file.c_str());
    return 1;
  }
  constexpr int kRepeats = 200;
  const std::string load = loadKeys(file);
  const std::string right = "\x0c";
  const std::string down = "\x0a";
  std::vector<Measure> measures;
  {
    // Loads of the busy pattern: the Enter that ends the name is what loads.
    Builder b{{"load", {}, {}}};
    for (int i = 0; i < kRepeats; ++i) b.untimed(load.substr(0, load.size() - 1)).timed("\r");
    measures.push_back(b.m);
  }
  {
    // b on the empty pattern, every cell its region, colours in turn.
    Builder b{{"bucket (b), 256 cells", {}, {}}};
    for (int i = 0; i < kRepeats; ++i) b.untimed(i % 2 ? "2" : "3").timed("b");
    measures.push_back(b.m);
  }
  {
    // Over the loaded busy pattern: a mark, the arrow to the far corner, the shape.
    const struct {
      const char* name;
      const char* key;
    } shapes[] = {{"line (o), 16 cells", "o"}, {"rectangle (u), 60 cells", "u"},
                  {"filled rectangle (U), 256 cells", "U"}};
    for (const auto& shape : shapes) {
      Builder b{{shape.name, {}, {}}};
      b.untimed(load);
      for (int i = 0; i < kRepeats; ++i) {
        const bool there = i % 2 == 1;  // the arrow at (15,15), else at (0,0)
        b.untimed(i % 3 == 0 ? "2" : "5").untimed("m");
        for (int k = 0; k < 15; ++k) b.untimed(there ? "\x08" : right).untimed(there ? "\x0b" : down);
        b.timed(shape.key);
      }
      measures.push_back(b.m);
    }
  }
  {
    // A whole pattern copied, then pasted over the busy one, in turns with colour keys.
    Builder b{{"paste (Ctrl+V), 256 cells", {}, {}}};
    b.untimed(load).untimed("m");
    for (int k = 0; k < 15; ++k) b.untimed(right).untimed(down);
    b.untimed("\x03").untimed(std::string(15, '\x08')).untimed(std::string(15, '\x0b'));
    b.untimed("f").untimed("y");  // all one colour, so each paste changes every cell
    for (int i = 0; i < kRepeats; ++i) b.timed("\x16").untimed("\x1a");
    measures.push_back(b.m);
  }
  {
    Builder b{{"half-tile shift (Ctrl+Shift+Right)", {}, {}}};
    b.untimed(load);
    for (int i = 0; i < kRepeats; ++i) b.timed(Addition::HalfShiftRight, 12);
    measures.push_back(b.m);
  }
  // Keys as a user walks and paints over the busy pattern: the moves timed, or the
  // Enters (colour keys in turns between them, so that each changes its cell); without
  // the modes, with mirror left-right, both ways, with wrap.
  const std::vector<Addition> leftRight = {Addition::MirrorMode};
  const std::vector<Addition> both = {Addition::MirrorMode, Addition::MirrorMode,
                                      Addition::MirrorMode};
  const std::vector<Addition> wrapOn = {Addition::WrapMode};
  const auto walk = [&](const char* name, const std::vector<Addition>& modes, bool enters) {
    Builder b{{name, {}, {}}};
    b.untimed(load).untimed("5");
    for (const Addition a : modes) b.untimed(a);
    for (int i = 0; i < kRepeats; ++i) {
      const std::string move = (i / 15) % 2 == 1 ? "\x08" : right;
      if (enters) {
        b.untimed(move).untimed(i % 2 ? "5" : "4").timed("\r");
      } else {
        b.timed(move);
      }
    }
    return b.m;
  };
  const size_t firstKey = measures.size();
  measures.push_back(walk("cursor move", {}, false));
  measures.push_back(walk("cursor move, mirror both ways", both, false));
  measures.push_back(walk("cursor move, wrap", wrapOn, false));
  measures.push_back(walk("Enter", {}, true));
  measures.push_back(walk("Enter, wrap", wrapOn, true));
  measures.push_back(walk("Enter, mirror left-right (2 cells)", leftRight, true));
  measures.push_back(walk("Enter, mirror both ways (4 cells)", both, true));
  // The cells an Enter paints in each of those, for its cost per cell painted.
  const int cellsPainted[] = {1, 1, 1, 1, 1, 2, 4};

  if (count) {
    const size_t n = static_cast<size_t>(std::atoi(argv[2]));
    if (n < measures.size()) {
      run(measures[n], true);
      std::printf("%s\t%d\n", measures[n].name,
                  static_cast<int>(std::count(measures[n].timed.begin(), measures[n].timed.end(), true)));
    }
    std::remove(file.c_str());
    ::rmdir(dir);
    return n < measures.size() ? 0 : 2;
  }
  std::vector<std::vector<double>> per(measures.size());
  for (int r = 0; r < rounds; ++r) {
    for (size_t k = 0; k < measures.size(); ++k) {
      const size_t i = r % 2 ? measures.size() - 1 - k : k;
      per[i].push_back(run(measures[i]));
    }
  }
  std::remove(file.c_str());
  ::rmdir(dir);

  const auto ratios = [&](size_t a, size_t b) {
    std::vector<double> v;
    for (int r = 0; r < rounds; ++r) v.push_back(per[a][r] / per[b][r]);
    return v;
  };
  std::printf("%d rounds; per key, the editor's own work, microseconds: median (least-greatest)\n\n",
              rounds);
  std::printf("| Measure | Per key | Ratio | Target |\n|---|---|---|---|\n");
  for (size_t i = 0; i < measures.size(); ++i) {
    const auto& t = per[i];
    std::printf("| %s | %.2f (%.2f-%.2f) µs", measures[i].name, median(t),
                *std::min_element(t.begin(), t.end()), *std::max_element(t.begin(), t.end()));
    if (i == 0 || i == firstKey || i == firstKey + 3) {
      std::printf(" | | |\n");
      continue;
    }
    const bool key = i >= firstKey;
    const size_t against = !key ? 0 : i < firstKey + 3 ? firstKey : firstKey + 3;
    std::vector<double> v = ratios(i, against);
    std::printf(" | %.2f (%.2f-%.2f)", median(v), *std::min_element(v.begin(), v.end()),
                *std::max_element(v.begin(), v.end()));
    const int cells = key ? cellsPainted[i - firstKey] : 1;
    if (cells > 1) {
      for (double& r : v) r /= cells;
      std::printf("; per cell painted %.2f (%.2f-%.2f)", median(v),
                  *std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    }
    std::printf(" | %s |\n", key ? "<= 1.05 x without" : "<= 1.2 x the load");
  }
  return 0;
}
