#include "frame_diff.h"

#include <algorithm>
#include <cstring>

#include "compose.h"

namespace patedit {

namespace {

constexpr int kGroups = kScreenWidth / kDiffGroup;
constexpr size_t kBandPixels = static_cast<size_t>(kScreenWidth) * kBandHeight;

}  // namespace

void diffBand(const uint8_t* before, const uint8_t* now, int band, std::vector<Area>& out) {
  std::array<int, kGroups> first;
  std::array<int, kGroups> last;
  first.fill(-1);
  last.fill(-1);
  const int y0 = band * kBandHeight;
  for (int y = y0; y < y0 + kBandHeight; ++y) {
    const uint8_t* f = now + static_cast<size_t>(y * kScreenWidth);
    const uint8_t* s = before + static_cast<size_t>(y * kScreenWidth);
    if (std::memcmp(f, s, kScreenWidth) == 0) continue;
    for (int g = 0; g < kGroups; ++g) {
      if (std::memcmp(f + g * kDiffGroup, s + g * kDiffGroup, kDiffGroup) == 0) continue;
      if (first[static_cast<size_t>(g)] < 0) first[static_cast<size_t>(g)] = y;
      last[static_cast<size_t>(g)] = y;
    }
  }
  for (int g = 0; g < kGroups;) {
    if (first[static_cast<size_t>(g)] < 0) {
      ++g;
      continue;
    }
    int top = first[static_cast<size_t>(g)];
    int bottom = last[static_cast<size_t>(g)];
    int end = g + 1;  // one past the last changed group of this run
    for (int n = end; n < kGroups && n <= end + kMergeGap; ++n) {
      if (first[static_cast<size_t>(n)] < 0) continue;
      top = std::min(top, first[static_cast<size_t>(n)]);
      bottom = std::max(bottom, last[static_cast<size_t>(n)]);
      end = n + 1;
    }
    out.push_back({g * kDiffGroup, top, (end - g) * kDiffGroup, bottom - top + 1});
    g = end;
  }
}

const std::vector<Area>& FrameDiff::update(const Graphics& graphics, const TextLayer& text) {
  changed_.clear();
  const int cursor =
      text.cursorShown() ? (text.wherey() - 1) * TextLayer::kCols + text.wherex() - 1 : -1;
  const auto cursorBand = [](int cell) { return cell < 0 ? -1 : cell / TextLayer::kCols; };
  for (int band = 0; band < kBands; ++band) {
    const size_t at = static_cast<size_t>(band) * kBandPixels;
    const size_t cells = static_cast<size_t>(band * TextLayer::kCols);
    const bool dirty =
        !known_ || std::memcmp(graphics.pixels() + at, &graphicsSeen_[at], kBandPixels) != 0 ||
        std::memcmp(text.cells() + cells, &textSeen_[cells], TextLayer::kCols) != 0 ||
        (cursor != cursorSeen_ &&
         (cursorBand(cursor) == band || cursorBand(cursorSeen_) == band));
    bands_[static_cast<size_t>(band)] = dirty;
    if (!dirty) continue;
    std::memcpy(&graphicsSeen_[at], graphics.pixels() + at, kBandPixels);
    std::memcpy(&textSeen_[cells], text.cells() + cells, TextLayer::kCols);
    composeRows(graphics, text, next_.data(), band, band + 1);
    if (known_) diffBand(shown_.data(), next_.data(), band, changed_);
    std::memcpy(&shown_[at], &next_[at], kBandPixels);
  }
  cursorSeen_ = cursor;
  if (!known_) changed_.push_back({0, 0, kScreenWidth, kScreenHeight});
  known_ = true;
  return changed_;
}

}  // namespace patedit
