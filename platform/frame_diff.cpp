/*
 * Recomposes the bands whose graphics, text or cursor changed and finds the rectangles where the
 * result differs from the frame shown. For each band, update compares the layers with what it
 * stored at its last call, has columnsToCompose narrow the columns, composes those into next_,
 * lets diffBand find the differences and copies them into shown_. The stored counts and cells are
 * overwritten only after columnsToCompose has read them.
 */
#include "frame_diff.h"

#include <algorithm>
#include <cstring>

#include "compose.h"

namespace patedit {

namespace {

constexpr int kGroups = kScreenWidth / kDiffGroup;
static_assert(kDiffGroup == sizeof(uint64_t), "a group is compared as one word");

}  // namespace

void diffBand(const uint8_t* before, const uint8_t* now, int band, std::vector<Area>& out,
              int left, int right) {
  // The first and last differing pixel row of each group, -1 for none. Groups outside [left,
  // right) keep -1, so the second loop can scan the full width.
  std::array<int, kGroups> first;
  std::array<int, kGroups> last;
  first.fill(-1);
  last.fill(-1);
  const int g0 = left / kDiffGroup;
  const int g1 = right / kDiffGroup;
  const int y0 = band * kBandHeight;
  for (int y = y0; y < y0 + kBandHeight; ++y) {
    const uint8_t* f = now + static_cast<size_t>(y * kScreenWidth);
    const uint8_t* s = before + static_cast<size_t>(y * kScreenWidth);
    if (std::memcmp(f + left, s + left, static_cast<size_t>(right - left)) == 0) continue;
    for (int g = g0; g < g1; ++g) {
      uint64_t a = 0;
      uint64_t b = 0;
      std::memcpy(&a, f + g * kDiffGroup, kDiffGroup);
      std::memcpy(&b, s + g * kDiffGroup, kDiffGroup);
      if (a == b) continue;
      if (first[static_cast<size_t>(g)] < 0) first[static_cast<size_t>(g)] = y;
      last[static_cast<size_t>(g)] = y;
    }
  }
  // Grows one rectangle from each changed group. With groups 3, 6 and 10 changed, 6 joins 3 across
  // two unchanged groups, giving x 24 and width 32; 10 is three groups further on and starts its
  // own.
  for (int g = 0; g < kGroups;) {
    if (first[static_cast<size_t>(g)] < 0) {
      ++g;
      continue;
    }
    int top = first[static_cast<size_t>(g)];
    int bottom = last[static_cast<size_t>(g)];
    int end = g + 1;  // one past the last changed group of this run
    // The limit moves with `end`, so each group taken in extends the reach of the run.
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

// The columns of band `band` to compose again, [*left, *right) in whole groups: what
// the graphics drew on since `seen`, the text from one cell before its first change to
// the end of the row (a changed byte can pair the characters after it anew), and the
// cells the cursor left and reached.
void FrameDiff::columnsToCompose(const Graphics& graphics, const TextLayer& text, int band,
                                 int cursor, int* left, int* right) const {
  // Starts as an empty range. If nothing widens it, both results come out as 640, which update
  // recognises as no columns.
  int l = kScreenWidth;
  int r = 0;
  const auto widen = [&](int a, int b) {
    l = std::min(l, a);
    r = std::max(r, b);
  };
  const uint32_t seen = bandWritesSeen_[static_cast<size_t>(band)];
  if (graphics.bandWrites(band) != seen) {
    int gl = 0;
    int gr = kScreenWidth;
    if (!graphics.bandColumns(band, seen, &gl, &gr)) {
      gl = 0;
      gr = kScreenWidth;
    }
    widen(gl, gr);
  }
  const uint8_t* now = text.cells() + band * TextLayer::kCols;
  const uint8_t* before = &textSeen_[static_cast<size_t>(band * TextLayer::kCols)];
  for (int col = 0; col < TextLayer::kCols; ++col) {
    if (now[col] != before[col]) {
      // A change in cell 10 composes from x 72, as the byte may belong to a character begun in
      // cell 9.
      widen(std::max(0, col - 1) * 8, kScreenWidth);
      break;
    }
  }
  for (const int cell : {cursor, cursorSeen_}) {
    if (cell >= 0 && cell / TextLayer::kCols == band) {
      const int x = cell % TextLayer::kCols * 8;
      widen(x, x + 8);
    }
  }
  *left = l / kDiffGroup * kDiffGroup;
  *right = std::max(*left, (r + kDiffGroup - 1) / kDiffGroup * kDiffGroup);
}

void FrameDiff::copy(const Area& area) {
  for (int y = area.y; y < area.y + area.h; ++y) {
    const size_t at = static_cast<size_t>(y * kScreenWidth + area.x);
    std::memcpy(&shown_[at], &next_[at], static_cast<size_t>(area.w));
  }
}

void FrameDiff::assumeShown(const uint8_t* frame) {
  std::memcpy(shown_.data(), frame, kPixels);
  // Makes the next update compare with this frame instead of reporting the whole screen.
  known_ = true;
  graphicsSeen_ = nullptr;  // nothing is known of the layers: every band is composed
}

// The result refers to changed_, which the next call clears and refills.
const std::vector<Area>& FrameDiff::update(const Graphics& graphics, const TextLayer& text) {
  changed_.clear();
  // wherex and wherey count from 1, the cell index from 0; -1 means hidden and matches no band.
  const int cursor =
      text.cursorShown() ? (text.wherey() - 1) * TextLayer::kCols + text.wherex() - 1 : -1;
  const auto cursorBand = [](int cell) { return cell < 0 ? -1 : cell / TextLayer::kCols; };
  // Write counts mean something only for the surface they were read from.
  const bool sameGraphics = known_ && graphicsSeen_ == &graphics;
  for (int band = 0; band < kBands; ++band) {
    const size_t cells = static_cast<size_t>(band * TextLayer::kCols);
    const uint32_t writes = graphics.bandWrites(band);
    const bool dirty =
        !sameGraphics || writes != bandWritesSeen_[static_cast<size_t>(band)] ||
        std::memcmp(text.cells() + cells, &textSeen_[cells], TextLayer::kCols) != 0 ||
        (cursor != cursorSeen_ &&
         (cursorBand(cursor) == band || cursorBand(cursorSeen_) == band));
    bands_[static_cast<size_t>(band)] = dirty;
    if (!dirty) continue;
    int left = 0;
    int right = kScreenWidth;
    if (sameGraphics) columnsToCompose(graphics, text, band, cursor, &left, &right);
    bandWritesSeen_[static_cast<size_t>(band)] = writes;
    std::memcpy(&textSeen_[cells], text.cells() + cells, TextLayer::kCols);
    // Happens when the drawings noted lay wholly beside the screen: the count rose but no column
    // was touched.
    if (left == right) continue;
    composeColumns(graphics, text, next_.data(), band, left, right);
    // With no known frame there is nothing to compare, so the band is taken whole and the full
    // screen reported after the loop.
    if (!known_) {
      copy({left, band * kBandHeight, right - left, kBandHeight});
      continue;
    }
    // Outside the rectangles found the frame shown is the frame composed already.
    const size_t found = changed_.size();
    diffBand(shown_.data(), next_.data(), band, changed_, left, right);
    for (size_t i = found; i < changed_.size(); ++i) copy(changed_[i]);
  }
  // Stored after the loop, since each band's test needs the old cursor cell.
  graphicsSeen_ = &graphics;
  cursorSeen_ = cursor;
  if (!known_) changed_.push_back({0, 0, kScreenWidth, kScreenHeight});
  known_ = true;
  return changed_;
}

}  // namespace patedit
